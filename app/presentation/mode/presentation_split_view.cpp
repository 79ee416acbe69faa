/*
 * Places two panes side by side with a draggable divider over their common edge. `splitLayout`
 * works out the widths both for an ordinary layout and for each drag move. The wanted first width
 * comes from the owner or from the last drag position. While a drag runs, `relayout` just notes
 * that it was asked, and `endDrag` catches up.
 */
#include "presentation/mode/presentation_split_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "presentation/mode/presentation_style.h"

namespace vorlen::presentation {

namespace {

// With bounds that cross, the low one wins, whereas std::clamp requires them in order.
double clampTo(double value, double low, double high) {
  return std::max(low, std::min(value, high));
}

class SplitDivider : public QWidget {
 public:
  explicit SplitDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("presentation-split-divider"));
    setCursor(Qt::SplitHCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), theme.colors.border);
    // The grip thumb.
    const QRectF thumb(width() / 2.0 - 3, height() / 2.0 - 14, 6, 28);
    p.setPen(QPen(theme.colors.border, 1));
    p.setBrush(theme.colors.card);
    p.drawRoundedRect(thumb, 3, 3);
  }
};

}  // namespace

// The second pane's minimum goes before the wanted first width. For width 1000, minimum 400 and
// wanted 700, the sum would be 1100, so the result is 600 and 400. A minimum larger than the view
// is itself cut to width - 10, which leaves the first pane 10.
SplitWidths splitLayout(double width, double contentMinimum, double wantedFirst) {
  const double high = std::max(10.0, width - 10);
  const double lower = clampTo(contentMinimum, 10, high);
  const double first = clampTo(wantedFirst, 10, high);
  const double second = clampTo(width - first, lower, high);
  if (first + second > width) return {clampTo(width - lower, 10, high), lower};
  return {first, second};
}

PresentationSplitView::PresentationSplitView(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second), divider_(new SplitDivider(this)) {
  setObjectName(QStringLiteral("presentation-split-view"));
  adoptPanes(first, second);
  divider_->installEventFilter(this);
}

void PresentationSplitView::adoptPanes(QWidget* first, QWidget* second) {
  first_ = first;
  second_ = second;
  for (QWidget* pane : {first, second}) {
    if (!pane) continue;
    if (pane->parent() != this) pane->setParent(this);
    // `setParent` hides a widget, so it has to be shown again. A newly added child also lies on
    // top, which is why the divider is raised afterwards.
    pane->show();
  }
  divider_->raise();
  relayout();
}

void PresentationSplitView::setContentMinimum(double minimum) {
  if (std::abs(minimum - contentMinimum_) <= 0.5) return;
  contentMinimum_ = minimum;
  relayout();
}

void PresentationSplitView::setSidePanelWidth(double width) {
  // During a drag the pointer decides the width, so a value handed in by the owner is ignored.
  // Differences up to half a pixel do not cause a new layout.
  if (dragging_ || std::abs(width - wanted_) <= 0.5) return;
  wanted_ = width;
  relayout();
}

void PresentationSplitView::resizeEvent(QResizeEvent*) {
  relayout();
}

void PresentationSplitView::relayout() {
  // A drag keeps the layout it started with; the window's new size applies when it ends.
  if (dragging_) {
    relayoutPending_ = true;
    return;
  }
  // Not laid out yet: the wanted width waits for a real one.
  if (width() <= 0) return;
  widths_ = splitLayout(width(), contentMinimum_, wanted_);
  // Only the first width is rounded; the second pane takes the rest, so no gap or overlap appears
  // between them.
  const int first = int(std::round(widths_.first));
  if (first_) first_->setGeometry(0, 0, first, height());
  if (second_) second_->setGeometry(first, 0, width() - first, height());
  divider_->setGeometry(first - style::kDividerWidth / 2, 0, style::kDividerWidth, height());
  divider_->raise();
}

bool PresentationSplitView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != divider_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // Keeps the distance from the pointer to the edge so the divider does not jump. Pressed at
      // 603 with the edge at 600, the offset is 3, and moving to 653 puts the edge at 650.
      grabOffset_ = mapFromGlobal(mouse->globalPosition()).x() - widths_.first;
      dragging_ = true;
      emit resizingChanged(true);
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const double x = mapFromGlobal(mouse->globalPosition()).x() - grabOffset_;
      const SplitWidths next = splitLayout(width(), contentMinimum_, x);
      widths_ = next;
      // Storing the limited width as the wanted one makes later layouts keep the dragged position.
      wanted_ = next.first;
      const int first = int(std::round(next.first));
      if (first_) first_->setGeometry(0, 0, first, height());
      if (second_) second_->setGeometry(first, 0, width() - first, height());
      divider_->setGeometry(first - style::kDividerWidth / 2, 0, style::kDividerWidth, height());
      if (onResize) onResize(next.first);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      // Called before `endDrag`, because a postponed layout there may change `widths_`.
      if (onResizeEnd) onResizeEnd(widths_.first);
      endDrag();
      return true;
    case QEvent::Hide:
    // A drag can end without a release, when the divider is hidden or loses the mouse. The state
    // is cleared, but `onResizeEnd` is not called.
    case QEvent::UngrabMouse:
      if (dragging_) endDrag();
      return false;
    default:
      return false;
  }
}

void PresentationSplitView::endDrag() {
  // Cleared first, or `relayout` would postpone itself again. Listeners hear that resizing ended
  // once the panes have their final geometry.
  dragging_ = false;
  if (relayoutPending_) {
    relayoutPending_ = false;
    relayout();
  }
  emit resizingChanged(false);
}

}  // namespace vorlen::presentation
