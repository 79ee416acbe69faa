/*
 * Nests a horizontal scroll area in a canvas inside a vertical one, and asks a builder for content
 * whenever the offered width changes. Resizes of the outer viewport lead to offer(), resizes of
 * the content to placeCanvas(), both through the event filter. Neither scroll area resizes its
 * widget, so placeCanvas() sets the sizes by hand.
 */
#include "table_grid_area.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "table_dialog_frame.h"
#include "table_dialog_style.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

namespace {
QScrollArea* scroller(const QString& key, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(key);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(false);
  area->viewport()->setAutoFillBackground(false);
  return area;
}
}  // namespace

// canvas_ must stay declared before horizontal_, which is created as its child; members are
// initialised in the order of their declaration.
TableGridArea::TableGridArea(int columnCount, Builder builder, QWidget* parent)
    : QWidget(parent),
      builder_(std::move(builder)),
      wideHint_(tableMutedSmallLabel(QStringLiteral("表格较宽，可横向滚动"), true)),
      vertical_(scroller(QStringLiteral("table-edit-vertical-scroll"), this)),
      canvas_(new QWidget),
      horizontal_(scroller(QStringLiteral("table-edit-horizontal-scroll"), canvas_)) {
  wideHint_->setObjectName(QStringLiteral("table-edit-wide-table-hint"));
  canvas_->setObjectName(QStringLiteral("table-edit-scroll-canvas"));
  vertical_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vertical_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Always shown, so the height placeCanvas() reserves for the bar does not depend on the
  // content's width.
  horizontal_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vertical_->setWidget(canvas_);
  canvas_->setAutoFillBackground(false);  // the scroll area turns it on
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ds::kWideHintGap);
  layout->addWidget(wideHint_);
  layout->addWidget(vertical_, 1);
  vertical_->viewport()->installEventFilter(this);
  setColumnCount(columnCount);
  offer();
}

void TableGridArea::setColumnCount(int columns) {
  wideHint_->setVisible(columns >= ds::kWideTableColumns);
}

void TableGridArea::rebuildContent() {
  // No offered width equals -1, so offer() cannot take its shortcut and calls the builder.
  offered_ = -1;
  offer();
}

void TableGridArea::offer() {
  double width = vertical_->viewport()->width();
  // Before the area has a width of its own: the dialogs' largest width less the surface's margins.
  if (width <= 0) width = tableDialogBounds(tableDialogScreen(this)).width() - 2 * ds::kSurfacePadding;
  // Without content the builder is asked again even at the same width.
  if (width == offered_ && content_) {
    placeCanvas();  // only the height changed
    return;
  }
  offered_ = width;
  QWidget* next = builder_ ? builder_(width, content_) : nullptr;
  // The builder may return the current widget adapted in place; then it stays where it is, with
  // its filter.
  if (next != content_) {
    if (content_) content_->removeEventFilter(this);
    if (next) {
      horizontal_->setWidget(next);  // deletes the previous content
      next->setAutoFillBackground(false);
      next->installEventFilter(this);
    } else if (content_) {
      // takeWidget() gives up ownership, so the old content is deleted here.
      delete horizontal_->takeWidget();
    }
    content_ = next;
  }
  placeCanvas();
}

void TableGridArea::placeCanvas() {
  // Resizing the canvas can show or hide the vertical bar, which resizes the viewport and leads
  // back here through offer(); the nested call returns at once.
  if (placing_) return;
  placing_ = true;
  const QSize viewport = vertical_->viewport()->size();
  const int contentHeight = content_ ? content_->height() : 0;
  // Content 300 high with a bar of 14 makes the inner area 314; in a viewport of 500 the canvas is
  // still 500 high.
  const int height = contentHeight + horizontal_->horizontalScrollBar()->sizeHint().height();
  // The canvas is at least as tall as the viewport; the content sits at its top left.
  canvas_->resize(viewport.width(), std::max(viewport.height(), height));
  horizontal_->setGeometry(0, 0, viewport.width(), height);
  placing_ = false;
}

bool TableGridArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == vertical_->viewport() && event->type() == QEvent::Resize) offer();
  if (watched == content_ && event->type() == QEvent::Resize) placeCanvas();
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlen::richtext::table
