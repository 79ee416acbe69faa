/*
 * Holds the ink of three layers and turns pointer calls into strokes: beginStroke() opens one,
 * appendPoint() extends it, endStroke() closes it, and with the eraser the first two cut strokes
 * instead. Edits replace whole strokes, then `changed` makes the layers repaint. A finished laser
 * stroke gets a timer that removes it by id; the clear and restore methods cancel the timers of
 * the layers they touch first. BlackboardPageStore sits on top and, through switchTo(), swaps the
 * outer and inner strokes per key while the mind map layer stays.
 */
#include "presentation/blackboard/blackboard_controller.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vorlen::blackboard {

namespace {

// Copies get a list of their own, so a restored page shares nothing with the stored one.
BlackboardStrokes copiedStrokes(const BlackboardStrokes& strokes, bool dropLaser) {
  BlackboardStrokes copies;
  for (const BlackboardStroke& stroke : strokes)
    if (!dropLaser || !stroke.isLaser()) copies.push_back(stroke.withPoints(stroke.points()));
  return copies;
}

}  // namespace

BlackboardController::BlackboardController(QObject* parent) : QObject(parent) {}

BlackboardController::~BlackboardController() {
  dispose();
}

// During a temporary eraser the choice goes to the remembered tool, so the eraser stays in use and
// the new tool appears once endTemporaryEraser() runs.
void BlackboardController::setTool(BlackboardTool tool) {
  if (rememberedTool_) {
    if (tool == *rememberedTool_) return;
    rememberedTool_ = tool;
    emit changed();
    return;
  }
  if (tool == tool_) return;
  tool_ = tool;
  emit changed();
}

void BlackboardController::setPenColor(QColor color) {
  penColor_ = color;
  emit changed();
}

// Widths out of range move to the nearest limit: 20 becomes 16, 0.2 becomes 1. Strokes already
// drawn keep their own width.
void BlackboardController::setPenWidth(double width) {
  penWidth_ = std::clamp(width, 1.0, 16.0);
  emit changed();
}

void BlackboardController::setEraserRadius(double radius) {
  eraserRadius_ = std::clamp(radius, 6.0, 40.0);
  emit changed();
}

void BlackboardController::beginStroke(BlackboardLayerKind kind, BlackboardPoint point) {
  if (tool_ == BlackboardTool::eraser) {
    eraseAt(kind, point.position);
    return;
  }
  activeStrokeLayer_ = kind;
  const bool laser = tool_ == BlackboardTool::laser;
  // Clearing or restoring a page does not reset the id counter, so a restored stroke, which keeps
  // its id, cannot share it with one drawn later on this controller.
  layer(kind).emplace_back(nextStrokeId_++, BlackboardPoints{point}, laser ? laserColor() : penColor_,
                           penWidth_, laser);
  emit changed();
}

void BlackboardController::appendPoint(BlackboardLayerKind kind, BlackboardPoint point) {
  if (tool_ == BlackboardTool::eraser) {
    eraseAt(kind, point.position);
    return;
  }
  BlackboardStrokes& strokes = layer(kind);
  // Points count only for the layer where beginStroke() opened a stroke; a move that arrives after
  // endStroke() or a clear is dropped.
  if (activeStrokeLayer_ != kind || strokes.empty()) return;
  // The list is shared and const, so the longer one is built as a copy; the new list also shows
  // painters that the stroke changed.
  BlackboardPoints points = strokes.back().points();
  points.push_back(point);
  strokes.back() = strokes.back().withPoints(std::move(points));
  emit changed();
}

