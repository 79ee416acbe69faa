#pragma once
// What the node-reference chips read of a "nodes" embed and what a tap on them does: the drill-down chip
// of read-only views, the chip of presentation mode and the editor's reference, and whether an obsolete
// solution-flow reference shows its notice.
#include <QString>
#include <optional>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::richtext {

struct ChildNodeChip {
  enum class Tap { none, drillDown, lockedNotice };
  QString title;
  std::optional<ServerNodeKind> kind;
  std::optional<QString> token;
  bool locked = false;
  // The notice a locked chip shows: its title and description.
  QString lockedTitle;
  QString lockedDescription;
  Tap tap = Tap::none;
};

// "节点数据错误" for data that does not decode; "（无标题）" for a blank title.
ChildNodeChip childNodeChipOf(const Json& data, bool drillAllowed, bool hasDrillHandler);

struct PresentationNodeChip {
  // Data that is no object, or an id or title that is no text: the chip is the muted text "[节点]".
  bool failed = false;
  QString title;
  // Lower-cased; the chip has no kind and no tap without it or when the index lacks the node.
  std::optional<QString> nodeId;
};
PresentationNodeChip presentationNodeChipOf(const Json& data);

// The editor's reference: the referenced node's id as a lower-cased UUID text; nothing when the data
// has no id text.
std::optional<QString> editorNodeReferenceKey(const Json& data);
// The title the reference carries, "[节点]" without one.
QString editorNodeReferenceTitle(const Json& data);

// True when an obsolete solution-flow reference names a scope: only then is its notice shown.
bool flowReferenceNoticeShown(const Json& data);

}  // namespace vorlen::richtext
