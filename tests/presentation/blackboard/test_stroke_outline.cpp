/*
 * Checks how pen points become a filled shape. The points are first thinned and smoothed into
 * samples, the samples are turned into an outline polygon, and the polygon becomes the path that
 * is painted. The early tests look at one stage at a time with straight lines whose widths can be
 * worked out by hand. The last one runs a BlackboardInkPainter that keeps pixels between paints
 * through a series of edits, and compares it with a new painter after each change.
 */
#include <QPainter>
#include <QPainterPath>
#include <QtTest>
#include <cmath>

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/blackboard/ink_painter.h"
#include "presentation/blackboard/stroke_outline.h"

using namespace vorlen::blackboard;

namespace {

// The flag chooses where the width comes from: true derives it from the spacing of the points,
// false uses the pressure stored in them.
StrokeOptions options(double size, bool simulate) {
  return vorlen::values::BlackboardStrokeStyle::forInk(size, simulate);
}

// Spreads the points evenly, both ends included: 41 points from x 0 to 20 lie 0.5 apart. At least
// two points are needed, because the step divides by points - 1.
std::vector<PressurePoint> line(QPointF from, QPointF to, int points, double pressure) {
  std::vector<PressurePoint> out;
  for (int i = 0; i < points; ++i) {
    const QPointF p = from + (to - from) * (double(i) / (points - 1));
    out.push_back({p.x(), p.y(), pressure});
  }
  return out;
}

double distance(QPointF a, QPointF b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The widest the outline reaches from the x axis between two x values.
double halfWidthBetween(const std::vector<QPointF>& outline, double from, double to) {
  // The result stays 0 when no outline point lies in the range. The callers choose a range in the
  // middle of the line, away from the caps.
  double widest = 0;
  for (const QPointF& p : outline)
    if (p.x() >= from && p.x() <= to) widest = std::max(widest, std::abs(p.y()));
  return widest;
}

}  // namespace

class TestStrokeOutline : public QObject {
  Q_OBJECT

 private slots:
  void shortInputsBecomeSamples_data() {
    QTest::addColumn<QList<QPointF>>("input");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QPointF>("last");
    // A single point gets a second sample one pixel further on both axes, which gives the tap a
    // direction to draw along.
    QTest::newRow("tap") << QList<QPointF>{{10, 10}} << 2 << QPointF(11, 11);
    QTest::newRow("two coinciding") << QList<QPointF>{{10, 10}, {10, 10}} << 2 << QPointF(11, 11);
    // Three equal points end as one sample, unlike two equal points, which are treated as a tap.
    QTest::newRow("three coinciding") << QList<QPointF>{{10, 10}, {10, 10}, {10, 10}} << 1 << QPointF(10, 10);
    QTest::newRow("two apart") << QList<QPointF>{{0, 0}, {40, 0}} << 5 << QPointF(40, 0);
  }
  void shortInputsBecomeSamples() {
    QFETCH(QList<QPointF>, input);
    QFETCH(int, samples);
    QFETCH(QPointF, last);
    std::vector<PressurePoint> points;
    // The pressure is left out on purpose: the first sample must then carry the default of 0.5.
    for (const QPointF& p : input) points.push_back({p.x(), p.y(), std::nullopt});
    const auto result = streamlinedStrokeSamples(points, options(3, true));
    QCOMPARE(int(result.size()), samples);
    QCOMPARE(QPointF(result.back().point.x, result.back().point.y), last);
    QCOMPARE(result.front().point.pressure.value(), 0.5);
    // With one sample there is no direction, so its vector is zero and not a division by a zero
    // length.
    if (samples == 1) QCOMPARE(QPointF(result[0].vector.x, result[0].vector.y), QPointF(0, 0));
  }

