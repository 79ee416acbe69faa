#pragma once
// The symbol picker: Greek letters and common symbols in three groups; choosing one inserts that one
// character as plain text at the caret of an editor, replacing the selection.
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "richtext/editors/views/anchored_popover.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::toolbar {

// Replaces the selection (clamped into the text before the final line break; without a selection the
// place before that line break) with the symbol and puts the caret after it.
bool insertSymbol(richtext::editor::RichTextController& controller, const QString& symbol);

class SymbolPickerPanel : public QFrame {
  Q_OBJECT
 public:
  explicit SymbolPickerPanel(std::function<void(const QString& symbol)> onSelect, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class SymbolCell : public QPushButton {
  Q_OBJECT
 public:
  SymbolCell(const QString& symbol, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The picker in a popover under an anchor: opened and closed by its owner, which hears of a tap outside.
class SymbolPopover : public QObject {
  Q_OBJECT
 public:
  SymbolPopover(QWidget* anchor, std::function<void(const QString& symbol)> onSelect);
  ~SymbolPopover() override;

  bool isShown() const { return bool(layer_); }
  void show();
  void hide();
  editor_views::AnchoredPopover* layer() const { return layer_; }

 signals:
  void tappedOutside();

 private:
  QPointer<QWidget> anchor_;
  std::function<void(const QString&)> onSelect_;
  QPointer<editor_views::AnchoredPopover> layer_;
};

}  // namespace vorlen::toolbar
