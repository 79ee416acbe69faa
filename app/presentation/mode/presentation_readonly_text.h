#pragma once
// A stored rich text shown read-only while presenting, the whole document with every embed it holds
// (node references that open their node, formulas, tables, media). Text that is not a Delta list shows
// "内容解析失败".
#include <QWidget>
#include <functional>
#include <memory>

#include "records.h"
#include "richtext/editor/embed_builder.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::richtext::editor {
class RichTextController;
class RichTextEditor;
}  // namespace vorlen::richtext::editor

namespace vorlen::presentation {

// Node references looked up in the index (none: never found), then the read-only embeds.
richtext::editor::EmbedBuilders presentationEmbedBuilders(std::shared_ptr<const spectrum::MindMapIndex> index,
                                                          std::function<void(const ServerNode&)> onOpenNode);

class PresentationReadonlyText : public QWidget {
  Q_OBJECT
 public:
  PresentationReadonlyText(const QString& delta, richtext::editor::EmbedBuilders builders,
                           QWidget* parent = nullptr);
  ~PresentationReadonlyText() override;
  bool failed() const { return editor_ == nullptr; }
  richtext::editor::RichTextEditor* editor() const { return editor_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTextStyle();
  void fitHeight();

  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  bool styling_ = false;
};

}  // namespace vorlen::presentation

namespace vorlen::presentation {
// Not blank, not "[]", and an insert that is more than line breaks and spaces, or an embed; text that
// cannot be parsed counts as content.
bool deltaHasVisibleContent(const QString& delta);
}  // namespace vorlen::presentation
