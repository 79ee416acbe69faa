/*
 * Parses an embed into a table once, at construction, and decides there what a tap may edit; the
 * widgets showing it are thrown away and made again by rebuild() on every change of text style or
 * palette. The grid sits in a scroller that reports its height for a given width, so the block's
 * own height follows from its layout. A left press and release on a tappable part start the edit
 * handler through the guarded runner, and editing_ keeps a second tap from starting another until
 * it ends.
 */
#include "table_embed_block.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "table_style.h"

namespace vorlen::richtext::table {

namespace {

// Scrolls the table sideways; as tall as the table, plus the scroll bar when it is needed.
class HorizontalScroller : public QScrollArea {
 public:
  explicit HorizontalScroller(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // Not Fixed: a fixed height would cap it at the table's own, leaving the bar over the last row.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height depends on the width, because the scroll bar takes room only when the table is
    // wider than the strip; without this flag the layout would not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
  }
  // The table keeps its own size: when it changes (a cell's picture arrived) the table is resized to it
  // and the strip, and so the block, measured again.
  void watchContent() {
    // Does nothing before setWidget(), so the table has to be in place first.
    if (widget()) widget()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      // The scroll area leaves the table's size alone (it is not widget-resizable), so a new size
      // hint takes effect only through this resize. updateGeometry() then makes the block's layout
      // ask for the strip's height again.
      const QSize wanted = widget()->sizeHint();
      if (widget()->size() != wanted) widget()->resize(wanted);
      updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    if (!widget()) return 0;
    const QSize content = widget()->sizeHint();
    // A table 900 wide and 200 high, with a bar 12 high, needs 212 at width 600 but 200 at width
    // 900: an exact fit needs no bar.
    return content.height() + (content.width() > width ? horizontalScrollBar()->sizeHint().height() : 0);
  }
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), content.height()};
  }
  // Lets the block become narrower than its table, which then scrolls instead of forcing the
  // document wider.
  QSize minimumSizeHint() const override { return {0, 0}; }
};

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(font);
  l->setWordWrap(true);
  // Captions come from the document, so markup in them is shown as typed and not interpreted.
  l->setTextFormat(Qt::PlainText);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  // Inside an editor's viewport the inherited role would be the text's, not the label's own colour.
  l->setForegroundRole(QPalette::WindowText);
  return l;
}

}  // namespace

TableEmbedBlockView::TableEmbedBlockView(const QString& embedType, const Json& embedData, Options options,
                                         QWidget* parent)
    : QWidget(parent), table_(TableEmbedData::fromEmbed(embedType, embedData)), options_(std::move(options)) {
  // Filled in before rebuild(), which hands the resolver on to the cells.
  if (!options_.resolver) options_.resolver = cellImageResolverFor(options_.localMedia);
  if (table_) gridError_ = tableGridError(*table_);
  // Editing needs a table that parsed, a handler, an editor that is not read-only and a grid
  // without errors. Of those tables a rectangular one opens whole, one with merged cells only for
  // its caption, and one that is neither stays at EditAccess::none.
  const bool editable = table_ && !options_.readOnly && options_.editHandler && gridError_.isEmpty();
  if (editable && table_->isRectangular())
    access_ = EditAccess::wholeTable;
  else if (editable && table_->hasMergedCells())
    access_ = EditAccess::captionOnly;
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, style::kBlockMargin, 0, style::kBlockMargin);
  static_cast<QVBoxLayout*>(layout())->setSpacing(style::kBlockSpacing);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  rebuild();
}

