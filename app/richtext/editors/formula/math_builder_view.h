#pragma once
// The visual mode of the formula dialog: the header with the way back and the clearing of a level, the
// path as chips, the parts of an opened node, the layer editor with its symbol button, and the template
// library. Rebuilt on every revision of the session; the layer editor stays, hidden while a node is open.
#include <QPointer>
#include <QWidget>

#include "frame/views/themed_label.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/math_builder_session.h"
#include "richtext/editors/toolbar/symbol_picker.h"

namespace vorlen::formula {

// The symbol button beside the layer editor.
class MathSymbolButton : public QWidget {
  Q_OBJECT
 public:
  explicit MathSymbolButton(richtext::editor::RichTextController* controller, QWidget* parent = nullptr);
  bool isOpen() const { return popover_->isShown(); }
  void toggle();
  QWidget* button() const { return button_; }
  QWidget* popoverLayer() const { return popover_->layer(); }

 private:
  QPointer<richtext::editor::RichTextController> controller_;
  QWidget* button_;
  toolbar::SymbolPopover* popover_;
};

class MathBuilderView : public QWidget {
  Q_OBJECT
 public:
  explicit MathBuilderView(MathBuilderSession* session, QWidget* parent = nullptr);

  richtext::editor::RichTextEditor* layerEditor() const { return layerEditor_; }
  MathSymbolButton* symbolButton() const { return symbolButton_; }

 private:
  void rebuild();
  QWidget* header();
  QWidget* pathRow();
  QWidget* partsBox(MathCompositeNode* node);

  QPointer<MathBuilderSession> session_;
  QWidget* top_ = nullptr;
  QWidget* layerSection_ = nullptr;
  QWidget* library_ = nullptr;
  richtext::editor::RichTextEditor* layerEditor_ = nullptr;
  MathSymbolButton* symbolButton_ = nullptr;
};

// A heading of the dialog and the builder: body text at weight 600.
views::ThemedLabel* formulaHeading(const char* text);

}  // namespace vorlen::formula