// Cuts strokes at the points within the eraser radius, rim included. With radius 6 at x = 20, a
// level stroke through the eraser's centre with points at x = 0, 10, 20, 30 and 40 loses only the
// one at 20 and becomes two strokes, 0 to 10 and 30 to 40. Pieces keep the id, so a pending laser
// removal still finds all of them.
void BlackboardController::eraseAt(BlackboardLayerKind kind, QPointF position) {
  BlackboardStrokes& strokes = layer(kind);
  if (strokes.empty()) return;
  const double r2 = eraserRadius_ * eraserRadius_;
  // A NaN distance compares false, so it is no hit.
  const auto hit = [&](const BlackboardPoint& point) {
    const double dx = point.position.x() - position.x();
    const double dy = point.position.y() - position.y();
    return dx * dx + dy * dy <= r2;
  };
  bool cut = false;
  BlackboardStrokes kept;
  kept.reserve(strokes.size());
  for (const BlackboardStroke& stroke : strokes) {
    if (std::none_of(stroke.points().begin(), stroke.points().end(), hit)) {
      kept.push_back(stroke);
      continue;
    }
    cut = true;
    BlackboardPoints piece;
    for (const BlackboardPoint& point : stroke.points()) {
      if (!hit(point)) {
        piece.push_back(point);
      } else if (!piece.empty()) {
        kept.push_back(stroke.withPoints(std::move(piece)));
        // A moved-from vector has no guaranteed content, so the next piece starts from a fresh
        // one.
        piece = {};
      }
    }
    if (!piece.empty()) kept.push_back(stroke.withPoints(std::move(piece)));
  }
  if (!cut) return;
  strokes = std::move(kept);
  emit changed();
}

void BlackboardController::endStroke(BlackboardLayerKind kind) {
  if (tool_ == BlackboardTool::eraser || activeStrokeLayer_ != kind) return;
  activeStrokeLayer_.reset();
  emit changed();
  // The laser's lifetime counts from the end of the stroke, not from its start.
  if (tool_ == BlackboardTool::laser && !strokesOf(kind).empty())
    scheduleLaserRemoval(kind, strokesOf(kind).back().id());
}

void BlackboardController::scheduleLaserRemoval(BlackboardLayerKind kind, int strokeId) {
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  laserTimers_[timer] = {kind, strokeId};
  connect(timer, &QTimer::timeout, this, [this, timer] {
    // Copied, since erasing the entry destroys the original. The entry leaves the map before
    // `changed` is emitted, so a receiver that cancels removals cannot delete the timer whose
    // signal is still running; deleteLater() frees it afterwards.
    const LaserRemoval removal = laserTimers_.at(timer);
    laserTimers_.erase(timer);
    timer->deleteLater();
    BlackboardStrokes& strokes = layer(removal.kind);
    const auto before = strokes.size();
    std::erase_if(strokes, [&](const BlackboardStroke& s) { return s.id() == removal.strokeId; });
    if (strokes.size() != before) emit changed();
  });
  timer->start(kLaserLifetimeMs);
}

void BlackboardController::beginTemporaryEraser() {
  // A second call must not overwrite the remembered tool with the eraser.
  if (rememberedTool_) return;
  rememberedTool_ = tool_;
  tool_ = BlackboardTool::eraser;
}

void BlackboardController::endTemporaryEraser() {
  if (!rememberedTool_) return;
  tool_ = *rememberedTool_;
  rememberedTool_.reset();
}

// With `active` false the kind is ignored and no layer counts as drawn on.
void BlackboardController::setDrawingLayer(bool active, BlackboardLayerKind kind) {
  const std::optional<BlackboardLayerKind> next = active ? std::optional(kind) : std::nullopt;
  if (next == drawingLayer_) return;
  drawingLayer_ = next;
  emit changed();
}

// Emits nothing itself; the clear and restore methods emit `changed` after calling it.
void BlackboardController::resetTransientState() {
  endTemporaryEraser();
  activeStrokeLayer_.reset();
  drawingLayer_.reset();
}

void BlackboardController::cancelLaserRemovals(std::initializer_list<BlackboardLayerKind> kinds) {
  for (auto it = laserTimers_.begin(); it != laserTimers_.end();) {
    if (std::find(kinds.begin(), kinds.end(), it->second.kind) == kinds.end()) {
      ++it;
      continue;
    }
    delete it->first;
    it = laserTimers_.erase(it);
  }
}

void BlackboardController::clearPage() {
  cancelLaserRemovals({BlackboardLayerKind::outer, BlackboardLayerKind::inner});
  layer(BlackboardLayerKind::outer).clear();
  layer(BlackboardLayerKind::inner).clear();
  resetTransientState();
  emit changed();
}

