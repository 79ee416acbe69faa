#pragma once
// The clue edit dialog: the clue's content as rich text with formulas, in a framed input with one
// toolbar button ("插入公式"). The dialog edits a copy of the caller's document; copying and pasting in
// it keep formulas and drop every other embed.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <memory>
#include <optional>

#include "delta.h"

namespace vorlen::richtext::editor {
class RichTextController;
class RichTextEditor;
}  // namespace vorlen::richtext::editor

namespace vorlen::editor_views {
class RichToolbarIconButton;
}

namespace vorlen::flow_clues {

// The framed input: toolbar, divider and the 180-high editor with the placeholder
// "输入线索内容，可插入公式".
class PropositionContentInput : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionContentInput(std::shared_ptr<richtext::editor::RichTextController> controller,
                                   QWidget* parent = nullptr);
  ~PropositionContentInput() override;

  richtext::editor::RichTextController* controller() const { return controller_.get(); }
  richtext::editor::RichTextEditor* editor() const { return editor_; }
  editor_views::RichToolbarIconButton* formulaButton() const { return formula_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  editor_views::RichToolbarIconButton* formula_ = nullptr;
};

// The controller the dialog edits: a new document made from the initial one's operations, pasting and
// copying only formulas.
std::shared_ptr<richtext::editor::RichTextController> propositionEditController(
    const richtext::Delta& initial);

// "编辑线索" over the context: the edited document after "保存" (a new document, also when unchanged),
// none after "取消" or a dismissal.
QCoro::Task<std::optional<richtext::Delta>> showPropositionEditDialog(QWidget* context,
                                                                      richtext::Delta initial);

}  // namespace vorlen::flow_clues
