// Blackboard ink: each figure is a ratio against a baseline timed in the same run.
//   1. outline and fill of a 10,000-point pressure stroke / the same points as a round-capped polyline
//   2. one live frame (a point added to a 2,000-point stroke over 200 finished 500-point strokes)
//      / redrawing those strokes as polylines
//   3. that live frame / the same frame over 20 finished strokes
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/blackboard/ink_painter.h"

using namespace vorlen::blackboard;

namespace {

const QSize kCanvas(1600, 1000);

// The median of several runs, in milliseconds.
double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    work();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

BlackboardPoints wavyPoints(int count, double seed, bool pressure) {
  BlackboardPoints points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    const double t = double(i) / count;
    const QPointF p(50 + 1500 * t + 20 * std::sin(t * 40 + seed),
                    100 + 800 * std::fmod(t * 3 + seed, 1.0) + 30 * std::cos(t * 25 + seed));
    points.push_back({p, pressure ? 0.3 + 0.6 * std::abs(std::sin(t * 13 + seed)) : 0.5});
  }
  return points;
}

void polyline(QPainter& painter, const BlackboardStroke& stroke) {
  QPolygonF line;
  line.reserve(int(stroke.points().size()));
  for (const auto& p : stroke.points()) line << p.position;
  painter.setPen(QPen(stroke.color(), stroke.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(line);
}

QImage canvas() {
  QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// Live frames over `finished` strokes: each adds one point to the live stroke and paints the layer.
double liveFrameMs(int finished) {
  BlackboardController controller;
  controller.setPenWidth(4);
  for (int i = 0; i < finished; ++i) {
    const auto points = wavyPoints(500, i * 0.37, true);
    controller.beginStroke(BlackboardLayerKind::outer, points.front());
    for (std::size_t j = 1; j < points.size(); ++j)
      controller.appendPoint(BlackboardLayerKind::outer, points[j]);
    controller.endStroke(BlackboardLayerKind::outer);
  }
  const auto live = wavyPoints(2100, 99, true);
  controller.beginStroke(BlackboardLayerKind::outer, live.front());
  for (int j = 1; j < 2000; ++j) controller.appendPoint(BlackboardLayerKind::outer, live[j]);
  QImage image = canvas();
  BlackboardInkPainter painter;
  const InkFrame frame{kCanvas, {}, std::nullopt, std::nullopt};
  {
    QPainter p(&image);
    painter.paint(p, frame, controller.strokesOf(BlackboardLayerKind::outer), true);  // the finished pixels
  }
  int next = 2000;
  return medianMs(41, [&] {
    controller.appendPoint(BlackboardLayerKind::outer, live[next++]);
    QPainter p(&image);
    painter.paint(p, frame, controller.strokesOf(BlackboardLayerKind::outer), true);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);

  const BlackboardStroke big(1, wavyPoints(10000, 0.5, true), Qt::black, 6, false);
  const double inkMs = medianMs(9, [&] {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintInkStroke(p, big);
  });
  const double lineMs = medianMs(9, [&] {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    polyline(p, big);
  });

  BlackboardStrokes finished;
  for (int i = 0; i < 200; ++i)
    finished.emplace_back(i + 1, wavyPoints(500, i * 0.37, true), Qt::black, 4, false);
  const double redrawMs = medianMs(9, [&] {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& stroke : finished) polyline(p, stroke);
  });
  const double live200 = liveFrameMs(200);
  const double live20 = liveFrameMs(20);

  std::printf("blackboard ink (medians, ms)\n");
  std::printf("  10,000-point stroke: outline+fill %.2f, polyline %.2f\n", inkMs, lineMs);
  std::printf("  live frame over 200 strokes %.2f, over 20 strokes %.2f; polylines of 200 strokes %.2f\n",
              live200, live20, redrawMs);
  std::printf("ratio outline+fill / polyline: %.2f (at most 3)\n", inkMs / lineMs);
  std::printf("ratio live frame / polyline redraw: %.3f (at most 1)\n", live200 / redrawMs);
  std::printf("ratio live frame 200 / 20 strokes: %.2f (at most 1.5)\n", live200 / live20);
  return 0;
}
