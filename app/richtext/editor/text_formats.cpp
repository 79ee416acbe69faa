/*
 * Turns the JSON attributes of a text run and of its line into Qt formats: a character format, a
 * block format and an optional list style. The small readers at the top take loosely typed JSON
 * values and report an absent or unusable one as false, empty or nullopt, so a bad attribute
 * leaves the format's default in place instead of failing. The character format is built in
 * layers, first from the line and then from the run, and a later setter overrides an earlier one.
 * The functions keep no state between calls apart from constant tables built on first use.
 */
#include "richtext/editor/text_formats.h"

#include <QFont>
#include <QRegularExpression>

#include "json_util.h"
#include "richtext/editor/font_attribute_style.h"

namespace vorlen::richtext::editor {

namespace {

// Only a JSON boolean true counts; the string "true" or the number 1 reads as false.
bool isTrue(const Json& attributes, const char* key) {
  const Json* value = member(attributes, key);
  return value && value->is_boolean() && value->get<bool>();
}

// Callers test the result with isEmpty, so trimming makes a blank value count the same as an
// absent one.
QString textOf(const Json& attributes, const char* key) {
  const std::string* value = stringMember(attributes, key);
  return value ? toQString(*value).trimmed() : QString();
}

// Accepts 2 as well as "2" or " 2 "; a fraction such as 2.5 gives nullopt.
std::optional<int> intOf(const Json& attributes, const char* key) {
  const Json* value = member(attributes, key);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return int(value->get<qint64>());
  if (value->is_string()) {
    bool ok = false;
    const int n = toQString(value->get_ref<const std::string&>()).trimmed().toInt(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

// The size presets of the editors, else a number of pixels ("18", "18px").
std::optional<qreal> pixelSizeOf(const QString& size) {
  if (size == QLatin1String("small")) return 12;
  if (size == QLatin1String("large")) return 24;
  if (size == QLatin1String("huge")) return 36;
  QString number = size;
  if (number.endsWith(QLatin1String("px"))) number.chop(2);
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (ok && value > 0 && value <= 400) return value;
  return std::nullopt;
}

const QStringList& monospaceFamilies() {
  static const QStringList families{QStringLiteral("Geist Mono"), QStringLiteral("Menlo"),
                                    QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")};
  return families;
}

}  // namespace

std::optional<QColor> cssColor(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression rgb(
      QStringLiteral(R"(^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*(\d*\.?\d+)\s*)?\)$)"));
  if (const auto m = rgb.match(text); m.hasMatch()) {
    const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
    // The pattern lets through up to three digits, so 256 to 999 must be refused here.
    if (r > 255 || g > 255 || b > 255) return std::nullopt;
    const double a = m.captured(4).isEmpty() ? 1.0 : m.captured(4).toDouble();
    if (a < 0 || a > 1) return std::nullopt;
    // Scales alpha to 0..255 with rounding: 0.5 gives 127.5 + 0.5 = 128.
    return QColor(r, g, b, int(a * 255 + 0.5));
  }
  const QColor named = QColor::fromString(text);
  if (named.isValid()) return named;
  return std::nullopt;
}

// The order of the steps is the precedence: a run's size replaces the header's, its font replaces
// the code font, and a link's colour replaces both the quote colour and an explicit one.
QTextCharFormat charFormatFor(const Json& attributes, const Json& lineAttributes, const FormatBase& base) {
  QTextCharFormat format;
  if (const auto header = intOf(lineAttributes, "header"); header && *header >= 1 && *header <= 6) {
    static constexpr qreal kScale[] = {1.6, 1.35, 1.15, 1.05, 1.0, 0.9};
    format.setFontWeight(QFont::Bold);
    // The range check above keeps the index inside kScale. With a base of 15 pixels, header 2
    // gives 15 * 1.35 = 20.25, stored as 20.
    format.setProperty(QTextFormat::FontPixelSize, qRound(base.pixelSize * kScale[*header - 1]));
  }
  // Tests for presence rather than truth, so a string value marks a code line too.
  if (lineAttributes.is_object() && member(lineAttributes, "code-block")) {
    format.setFontFamilies(monospaceFamilies());
    format.setBackground(base.codeBackground);
  }
  if (lineAttributes.is_object() && isTrue(lineAttributes, "blockquote")) format.setForeground(base.quote);
  // A run without attributes of its own still keeps the header, code or quote look of its line.
  if (!attributes.is_object()) return format;

  if (isTrue(attributes, "bold")) format.setFontWeight(QFont::Bold);
  if (isTrue(attributes, "italic")) format.setFontItalic(true);
  if (isTrue(attributes, "underline")) format.setFontUnderline(true);
  if (isTrue(attributes, "strike")) format.setFontStrikeOut(true);
  if (isTrue(attributes, "code")) {
    format.setFontFamilies(monospaceFamilies());
    format.setBackground(base.codeBackground);
  }
  if (const auto color = cssColor(textOf(attributes, "color"))) format.setForeground(*color);
  if (const auto background = cssColor(textOf(attributes, "background"))) format.setBackground(*background);
  if (const FontAttributeStyle font = fontAttributeStyle(textOf(attributes, "font")); !font.isEmpty()) {
    format.setFontFamilies(font.families());
  }
  if (const QString size = textOf(attributes, "size"); !size.isEmpty()) {
    if (const auto pixels = pixelSizeOf(size))
      format.setProperty(QTextFormat::FontPixelSize, qRound(*pixels));
  }
  const QString script = textOf(attributes, "script");
  if (script == QLatin1String("super")) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (script == QLatin1String("sub")) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (const QString link = textOf(attributes, "link"); !link.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(link);
    format.setFontUnderline(true);
    format.setForeground(base.link);
  }
  return format;
}

QTextBlockFormat blockFormatFor(const Json& lineAttributes) {
  QTextBlockFormat format;
  if (!lineAttributes.is_object()) return format;
  const QString align = textOf(lineAttributes, "align");
  if (align == QLatin1String("center")) format.setAlignment(Qt::AlignHCenter);
  if (align == QLatin1String("right")) format.setAlignment(Qt::AlignRight);
  if (align == QLatin1String("justify")) format.setAlignment(Qt::AlignJustify);
  // Out-of-range indents are dropped, not clamped: 9 gives no indent at all.
  if (const auto indent = intOf(lineAttributes, "indent"); indent && *indent > 0 && *indent <= 8) {
    format.setIndent(*indent);
  }
  if (textOf(lineAttributes, "direction") == QLatin1String("rtl")) format.setLayoutDirection(Qt::RightToLeft);
  if (isTrue(lineAttributes, "blockquote")) format.setLeftMargin(16);
  const QString list = textOf(lineAttributes, "list");
  // The checkbox is a property of the block, while listStyleFor makes the same line a list item;
  // the two must recognise the same values.
  if (list == QLatin1String("checked")) format.setMarker(QTextBlockFormat::MarkerType::Checked);
  if (list == QLatin1String("unchecked")) format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
  return format;
}

// Returns nullopt when the line belongs to no list.
std::optional<QTextListFormat::Style> listStyleFor(const Json& lineAttributes) {
  const QString list = textOf(lineAttributes, "list");
  if (list == QLatin1String("bullet")) return QTextListFormat::ListDisc;
  if (list == QLatin1String("ordered")) return QTextListFormat::ListDecimal;
  // Both states share the bullet's style, so checked and unchecked lines differ only by the marker
  // from blockFormatFor.
  if (list == QLatin1String("checked") || list == QLatin1String("unchecked"))
    return QTextListFormat::ListDisc;
  return std::nullopt;
}

}  // namespace vorlen::richtext::editor
