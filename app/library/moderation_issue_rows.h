#pragma once
// The rows of a spectrum's moderation issue list: one per violation marker not on the tags, with where
// it points, what it found, how precisely it was located and the target the editor jumps to.
#include <QString>
#include <optional>
#include <vector>

#include "frame/values/moderation_locate.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/issue_locate_target.h"

namespace vorlen::library {

enum class ModerationIssueLocateConfidence { field, nodeOnly, globalOnly };

struct ModerationIssueRow {
  QString title;
  QString summary;
  QString detail;
  ModerationIssueLocateConfidence confidence = ModerationIssueLocateConfidence::globalOnly;
  std::optional<values::ModerationIssueLocateTarget> target;
  bool operator==(const ModerationIssueRow&) const = default;
};

// One line for a finding: the label and sub-label (else "内容存在违规"), then the keywords hit or the
// offending image, video or media; the publishing form asks to publish again when it names neither.
QString describeViolation(const ViolationMarker& marker, bool publishing = false);

// The label of a marker's field: its own field label, else by its field path (or field) and media type;
// empty when unknown.
QString moderationFieldLabel(const ViolationMarker& marker);

ModerationIssueRow buildModerationIssueRow(const ViolationMarker& marker,
                                           const spectrum::MarkerLocation& location,
                                           std::optional<qint64> spectrumId);
std::vector<ModerationIssueRow> buildModerationIssueRows(const spectrum::EditMindmapState& state);

// "已定位到相关字段", "仅定位到节点", "未返回具体位置".
QString confidenceText(ModerationIssueLocateConfidence confidence);

}  // namespace vorlen::library
