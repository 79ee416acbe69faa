#pragma once
// The one symbol input of the rich-text fields: an icon button (or an outlined button with its label)
// that opens the symbol picker under itself for an editor's controller.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/symbol_picker.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

struct InsertSymbolButtonOptions {
  QString label = QString::fromUtf8(style::kSymbolLabel);
  QString tooltip = QString::fromUtf8(style::kInsertSymbol);
  bool compact = true;
  // After a tap outside the open picker closed it.
  std::function<void()> onDismissed;
  // When the button is pressed and before a chosen symbol goes in: hosts give the focus back to their
  // field here.
  std::function<void()> onBeforeAction;
  // Each change of the open state, once.
  std::function<void(bool open)> onOpenChanged;
};

class InsertSymbolButton : public QWidget {
  Q_OBJECT
 public:
  InsertSymbolButton(richtext::editor::RichTextController* controller, InsertSymbolButtonOptions options = {},
                     QWidget* parent = nullptr);
  ~InsertSymbolButton() override;

  bool isOpen() const { return open_; }
  void toggle();
  void close();
  void setOpen(bool open);
  void insertSymbol(const QString& symbol);
  QWidget* button() const { return button_; }
  // The open picker's outside layer, else null.
  QWidget* popoverLayer() const { return popover_->layer(); }

 private:
  void choose(const QString& symbol);
  void tappedOutside();

  QPointer<richtext::editor::RichTextController> controller_;
  InsertSymbolButtonOptions options_;
  QWidget* button_ = nullptr;
  SymbolPopover* popover_ = nullptr;
  bool open_ = false;
};

}  // namespace vorlen::toolbar
