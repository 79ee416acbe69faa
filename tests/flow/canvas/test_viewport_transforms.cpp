#include <QtTest>
#include <cmath>

#include "flow/canvas/viewport_transforms.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;

Q_DECLARE_METATYPE(vorlen::Matrix4d)

namespace {

const QSizeF kViewport(1000, 700);

}  // namespace

class ViewportTransformsTest : public QObject {
  Q_OBJECT
 private slots:
  void tiledClamp_data() {
    QTest::addColumn<double>("canvasHeight");
    QTest::addColumn<double>("ty");
    QTest::addColumn<double>("clamped");
    QTest::newRow("tall: below the top") << 1500.0 << 50.0 << 0.0;
    QTest::newRow("tall: inside") << 1500.0 << -400.0 << -400.0;
    QTest::newRow("tall: past the end") << 1500.0 << -900.0 << -800.0;
    QTest::newRow("short: inside") << 500.0 << 150.0 << 150.0;
    QTest::newRow("short: above") << 500.0 << -30.0 << 0.0;
    QTest::newRow("short: below") << 500.0 << 260.0 << 200.0;
  }
  void tiledClamp() {
    QFETCH(double, canvasHeight);
    QFETCH(double, ty);
    QFETCH(double, clamped);
    const Matrix4d out =
        verticalClampTiled(QRectF(0, 0, 1000, canvasHeight), Matrix4d::scaled(1.7, 30, ty), kViewport);
    QCOMPARE(out, Matrix4d::translation(0, clamped));
    // An empty viewport keeps the offset.
    QCOMPARE(verticalClampTiled(QRectF(0, 0, 10, canvasHeight), Matrix4d::translation(5, ty), {0, 700}).ty(),
             ty);
  }

  void revealInsetsYieldToASpannedAxis_data() {
    QTest::addColumn<double>("narrower");
    QTest::addColumn<double>("tx");
    QTest::newRow("1 px narrower: spanned, no insets") << 1.0 << -29.0;
    QTest::newRow("1.5 px narrower: 24 px insets") << 1.5 << -6.0;
  }
  void revealInsetsYieldToASpannedAxis() {
    QFETCH(double, narrower);
    QFETCH(double, tx);
    // A gap at the left: spanned, the right edge comes in to the viewport; else the left edge goes to
    // the safe area's left limit.
    const QRectF rect(30, 100, kViewport.width() - narrower, 100);
    QCOMPARE(panToRevealRect(rect, Matrix4d::identity(), kViewport).tx(), tx);
  }

  void revealMovesAsLittleAsNeeded() {
    const QRectF card(0, 0, 300, 100);
    // Below the bottom limit (700 − 96): raised so that its bottom meets it.
    QCOMPARE(panToRevealRect(card, Matrix4d::translation(300, 650), kViewport),
             Matrix4d::translation(300, 504));
    // Inside the safe area: a copy, depth kept.
    const Matrix4d inside = Matrix4d::scaled(1, 300, 200, 3);
    QCOMPARE(panToRevealRect(card, inside, kViewport), inside);
    // Taller than the area with a gap above it: its top goes to the top limit.
    QCOMPARE(panToRevealRect(QRectF(0, 0, 300, 600), Matrix4d::translation(300, 100), kViewport).ty(), 56.0);
    QCOMPARE(panToRevealRect(card, Matrix4d::translation(3, 4), {0, 0}), Matrix4d::translation(3, 4));
  }

  void coverage_data() {
    QTest::addColumn<double>("gap");
    QTest::addColumn<bool>("covers");
    QTest::newRow("1 px on every side") << 1.0 << true;
    QTest::newRow("1.5 px on every side") << 1.5 << false;
  }
  void coverage() {
    QFETCH(double, gap);
    QFETCH(bool, covers);
    const QRectF rect(gap, gap, kViewport.width() - 2 * gap, kViewport.height() - 2 * gap);
    QCOMPARE(contentCoversViewport(rect, Matrix4d::identity(), kViewport), covers);
    QVERIFY(contentCoversViewport(rect, Matrix4d::identity(), {0, 100}));
  }

  void zoomAboutAPoint() {
    const Matrix4d atMaximum = Matrix4d::scaled(2, 10, 20);
    QCOMPARE(zoomAboutPoint(atMaximum, {300, 300}, 1.2, 0.5, 2.0), atMaximum);
    QCOMPARE(zoomAboutPoint(Matrix4d::identity(), {100, 50}, 2, 0.5, 2.0), Matrix4d::scaled(2, -100, -50));
    // The canvas point under the focal point stays there.
    const Matrix4d zoomed = zoomAboutPoint(Matrix4d::scaled(1.2, 40, -60), {420, 310}, 1.3, 0.2, 2.0);
    const QPointF under = Matrix4d::scaled(1.2, 40, -60).unmap({420, 310});
    QVERIFY(std::abs(zoomed.map(under).x() - 420) < 1e-9 && std::abs(zoomed.map(under).y() - 310) < 1e-9);
  }

