/*
 * Keeps the process-wide pointer state and decides which layer gets a pointer. PointerRouteFilter
 * turns window events into records, notes the packet pointer, drops the claims of ended pointers
 * and calls the handlers, all before the widgets get the event. claimBlackboardPointer collects
 * claims and queues arbitrate, which makes the claim with the highest priority active and calls
 * its beginClaimed. Other pointers are refused until releaseActiveBlackboardPointer is called for
 * the winner. Nothing here is locked, so it has to stay on the GUI thread.
 */
#include "presentation/blackboard/pointer_route.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "presentation/blackboard/board_input.h"

namespace vorlen::blackboard {

namespace {

struct Claim {
  // Borrowed, and used later from the event queue, so claims must be removed with dropClaimsOf
  // before the state is destroyed.
  BlackboardInputState* state;
  BoardPointerEvent down;
  QPointF local;
};

struct RouteState {
  std::optional<PacketPointer> packet;
  std::vector<std::pair<int, PointerRouteHandler>> handlers;
  // Handles count up and are not reused, so an old handle cannot remove a newer handler.
  int nextHandle = 1;
  std::optional<ActiveBlackboardPointer> active;
  // Pointers in the order first claimed.
  std::vector<std::pair<qint64, std::vector<Claim>>> claims;
  bool arbitrationScheduled = false;
  std::optional<QRectF> exclusionRect;
  std::optional<QRectF> innerRect;
};

RouteState& route() {
  static RouteState state;
  return state;
}

void dropClaimsOfPointer(qint64 pointer) {
  std::erase_if(route().claims, [&](const auto& entry) { return entry.first == pointer; });
}

class PointerRouteFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window sees each pointer event once; its widgets see it again as it propagates.
    if (!watched->isWindowType()) return false;
    const auto records = boardPointerEvents(*event);
    if (records.empty()) return false;
    RouteState& state = route();
    // Cleared first, so an event made only of ups or cancels leaves no packet pointer.
    state.packet.reset();
    for (const BoardPointerEvent& record : records)
      if (record.phase == PointerPhase::down || record.phase == PointerPhase::move)
        state.packet = PacketPointer{record.kind, record.pointer};
    for (const BoardPointerEvent& record : records) {
      // A pointer that ends before its claims are decided must not start a stroke that never ends.
      if (record.phase == PointerPhase::up || record.phase == PointerPhase::cancel)
        dropClaimsOfPointer(record.pointer);
      // Loops over a copy because a handler may add or remove routes, which would invalidate
      // iterators into the live list. The check below skips a handler that an earlier one has just
      // removed; one added now first runs with the next record.
      const auto handlers = state.handlers;
      for (const auto& [handle, handler] : handlers) {
        const bool stillThere = std::any_of(route().handlers.begin(), route().handlers.end(),
                                            [h = handle](const auto& entry) { return entry.first == h; });
        if (stillThere) handler(record);
      }
    }
    // The filter only observes: the event still goes on to the widgets.
    return false;
  }
};

// The application owns the filter as its parent; the QPointer turns null when the filter is
// deleted, so it does not dangle.
QPointer<PointerRouteFilter>& filter() {
  static QPointer<PointerRouteFilter> instance;
  return instance;
}

void arbitrate() {
  RouteState& state = route();
  // The flag is reset and the claims are moved out before any beginClaimed runs, so a claim made
  // from inside one lands in a fresh list and queues its own round.
  state.arbitrationScheduled = false;
  const auto claims = std::move(state.claims);
  state.claims.clear();
  for (const auto& [pointer, list] : claims) {
    // Claims of other pointers are discarded here, not kept until the active one ends.
    if (state.active && state.active->pointer != pointer) continue;
    const Claim* best = nullptr;
    int bestPriority = 0;
    for (const Claim& claim : list) {
      const int priority = blackboardPointerPriority(claim.state->fields().kind, claim.down.globalPosition);
      // Strictly greater, so the earlier claim wins a tie, such as outer against mindmap at 20
      // each without an exclusion rect.
      if (!best || priority > bestPriority) {
        best = &claim;
        bestPriority = priority;
      }
    }
    // A negative priority loses even when it is the only claim.
    if (!best || bestPriority < 0) continue;
    // Set before beginClaimed, so that code called from there already finds the pointer active and
    // can release it.
    state.active = ActiveBlackboardPointer{pointer, best->state};
    best->state->beginClaimed(best->down, best->local);
  }
}

}  // namespace

