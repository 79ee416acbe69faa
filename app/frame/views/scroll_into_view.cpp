/*
 * Finds the scroll area around a widget, works out the vertical offset that shows it, and moves
 * the scroll bar there at once or through a property animation. The animation is a named child of
 * the bar, which is how the next call finds it; no other state is kept between calls.
 */
#include "frame/views/scroll_into_view.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vorlen::views {

namespace {

constexpr char kRunningScroll[] = "vorlenScrollIntoView";

QAbstractScrollArea* enclosingScrollArea(QWidget* target) {
  for (QWidget* up = target ? target->parentWidget() : nullptr; up; up = up->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(up);
    // An area that holds the target outside its scrolled content is passed over, and the walk goes
    // on upward.
    if (area && area->viewport()->isAncestorOf(target)) return area;
  }
  return nullptr;
}

}  // namespace

QEasingCurve cubicBezierCurve(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

int alignedScrollOffset(int targetTop, int targetHeight, int viewportHeight, double alignment, int maximum) {
  // A target at 500, 40 high, in a viewport of 240 at 0.5 gives 500 - 0.5 * 200 = 400; with a
  // maximum of 350 the clamp makes it 350.
  const double offset = targetTop - alignment * (viewportHeight - targetHeight);
  return std::clamp(int(std::lround(offset)), 0, std::max(0, maximum));
}

bool scrollIntoView(QWidget* target, const ScrollIntoViewOptions& options) {
  QAbstractScrollArea* area = enclosingScrollArea(target);
  if (!area) return false;
  QScrollBar* bar = area->verticalScrollBar();
  // The target's top in content coordinates: its place in the viewport plus what is scrolled away.
  const int topInViewport = target->mapTo(area->viewport(), QPoint(0, 0)).y();
  const int end = alignedScrollOffset(topInViewport + bar->value(), target->height(),
                                      area->viewport()->height(), options.alignment, bar->maximum());
  if (auto* running = bar->findChild<QPropertyAnimation*>(QString::fromLatin1(kRunningScroll),
                                                          Qt::FindDirectChildrenOnly)) {
    // This must come before the jump below, or the old animation would go on overwriting the
    // value. Deleting at once leaves no stale child under the same name.
    running->stop();
    delete running;
  }
  if (options.durationMs <= 0 || end == bar->value()) {
    bar->setValue(end);
    return true;
  }
  // The bar as parent ends the animation if the scroll area is destroyed midway.
  auto* animation = new QPropertyAnimation(bar, "value", bar);
  animation->setObjectName(QString::fromLatin1(kRunningScroll));
  animation->setDuration(options.durationMs);
  animation->setEasingCurve(options.curve);
  animation->setStartValue(bar->value());
  animation->setEndValue(end);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return true;
}

}  // namespace vorlen::views
