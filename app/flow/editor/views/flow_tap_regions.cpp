/*
 * Tests global points against the live on-screen rectangles of registered widgets. Rectangles are
 * worked out at each query, so a widget that moves, resizes or hides needs no new registration,
 * and the QPointer lists turn deleted widgets into nulls that match nothing.
 */
#include "flow/editor/views/flow_tap_regions.h"

#include <algorithm>

namespace vorlen::flow_editor {

namespace {

bool anyContains(const std::vector<QPointer<QWidget>>& views, const QPoint& point) {
  return std::any_of(views.begin(), views.end(),
                     [&](const QPointer<QWidget>& view) { return globalRectOf(view).contains(point); });
}

void addOnce(std::vector<QPointer<QWidget>>& views, QWidget* view) {
  if (view && std::find(views.begin(), views.end(), view) == views.end()) views.emplace_back(view);
}

}  // namespace

QRect globalRectOf(const QWidget* view) {
  // isVisible is also false while an ancestor is hidden, so views in a closed panel drop out. The
  // null rectangle contains no point.
  if (!view || !view->isVisible() || view->width() <= 0 || view->height() <= 0) return {};
  return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}

void FlowTapRegionRegistry::addInside(QWidget* view) {
  addOnce(inside_, view);
}

void FlowTapRegionRegistry::addExcluded(QWidget* view) {
  addOnce(excluded_, view);
}

void FlowTapRegionRegistry::remove(QWidget* view) {
  std::erase(inside_, view);
  std::erase(excluded_, view);
}

bool FlowTapRegionRegistry::hitsInside(const QPoint& globalPoint) const {
  return anyContains(inside_, globalPoint) && !anyContains(excluded_, globalPoint);
}

bool FlowTapRegionRegistry::hitsAny(const QPoint& globalPoint, const std::vector<QWidget*>& extra) const {
  // Excluded views count as hits here: a point on one gives false in hitsInside but true here.
  if (anyContains(inside_, globalPoint) || anyContains(excluded_, globalPoint)) return true;
  return std::any_of(extra.begin(), extra.end(),
                     [&](const QWidget* view) { return globalRectOf(view).contains(globalPoint); });
}

}  // namespace vorlen::flow_editor