void ensurePointerPacketHook() {
  // Without an application object nothing is installed, and a later call tries again.
  if (filter() || !QCoreApplication::instance()) return;
  auto* installed = new PointerRouteFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
  filter() = installed;
}

std::optional<PacketPointer> currentPacketPointer() {
  return route().packet;
}

int addGlobalPointerRoute(PointerRouteHandler handler) {
  const int handle = route().nextHandle++;
  route().handlers.emplace_back(handle, std::move(handler));
  return handle;
}

void removeGlobalPointerRoute(int handle) {
  std::erase_if(route().handlers, [&](const auto& entry) { return entry.first == handle; });
}

std::optional<ActiveBlackboardPointer> activeBlackboardPointer() {
  return route().active;
}

void releaseActiveBlackboardPointer(const BlackboardInputState* state) {
  if (route().active && route().active->state == state) route().active.reset();
}

void claimBlackboardPointer(BlackboardInputState* state, const BoardPointerEvent& down,
                            QPointF localPosition) {
  RouteState& r = route();
  if (r.active && r.active->pointer != down.pointer) return;
  auto entry =
      std::find_if(r.claims.begin(), r.claims.end(), [&](const auto& e) { return e.first == down.pointer; });
  if (entry == r.claims.end()) entry = r.claims.insert(r.claims.end(), {down.pointer, {}});
  entry->second.push_back({state, down, localPosition});
  if (r.arbitrationScheduled) return;
  r.arbitrationScheduled = true;
  // Queued, so that the other layers under the same down can add their claims before the decision.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &arbitrate, Qt::QueuedConnection);
}

void dropClaimsOf(const BlackboardInputState* state) {
  for (auto& [pointer, list] : route().claims)
    std::erase_if(list, [&](const Claim& claim) { return claim.state == state; });
  // Emptied entries must go as well, because hasPendingBlackboardClaims looks only at whether the
  // outer list is empty.
  std::erase_if(route().claims, [](const auto& entry) { return entry.second.empty(); });
}

bool hasPendingBlackboardClaims() {
  return !route().claims.empty();
}

// With an exclusion rect, a point inside it gives inner 30, mindmap 20 and outer -1; a point
// outside gives outer 30, mindmap 20 and inner -1. Without one, inner wins with 25 against 20.
int blackboardPointerPriority(BlackboardLayerKind kind, QPointF globalPosition) {
  const auto& rect = route().exclusionRect;
  switch (kind) {
    case BlackboardLayerKind::outer:
      return !rect ? 20 : rect->contains(globalPosition) ? -1 : 30;
    case BlackboardLayerKind::inner:
      return !rect ? 25 : rect->contains(globalPosition) ? 30 : -1;
    case BlackboardLayerKind::mindmap:
      return 20;
  }
  return -1;
}

// Stores global coordinates as they are at this moment, so the rect has to be set again after the
// box moves.
void setBlackboardExclusionRect(const QWidget* box, const std::optional<QRectF>& localRect) {
  if (!localRect || !box) {
    route().exclusionRect.reset();
    return;
  }
  const QPointF topLeft = box->mapToGlobal(localRect->topLeft());
  const QPointF bottomRight = box->mapToGlobal(localRect->bottomRight());
  route().exclusionRect = QRectF(topLeft, bottomRight).normalized();
}

std::optional<QRectF> blackboardExclusionRect() {
  return route().exclusionRect;
}

void setInnerBoardRect(const std::optional<QRectF>& rect) {
  route().innerRect = rect;
}

std::optional<QRectF> innerBoardRect() {
  return route().innerRect;
}

}  // namespace vorlen::blackboard
