#pragma once
// The solution flow as a column of its segments in depth order, each with its step label and read-only
// bodies (formulas, to-dos, clue cards that trace on a tap, node chips). It reports the bounds of its
// content after layout and its view transform (the vertical scroll) when that changes. The canvas with
// pan, zoom and focus replaces it behind the same inputs.
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QTransform>
#include <functional>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "records.h"

namespace vorlen::flow_canvas {

struct FlowCanvasOptions {
  std::optional<QTransform> startTransform;
  std::function<void(const QRectF& contentBounds)> onContentSize;
  std::function<void(const QTransform& transform)> onTransform;
  std::function<void()> onClearTransform;
  // A tap on a node reference in a segment's text, with the reference's token; none: not tappable.
  std::function<void(const QString& token)> onNodeReference;
};

class FlowColumnCanvas : public QScrollArea {
  Q_OBJECT
 public:
  // `flow` is the flow as stored; the canvas shows its view form, pruned, in depth order.
  FlowColumnCanvas(const SolutionFlow& flow, flow::PropositionTraceController* trace,
                   FlowCanvasOptions options, QWidget* parent = nullptr);

  QRectF contentBounds() const;
  QTransform transform() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void reportBounds();
  FlowCanvasOptions options_;
  QRectF reported_;
  bool startApplied_ = false;
};

}  // namespace vorlen::flow_canvas
