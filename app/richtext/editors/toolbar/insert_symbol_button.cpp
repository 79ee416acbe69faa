#include "richtext/editors/toolbar/insert_symbol_button.h"

#include <QHBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/editor_icons.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"

namespace vorlen::toolbar {

InsertSymbolButton::InsertSymbolButton(richtext::editor::RichTextController* controller,
                                       InsertSymbolButtonOptions options, QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
  setObjectName(QStringLiteral("insert-symbol-button"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (options_.compact) {
    button_ = new editor_views::RichToolbarIconButton(options_.tooltip, editor_views::EditorIcon::symbol,
                                                      [this] { toggle(); });
  } else {
    auto* labelled = new views::KitButton(options_.label, views::ButtonVariant::outline);
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    labelled->setIcon(editor_views::editorIcon(editor_views::EditorIcon::symbol, style::kLabelledGlyphSize,
                                               theme.colors.foreground));
    labelled->setIconSize(QSize(style::kLabelledGlyphSize, style::kLabelledGlyphSize));
    labelled->setToolTip(options_.tooltip);
    connect(labelled, &QPushButton::clicked, this, &InsertSymbolButton::toggle);
    button_ = labelled;
  }
  layout->addWidget(button_);
  popover_ = new SymbolPopover(button_, [this](const QString& symbol) { choose(symbol); });
  connect(popover_, &SymbolPopover::tappedOutside, this, &InsertSymbolButton::tappedOutside);
}

InsertSymbolButton::~InsertSymbolButton() {
  popover_->hide();
  setOpen(false);
}

void InsertSymbolButton::setOpen(bool open) {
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
    setOpen(true);
    popover_->show();
  }
}

void InsertSymbolButton::close() {
  popover_->hide();
  setOpen(false);
}

void InsertSymbolButton::insertSymbol(const QString& symbol) {
  if (controller_) toolbar::insertSymbol(*controller_, symbol);
}

void InsertSymbolButton::choose(const QString& symbol) {
  if (options_.onBeforeAction) options_.onBeforeAction();
  insertSymbol(symbol);
  close();
}

void InsertSymbolButton::tappedOutside() {
  close();
  if (options_.onDismissed) options_.onDismissed();
}

}  // namespace vorlen::toolbar
