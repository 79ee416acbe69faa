/*
 * Turns an embed's attributes into an optional width and height, and those into the box to draw.
 * Both readers split the "style" text with the same helper: one starts from the attributes and
 * takes bare numbers, the other looks at the style alone and lets "px" pass. A value that cannot
 * be read stays unset, and the box calculation fills it from the image's natural size.
 */
#include "richtext/media_embeds/media_embed_size.h"

#include <QRegularExpression>
#include <cmath>

namespace vorlen::richtext::media_embeds {

namespace {

// A positive, finite number written as a plain number; anything else is no size.
std::optional<double> plainNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// A JSON number and a string holding one count alike: 320 and "320" both give 320, while 0, -5 and
// "wide" give nothing.
std::optional<double> numberAttribute(const Json& attributes, const char* key) {
  if (!attributes.is_object()) return std::nullopt;
  const auto it = attributes.find(key);
  if (it == attributes.end()) return std::nullopt;
  if (it->is_number()) {
    const double value = it->get<double>();
    if (std::isfinite(value) && value > 0) return value;
    return std::nullopt;
  }
  if (it->is_string()) return plainNumber(toQString(it->get<std::string>()));
  return std::nullopt;
}

QString styleOf(const Json& attributes) {
  if (!attributes.is_object()) return {};
  const auto it = attributes.find("style");
  if (it == attributes.end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

std::optional<double> pixelNumber(const QString& text) {
  // The pattern also lets "1.2.3" through; the number conversion then refuses it. "320px" captures
  // 320, and "50%" does not match.
  static const QRegularExpression pattern(QStringLiteral(R"(^([\d.]+)\s*(?:px)?$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return plainNumber(match.captured(1));
}

}  // namespace

QHash<QString, QString> styleDeclarations(const QString& style) {
  QHash<QString, QString> out;
  for (const QString& part : style.split(QLatin1Char(';'))) {
    // The text after the last ";" is one empty piece and is skipped here, as is a value that
    // itself contains a colon.
    const QStringList pair = part.split(QLatin1Char(':'));
    if (pair.size() != 2) continue;
    out.insert(pair[0].trimmed(), pair[1].trimmed());
  }
  return out;
}

MediaSize imageEmbedSize(const Json& attributes) {
  MediaSize size{numberAttribute(attributes, "width"), numberAttribute(attributes, "height")};
  const QHash<QString, QString> declared = styleDeclarations(styleOf(attributes));
  // A declared key replaces the attribute even if its value is unreadable: attribute 300 with
  // "width: 320px" ends unset, not 300.
  if (declared.contains(QStringLiteral("width")))
    size.width = plainNumber(declared.value(QStringLiteral("width")));
  if (declared.contains(QStringLiteral("height")))
    size.height = plainNumber(declared.value(QStringLiteral("height")));
  return size;
}

MediaSize recordImageSize(const Json& attributes) {
  const QHash<QString, QString> declared = styleDeclarations(styleOf(attributes));
  MediaSize size;
  if (declared.contains(QStringLiteral("width")))
    size.width = pixelNumber(declared.value(QStringLiteral("width")));
  if (declared.contains(QStringLiteral("height")))
    size.height = pixelNumber(declared.value(QStringLiteral("height")));
  return size;
}

QString mediaSizeStyleText(double width, double height) {
  return QStringLiteral("width: %1; height: %2;").arg(std::llround(width)).arg(std::llround(height));
}

QSizeF containedImageBox(const MediaSize& size, QSizeF natural, double availableWidth) {
  const bool known = natural.width() > 0 && natural.height() > 0;
  // A square stands in for an unknown aspect, which also keeps the divisions below away from zero.
  const double aspect = known ? natural.width() / natural.height() : 1.0;
  QSizeF box;
  if (size.width && size.height) {
    box = {*size.width, *size.height};
  } else if (size.width) {
    box = {*size.width, *size.width / aspect};
  } else if (size.height) {
    box = {*size.height * aspect, *size.height};
  } else {
    box = known ? natural : QSizeF(1, 1);
  }
  // A box of 800 by 400 in a width of 400 becomes 400 by 200. An available width of zero or less
  // sets no limit.
  if (availableWidth > 0 && box.width() > availableWidth) {
    box = {availableWidth, box.height() * availableWidth / box.width()};
  }
  return box;
}

}  // namespace vorlen::richtext::media_embeds
