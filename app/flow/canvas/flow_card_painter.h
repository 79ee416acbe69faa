#pragma once
// How the canvas draws one segment's card: its height at the card width (reported to the layout as the
// card's measured size) and its face, painted into the canvas's painter under the viewport transform; no
// widget per card. Cards name their tappable parts by key.
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

#include "records.h"

class QPainter;
class QWidget;

namespace vorlen::theme {
struct AppTheme;
}

namespace vorlen::flow_canvas {

struct SolutionFlowCanvasInputs;

struct FlowCardContext {
  const SolutionSegment* segment = nullptr;
  // Its index in the canvas's segments.
  int index = 0;
  QString stepLabel;
  bool selected = false;
  int inDegree = 0;
  int outDegree = 0;
  bool readOnly = true;
  // The card offers its delete action.
  bool canDelete = false;
  bool isStemHead = false;
  // The canvas's working flow.
  std::shared_ptr<const SolutionFlow> flow;
  const theme::AppTheme* theme = nullptr;
  // The canvas's inputs: the host's embed builders, stem, child nodes and card body hooks.
  const SolutionFlowCanvasInputs* canvas = nullptr;
};

class FlowCardPainter {
 public:
  virtual ~FlowCardPainter() = default;
  virtual double heightFor(const FlowCardContext& card, double width) = 0;
  virtual void paint(QPainter& painter, const FlowCardContext& card, const QRectF& rect) = 0;
  // The key of a tappable part of the card under the point (canvas coordinates), none for the card itself.
  virtual std::optional<QString> partAt(const FlowCardContext& card, const QRectF& rect,
                                        const QPointF& point) {
    Q_UNUSED(card);
    Q_UNUSED(rect);
    Q_UNUSED(point);
    return std::nullopt;
  }
  // The rectangle of a part named by its key, in canvas coordinates.
  virtual std::optional<QRectF> partRect(const FlowCardContext& card, const QRectF& rect,
                                         const QString& key) {
    Q_UNUSED(card);
    Q_UNUSED(rect);
    Q_UNUSED(key);
    return std::nullopt;
  }
  // A tap at the point (canvas coordinates) on an embed of the card's text that takes taps (a node
  // reference); `host` is the widget the card is drawn on. True when the embed took it.
  virtual bool tapEmbedAt(const FlowCardContext& card, const QRectF& rect, const QPointF& point,
                          QWidget* host) {
    Q_UNUSED(card);
    Q_UNUSED(rect);
    Q_UNUSED(point);
    Q_UNUSED(host);
    return false;
  }
  // Cached measurements no longer hold (the theme changed).
  virtual void forgetMeasurements() {}
  // The look of the cards drawn lately changed (a clue is traced): lay them out again when next drawn.
  virtual void forgetLooks() {}
};

// "segment-card-" + the segment id: the key of a card on the canvas.
QString segmentCardKey(const Uuid& segmentId);

}  // namespace vorlen::flow_canvas
