#pragma once
// A floating column of view buttons over a canvas: zoom in, zoom out, the optional "1:1" and fit to
// content, each an icon-only ghost button with its tooltip, on a rounded panel that stays readable over
// the canvas. Stateless: it calls what it is given.
#include <QWidget>
#include <functional>

#include "flow/canvas/flow_zoom_actions.h"

class QAbstractButton;

namespace vorlen::flow_canvas {

struct CanvasZoomControlsInputs {
  std::function<void()> onZoomIn;
  std::function<void()> onZoomOut;
  std::function<void()> onResetZoom;
  std::function<void()> onFitContent;
  bool showResetZoom = false;
};

// The inputs bound to a canvas's zoom actions, as presentation mode shows them (no "1:1").
CanvasZoomControlsInputs zoomControlsFor(const FlowZoomActions& actions, bool showResetZoom = false);

class CanvasZoomControls : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasZoomControls(CanvasZoomControlsInputs inputs, QWidget* parent = nullptr);

  // New callbacks (a canvas hands new actions); the buttons are built again only when "1:1" comes or goes.
  void setInputs(CanvasZoomControlsInputs inputs);
  // The buttons by tooltip, in column order.
  QList<QAbstractButton*> buttons() const;
  // Places the column at the given distances from the parent's right and bottom edges.
  void placeInParent(int right, int bottom);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();

  CanvasZoomControlsInputs inputs_;
  bool builtWithReset_ = false;
};

}  // namespace vorlen::flow_canvas
