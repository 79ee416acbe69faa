/*
 * Decides whether a global point falls on the registered views of a flow editor, and keeps that
 * register up to date. A marker sits on a view, looks up the nearest scope among the view's
 * ancestors and enters the view in that scope's registry, changing over when the scope changes.
 * The registry is held by plain pointer and must outlive its scope. Its entries are QPointers, so
 * a destroyed view leaves a null entry that the hit tests skip.
 */
#include "flow/model/views/flow_tap_regions.h"

#include <QEvent>
#include <algorithm>

namespace vorlen::flow_editor {

namespace {

void addOnce(std::vector<QPointer<QWidget>>& views, QWidget* view) {
  if (view && std::find(views.begin(), views.end(), view) == views.end()) views.emplace_back(view);
}

bool laidOut(const QWidget* view) {
  return view && view->isVisible() && view->width() > 0 && view->height() > 0;
}

// One logical pixel of tolerance on every side: x0 − 1 ≤ x < x0 + w + 1.
bool boxHits(const QWidget* view, const QPoint& point) {
  if (!laidOut(view)) return false;
  const QPoint origin = view->mapToGlobal(QPoint(0, 0));
  // A view at x 100 with width 50 is hit from 99 up to and including 150.
  return point.x() >= origin.x() - 1 && point.x() < origin.x() + view->width() + 1 &&
         point.y() >= origin.y() - 1 && point.y() < origin.y() + view->height() + 1;
}

bool anyBoxHits(const std::vector<QPointer<QWidget>>& views, const QPoint& point) {
  return std::any_of(views.begin(), views.end(),
                     [&](const QPointer<QWidget>& view) { return boxHits(view, point); });
}

// What the view shows and takes at the point: its own area less its mask, unless it lets presses through.
bool shapeHits(const QWidget* view, const QPoint& point) {
  if (!laidOut(view) || view->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
  // The mask is in the view's own coordinates, so the point is mapped first. An empty mask means
  // the whole rectangle counts.
  const QPoint local = view->mapFromGlobal(point);
  if (!view->rect().contains(local)) return false;
  return view->mask().isEmpty() || view->mask().contains(local);
}

const char kScopeName[] = "flow-tap-region-scope";

}  // namespace

QRect globalRectOf(const QWidget* view) {
  if (!laidOut(view)) return {};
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
  // Excluded boxes are asked first, so one lying over an inside region wins, its pixel of
  // tolerance included.
  if (anyBoxHits(excluded_, globalPoint)) return false;
  return anyBoxHits(inside_, globalPoint);
}

bool FlowTapRegionRegistry::hitsAny(const QPoint& globalPoint, const std::vector<QWidget*>& extra) const {
  std::vector<const QWidget*> views;
  for (const auto& view : inside_)
    if (view) views.push_back(view);
  // Null extras are dropped, and a view that is already registered is tested once.
  for (const QWidget* view : extra)
    if (view && std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
  return std::any_of(views.begin(), views.end(),
                     [&](const QWidget* view) { return shapeHits(view, globalPoint); });
}

FlowTapRegionScope::FlowTapRegionScope(QWidget* root, FlowTapRegionRegistry& registry)
    : QObject(root), registry_(&registry) {
  setObjectName(QString::fromLatin1(kScopeName));
}

FlowTapRegionScope* FlowTapRegionScope::of(const QWidget* view) {
  // The search starts at the view itself and looks at direct children only; a deeper search from
  // an ancestor could find the scope of a sibling branch.
  for (const QWidget* up = view; up; up = up->parentWidget())
    if (auto* scope =
            up->findChild<FlowTapRegionScope*>(QString::fromLatin1(kScopeName), Qt::FindDirectChildrenOnly))
      return scope;
  return nullptr;
}

FlowTapRegionMarker::FlowTapRegionMarker(QWidget* view, Kind kind) : QObject(view), view_(view), kind_(kind) {
  // Without a view the marker watches nothing and registers nowhere.
  if (!view) return;
  view->installEventFilter(this);
  follow();
}

FlowTapRegionMarker::~FlowTapRegionMarker() {
  // Either side may be gone already: without the scope there is no registry to reach, without the
  // view no entry to look for.
  if (scope_ && view_) scope_->registry().remove(view_);
}

bool FlowTapRegionMarker::eventFilter(QObject* watched, QEvent* event) {
  // ParentChange reaches only the view that is itself moved. When an ancestor moves, the Show that
  // comes as the view is shown again lets the marker catch up.
  if (watched == view_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) follow();
  return QObject::eventFilter(watched, event);
}

void FlowTapRegionMarker::follow() {
  FlowTapRegionScope* scope = FlowTapRegionScope::of(view_);
  // Most events find the same scope, and then nothing is touched. On a change the old entry goes
  // first, so the view is never in two registries through this marker.
  if (scope == scope_) return;
  if (scope_) scope_->registry().remove(view_);
  scope_ = scope;
  if (!scope) return;
  if (kind_ == Kind::inside) {
    scope->registry().addInside(view_);
  } else {
    scope->registry().addExcluded(view_);
  }
}

}  // namespace vorlen::flow_editor