  void pointsWaitForTheMinimumLengthAndTheLastIsKept() {
    // Half a pixel apart: nothing but the first sample before 8 px of travel, and the last point always.
    auto points = line({0, 0}, {20, 0}, 41, 0.5);
    const auto samples = streamlinedStrokeSamples(points, options(8, true));
    QVERIFY(samples.size() > 2);
    // At 0.5 px spacing it takes at least 16 steps to travel 8 px, so the points before that are
    // swallowed. The first sample is at length 0 and is left out of the loop.
    for (std::size_t i = 1; i < samples.size(); ++i) QVERIFY(samples[i].runningLength >= 8);
    QCOMPARE(samples.back().point.x, 20.0);
    // Streamlining pulls the samples behind the pen.
    QVERIFY(samples[1].point.x < samples[1].runningLength + 1e-9);
  }

  void initialPressureAveragesAllButTheLastSample() {
    std::vector<StrokeSample> samples{
        {{0, 0, 0.5}, {}, 0, 0}, {{1, 0, 1.0}, {}, 1, 1}, {{2, 0, 0.0}, {}, 1, 2}};
    // Only 0.5 and 1.0 count, which gives 0.75. If the last sample's 0.0 were included as well, a
    // plain mean would be 0.5.
    QCOMPARE(initialPressure(samples, options(3, false)), 0.75);
  }

  void realPressureSetsTheHalfWidth_data() {
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("halfWidth");
    // For size 10 the three rows lie on 2 + 6 * pressure, so even a pen that reports no force
    // leaves a visible line.
    QTest::newRow("none pressed") << 0.0 << 2.0;
    QTest::newRow("half") << 0.5 << 5.0;
    QTest::newRow("full") << 1.0 << 8.0;
  }
  void realPressureSetsTheHalfWidth() {
    QFETCH(double, pressure);
    QFETCH(double, halfWidth);
    const auto outline = strokeOutlinePolygon(line({0, 0}, {200, 0}, 41, pressure), options(10, false));
    QVERIFY(!outline.empty());
    QVERIFY2(std::abs(halfWidthBetween(outline, 60, 140) - halfWidth) < 1e-6,
             qPrintable(QString::number(halfWidthBetween(outline, 60, 140))));
  }

  void withoutPressureFastStrokesAreThinnerThanSlowOnes() {
    const auto slow = strokeOutlinePolygon(line({0, 0}, {300, 0}, 301, 0.5), options(10, true));
    // Both lines cover the same 300 px with the same stored pressure. They differ only in spacing,
    // 1 px against 30 px, and wide spacing stands for a fast pen.
    const auto fast = strokeOutlinePolygon(line({0, 0}, {300, 0}, 11, 0.5), options(10, true));
    const double slowWidth = halfWidthBetween(slow, 100, 200);
    const double fastWidth = halfWidthBetween(fast, 100, 200);
    QVERIFY2(fastWidth < slowWidth - 0.5, qPrintable(QStringLiteral("%1 %2").arg(fastWidth).arg(slowWidth)));
  }

  void endsAreRoundCaps() {
    const double size = 10;
    const auto points = line({0, 0}, {200, 0}, 41, 0.5);
    const auto samples = streamlinedStrokeSamples(points, options(size, false));
    // Sampling and outlining are called separately here, because the caps have to be measured from
    // the samples' ends and not from the input points. At pressure 0.5 and size 10 the radius is
    // 5.
    const auto outline = outlineFromSamples(samples, options(size, false));
    const QPointF start(samples.front().point.x, samples.front().point.y);
    const QPointF end(samples.back().point.x, samples.back().point.y);
    // The start cap is the outline's last 13 points, a half turn around the first sample.
    for (std::size_t i = outline.size() - 13; i < outline.size(); ++i)
      QCOMPARE(distance(outline[i], start), 5.0);
    // The end cap: 29 points around the last sample at the radius, somewhere in the middle of the list.
    int aroundEnd = 0;
    for (const QPointF& p : outline)
      if (std::abs(distance(p, end) - 5.0) < 1e-9) ++aroundEnd;
    // A lower bound, since points along the sides may happen to lie at the same distance.
    QVERIFY(aroundEnd >= 29);
    QPainterPath path;
    // The outline can overlap itself. The winding rule keeps such parts filled, where the default
    // odd-even rule would leave holes.
    path.setFillRule(Qt::WindingFill);
    path.moveTo(outline.front());
    for (const QPointF& p : outline) path.lineTo(p);
    QVERIFY(path.contains(end + QPointF(4, 0)));
    QVERIFY(path.contains(start - QPointF(4, 0)));
    // 4 px beyond either end is inside the cap of radius 5 and 6 px is outside, so the cap is
    // neither missing nor too long.
    QVERIFY(!path.contains(end + QPointF(6, 0)));
  }

