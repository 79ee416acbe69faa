#pragma once
// A stored solution flow shown read-only on the flow canvas, for hosts that keep the column canvas's
// inputs (the learning pane): the flow's view form (empty merges collapsed, dangling references pruned)
// with its step labels, the tiled viewport starting at a kept vertical offset, the content bounds reported
// after layout and the transform whenever it changes, and a cleared transform when the width changes.
#include <QRectF>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "records.h"

namespace vorlen::flow_canvas {

class SolutionFlowCanvas;

struct FlowCanvasOptions {
  std::optional<QTransform> startTransform;
  std::function<void(const QRectF& contentBounds)> onContentSize;
  std::function<void(const QTransform& transform)> onTransform;
  std::function<void()> onClearTransform;
  // The question's text (Delta JSON) for the stem card.
  std::optional<QString> stemDocument;
  // A new key (another question) starts the viewport's bookkeeping afresh.
  std::optional<QString> viewportKey;
  // A tap on a node reference on a card, with its token; none: the references take no taps.
  std::function<void(const QString& nodeToken)> onNodeReference;
};

class FlowColumnCanvas : public QWidget {
  Q_OBJECT
 public:
  FlowColumnCanvas(const SolutionFlow& flow, flow::PropositionTraceController* trace,
                   FlowCanvasOptions options, QWidget* parent = nullptr);

  QRectF contentBounds() const;
  QTransform transform() const;
  SolutionFlowCanvas* canvas() const { return canvas_; }

 private:
  SolutionFlowCanvas* canvas_ = nullptr;
};

}  // namespace vorlen::flow_canvas
