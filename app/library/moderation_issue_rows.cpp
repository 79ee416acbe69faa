/*
 * Turns violation markers into display rows in marker order. For each one the marker and its
 * resolved location are combined into a title, a place, a summary, a confidence and, when the
 * spectrum id is known, a jump target. Optional texts are trimmed first, so a blank value falls
 * through to the next source just as a missing one does.
 */
#include "library/moderation_issue_rows.h"

#include <QStringList>

namespace vorlen::library {

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

QString markerFieldPath(const ViolationMarker& marker) {
  const QString path = trimmedOrEmpty(marker.fieldPath);
  return path.isEmpty() ? marker.field.trimmed() : path;
}

// The media type decides as soon as it is not blank; the content kind is read only in its absence.
// "image/png" and "IMAGE" both give 图片, while "audio" gives the general word even if the content
// kind says image.
QString mediaWord(const ViolationMarker& marker) {
  QString kind = trimmedOrEmpty(marker.mediaType).toLower();
  if (kind.isEmpty()) kind = trimmedOrEmpty(marker.contentKind).toLower();
  if (kind.startsWith(u"image")) return QStringLiteral("图片");
  if (kind.startsWith(u"video")) return QStringLiteral("视频");
  return QStringLiteral("媒体");
}

}  // namespace

// Label "A", sub-label "B" and keywords "x" and "y" give "A - B；命中：x、y". Keywords take precedence
// over the asset, so a marker with both shows no asset key.
QString describeViolation(const ViolationMarker& marker, bool publishing) {
  QStringList labels;
  for (const auto& part : {marker.label, marker.subLabel}) {
    if (const QString text = trimmedOrEmpty(part); !text.isEmpty()) labels << text;
  }
  QString line = labels.isEmpty() ? QStringLiteral("内容存在违规") : labels.join(QStringLiteral(" - "));
  QStringList keywords;
  for (const QString& keyword : marker.keywords.value_or(std::vector<QString>{})) {
    if (!keyword.trimmed().isEmpty()) keywords << keyword.trimmed();
  }
  const QString asset = trimmedOrEmpty(marker.assetKey);
  if (!keywords.isEmpty()) {
    line += QStringLiteral("；命中：") + keywords.join(u'、');
  } else if (!asset.isEmpty()) {
    line += QStringLiteral("；") + mediaWord(marker) + QStringLiteral("：") + asset;
  } else if (publishing) {
    line += QStringLiteral("，请检查后重新发布。");
  }
  return line;
}

QString moderationFieldLabel(const ViolationMarker& marker) {
  if (const QString own = trimmedOrEmpty(marker.fieldLabel); !own.isEmpty()) return own;
  // A path with no canonical form becomes empty and matches no table entry, though an asset key
  // can still give it a media word.
  const QString path = values::canonicalLocateField(markerFieldPath(marker)).value_or(QString());
  // The cover is tested before the asset key; otherwise a cover marker that carries an asset would
  // be labelled as a plain image.
  if (path == u"spectrum.themeImage") return QStringLiteral("题谱封面");
  if (path == u"problem.media" || path.endsWith(u".media") || !trimmedOrEmpty(marker.assetKey).isEmpty())
    return mediaWord(marker);
  // Keys are compared whole, not as prefixes, so a new field path needs its own entry.
  static const std::pair<const char*, const char*> kLabels[] = {
      {"spectrum.description", "题谱描述"},
      {"spectrumName", "题谱标题"},
      {"spectrum.spectrumName", "题谱标题"},
      {"node.title", "节点标题"},
      {"node.intro", "节点正文"},
      {"node.ps", "节点备注"},
      {"problem.name", "题目名称"},
      {"problem.content", "题目内容"},
      {"problem.answer", "参考答案"},
      {"tags", "标签"},
  };
  for (const auto& [key, label] : kLabels) {
    if (path == QLatin1String(key)) return QString::fromUtf8(label);
  }
  if (values::isSolutionFlowFieldPath(path)) return QStringLiteral("Vorlen");
  return {};
}

ModerationIssueRow buildModerationIssueRow(const ViolationMarker& marker,
                                           const spectrum::MarkerLocation& location,
                                           std::optional<qint64> spectrumId) {
  ModerationIssueRow row;
  row.title =
      location.nodeName ? QStringLiteral("节点：") + *location.nodeName : QStringLiteral("题谱级审核问题");
  QStringList detail;
  // The stored index is 0-based: index 0 with the label 题目内容 reads "题目 1 · 题目内容".
  if (location.problemIndex) detail << QStringLiteral("题目 %1").arg(*location.problemIndex + 1);
  if (const QString label = moderationFieldLabel(marker); !label.isEmpty()) detail << label;
  row.detail = detail.isEmpty() ? QStringLiteral("未返回具体位置") : detail.join(QStringLiteral(" · "));
  row.summary = describeViolation(marker, true);
  // A recognised confidence wins over the location. Any other value, blank included, is judged by
  // what can be reached: a node id or a question content id counts as field, neither as
  // globalOnly.
  const QString confidence = trimmedOrEmpty(marker.confidence);
  if (confidence == u"nodeOnly") {
    row.confidence = ModerationIssueLocateConfidence::nodeOnly;
  } else if (confidence == u"unknown") {
    row.confidence = ModerationIssueLocateConfidence::globalOnly;
  } else if (confidence == u"exact" || confidence == u"field") {
    row.confidence = ModerationIssueLocateConfidence::field;
  } else {
    row.confidence = !location.nodeId && !marker.problemContentId
                         ? ModerationIssueLocateConfidence::globalOnly
                         : ModerationIssueLocateConfidence::field;
  }
  // The target is independent of the confidence: a marker reported as "unknown" still gets one,
  // and its row can be located if it has a node or question id.
  if (spectrumId) {
    values::ModerationIssueLocateTarget target;
    target.spectrumId = *spectrumId;
    target.nodeId = location.nodeId;
    target.problemContentId = marker.problemContentId;
    target.fieldPath = markerFieldPath(marker);
    target.locator = values::ModerationHitLocator::fromMarker(marker);
    row.target = std::move(target);
  }
  return row;
}

std::vector<ModerationIssueRow> buildModerationIssueRows(const spectrum::EditMindmapState& state) {
  std::vector<ModerationIssueRow> rows;
  for (const ViolationMarker& marker : state.violationMarkers) {
    // Skipped markers leave no gap in the numbering: a tags marker followed by a node marker gives
    // one row, at position 0.
    if (marker.field == u"tags") continue;
    rows.push_back(
        buildModerationIssueRow(marker, spectrum::locateViolationMarker(state, marker), state.spectrumId()));
  }
  return rows;
}

QString confidenceText(ModerationIssueLocateConfidence confidence) {
  switch (confidence) {
    case ModerationIssueLocateConfidence::field:
      return QStringLiteral("已定位到相关字段");
    case ModerationIssueLocateConfidence::nodeOnly:
      return QStringLiteral("仅定位到节点");
    case ModerationIssueLocateConfidence::globalOnly:
      // Leaves the switch for the shared return below, so the function has a text for every value;
      // without a default label compilers can warn about an enumerator not handled here.
      break;
  }
  return QStringLiteral("未返回具体位置");
}

}  // namespace vorlen::library
