/*
 * Plans the trace focus, builds the canvas and then the overlay from their factories, and keeps
 * both at the full size of the body. The canvas request carries a tap handler that leads back to
 * openChildNode, which builds the node's content and passes it to the notice. A missing factory or
 * a null view just leaves that layer out.
 */
#include "flow/model/views/flow_preview_body.h"

#include <QResizeEvent>

namespace vorlen::flow {

FlowPreviewBody::FlowPreviewBody(SolutionFlow flow, std::vector<SolutionProposition> clues,
                                 node_sessions::NodeEmbedContext host, FlowPreviewTrace trace,
                                 FlowPreviewViews views, QWidget* parent)
    : QWidget(parent), host_(std::move(host)), views_(std::move(views)) {
  // The plan is made before the flow is moved away below. It goes into the canvas request even
  // when it is not scheduled.
  const TraceFocusPlan focus = trace.plan ? trace.plan(flow) : TraceFocusPlan{};
  if (trace.schedule && trace.hasActiveClue && trace.occurrenceCount > 0) trace.schedule(focus);

  canvasRequest_ =
      FlowCanvasRequest{.flow = flow,
                        .edges = flow.edges,
                        .viewportProfile = FlowViewportProfile::tiled,
                        .focus = focus,
                        .focusMode = FlowFocusViewportMode::centerPreserveScale,
                        .contentPadding = flow_preview_style::kContentPadding,
                        .onChildNodeTapped = [this](const ServerNode& node) { openChildNode(node); }};
  // Children are clipped to the body; the overlay lies over the canvas.
  if (views_.canvas) canvas_ = views_.canvas(canvasRequest_);
  if (views_.overlay) {
    // The canvas request holds its own copy of the flow, so the last use here can move it.
    overlay_ = views_.overlay(ClueOverlayRequest{.flow = std::move(flow),
                                                 .clues = std::move(clues),
                                                 .readOnly = true,
                                                 .anchorOffset = flow_preview_style::kOverlayAnchorOffset});
  }
  for (QWidget* layer : {canvas_, overlay_}) {
    if (!layer) continue;
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
  }
  if (overlay_) overlay_->raise();
}

void FlowPreviewBody::openChildNode(const ServerNode& node) {
  if (host_.readOnly || !views_.nodeContent || !views_.showNotice) return;
  // The node is set on a copy; host_ stays as it was for the next tap.
  node_sessions::NodeEmbedContext context = host_;
  context.node = node;
  if (QWidget* content = views_.nodeContent(context)) views_.showNotice(content);
}

void FlowPreviewBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QWidget* layer : {canvas_, overlay_}) {
    if (layer) layer->setGeometry(rect());
  }
}

}  // namespace vorlen::flow
