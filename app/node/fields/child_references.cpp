#include "node/fields/child_references.h"

#include <algorithm>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/embed_forms.h"
#include "richtext/json_util.h"

namespace vorlen::node_fields {

namespace {

// A map, or a JSON text of a map; nothing otherwise (an unreadable text included).
std::optional<Json> mapOf(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_object()) return *value;
  if (!value->is_string()) return std::nullopt;
  const std::string& text = value->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  std::optional<Json> decoded = richtext::decodeJson(std::string_view(text));
  if (!decoded || !decoded->is_object()) return std::nullopt;
  return decoded;
}

QString idOfNodes(const Json* nodes) {
  const std::optional<Json> record = mapOf(nodes);
  if (!record) return {};
  const std::string* id = richtext::nonEmptyStringMember(*record, "id");
  return id ? QString::fromStdString(*id) : QString();
}

QString referencedNodeId(const Json& insert) {
  QString id = idOfNodes(richtext::member(insert, richtext::embed_key::kNodes));
  if (!id.isEmpty()) return id;
  const std::optional<Json> custom = mapOf(richtext::member(insert, richtext::embed_key::kCustom));
  return custom ? idOfNodes(richtext::member(*custom, richtext::embed_key::kNodes)) : QString();
}

}  // namespace

QHash<QString, qint64> childReferenceOffsets(const richtext::Delta& body) {
  QHash<QString, qint64> offsets;
  qint64 offset = 0;
  for (const richtext::DeltaOp& op : body.ops()) {
    if (op.isEmbedInsert()) {
      const QString id = referencedNodeId(op.embed());
      if (!id.isEmpty() && !offsets.contains(id)) offsets.insert(id, offset);
    }
    offset += op.length();
  }
  return offsets;
}

ReferenceInsertRange childReferenceInsertRange(qint64 documentLength,
                                               const richtext::editor::TextSelection& selection) {
  const qint64 end = std::max<qint64>(0, documentLength - 1);
  qint64 position = end;
  qint64 length = 0;
  if (selection.base >= 0 && selection.extent >= 0) {
    position = selection.start();
    length = selection.end() - selection.start();
  }
  position = std::clamp<qint64>(position, 0, end);
  length = std::clamp<qint64>(length, 0, end - position);
  return {position, length};
}

Json childReferenceBlock(const ServerNode& node) {
  const richtext::NodeReferenceEmbed reference{node.id.text(), node.title};
  return richtext::wrapCustom(reference.toEmbed());
}

bool insertChildNodeReference(richtext::editor::RichTextController* controller, const ServerNode& node) {
  if (!controller) return false;
  const ReferenceInsertRange range = childReferenceInsertRange(controller->length(), controller->selection());
  return controller->replaceEmbed(range.position, range.length, childReferenceBlock(node), nullptr,
                                  richtext::editor::TextSelection::collapsed(range.position + 1));
}

}  // namespace vorlen::node_fields
