/*
 * Shows the symbol groups as a scrolling panel of cells and writes a chosen symbol into a rich
 * text controller. A click on a cell goes through the panel's `onSelect` callback; insertSymbol()
 * is a separate function that a callback can use, and the panel itself knows no editor.
 * SymbolPopover builds a new panel inside an anchored layer at each show() and drops it at hide().
 * It keeps only guarded pointers to the anchor and the layer, so either may go away first.
 */
#include "richtext/editors/toolbar/symbol_picker.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/symbol_groups.h"
#include "richtext/editors/toolbar/toolbar_style.h"
#include "richtext/editors/views/flow_layout.h"

namespace vorlen::toolbar {

using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

bool insertSymbol(RichTextController& controller, const QString& symbol) {
  const qint64 length = controller.length();
  // The last position is the one before the final line break; an empty document gives 0 instead of
  // -1.
  const qint64 last = length < 1 ? 0 : length - 1;
  const TextSelection& selection = controller.selection();
  qint64 start = last;
  qint64 end = last;
  // A negative base or extent counts as no selection, and the symbol then goes to `last`.
  // Otherwise the ends are clamped and put in order, as a selection made backwards has its extent
  // before its base. With length 6, base 9 and extent 2, `last` is 5, the ends become 2 and 5,
  // three characters are replaced and the caret lands at 3 for a one-character symbol.
  if (selection.base >= 0 && selection.extent >= 0) {
    start = std::clamp<qint64>(selection.base, 0, last);
    end = std::clamp<qint64>(selection.extent, 0, last);
    if (end < start) std::swap(start, end);
  }
  return controller.replaceText(start, end - start, symbol, TextSelection::collapsed(start + symbol.size()));
}

SymbolCell::SymbolCell(const QString& symbol, QWidget* parent) : QPushButton(symbol, parent) {
  setObjectName(QStringLiteral("symbol-cell"));
  setCursor(Qt::PointingHandCursor);
  // Cells can be reached with the Tab key, but a click does not move the keyboard focus to them.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(symbol);
}

QSize SymbolCell::sizeHint() const {
  return {style::kCellSize, style::kCellSize};
}

void SymbolCell::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = theme.colors.primary;
  // The tint deepens in steps of one, two and three times kCellTint. Pressed is tested before
  // hovered, since a pressed cell is usually under the pointer too.
  tint.setAlphaF(float(isDown()       ? 3 * style::kCellTint
                       : underMouse() ? 2 * style::kCellTint
                                      : style::kCellTint));
  painter.setPen(QPen(theme.colors.border, theme.borderWidth));
  painter.setBrush(tint);
  // A stroke is centred on its path, so the inset of half a unit keeps a border of width 1 inside
  // the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCellRadius,
                          style::kCellRadius);
  QFont font = theme.font(theme.typography.large);
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(theme.colors.foreground);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

SymbolPickerPanel::SymbolPickerPanel(std::function<void(const QString&)> onSelect, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("symbol-picker-panel"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(style::kPanelPadding, style::kPanelPadding, style::kPanelPadding,
                            style::kPanelPadding);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kGroupGap);
  for (const SymbolGroup& group : symbolGroups()) {
    auto* box = new QWidget;
    auto* groupLayout = new QVBoxLayout(box);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(style::kGroupTitleGap);
    auto* title = new views::ThemedLabel(group.title, views::TextRole::foreground, views::TextSize::body14);
    title->setWeight(600);
    groupLayout->addWidget(title);
    auto* cells = new QWidget;
    auto* flow = new editor_views::FlowLayout(style::kCellGap, style::kCellGap, cells);
    for (const QString& symbol : group.symbols) {
      auto* cell = new SymbolCell(symbol);
      // Each cell holds its own copy of the callback and its symbol; an empty callback makes the
      // click do nothing.
      connect(cell, &QPushButton::clicked, this, [onSelect, symbol] {
        if (onSelect) onSelect(symbol);
      });
      flow->addWidget(cell);
    }
    groupLayout->addWidget(cells);
    column->addWidget(box);
  }
  // The content is handed over only after its layout is filled, because a scroll area does not
  // show a layout that is added to its widget later. Ownership passes to the scroll area here.
  scroll->setWidget(content);
  outer->addWidget(scroll);
  const int inner = style::kPanelMaxWidth;
  scroll->setFixedWidth(inner);
  // The cells wrap, so the height depends on the width and is asked for at the fixed inner width.
  // heightForWidth() is not positive when a layout has no such dependency, and the plain size hint
  // serves then. Short content shrinks the panel; content above kPanelMaxHeight scrolls.
  const int contentHeight =
      content->heightForWidth(inner) > 0 ? content->heightForWidth(inner) : content->sizeHint().height();
  scroll->setFixedHeight(std::min(style::kPanelMaxHeight, contentHeight));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(style::kShadowBlur);
  shadow->setOffset(0, style::kShadowOffsetY);
  shadow->setColor(QColor(0, 0, 0, int(255 * style::kShadowOpacity)));
  setGraphicsEffect(shadow);
}

void SymbolPickerPanel::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(theme.colors.border, theme.borderWidth));
  painter.setBrush(theme.colors.background);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kPanelRadius,
                          style::kPanelRadius);
}

// The anchor is also the QObject parent, so the popover is destroyed with it at the latest, and
// its destructor closes the layer.
SymbolPopover::SymbolPopover(QWidget* anchor, std::function<void(const QString&)> onSelect)
    : QObject(anchor), anchor_(anchor), onSelect_(std::move(onSelect)) {}

SymbolPopover::~SymbolPopover() {
  hide();
}

// Does nothing while a layer exists or when the anchor is gone. A tap outside is only passed on as
// a signal here; closing is left to the owner, through hide().
void SymbolPopover::show() {
  if (layer_ || !anchor_) return;
  auto* panel = new SymbolPickerPanel(onSelect_);
  layer_ = new editor_views::AnchoredPopover(anchor_, panel, style::kPopoverGap, style::kWindowMargin);
  connect(layer_, &editor_views::AnchoredPopover::tappedOutside, this, &SymbolPopover::tappedOutside);
}

void SymbolPopover::hide() {
  if (layer_) layer_->dismiss();
  // Clearing the pointer makes isShown() false at once and lets the next show() build a new layer,
  // however long the dismissed one lives on. A second hide() has no effect.
  layer_ = nullptr;
}

}  // namespace vorlen::toolbar
