#pragma once
// Clue embeds in the document of an open editor. Header only: the flow model does not link the editor's
// controller; a caller that has a controller links its target anyway.
#include <memory>

#include "clue_embeds.h"
#include "delta.h"
#include "id_index.h"
#include "json_util.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::flow {

// The ids of the document's clue embeds ({"proposition": payload}, the payload decoded once when it is
// a text) exactly as stored: not trimmed, not lower-cased. Embeds without a readable id are skipped.
inline IdSet propositionIdsInDelta(const richtext::editor::RichTextController& controller) {
  IdSet ids;
  if (controller.isDisposed()) return ids;
  for (const richtext::DeltaOp& op : controller.document().ops()) {
    const Json* payload = richtext::member(op.embed(), "proposition");
    if (!payload) continue;
    std::optional<Json> decoded;
    if (payload->is_string()) {
      decoded = richtext::decodeJson(payload->get_ref<const std::string&>());
      if (!decoded) continue;
      payload = &*decoded;
    }
    const Json* id = richtext::member(*payload, "id");
    if (id && !id->is_null()) ids.insert(richtext::jsonToText(*id));
  }
  return ids;
}

// False once the controller has been released.
inline bool isControllerDocumentReadable(const richtext::editor::RichTextController& controller) {
  return !controller.isDisposed();
}

// A read-only controller over the stored text's operations (a list, or an object's "ops" list), caret
// at the start. A blank text, or one that gives no document, gives a new empty controller that is not
// read-only.
inline std::unique_ptr<richtext::editor::RichTextController> readOnlyControllerFromDelta(
    const std::optional<QString>& text) {
  if (text && !text->trimmed().isEmpty()) {
    if (const std::optional<Json> decoded = richtext::decodeJson(*text)) {
      if (const std::optional<DeltaOpsOfJson> ops = deltaOpsOfJson(*decoded)) {
        std::optional<richtext::Delta> document =
            ops->ops->empty() ? richtext::emptyDocument() : richtext::documentFromOps(*ops->ops);
        if (document) {
          auto controller = std::make_unique<richtext::editor::RichTextController>(std::move(*document));
          controller->setReadOnly(true);
          return controller;
        }
      }
    }
  }
  return std::make_unique<richtext::editor::RichTextController>(richtext::emptyDocument());
}

}  // namespace vorlen::flow
