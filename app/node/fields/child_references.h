#pragma once
// Node-reference blocks in a rich-text body: where the body already references each child, and the
// insertion of a new block at the author's selection.
#include <QHash>
#include <QString>

#include "delta.h"
#include "records.h"
#include "richtext/editor/leaf.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::node_fields {

// Node id → offset of the first block that references it. A block is an embed whose "nodes" member
// (a map or the JSON text of one) holds a non-empty "id", or whose "custom" member (a map or a
// non-empty JSON text of one) holds such a "nodes"; texts that do not parse are ignored.
QHash<QString, qint64> childReferenceOffsets(const richtext::Delta& body);

// The range a new block replaces in a document of that length: the selection from its lower end,
// clamped before the final line break; a negative selection gives the place before that line break.
struct ReferenceInsertRange {
  qint64 position = 0;
  qint64 length = 0;
  bool operator==(const ReferenceInsertRange&) const = default;
};
ReferenceInsertRange childReferenceInsertRange(qint64 documentLength,
                                               const richtext::editor::TextSelection& selection);

// The custom-wrapped block for the node: {"custom": "{\"nodes\": \"{\\\"id\\\":…,\\\"title\\\":…}\"}"}.
Json childReferenceBlock(const ServerNode& node);

// Replaces the range by the node's block and puts the caret just after it; false without a controller
// or when the controller refused the change.
bool insertChildNodeReference(richtext::editor::RichTextController* controller, const ServerNode& node);

}  // namespace vorlen::node_fields
