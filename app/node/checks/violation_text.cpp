#include "node/checks/violation_text.h"

#include <QStringList>
#include <optional>

namespace vorlen::node_checks {

namespace {

QString cut(const QString& text, qsizetype limit) {
  return text.size() > limit ? text.left(limit) + QStringLiteral("...") : text;
}

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString titleOf(const ViolationMarker& marker) {
  QStringList parts;
  for (const std::optional<QString>& part : {marker.label, marker.subLabel}) {
    if (std::optional<QString> text = trimmedText(part)) parts << cut(*text, 40);
  }
  return parts.isEmpty() ? QStringLiteral("内容存在违规") : parts.join(QStringLiteral(" - "));
}

std::optional<QString> hitTextOf(const ViolationMarker& marker) {
  if (std::optional<QString> quote = trimmedText(marker.quote)) return cut(*quote, 80);
  if (marker.keywords) {
    for (const QString& keyword : *marker.keywords) {
      if (std::optional<QString> text = trimmedText(keyword)) return cut(*text, 80);
    }
  }
  if (std::optional<QString> snippet = trimmedText(marker.snippet)) return cut(*snippet, 120);
  return std::nullopt;
}

std::optional<QString> assetNameOf(const ViolationMarker& marker) {
  const std::optional<QString> key = trimmedText(marker.assetKey);
  if (!key) return std::nullopt;
  QString path = *key;
  path.replace(u'\\', u'/');
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return std::nullopt;
  const QString& name = parts.last();
  if (name.size() >= 49) return name.left(20) + QStringLiteral("...") + name.right(20);
  return name;
}

QString mediaKindOf(const ViolationMarker& marker) {
  const std::optional<QString>& kind = marker.contentKind ? marker.contentKind : marker.mediaType;
  if (kind == QStringLiteral("image")) return QStringLiteral("图片");
  if (kind == QStringLiteral("video")) return QStringLiteral("视频");
  return QStringLiteral("媒体");
}

}  // namespace

QString describeViolation(const ViolationMarker& marker, bool forPublishing) {
  const QString title = titleOf(marker);
  if (std::optional<QString> hit = hitTextOf(marker)) return title + QStringLiteral("；命中：") + *hit;
  if (std::optional<QString> asset = assetNameOf(marker))
    return title + QStringLiteral("；") + mediaKindOf(marker) + QStringLiteral("：") + *asset;
  return forPublishing ? title + QStringLiteral("，请检查后重新发布。") : title;
}

}  // namespace vorlen::node_checks