  void aSharpTurnIsRounded() {
    // Out to the right and straight back: the turn gets a half circle of the radius.
    auto points = line({0, 0}, {100, 0}, 21, 0.5);
    auto back = line({100, 0}, {0, 0}, 21, 0.5);
    // Skips the first point of the way back, which repeats the turning point at x 100.
    points.insert(points.end(), back.begin() + 1, back.end());
    const auto opts = options(10, false);
    const auto samples = streamlinedStrokeSamples(points, opts);
    // Finds the first sample where the direction turns sharply. The limit 10 / 128 is about 0.078,
    // just above the 0 of a right angle, so a reversal with its negative product falls well below
    // it.
    std::optional<QPointF> corner;
    for (std::size_t i = 1; i + 1 < samples.size() && !corner; ++i)
      if (dot(samples[i].vector, samples[i + 1].vector) < 10.0 / 128)
        corner = QPointF(samples[i].point.x, samples[i].point.y);
    // Without a corner the later checks would read an empty optional, so the test stops here.
    QVERIFY(corner);
    const auto outline = outlineFromSamples(samples, opts);
    int onArc = 0;
    for (const QPointF& p : outline)
      if (std::abs(distance(p, *corner) - 5.0) < 1e-9) ++onArc;
    QVERIFY2(onArc >= 14, qPrintable(QString::number(onArc)));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(outline.front());
    for (const QPointF& p : outline) path.lineTo(p);
    QVERIFY(path.contains(*corner + QPointF(4, 0)));
  }

  void dotsAndTaps() {
    // Three coinciding points: 13 copies of the point, nothing visible.
    const auto dot = strokeOutlinePolygon({{5, 5, 0.5}, {5, 5, 0.5}, {5, 5, 0.5}}, options(6, true));
    QCOMPARE(dot.size(), 13u);
    for (const QPointF& p : dot) QCOMPARE(p, QPointF(5, 5));
    // A tap is a small blob of about the radius.
    const auto tap = strokeOutlinePolygon({{50, 50, 0.5}}, options(6, true));
    // More than the 13 points of the invisible dot, so a tap really has an area.
    QVERIFY(tap.size() > 13);
    double widest = 0;
    // Measured from (50.5, 50.5), halfway between the tap at (50, 50) and the sample added at (51,
    // 51). The expected radius is about 3 for size 6.
    for (const QPointF& p : tap) widest = std::max(widest, distance(p, {50.5, 50.5}));
    QVERIFY2(widest > 1.5 && widest < 4.5, qPrintable(QString::number(widest)));
    // Nothing to draw.
    QVERIFY(strokeOutlinePolygon({}, options(6, true)).empty());
    // A size of zero gives an empty outline even though there is a point.
    QVERIFY(strokeOutlinePolygon({{1, 1, 0.5}}, options(0, true)).empty());
  }

  void pointsWithoutNumbersDoNotPoisonInterpolation() {
    const PressurePoint bad{std::nan(""), 0, 0.5};
    const PressurePoint good{4, 2, 0.5};
    // When one side is not a number the other is returned whole, whatever the fraction. Mixing
    // them would spread NaN into the points that follow.
    QCOMPARE(lerpPoints(bad, good, 0.3), good);
    QCOMPARE(lerpPoints(good, bad, 0.3), good);
    const PressurePoint noPressure{0, 0, std::nullopt};
    // A missing pressure is not taken as zero: the result is the 0.8 of the other point, not 0.4.
    QCOMPARE(lerpPoints(noPressure, {10, 0, 0.8}, 0.5).pressure.value(), 0.8);
  }