void BlackboardController::clearAll() {
  cancelLaserRemovals({BlackboardLayerKind::outer, BlackboardLayerKind::inner, BlackboardLayerKind::mindmap});
  for (BlackboardStrokes& strokes : layers_) strokes.clear();
  resetTransientState();
  emit changed();
}

void BlackboardController::clearMindmapLayer() {
  cancelLaserRemovals({BlackboardLayerKind::mindmap});
  layer(BlackboardLayerKind::mindmap).clear();
  // A stroke in progress on another layer goes on undisturbed.
  if (activeStrokeLayer_ == BlackboardLayerKind::mindmap) resetTransientState();
  emit changed();
}

void BlackboardController::removeLastStroke(BlackboardLayerKind kind) {
  if (layer(kind).empty()) return;
  layer(kind).pop_back();
  emit changed();
}

// Laser strokes are left out because switching pages cancels their timers: a stored one would come
// back and never fade.
BlackboardPageSnapshot BlackboardController::snapshotPage() const {
  return {copiedStrokes(strokesOf(BlackboardLayerKind::outer), true),
          copiedStrokes(strokesOf(BlackboardLayerKind::inner), true)};
}

void BlackboardController::restorePage(const BlackboardPageSnapshot& snapshot) {
  cancelLaserRemovals({BlackboardLayerKind::outer, BlackboardLayerKind::inner});
  layer(BlackboardLayerKind::outer) = copiedStrokes(snapshot.outer, false);
  layer(BlackboardLayerKind::inner) = copiedStrokes(snapshot.inner, false);
  resetTransientState();
  emit changed();
}

void BlackboardController::translateInnerStrokes(QPointF offset) {
  if (offset.x() == 0 && offset.y() == 0) return;
  translateStrokes(BlackboardLayerKind::inner, [offset](const BlackboardStroke&) { return offset; });
}

void BlackboardController::translateStrokes(BlackboardLayerKind kind,
                                            const std::function<QPointF(const BlackboardStroke&)>& offsetOf) {
  bool moved = false;
  for (BlackboardStroke& stroke : layer(kind)) {
    const QPointF offset = offsetOf(stroke);
    if (offset.x() == 0 && offset.y() == 0) continue;
    BlackboardPoints points = stroke.points();
    for (BlackboardPoint& point : points) point.position += offset;
    stroke = stroke.withPoints(std::move(points));
    moved = true;
  }
  if (moved) QMetaObject::invokeMethod(this, &BlackboardController::changed, Qt::QueuedConnection);
}

int BlackboardController::addStylusDownListener(StylusDownListener listener) {
  const int handle = nextListenerHandle_++;
  stylusDownListeners_.emplace(handle, std::move(listener));
  return handle;
}

void BlackboardController::removeStylusDownListener(int handle) {
  stylusDownListeners_.erase(handle);
}

void BlackboardController::notifyStylusDown() {
  // Iterates over a copy, so a listener may add or remove listeners while it runs; one removed in
  // this round is still called.
  const auto listeners = stylusDownListeners_;
  for (const auto& [handle, listener] : listeners) listener();
}

// May run more than once: the destructor calls it again and then finds the containers empty.
void BlackboardController::dispose() {
  for (auto& [timer, removal] : laserTimers_) delete timer;
  laserTimers_.clear();
  stylusDownListeners_.clear();
  disconnect(this, &BlackboardController::changed, nullptr, nullptr);
}

void BlackboardPageStore::switchTo(BlackboardController& controller, const std::optional<QString>& key) {
  if (key == currentKey_) return;
  // The old page has to be stored before the board is cleared or overwritten below. Without a
  // current key the drawings are not kept.
  if (currentKey_) pages_[*currentKey_] = controller.snapshotPage();
  const auto stored = key ? pages_.find(*key) : pages_.end();
  // A null key and a key without a stored page both lead to an empty page.
  if (stored == pages_.end())
    controller.clearPage();
  else
    controller.restorePage(stored->second);
  currentKey_ = key;
}

void BlackboardPageStore::reset(BlackboardController& controller) {
  pages_.clear();
  // Without this, the next switchTo() would store the emptied board under the old key.
  currentKey_.reset();
  controller.clearAll();
}

}  // namespace vorlen::blackboard