void TableEmbedBlockView::rebuild() {
  // Keeps a palette change that arrives while the parts are being built from starting a second
  // rebuild through changeEvent(). Both ways out of this method must clear it.
  rebuilding_ = true;
  QLayoutItem* item;
  // takeAt() only detaches an item, so the widget and its layout item are deleted separately.
  // Deleting the scroll area takes the table view and its cells along.
  while ((item = layout()->takeAt(0))) {
    delete item->widget();
    delete item;
  }
  // The old parts are gone by now; the accessors and tappable() rely on null for a part that is
  // not built again.
  caption_ = warning_ = hint_ = error_ = nullptr;
  tableView_ = nullptr;
  scroll_ = nullptr;

  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  TableTextStyle text;
  if (options_.textStyle) {
    text = *options_.textStyle;
  } else {
    text.family = theme.typography.body.family;
    text.fallback = theme.typography.body.fallback;
    text.color = theme.colors.foreground;
  }
  // Set after the style is chosen, so the surrounding text gives family, colour and weight but not
  // the size.
  text.size = style::kBaseTextSize;
  if (!text.color.isValid()) text.color = theme.colors.foreground;

  if (!table_) {
    error_ =
        label(QStringLiteral("表格渲染错误：无法解析表格数据"), text.font(), theme.colors.destructive, this);
    layout()->addWidget(error_);
    rebuilding_ = false;
    return;
  }
  if (table_->caption && !table_->caption->isEmpty()) {
    TableTextStyle captionStyle = text;
    captionStyle.weight = style::kCaptionWeight;
    caption_ = label(*table_->caption, captionStyle.font(), theme.colors.mutedForeground, this);
    layout()->addWidget(caption_);
  }
  if (!gridError_.isEmpty()) {
    TableTextStyle warningStyle = text;
    warningStyle.italic = true;
    warning_ = label(QStringLiteral("表格结构异常：") + gridError_, warningStyle.font(),
                     theme.colors.mutedForeground, this);
    layout()->addWidget(warning_);
  }
  TableViewOptions view;
  view.gridLineColor = theme.colors.border;
  view.cells = {
      text,        theme.colors.primary, theme.colors.mutedForeground, options_.localMedia, options_.resolver,
      std::nullopt};
  auto* scroller = new HorizontalScroller(this);
  scroll_ = scroller;
  tableView_ = new TableEmbedView(*table_, view);
  // The scroll area keeps whatever size its widget has, so the table gets its natural size before
  // it is handed over; setWidget() then takes ownership.
  tableView_->resize(tableView_->sizeHint());
  scroll_->setWidget(tableView_);
  scroller->watchContent();
  tableView_->setAutoFillBackground(false);  // the scroll area turns it on
  layout()->addWidget(scroll_);
  if (access_ != EditAccess::none) {
    hint_ = label(
        access_ == EditAccess::wholeTable ? QStringLiteral("点击编辑表格") : QStringLiteral("点击编辑表题"),
        text.withSize(style::kHintSize).font(), theme.colors.mutedForeground, this);
    layout()->addWidget(hint_);
    // The caption may be null here, as a table without one still gets a hint and the other parts.
    for (QWidget* w : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(tableView_),
                       static_cast<QWidget*>(scroll_->viewport()), static_cast<QWidget*>(hint_)})
      if (w) w->setCursor(Qt::PointingHandCursor);
  }
  rebuilding_ = false;
}

void TableEmbedBlockView::setTextStyle(const std::optional<TableTextStyle>& style) {
  // An equal style returns early, so callers may pass it repeatedly without the parts being
  // rebuilt.
  if (style == options_.textStyle) return;
  options_.textStyle = style;
  rebuild();
}

int TableEmbedBlockView::heightForWidth(int width) const {
  return layout() ? layout()->totalHeightForWidth(width) : 0;
}

QSize TableEmbedBlockView::sizeHint() const {
  return layout() ? layout()->totalSizeHint() : QSize();
}

void TableEmbedBlockView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A theme change reaches the view as a new palette: colours are taken again.
  if (event->type() == QEvent::PaletteChange && !rebuilding_) rebuild();
}

bool TableEmbedBlockView::tappable(QPoint position) const {
  if (access_ == EditAccess::none) return false;
  // These are direct children, so their geometry is in the block's coordinates. The table view
  // lives inside the viewport and would not compare; the scroller stands for it. The structure
  // warning is not a target.
  for (const QWidget* w : {static_cast<const QWidget*>(caption_), static_cast<const QWidget*>(scroll_),
                           static_cast<const QWidget*>(hint_)})
    if (w && w->geometry().contains(position)) return true;
  return false;
}

void TableEmbedBlockView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton && tappable(event->position().toPoint());
  // A press that starts no tap is left unaccepted and goes on to the parent, so the surrounding
  // editor can still use it.
  event->setAccepted(pressed_);
}

void TableEmbedBlockView::mouseReleaseEvent(QMouseEvent* event) {
  // Both ends must hit a tappable part, though not the same one: a press on the caption released
  // on the hint counts, one dragged off the block does not.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && tappable(event->position().toPoint());
  pressed_ = false;
  if (!tap || editing_) return;
  editing_ = true;
  // The document may drop this block while the handler is suspended, so the coroutine holds a
  // guarded pointer and not this.
  QPointer<TableEmbedBlockView> self(this);
  shell::startGuarded(QStringLiteral("TableEmbedBuilder.edit"), this,
                      [self, handler = options_.editHandler]() -> QCoro::Task<void> {
                        // The destructor clears editing_ however the coroutine ends, by return or
                        // by exception; otherwise a failed handler would leave the block deaf to
                        // taps.
                        struct Done {
                          QPointer<TableEmbedBlockView> view;
                          ~Done() {
                            if (view) view->editing_ = false;
                          }
                        } done{self};
                        co_await handler();
                      });
}

}  // namespace vorlen::richtext::table