  void inkFillsTheOutlineAndAStrokeWithoutOneIsADisc() {
    const BlackboardStroke pen(1, {{{10, 10}, 0.9}, {{60, 10}, 0.9}, {{110, 10}, 0.9}}, Qt::black, 8, false);
    QVERIFY(pen.hasPressure());
    const QPainterPath path = inkStrokePath(pen);
    QCOMPARE(path.fillRule(), Qt::WindingFill);
    // The probe lies 5.1 px below the centre line. Strong pressure makes the line wider than the
    // neutral half width of 4 for size 8, so a path that ignored the pressure would miss it.
    QVERIFY(path.contains(QPointF(60, 10 + 0.7 * 8 - 0.5)));
    // A difference as small as 0.005 from the neutral 0.5 does not count as real pressure.
    const BlackboardStroke mouse(2, {{{10, 10}, 0.5}, {{12, 10}, 0.505}}, Qt::black, 8, false);
    QVERIFY(!mouse.hasPressure());
  }

  void keptPixelsMatchAFreshPaintThroughEveryChange() {
    BlackboardController c;
    // Lives through the whole test, so whatever it keeps from one paint has to be right, or be
    // dropped, at the next.
    BlackboardInkPainter kept;
    const InkFrame frame{QSize(200, 120), QPointF(0, 10), 100.0, std::nullopt};
    const auto paint = [&](BlackboardInkPainter& painter) {
      QImage image(frame.size, QImage::Format_ARGB32_Premultiplied);
      // A new QImage holds undefined pixels, so it has to be cleared before two images can be
      // compared.
      image.fill(Qt::transparent);
      QPainter p(&image);
      painter.paint(p, frame, c.strokesOf(BlackboardLayerKind::outer),
                    c.activeStrokeLayer() == BlackboardLayerKind::outer);
      return image;
    };
    const auto same = [&] {
      BlackboardInkPainter fresh;
      // The images must be equal pixel for pixel. The new painter has nothing kept and so serves
      // as the reference.
      return paint(kept) == paint(fresh);
    };
    const auto stroke = [&](QPointF from, QPointF to) {
      c.beginStroke(BlackboardLayerKind::outer, {from, 0.7});
      // Painted while the stroke is still open, then after it has grown and after it has ended,
      // since each step could leave outdated pixels behind.
      QVERIFY(same());  // the live stroke
      c.appendPoint(BlackboardLayerKind::outer, {(from + to) / 2, 0.8});
      c.appendPoint(BlackboardLayerKind::outer, {to, 0.6});
      QVERIFY(same());
      c.endStroke(BlackboardLayerKind::outer);
      QVERIFY(same());
    };
    stroke({10, 20}, {180, 40});
    stroke({10, 60}, {180, 90});
    c.setTool(BlackboardTool::laser);
    stroke({20, 30}, {150, 100});
    c.setTool(BlackboardTool::eraser);
    // Lands exactly on the middle point of the first stroke, halfway from (10, 20) to (180, 40).
    // An old stroke changes under newer ones, so adding new ink on top of the kept pixels is not
    // enough.
    c.eraseAt(BlackboardLayerKind::outer, {95, 30});
    QVERIFY(same());
    c.removeLastStroke(BlackboardLayerKind::outer);
    QVERIFY(same());
    c.setTool(BlackboardTool::pen);
    stroke({30, 30}, {30, 31});
    c.clearPage();
    QVERIFY(same());
    // Comparing the two painters would also pass if both kept old ink, so one pixel is checked to
    // be fully transparent.
    QVERIFY(paint(kept).pixelColor(100, 50).alpha() == 0);
  }
};

QTEST_MAIN(TestStrokeOutline)
#include "test_stroke_outline.moc"
