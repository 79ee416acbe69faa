/*
 * Puts a symbol button and its popover together and keeps open_ in step with the popover. A press
 * toggles it, a chosen symbol is inserted and closes it, and a tap outside closes it and reports a
 * dismissal. Changes of open_ go through setOpen(), which tells the host.
 */
#include "richtext/editors/toolbar/insert_symbol_button.h"

#include <QHBoxLayout>

#include "richtext/editors/toolbar/toolbar_buttons.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/editor_icons.h"

namespace vorlen::toolbar {

InsertSymbolButton::InsertSymbolButton(richtext::editor::RichTextController* controller,
                                       InsertSymbolButtonOptions options, QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
  setObjectName(QStringLiteral("insert-symbol-button"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // In the toolbars' own look, so it sits among their buttons; the glyph takes the theme when painted.
  QAbstractButton* button = options_.compact
                                ? static_cast<QAbstractButton*>(new ToolbarIconButton(
                                      glyphOf(editor_views::EditorIcon::symbol), options_.tooltip))
                                : new ToolbarLabeledButton(glyphOf(editor_views::EditorIcon::symbol),
                                                           options_.label, options_.tooltip);
  connect(button, &QAbstractButton::clicked, this, &InsertSymbolButton::toggle);
  button_ = button;
  layout->addWidget(button_);
  popover_ = new SymbolPopover(button_, [this](const QString& symbol) { choose(symbol); });
  connect(popover_, &SymbolPopover::tappedOutside, this, &InsertSymbolButton::tappedOutside);
}

// A popover still open is reported as closed, so the host's open hook can run during destruction.
InsertSymbolButton::~InsertSymbolButton() {
  popover_->hide();
  setOpen(false);
}

void InsertSymbolButton::setOpen(bool open) {
  // Repeated calls are dropped, so the host hears only real changes and close() can be called when
  // already closed.
  if (open == open_) return;
  open_ = open;
  if (options_.onOpenChanged) options_.onOpenChanged(open);
}

void InsertSymbolButton::toggle() {
  if (options_.onBeforeAction) options_.onBeforeAction();
  if (open_) {
    popover_->hide();
    setOpen(false);
  } else {
    // The host is told before the popover appears.
    setOpen(true);
    popover_->show();
  }
}

void InsertSymbolButton::close() {
  popover_->hide();
  setOpen(false);
}

void InsertSymbolButton::insertSymbol(const QString& symbol) {
  // The namespace is needed because this method hides the free function of the same name.
  if (controller_) toolbar::insertSymbol(*controller_, symbol);
}

// The hook runs again here, after the press that opened the popover, so it comes right before the
// insertion. onDismissed isn't called on this path.
void InsertSymbolButton::choose(const QString& symbol) {
  if (options_.onBeforeAction) options_.onBeforeAction();
  insertSymbol(symbol);
  close();
}

void InsertSymbolButton::tappedOutside() {
  // Closing comes first, so the host hears onOpenChanged(false) before onDismissed.
  close();
  if (options_.onDismissed) options_.onDismissed();
}

}  // namespace vorlen::toolbar
