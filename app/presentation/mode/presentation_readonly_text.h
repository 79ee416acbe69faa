#pragma once
// A stored rich text shown read-only while presenting, with the presentation's embeds (node references
// that open their node). Text that is not a Delta list shows "内容解析失败".
#include <QWidget>
#include <functional>

#include "records.h"
#include "richtext/editor/embed_builder.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::editor_views {
class ReadonlyDeltaView;
}

namespace vorlen::presentation {

// Node references looked up in the index (none: never found), then the read-only embeds.
richtext::editor::EmbedBuilders presentationEmbedBuilders(std::shared_ptr<const spectrum::MindMapIndex> index,
                                                          std::function<void(const ServerNode&)> onOpenNode);

class PresentationReadonlyText : public QWidget {
  Q_OBJECT
 public:
  PresentationReadonlyText(const QString& delta, richtext::editor::EmbedBuilders builders,
                           QWidget* parent = nullptr);
  bool failed() const { return view_ == nullptr; }
  editor_views::ReadonlyDeltaView* view() const { return view_; }

 private:
  editor_views::ReadonlyDeltaView* view_ = nullptr;
};

}  // namespace vorlen::presentation

namespace vorlen::presentation {
// Not blank, not "[]", and an insert that is more than line breaks and spaces, or an embed; text that
// cannot be parsed counts as content.
bool deltaHasVisibleContent(const QString& delta);
}  // namespace vorlen::presentation
