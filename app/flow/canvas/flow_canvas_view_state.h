#pragma once
// The state a flow canvas keeps for its whole life across layout passes: measured card sizes, what the
// viewport has done (fitted, restored, touched), pending focus and reveal requests and what was last
// reported to the host. Cells of the presentation framing are kept here too for the zoom to use.
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "flow/canvas/flow_canvas_layout.h"
#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

// A restored transform and the content origin it was made for.
struct WaitingRestore {
  Matrix4d transform;
  QPointF origin;
};

struct FlowCanvasViewState {
  MeasuredSizes measuredSizes;
  QString geometrySignature;
  std::optional<QSizeF> lastViewportSize;
  std::optional<double> lastViewportWidth;
  bool lectureWasLive = false;
  bool widthChangeActive = false;
  bool flowEmptied = false;
  std::optional<QString> lastResetKey;
  std::optional<Matrix4d> lastRestoredTransform;
  // A restore that waits for the cards' sizes; a user move drops it.
  std::optional<WaitingRestore> waitingRestore;
  bool restoreHoldsFocus = false;
  bool initialFitDone = false;
  // Every user pan, wheel or zoom, and a restore.
  bool viewportTouched = false;
  std::optional<Uuid> pendingFocusSegment;
  std::optional<Uuid> pendingRevealSegment;
  std::optional<QRectF> reportedExtent;
  std::optional<QRectF> reportedContentBounds;
  std::optional<QSizeF> reportedCanvasSize;
  std::optional<QPointF> reportedOrigin;
  bool interactionActive = false;
  bool skipNextClamp = false;
  std::optional<QString> zoomControlsSignature;
  // The presentation framing.
  std::optional<FlowPresentationFrame> stickyFrame;
  std::optional<double> fitScaleOverride;
  std::optional<double> targetScale;
  std::optional<FlowCanvasGaps> zoomGaps;
  bool suppressNextAutoPan = false;
  std::optional<QSizeF> lastAutoPanCanvasSize;
  int lastSegmentCount = 0;
  std::optional<FlowCanvasLayout> liveLayout;
  std::optional<FlowCanvasLayout> settledLayout;
  // Left by a zoom that changes the geometry, for the next pass to show.
  std::optional<FlowCanvasLayout> zoomLayout;
  std::optional<Matrix4d> frozenTransform;
  // Bumped whenever the caches are dropped, so that scheduled work of older passes does nothing.
  int frameGeneration = 0;
  std::optional<QPointF> anchorOrigin;
  bool panCompensationPending = false;
  int panCompensationGeneration = 0;
  // The pinch: reset whenever the pointers down change.
  std::optional<double> pinchStartDistance;
  std::optional<Matrix4d> pinchStartTransform;
  std::optional<QPointF> pinchStartAnchor;
  int zoomRebuildTick = 0;
};

}  // namespace vorlen::flow_canvas
