#pragma once
// The content of a node as its read-only preview loads it: the same build as the node editor's content
// (questions with their contents, the selected index clamped, the no-question flag), one holder per
// node context, so every preview of the same context shares its selection and its reload.
#include "node/sessions/edit_content.h"

namespace vorlen::learning {

class PreviewContent : public node_sessions::EditContent {
 public:
  explicit PreviewContent(const node_sessions::NodeEmbedContext& context)
      : EditContent(node_sessions::makeNodeEditorOwner(context)) {}

  // Shows another version of the node in this holder, keeping the selected question where it still
  // exists; questions without a content are left out. Nothing while the holder has no value.
  void reloadWithNode(const ServerNode& node);
};

extern const state::Family<node_sessions::NodeEmbedContext, state::AsyncNotifierHolder<PreviewContent>>
    previewContentProvider;

}  // namespace vorlen::learning
