#pragma once
// What a host hands the flow canvas. The canvas keeps its state across new inputs: a host sets new
// inputs whenever its own state changes. Segments, edges and ledger are shared and compared by identity:
// the canvas rebuilds its working flow only when one of them is a new object.
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/flow_zoom_actions.h"
#include "flow/editor/flow_viewport_profile.h"
#include "flow/editor/proposition_trace.h"
#include "frame/helpers/matrix4d.h"
#include "media_record.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::flow_canvas {

struct SolutionFlowCanvasInputs {
  std::shared_ptr<const std::vector<SolutionSegment>> segments;
  std::shared_ptr<const std::vector<SolutionSegmentEdge>> edges;
  // An empty list counts as none.
  std::shared_ptr<const std::vector<SolutionProposition>> propositionLedger;
  // The question's stem (a Delta JSON text), shown by the stem card.
  std::optional<QString> stemDocument;
  // The question's media records, through which the stem's pictures are found.
  std::vector<richtext::MediaRecord> stemMedia;
  // The label of each card by segment id text; a missing one reads "第" + (index + 1) + "步".
  QHash<QString, QString> stepLabels;
  std::optional<Uuid> selectedSegmentKey;
  std::optional<Uuid> focusSegmentKey;
  flow::FlowFocusViewportMode focusMode = flow::FlowFocusViewportMode::centerPreserveScale;
  // A new key is a new request.
  std::optional<QString> focusRequestKey;
  // Brought into view once.
  std::optional<Uuid> revealSegmentKey;
  QHash<QString, int> inDegrees;
  QHash<QString, int> outDegrees;
  std::function<void(const Uuid&)> onSelectSegment;
  InsertStepHandler onInsertStep;
  std::function<void(const Uuid&)> onDeleteSegment;
  // The cards' bodies: the host's embed builders (each card gets its own clue builder among them), the
  // clue ids drawn highlighted, whether the first match claim's chip shows, what a tap on the chip of a
  // resolved node or of a token target does, and the node's child nodes that claims name.
  richtext::editor::EmbedBuilders hostEmbedBuilders;
  std::optional<QSet<QString>> clueEmbedIds;
  bool cardBodyFlag = true;
  std::function<void(const ServerNode& node)> cardBodyCallback;
  std::function<void(const QString& token)> cardBodyAuxCallback;
  std::function<std::optional<ServerNode>(const Uuid& nodeId)> childNodeCatalog;
  // Hides the header and the cards' tap and delete actions.
  bool readOnly = true;
  double extraInset = 0;
  // Placed over the canvas, 16 from its right and bottom edges; the canvas takes it.
  QPointer<QWidget> sideOverlay;
  // After a frame whenever the extent, the content bounds or the canvas size changed.
  std::function<void(const QRectF& extent, const QRectF& contentBounds, const QSizeF& canvasSize)>
      onLayoutMetrics;
  std::function<void(const QPointF& origin)> onContentOriginChanged;
  bool isStemSelected = false;
  // The first fit waits for every card's size, and a fit-centre focus for no card's.
  bool trustLayoutSizes = false;
  bool focusEnabled = true;
  std::function<void()> onRevealHandled;
  // Restored on the first layout.
  std::optional<Matrix4d> initialMatrix;
  // Presentation: the content origin the initial matrix was made for. With a new reset key the restore
  // then waits for the cards' sizes and keeps the cards where they were under it.
  std::optional<QPointF> initialOrigin;
  // Every new transform, as the profile keeps it.
  std::function<void(const Matrix4d&)> onViewportChanged;
  // The canvas width changed by more than 0.5 since the last layout.
  std::function<void()> onCanvasWidthChanged;
  // A new value resets the viewport's bookkeeping.
  std::optional<QString> viewportResetKey;
  QPointer<flow::PropositionTraceController> traceController;
  // Vertical scrolling the canvas does not use moves the enclosing scroll view.
  bool forwardUnusedWheel = false;
  std::optional<QRectF> presentationBounds;
  flow::FlowViewportProfile viewportProfile = flow::FlowViewportProfile::tiled;
  bool lectureLive = false;
  bool lectureSettling = false;
  // Presentation: the canvas's zoom actions, again after a frame whenever the viewport size, the number
  // of segments, the minimum scale or lectureSettling changed.
  std::function<void(const FlowZoomActions&)> onZoomControls;
  // The editor's header inputs (editable use).
  FlowCanvasHeaderInputs header;

  // Segments, edges and ledger of a flow, as new shared lists.
  void setFlow(const SolutionFlow& flow);
};

}  // namespace vorlen::flow_canvas
