// The solution-flow canvas on generated flows, every figure a ratio against a baseline of the same run:
// the layout of 10,000 segments against 1,000 (tiled and in presentation; linear apart from its sorts,
// so about ten times); the first show of a new canvas until its layout settles, 10,000 against 1,000;
// and on flows of 100 and 10,000 segments one 1000 x 700 frame painted mid-flow, the card part under a
// pointer and a 100 px wheel scroll with its repaint, which touch only what is on screen and so stay
// flat; the frame is also set against a floor that only fills the visible cards' rectangles with one
// line of text each. In presentation: one wheel-zoom step that lands at once, with its repaint, 10,000
// segments against 100 (flat: a step lays nothing out), and a zoom out below the fit that lays the
// canvas out again, with the pass that shows it, 10,000 against 1,000 (linear). Exits non-zero when a
// ratio is above its limit.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "flow/canvas/flow_canvas_layout.h"
#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "generated_flow.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;

namespace {

const QSizeF kViewport(1000, 700);
constexpr double kLimit = 12;

struct Scaling {
  double small = 1e300;
  double large = 1e300;
};

// The fastest of many rounds, the two sizes timed in turn within each round so that both meet the same
// load of a shared machine.
template <typename F>
Scaling fastestInTurn(int rounds, F&& work) {
  Scaling best;
  for (int round = 0; round < rounds; ++round) {
    for (const bool large : {false, true}) {
      const auto start = std::chrono::steady_clock::now();
      work(large);
      const auto end = std::chrono::steady_clock::now();
      double& slot = large ? best.large : best.small;
      slot = std::min(slot, std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  return best;
}

template <typename F>
double fastestMicros(int runs, F&& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
  }
  return best;
}

// A canvas under a theme, laid out for the viewport and settled.
struct Shown {
  theme::ThemeScope scope{theme::themeFor({}, theme::Brightness::light)};
  SolutionFlowCanvas* canvas = nullptr;
  explicit Shown(const SolutionFlow& flow) : Shown(readOnlyFlowInputs(flow, nullptr)) {}
  explicit Shown(SolutionFlowCanvasInputs inputs) {
    canvas = new SolutionFlowCanvas(std::move(inputs), nullptr, nullptr, &scope);
    scope.resize(kViewport.toSize());
    canvas->resize(kViewport.toSize());
    canvas->layoutFor(kViewport);
    frame::FramePhase::instance().pump();
  }
};

struct Figures {
  double paint = 0;
  double hit = 0;
  double scroll = 0;
  double floor = 0;
};

Figures measure(const SolutionFlow& flow) {
  Shown shown(flow);
  SolutionFlowCanvas& canvas = *shown.canvas;
  QWidget* surface = canvas.surface();
  surface->resize(kViewport.toSize());
  canvas.layoutFor(kViewport);
  frame::FramePhase::instance().pump();
  const QRectF rect = canvas.layout().canvasRect;
  canvas.viewport().applyTransform(Matrix4d::translation(0, -rect.height() / 2), kViewport, rect);
  QImage image(kViewport.toSize(), QImage::Format_ARGB32_Premultiplied);
  surface->render(&image);  // the visible cards laid out once
  Figures figures;
  figures.paint = fastestMicros(20, [&] { surface->render(&image); });
  std::size_t sink = 0;
  // A point inside the body of a card on screen, so that both flows hit a card's parts.
  QPointF point(400, 350);
  for (const auto& [id, placement] : canvas.layout().placements()) {
    const QRectF r = canvas.viewport().transform().mapRect(placement.rect());
    if (r.top() > 0 && r.bottom() < kViewport.height()) {
      point = QPointF(r.left() + 120, r.center().y());
      break;
    }
  }
  figures.hit = fastestMicros(20,
                              [&] {
                                for (int i = 0; i < 100; ++i)
                                  sink += canvas.keyAt(point).value_or(QString()).size();
                              }) /
                100;
  const int passes = canvas.layoutPasses();
  bool down = true;
  figures.scroll = fastestMicros(20, [&] {
    canvas.viewport().scrollVertically(down ? 100 : -100, kViewport, rect);
    down = !down;
    surface->render(&image);
  });
  if (canvas.layoutPasses() != passes) std::printf("a scroll laid the canvas out again\n");
  // The floor: the same visible cards filled, one line of text each.
  std::vector<QRectF> visible;
  const Matrix4d& t = canvas.viewport().transform();
  for (const auto& [id, placement] : canvas.layout().placements()) {
    const QRectF r = t.mapRect(placement.rect());
    if (r.intersects(QRectF(QPointF(), kViewport))) visible.push_back(r);
  }
  figures.floor = fastestMicros(20, [&] {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (const QRectF& r : visible) {
      p.fillRect(r, QColor(245, 245, 245));
      p.drawText(r.adjusted(16, 16, -16, -16), Qt::AlignLeft | Qt::AlignTop,
                 QStringLiteral("第12步 由条件可得"));
    }
  });
  if (sink == 42) std::printf(" ");
  return figures;
}

SolutionFlowCanvasInputs presentationInputs(const SolutionFlow& flow) {
  SolutionFlowCanvasInputs inputs = readOnlyFlowInputs(flow, nullptr);
  inputs.viewportProfile = flow::FlowViewportProfile::presentationFree;
  return inputs;
}

// One mouse-wheel notch at the middle of the viewport, in or out by turns, then the frame painted; the
// two flows in turn, so that both meet the same load.
struct WheelZooming {
  Shown shown;
  QImage image{kViewport.toSize(), QImage::Format_ARGB32_Premultiplied};
  bool in = true;
  int passes = 0;
  explicit WheelZooming(const SolutionFlow& flow) : shown(presentationInputs(flow)) {
    SolutionFlowCanvas& canvas = *shown.canvas;
    canvas.surface()->resize(kViewport.toSize());
    canvas.layoutFor(kViewport);
    frame::FramePhase::instance().pump();
    canvas.zoomPresentationTo(1.2, QPointF(500, 350));
    frame::FramePhase::instance().pump();
    canvas.surface()->render(&image);
    passes = canvas.layoutPasses();
  }
  void step() {
    const QPointF at(500, 350);
    QWheelEvent event(at, at, QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    shown.canvas->handleScrollEvent(event, at);
    in = !in;
    shown.canvas->surface()->render(&image);
  }
  bool laidOut() const {
    return shown.canvas->layoutPasses() != passes || shown.canvas->viewState().zoomLayout;
  }
};

Scaling wheelZoomSteps(const SolutionFlow& small, const SolutionFlow& large) {
  WheelZooming smallZoom(small);
  WheelZooming largeZoom(large);
  const Scaling best = fastestInTurn(20, [&](bool big) { (big ? largeZoom : smallZoom).step(); });
  if (smallZoom.laidOut() || largeZoom.laidOut()) std::printf("a wheel-zoom step waited for a layout pass\n");
  return best;
}

// A zoom out below the fit (the canvas laid out again with gaps) and the pass that shows it, then back
// to scale 1 with its pass, so that every run starts from the same view. Each run zooms out to another
// scale, so that its gaps move the cards to an origin the canvas has not laid them out at lately.
Scaling reflowZoom(const SolutionFlow& small, const SolutionFlow& large) {
  Shown smallShown(presentationInputs(small));
  Shown largeShown(presentationInputs(large));
  int reflows = 0;
  int round = 0;
  const Scaling best = fastestInTurn(24, [&](bool big) {
    SolutionFlowCanvas& canvas = *(big ? largeShown : smallShown).canvas;
    canvas.zoomPresentationTo(1 / (1.2 + 0.01 * (round++ / 2 % 11)), QPointF(500, 350));
    if (canvas.viewState().zoomLayout) ++reflows;
    frame::FramePhase::instance().pump();
    canvas.zoomPresentationTo(1.0, QPointF(500, 350));
    frame::FramePhase::instance().pump();
  });
  if (reflows == 0) std::printf("no zoom out laid the canvas out again\n");
  return best;
}

// The host's inputs are made before: the time is the canvas's own, from its construction.
Scaling firstShow(const SolutionFlow& small, const SolutionFlow& large) {
  const SolutionFlowCanvasInputs smallInputs = readOnlyFlowInputs(small, nullptr);
  const SolutionFlowCanvasInputs largeInputs = readOnlyFlowInputs(large, nullptr);
  return fastestInTurn(3, [&](bool big) { Shown shown(big ? largeInputs : smallInputs); });
}

// The layout at 1,000 and 10,000 segments, tiled and in presentation.
bool layoutFigures() {
  const SolutionFlow small = bench::makeCanvasFlow(1000);
  const SolutionFlow large = bench::makeCanvasFlow(10000);
  const QSizeF viewport(1000, 700);
  bool ok = true;
  std::size_t sink = 0;
  for (const bool presentation : {false, true}) {
    const double cardWidth = canvasCardWidth(presentation, viewport.width());
    const MeasuredSizes smallSizes = bench::measuredCardSizes(small, cardWidth);
    const MeasuredSizes largeSizes = bench::measuredCardSizes(large, cardWidth);
    FlowCanvasLayoutInputs in;
    in.presentation = presentation;
    in.viewportSize = viewport;
    in.minimumSize = viewport;
    const Scaling time = fastestInTurn(40, [&](bool big) {
      const SolutionFlow& flow = big ? large : small;
      sink +=
          layoutFlowCanvas(flow.segments, flow.edges, big ? largeSizes : smallSizes, in).placements().size();
    });
    const double scaling = time.large / time.small;
    std::printf("%s: layout_us_1000=%.0f layout_us_10000=%.0f layout_scaling=%.2f (at most %.0f)\n",
                presentation ? "presentation" : "tiled", time.small, time.large, scaling, kLimit);
    ok = ok && scaling <= kLimit;
  }
  std::printf("(%zu)\n", sink % 10);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool ok = layoutFigures();
  const auto report = [&](const char* name, double small, double large, double limit) {
    const double ratio = large / small;
    std::printf("%s=%.2f (%.0f us against %.0f us; at most %.1f)\n", name, ratio, large, small, limit);
    ok = ok && ratio <= limit;
  };
  const SolutionFlow hundred = bench::makeCanvasFlow(100);
  const SolutionFlow thousand = bench::makeCanvasFlow(1000);
  const SolutionFlow large = bench::makeCanvasFlow(10000);
  const Figures small = measure(hundred);
  const Figures big = measure(large);
  report("paint_scaling", small.paint, big.paint, 1.5);
  report("hit_scaling", small.hit, big.hit, 2);
  report("scroll_scaling", small.scroll, big.scroll, 1.5);
  const Scaling shows = firstShow(thousand, large);
  report("first_show_scaling", shows.small, shows.large, 12);
  const Scaling zooms = wheelZoomSteps(hundred, large);
  report("zoom_scaling", zooms.small, zooms.large, 1.5);
  const Scaling reflow = reflowZoom(thousand, large);
  report("reflow_scaling", reflow.small, reflow.large, 12);
  std::printf("paint_vs_floor=%.2f (%.0f us against %.0f us)\n", big.paint / big.floor, big.paint, big.floor);
  return ok ? 0 : 1;
}