  void fitLimits_data() {
    QTest::addColumn<QRectF>("canvas");
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<double>("limit");
    QTest::newRow("wide canvas") << QRectF(0, 0, 2000, 500) << QSizeF(1000, 800) << 0.5;
    QTest::newRow("small canvas: never above 1") << QRectF(0, 0, 400, 300) << QSizeF(1000, 800) << 1.0;
    QTest::newRow("0 wide: width 1") << QRectF(0, 0, 0, 1600) << QSizeF(1000, 800) << 0.5;
    QTest::newRow("empty viewport") << QRectF(0, 0, 4000, 4000) << QSizeF(0, 800) << 1.0;
  }
  void fitLimits() {
    QFETCH(QRectF, canvas);
    QFETCH(QSizeF, viewport);
    QFETCH(double, limit);
    QCOMPARE(fitScaleLimit(canvas, viewport), limit);
  }

  void wheelFactors_data() {
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("factor");
    QTest::newRow("still") << 0.0 << 1.0;
    QTest::newRow("a notch up") << -120.0 << 1.2;
    QTest::newRow("a notch down") << 120.0 << 1 / 1.2;
    QTest::newRow("two notches up") << -240.0 << 1.44;
    QTest::newRow("half a notch up") << -60.0 << std::sqrt(1.2);
  }
  void wheelFactors() {
    QFETCH(double, dy);
    QFETCH(double, factor);
    QVERIFY(std::abs(wheelZoomFactor(dy) - factor) < 1e-12);
  }

  void contentBand() {
    const QRectF bounds(0, 0, 400, 1000);
    // Dragged up so far that only 100 px show: pulled back until half the viewport (350) shows.
    QCOMPARE(contentBandClamp(bounds, Matrix4d::translation(0, -900), kViewport).ty(), -650.0);
    // Starting from an overflow of 50, a drag that makes it 250 is pulled back to 50, not further.
    const Matrix4d start = Matrix4d::translation(0, -700);
    QCOMPARE(contentBandClamp(bounds, Matrix4d::translation(0, -900), kViewport, start).ty(), -700.0);
    // No worse than the start: it stands.
    QCOMPARE(contentBandClamp(bounds, Matrix4d::translation(0, -690), kViewport, start).ty(), -690.0);
    // Empty or non-finite content switches the band off.
    const Matrix4d far = Matrix4d::translation(0, -5000);
    QCOMPARE(contentBandClamp(QRectF(), far, kViewport), far);
    QCOMPARE(contentBandClamp(QRectF(0, 0, NAN, 10), far, kViewport), far);
    QCOMPARE(contentBandClamp(bounds, far, {1000, 0}), far);
  }

  void panClampRecentresAWideCanvasOnly() {
    const QRectF bounds(100, 0, 400, 1000);
    const QRectF clamp(0, 0, 600, 1200);
    // Narrower than the viewport: the horizontal offset stays; vertically the band holds.
    const Matrix4d out = clampPanToContent(bounds, Matrix4d::translation(37, -900), clamp, kViewport);
    QCOMPARE(out.tx(), 37.0);
    QCOMPARE(out.ty(), -500.0);
    const Matrix4d inside = Matrix4d::translation(37, -100);
    QCOMPARE(clampPanToContent(bounds, inside, clamp, kViewport), inside);
  }

  void placeAndCentre() {
    const QRectF canvas(0, 0, 2000, 1400);
    // Centred on X, then the canvas's edges pulled to the viewport's.
    QCOMPARE(placeWithinViewport(canvas, Matrix4d::identity(), kViewport, QRectF(0, 0, 100, 100)),
             Matrix4d::translation(0, 0));
    QCOMPARE(placeWithinViewport(canvas, Matrix4d::identity(), kViewport, QRectF(1000, 700, 100, 100)),
             Matrix4d::translation(-550, -400));
    QCOMPARE(placeWithinViewport(canvas, Matrix4d::translation(-1500, 0), kViewport),
             Matrix4d::translation(-1000, 0));
    QCOMPARE(centerContentHorizontally(QRectF(100, 0, 200, 50), Matrix4d::scaled(2, 0, -30), kViewport),
             Matrix4d::scaled(2, 100, -30));
  }
};

QTEST_GUILESS_MAIN(ViewportTransformsTest)
#include "test_viewport_transforms.moc"
