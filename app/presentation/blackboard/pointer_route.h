#pragma once
// The process-wide side of blackboard input: one application event filter that records which pointer
// the window is dispatching (for the content views' own hit tests) and hands every pointer to the
// passthrough layers, and the arbitration that lets exactly one of several stacked layers take a pointer.
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

#include "presentation/blackboard/pointer_events.h"

class QWidget;

namespace vorlen::blackboard {

class BlackboardInputState;

// Installs the filter the first time; later calls do nothing.
void ensurePointerPacketHook();

struct PacketPointer {
  PointerDeviceKind kind;
  qint64 pointer;
};
// The last down or move pointer of the event being dispatched; none outside one or for an up.
std::optional<PacketPointer> currentPacketPointer();

using PointerRouteHandler = std::function<void(const BoardPointerEvent&)>;
int addGlobalPointerRoute(PointerRouteHandler handler);
void removeGlobalPointerRoute(int handle);

struct ActiveBlackboardPointer {
  qint64 pointer;
  BlackboardInputState* state;
};
std::optional<ActiveBlackboardPointer> activeBlackboardPointer();
void releaseActiveBlackboardPointer(const BlackboardInputState* state);

// A down on a layer asks for the pointer; all asks of one task are decided together right after it.
void claimBlackboardPointer(BlackboardInputState* state, const BoardPointerEvent& down,
                            QPointF localPosition);
void dropClaimsOf(const BlackboardInputState* state);
bool hasPendingBlackboardClaims();
int blackboardPointerPriority(BlackboardLayerKind kind, QPointF globalPosition);

// The outer passthrough layer's exclusion in global coordinates.
void setBlackboardExclusionRect(const QWidget* box, const std::optional<QRectF>& localRect);
std::optional<QRectF> blackboardExclusionRect();
// The content rect of the last inner layer, read by the content's hit tests.
void setInnerBoardRect(const std::optional<QRectF>& rect);
std::optional<QRectF> innerBoardRect();

}  // namespace vorlen::blackboard
