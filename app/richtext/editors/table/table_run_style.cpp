/*
 * Translates the JSON attributes of runs and cells into values that Qt can draw with. Run
 * attributes first go through sanitizeInlineAttributes, and what is left is laid over a copy of
 * the base style in a fixed order, so that later steps can override or respect earlier ones. A
 * value that cannot be read leaves the base value in place instead of failing the run. Run and
 * cell colours share one parser and differ in how strictly they take hex and alpha. The compiled
 * patterns are the only lasting state.
 */
#include "table_run_style.h"

#include <QRegularExpression>
#include <cmath>

#include "json_util.h"
#include "table_embed.h"
#include "table_style.h"

namespace vorlen::richtext::table {

namespace {

const QRegularExpression& hexColour() {
  static const QRegularExpression re(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
  return re;
}
const QRegularExpression& rgbColour() {
  static const QRegularExpression re(QStringLiteral(R"(^rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$)"));
  return re;
}

// The low 8 bits of a decimal component (long digit strings wrap like the integer they stand for).
int lowByte(const QString& digits) {
  int value = 0;
  // Masking after each digit gives the same low byte as masking the whole number, without overflow
  // on long input: "300" goes 3, 30, then 300 & 255 = 44.
  for (QChar c : digits) value = (value * 10 + c.digitValue()) & 0xFF;
  return value;
}

int alphaOf(double a) {
  // Opacity 0.5 gives 127.5, which rounds to 128; an opacity of 2 is held at 255.
  return std::clamp(int(std::lround(a * 255)), 0, 255);
}

// The rgba pattern must capture red, green, blue and alpha as groups 1 to 4. With hexUntrimmed, a
// hex colour after a leading space is not recognised, while the rgb forms are still trimmed.
std::optional<QColor> parseWith(const QString& text, const QRegularExpression& rgba, bool hexUntrimmed) {
  if (text.isEmpty()) return std::nullopt;
  const QString trimmed = text.trimmed();
  if (auto m = hexColour().match(hexUntrimmed ? text : trimmed); m.hasMatch())
    return QColor::fromRgb(QRgb(0xFF000000u | m.captured(1).toUInt(nullptr, 16)));
  if (auto m = rgbColour().match(trimmed); m.hasMatch())
    return QColor(lowByte(m.captured(1)), lowByte(m.captured(2)), lowByte(m.captured(3)));
  if (auto m = rgba.match(trimmed); m.hasMatch()) {
    bool ok = false;
    const double a = m.captured(4).toDouble(&ok);
    // The looser run pattern lets through alphas such as "1.2.3" or a lone dot; they fail the
    // conversion here, and the whole colour is dropped.
    if (!ok || !std::isfinite(a)) return std::nullopt;
    return QColor(lowByte(m.captured(1)), lowByte(m.captured(2)), lowByte(m.captured(3)), alphaOf(a));
  }
  return std::nullopt;
}

std::optional<QString> textAttribute(const Json& attributes, const char* key) {
  const Json* v = member(attributes, key);
  if (!v || !v->is_string()) return std::nullopt;
  return toQString(v->get_ref<const std::string&>());
}

bool flag(const Json& attributes, const char* key) {
  const Json* v = member(attributes, key);
  // Just the JSON value true counts; 1 or "true" leaves the flag off.
  return v && v->is_boolean() && v->get<bool>();
}

QString alignOf(const std::optional<Json>& blockAttributes) {
  if (!blockAttributes) return {};
  return textAttribute(*blockAttributes, "align").value_or(QString());
}

}  // namespace

QFont TableTextStyle::font() const {
  QFont f;
  QStringList families;
  // The run's own family goes first because Qt tries the families in order and uses the later ones
  // for what the earlier lack.
  if (family) families.append(*family);
  families.append(fallback);
  if (!families.isEmpty()) f.setFamilies(families);
  // Qt takes whole pixel sizes above 0, so 13.6 becomes 14 and 0.3 is raised to 1.
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStrikeOut(strike);
  return f;
}

std::optional<QColor> parseRunColor(const QString& text) {
  static const QRegularExpression rgba(
      QStringLiteral(R"(^rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*([\d.]+)\s*\)$)"));
  return parseWith(text, rgba, false);
}

std::optional<QColor> parseCellColor(const QString& text) {
  // Unlike the run pattern, alpha must be a well-formed number here: "0.5" and ".5" match, "1."
  // does not.
  static const QRegularExpression rgba(
      QStringLiteral(R"(^rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*((?:\d+(?:\.\d+)?|\.\d+))\s*\)$)"));
  if (text.isEmpty() || !isCssColorValue(text)) return std::nullopt;
  return parseWith(text, rgba, true);
}

std::optional<double> tableRunFontSize(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  // The names are compared before trimming, so " small" is not a name; it goes on to the number
  // parsing and yields nothing.
  if (value == u"small") return 12;
  if (value == u"large") return 24;
  if (value == u"huge") return 36;
  // Text that matches this pattern is judged by its number alone: "1.2.3px" matches, fails to
  // convert and gives no size.
  static const QRegularExpression pixels(QStringLiteral(R"(^([\d.]+)\s*px?$)"));
  const QString trimmed = value.trimmed();
  bool ok = false;
  double size = 0;
  if (auto m = pixels.match(trimmed); m.hasMatch())
    size = m.captured(1).toDouble(&ok);
  else
    size = trimmed.toDouble(&ok);
  // A size that is zero, negative or not finite is no size.
  if (!ok || !std::isfinite(size) || size <= 0) return std::nullopt;
  return size;
}

std::optional<RunScript> tableRunScript(const Json& attributes) {
  const auto clean = sanitizeInlineAttributes(attributes);
  if (!clean) return std::nullopt;
  const auto script = textAttribute(*clean, "script");
  if (script == u"super") return RunScript::super;
  if (script == u"sub") return RunScript::sub;
  return std::nullopt;
}

TableTextStyle tableRunTextStyle(const Json& attributes, const TableTextStyle& base,
                                 const QColor& linkColor) {
  const auto clean = sanitizeInlineAttributes(attributes);
  if (!clean) return base;
  const Json& a = *clean;
  TableTextStyle s = base;
  // Flags can only switch a property on. A bold base stays bold under "bold": false.
  if (flag(a, "bold")) s.weight = 700;
  if (flag(a, "italic")) s.italic = true;
  if (flag(a, "underline")) s.underline = true;
  if (flag(a, "strike")) s.strike = true;
  // Handled before "color", so a run's own readable colour replaces the link colour while the
  // underline stays.
  if (textAttribute(a, "link")) {
    s.underline = true;
    s.color = linkColor;
  }
  if (auto c = textAttribute(a, "color"); c)
    if (auto colour = parseRunColor(*c)) s.color = *colour;
  if (auto c = textAttribute(a, "background"); c)
    if (auto colour = parseRunColor(*c)) s.background = *colour;
  if (auto f = textAttribute(a, "font"); f && !f->trimmed().isEmpty()) s.family = f->trimmed();
  if (auto size = textAttribute(a, "size"); size)
    if (auto px = tableRunFontSize(*size)) s.size = *px;
  // Handled after font and background so that an explicit choice survives. A family already set by
  // the run or the base is kept, and monospace then serves as the fallback behind it.
  if (flag(a, "code")) {
    if (!s.family) s.family = QStringLiteral("monospace");
    s.fallback = {QStringLiteral("monospace")};
    if (!s.background) s.background = style::kCodeBackground;
  }
  return s;
}

QColor readableTextColor(const QColor& text, const QColor& background) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      // Undoes the sRGB gamma, since luminance has to be weighted on linear light.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const auto contrast = [&](const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The WCAG contrast ratio, from 1 for equal luminance to 21 for black on white. The 0.05 also
    // keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  // A translucent background mostly shows what lies under it: judge only opaque ones.
  if (background.alpha() < 128 || contrast(text, background) >= 3) return text;
  // White text on #ffff00 has a ratio of about 1.07, below 3, so black replaces it at about 19.6.
  // Black also wins a tie.
  return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

Qt::Alignment tableCellAlignment(const std::optional<Json>& blockAttributes) {
  const QString align = alignOf(blockAttributes);
  // AlignCenter covers both axes; the other two cases must name the vertical centre themselves.
  if (align == u"center") return Qt::AlignCenter;
  if (align == u"right") return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Reads the same attribute as tableCellAlignment. The two mappings have to stay in step, or the
// lines would be aligned differently from the block that holds them.
WrapAlignment tableCellWrapAlignment(const std::optional<Json>& blockAttributes) {
  const QString align = alignOf(blockAttributes);
  if (align == u"center") return WrapAlignment::center;
  if (align == u"right") return WrapAlignment::end;
  return WrapAlignment::start;
}

}  // namespace vorlen::richtext::table
