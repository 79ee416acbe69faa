/*
 * Drives a CanvasViewportController without a window and checks the transform it ends up with.
 * Each test hands it a viewport, a canvas and often a card or content rect, then writes to its
 * notifier or calls one of its moves, and the result is compared with a matrix worked out by hand.
 * The tiled profile corrects to scale 1 with no sideways offset, while the presentation profile
 * keeps a scale and centres the content. Animations run on a manual driver, so time passes only
 * when a test advances or finishes it.
 */
#include <QtTest>

#include "flow/canvas/canvas_viewport_controller.h"
#include "flow/canvas/viewport_transforms.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using flow::FlowViewportProfile;

namespace {

// At scale 1 these two sizes allow a vertical offset from 700 − 1500 = −800, the canvas's end, up
// to 0, its top. Most of the tiled expectations below rest on that range.
const QSizeF kViewport(1000, 700);
const QRectF kTallCanvas(0, 0, 1000, 1500);

// A controller on a manual animation driver, counting what its listeners hear.
struct Fixture {
  explicit Fixture(FlowViewportProfile profile) {
    // The driver's address is taken before the controller gets ownership, because the unique_ptr
    // is empty after the move. The raw pointer is good only as long as the controller lives.
    auto owned = std::make_unique<ManualAnimationDriver>(viewport_metrics::kAnimationMs);
    driver = owned.get();
    controller = std::make_unique<CanvasViewportController>(profile, std::move(owned));
    // The listener captures this, so a fixture has to stay where it was constructed. The count is
    // how tests tell a silent or refused change from one that was announced.
    controller->notifier().addListener([this] { ++heard; });
  }
  ManualAnimationDriver* driver = nullptr;
  std::unique_ptr<CanvasViewportController> controller;
  int heard = 0;
};

}  // namespace

class CanvasViewportControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void textForms() {
    QCOMPARE(flow::textForm(FlowViewportProfile::tiled), QStringLiteral("FlowViewportProfile.tiled"));
    QCOMPARE(flow::textForm(FlowViewportProfile::presentationFree),
             QStringLiteral("FlowViewportProfile.presentationFree"));
    QCOMPARE(flow::textForm(flow::FlowFocusViewportMode::centerPreserveScale),
             QStringLiteral("FlowFocusViewportMode.centerPreserveScale"));
    QCOMPARE(flow::textForm(flow::FlowFocusViewportMode::fitCenter),
             QStringLiteral("FlowFocusViewportMode.fitCenter"));
    QCOMPARE(flow::textForm(flow::FlowFocusViewportMode::preserveScale),
             QStringLiteral("FlowFocusViewportMode.preserveScale"));
  }

  void outsideWritesAreCorrected() {
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    // Before any geometry the listener does nothing.
    c.notifier().setValue(Matrix4d::scaled(2, 30, 400));
    QCOMPARE(c.transform(), Matrix4d::scaled(2, 30, 400));
    // From here on the controller knows the viewport and the canvas, so it can correct what others
    // write. The next write asks for scale 2 at (30, −900): the scale goes back to 1, the sideways
    // offset to 0, and −900 is limited to −800.
    c.updateGeometry(kViewport, kTallCanvas);
    c.notifier().setValue(Matrix4d::scaled(2, 30, -900));
    QCOMPARE(c.transform(), Matrix4d::translation(0, -800));
    QCOMPARE(*c.lastApplied(), c.transform());
    // A value the clamp keeps is remembered as it is.
    c.notifier().setValue(Matrix4d::translation(0, -300));
    QCOMPARE(*c.lastApplied(), Matrix4d::translation(0, -300));
    // With a pinned offset, the correction keeps it.
    c.interaction().pinnedVerticalOffset = -120;
    // An offset of 50 lies past the top and would otherwise be limited to 0; the pinned −120 wins
    // over both.
    c.notifier().setValue(Matrix4d::translation(0, 50));
    QCOMPARE(c.transform(), Matrix4d::translation(0, -120));
    c.interaction().pinnedVerticalOffset.reset();
    // Two pointers down: the gesture owns the transform.
    c.interaction().activePointers = {{1, {0, 0}}, {2, {10, 10}}};
    // 300 is outside the range of −800 to 0 and still stays, since correcting it in mid-gesture
    // would work against the fingers.
    c.notifier().setValue(Matrix4d::translation(0, 300));
    QCOMPARE(c.transform(), Matrix4d::translation(0, 300));
  }

  void presentationCorrectionsRecentreTheContent() {
    Fixture f(FlowViewportProfile::presentationFree);
    auto& c = *f.controller;
    const QRectF canvas(0, 0, 1400, 1000);
    const QRectF bounds(400, 100, 480, 800);
    c.updateGeometry(kViewport, canvas, canvas, bounds);
    // A pan that leaves the content off-centre horizontally comes back centred on it.
    c.notifier().setValue(Matrix4d::translation(-100, -100));
    // The content spans x 400 to 880, so its centre is 640 and belongs at the viewport's centre
    // 500, which gives −140. The vertical offset of −100 is left alone.
    QCOMPARE(c.transform().tx(), 500 - 640.0);
    QCOMPARE(c.transform().ty(), -100.0);
    // A zoom reveals the clamp rect instead of keeping the band.
    c.notifier().setValue(Matrix4d::scaled(0.5, 0, 0));
    QCOMPARE(c.transform().scale(), 0.5);
    // The centre is scaled before it is placed: 0.5 × 640 = 320, so the offset is 180. The scale
    // that was written is kept, unlike in the tiled profile.
    QCOMPARE(c.transform().tx(), 500 - 0.5 * 640);
  }

  void fitting_data() {
    QTest::addColumn<bool>("topAligned");
    QTest::addColumn<double>("ty");
    // Top aligned shows the top of the canvas and not that of the content: the content starts at
    // 700, yet the offset stays 0.
    QTest::newRow("top aligned") << true << 0.0;
    QTest::newRow("centred, clamped") << false << -200.0;
  }
  void fitting() {
    QFETCH(bool, topAligned);
    QFETCH(double, ty);
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    // Content centred at y 750 in a 1500 canvas: centring asks for −400, the clamp allows it; the
    // clamp canvas of 900 limits it to −200.
    QVERIFY(c.fitToContent(kViewport, kTallCanvas, QRectF(80, 700, 720, 100), topAligned,
                           QRectF(0, 0, 1000, 900)));
    QCOMPARE(c.transform(), Matrix4d::translation(0, ty));
  }

  void fitRefusals() {
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    QVERIFY(!c.fitToContent({0, 700}, kTallCanvas, QRectF(0, 0, 10, 10)));
    // The viewport without a width is refused for want of room, the later calls because a pinned
    // offset owns the vertical position. The pin stays set, so fitting, centring and revealing are
    // all held back and no listener hears anything.
    c.interaction().pinnedVerticalOffset = -5;
    QVERIFY(!c.fitToContent(kViewport, kTallCanvas, QRectF(0, 0, 10, 10)));
    c.centerOnRect(kViewport, kTallCanvas, QRectF(0, 1000, 10, 10));
    c.revealRect(kViewport, kTallCanvas, QRectF(0, 1000, 10, 10));
    QCOMPARE(f.heard, 0);
  }

  void presentationFitFillsTheViewport() {
    Fixture f(FlowViewportProfile::presentationFree);
    auto& c = *f.controller;
    const QRectF canvas(0, 0, 2000, 1400);
    QVERIFY(c.fitToContent(kViewport, canvas, QRectF(760, 500, 480, 400)));
    // Fill scale max(0.5, 0.5) within [fit limit 0.5, 2]: the whole canvas, content centred.
    QCOMPARE(c.transform(), Matrix4d::scaled(0.5, 0, 0));
  }

  void centringTiled_data() {
    QTest::addColumn<QRectF>("card");
    QTest::addColumn<double>("startTy");
    QTest::addColumn<double>("ty");
    // The card's centre is at 650 and the viewport's at 350, hence −300, well inside the allowed
    // range.
    QTest::newRow("fits: centred") << QRectF(80, 600, 720, 100) << 0.0 << -300.0;
    QTest::newRow("taller, both edges below: bottom to the bottom limit")
        << QRectF(80, 200, 720, 900) << 0.0 << -400.0;
    // With the offset −300 the card runs from −100 to 800 on screen, so its top is brought to 0 by
    // −200. From offset 0 it runs from 200 to 1100, and its bottom is brought to 700 by −400.
    QTest::newRow("taller, top above: top to the top limit") << QRectF(80, 200, 720, 900) << -300.0 << -200.0;
  }
  void centringTiled() {
    QFETCH(QRectF, card);
    QFETCH(double, startTy);
    QFETCH(double, ty);
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    // The start offset has to be applied first, because for a card taller than the viewport the
    // result depends on which of its edges are out of view.
    c.applyTransform(Matrix4d::translation(0, startTy), kViewport, kTallCanvas);
    c.centerOnRect(kViewport, kTallCanvas, card);
    QCOMPARE(c.transform(), Matrix4d::translation(0, ty));
  }

  void revealing() {
    Fixture tiled(FlowViewportProfile::tiled);
    const QMarginsF insets = viewport_metrics::kRevealInsets;
    tiled.controller->revealRect(kViewport, kTallCanvas, QRectF(80, 900, 720, 100), insets);
    // The card's bottom edge at 1000 moves up to 604, which is 96 above the viewport's lower edge,
    // and no further.
    QCOMPARE(tiled.controller->transform(), Matrix4d::translation(0, -396));
    // Already in view: nothing moves.
    const int heard = tiled.heard;
    tiled.controller->revealRect(kViewport, kTallCanvas, QRectF(80, 500, 720, 100), insets);
    QCOMPARE(tiled.heard, heard);

    // Presentation: centred horizontally, moved vertically only as far as needed.
    Fixture presentation(FlowViewportProfile::presentationFree);
    auto& c = *presentation.controller;
    c.applyTransform(Matrix4d::identity(), kViewport, QRectF(0, 0, 2000, 2000));
    c.revealRect(kViewport, QRectF(0, 0, 2000, 2000), QRectF(1200, 900, 480, 100), insets);
    // The insets leave 952 px starting at 24, whose middle is 500. The card's centre is at 1440,
    // so the sideways offset is −940; the vertical −396 comes about as in the tiled case.
    QCOMPARE(c.transform(), Matrix4d::translation(24 + 952 / 2.0 - 1440, -396));
  }

  void scrolling() {
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    c.applyTransform(Matrix4d::translation(0, -795), kViewport, kTallCanvas);
    // Only 5 px are left before the end at −800, so a scroll of 100 is cut short. It still counts
    // as handled because the canvas moved.
    QVERIFY(c.handlePointerScroll({0, 100}, kViewport, kTallCanvas, {}, PointerDeviceKind::mouse, 1, 1));
    QCOMPARE(c.transform(), Matrix4d::translation(0, -800));
    // At the end: no move, so a preview host passes the scroll on.
    QVERIFY(!c.handlePointerScroll({0, 100}, kViewport, kTallCanvas, {}, PointerDeviceKind::mouse, 1, 1));
    // The tiled canvas has no sideways movement, so a purely horizontal scroll reports false, as
    // do a zero delta and a viewport without height.
    QVERIFY(!c.handlePointerScroll({40, 0}, kViewport, kTallCanvas, {}, PointerDeviceKind::trackpad, 1, 1));
    QVERIFY(!c.handlePointerScroll({0, 0}, kViewport, kTallCanvas, {}, PointerDeviceKind::mouse, 1, 1));
    QVERIFY(!c.scrollVertically(-50, {1000, 0}, kTallCanvas));
    QVERIFY(c.scrollVertically(-50, kViewport, kTallCanvas));
    QCOMPARE(c.transform().ty(), -750.0);

    Fixture p(FlowViewportProfile::presentationFree);
    auto& pc = *p.controller;
    const QRectF canvas(0, 0, 1000, 2000);
    const QRectF bounds(260, 40, 480, 1900);
    pc.updateGeometry(kViewport, canvas, canvas, bounds);
    QVERIFY(pc.handlePointerScroll({5, 100}, kViewport, canvas, {}, PointerDeviceKind::trackpad, 0.35, 2,
                                   bounds));
    // The sideways 5 leaves no trace: the content's centre is at x 500, already the viewport's
    // centre, so only the vertical 100 is applied.
    QCOMPARE(pc.transform(), Matrix4d::translation(0, -100));
    // A mouse wheel there zooms, elsewhere.
    QVERIFY(
        !pc.handlePointerScroll({0, 100}, kViewport, canvas, {}, PointerDeviceKind::mouse, 0.35, 2, bounds));
  }

  void animationAndItsCallbacks() {
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    // Each callback adds a different amount (1, 1, 10, 100, 1000), so the total tells which of
    // them have run. The 10 must never appear in it.
    int ran = 0;
    c.afterAnimation([&] { ++ran; });
    QCOMPARE(ran, 1);  // nothing animates: at once

    c.centerOnRect(kViewport, kTallCanvas, QRectF(80, 1000, 720, 100), {}, true);
    QVERIFY(c.isAnimating());
    c.afterAnimation([&] { ++ran; });
    f.driver->advance(140);
    // Part of the way the offset lies strictly between the start 0 and the target 350 − 1050 =
    // −700, and the waiting callback has not run yet.
    QVERIFY(c.transform().ty() < 0 && c.transform().ty() > -700);
    QCOMPARE(c.transform().scale(), 1.0);
    QCOMPARE(ran, 1);
    f.driver->finish();
    QCOMPARE(c.transform(), Matrix4d::translation(0, -700));
    QCOMPARE(ran, 2);

    // Interrupted without running what waits: it never runs.
    c.centerOnRect(kViewport, kTallCanvas, QRectF(80, 100, 720, 100), {}, true);
    c.afterAnimation([&] { ran += 10; });
    c.stopAnimation(false);
    QVERIFY(!c.isAnimating());
    f.driver->finish();
    QCOMPARE(ran, 2);

    // Replaced by a new animation: what waited runs at once.
    c.centerOnRect(kViewport, kTallCanvas, QRectF(80, 100, 720, 100), {}, true);
    c.afterAnimation([&] { ran += 100; });
    c.centerOnRect(kViewport, kTallCanvas, QRectF(80, 1200, 720, 100), {}, true);
    // The 100 is added when the second move replaces the first, before that second move has ended.
    QCOMPARE(ran, 102);
    // Stopped with runPending: runs, and an applied transform stops it too.
    c.afterAnimation([&] { ran += 1000; });
    c.applyTransform(Matrix4d::translation(0, -10), kViewport, kTallCanvas);
    QCOMPARE(ran, 1102);
    QVERIFY(!c.isAnimating());
    QCOMPARE(c.transform(), Matrix4d::translation(0, -10));
    // An animated move to where it already is applies at once.
    c.centerOnRect(kViewport, kTallCanvas, QRectF(80, 310, 720, 100), {}, true);
    QVERIFY(!c.isAnimating());
  }

  void presentationAnimatesEveryEntry() {
    Fixture f(FlowViewportProfile::presentationFree);
    auto& c = *f.controller;
    const QRectF canvas(0, 0, 3000, 3000);
    c.applyTransform(Matrix4d::scaled(1.5, 0, 0), kViewport, canvas);
    c.centerOnRect(kViewport, canvas, QRectF(1000, 1000, 200, 100), {}, true);
    f.driver->advance(140);
    QCOMPARE(c.transform().scale(), 1.5);
    QVERIFY(c.transform().tx() < 0);
    f.driver->finish();
    // The card's centre (1100, 1050) is at (1650, 1575) at scale 1.5. Bringing it to (500, 350)
    // changes both offsets while the scale stays the same throughout.
    QCOMPARE(c.transform(), Matrix4d::scaled(1.5, 500 - 1650, 350 - 1575));
  }

  void silentAndReclamp() {
    Fixture f(FlowViewportProfile::tiled);
    auto& c = *f.controller;
    c.updateGeometry(kViewport, kTallCanvas);
    // A silent write skips both the listeners and the clamp, so −2000 stands and is remembered as
    // the last applied value until a reclamp brings it to −800.
    c.setTransformSilently(Matrix4d::translation(0, -2000));
    QCOMPARE(f.heard, 0);
    QCOMPARE(*c.lastApplied(), Matrix4d::translation(0, -2000));
    c.reclampTransform(kViewport, kTallCanvas);
    QCOMPARE(c.transform(), Matrix4d::translation(0, -800));
    QCOMPARE(f.heard, 1);
    c.reclampTransform(kViewport, kTallCanvas);
    QCOMPARE(f.heard, 1);  // unchanged: nothing applied
    // The canvas is now 500 high, less than the viewport, so there is no range to pan in and it
    // returns to the top.
    c.clampAfterPan(kViewport, QRectF(), QRectF(0, 0, 1000, 500));
    QCOMPARE(c.transform(), Matrix4d::translation(0, 0));
  }

  void presentationPanClampKeepsTheStartOverflow() {
    Fixture f(FlowViewportProfile::presentationFree);
    auto& c = *f.controller;
    const QRectF canvas(0, 0, 1000, 3000);
    const QRectF bounds(260, 0, 480, 1000);
    c.updateGeometry(kViewport, canvas, canvas, bounds);
    c.setTransformSilently(Matrix4d::translation(0, -700));  // 50 px of band overflow
    c.interaction().interactionStartTransform = Matrix4d::translation(0, -700);
    c.setTransformSilently(Matrix4d::translation(0, -900));  // the drag made it 250
    c.clampAfterPan(kViewport, bounds, canvas);
    // The canvas alone would allow −900, since it is 3000 high. The content's bottom edge was 50
    // px past the band when the drag began, so the clamp gives back 200 of the drag and leaves
    // those 50 rather than pulling the content fully in.
    QCOMPARE(c.transform(), Matrix4d::translation(0, -700));
  }
};

QTEST_GUILESS_MAIN(CanvasViewportControllerTest)
#include "test_canvas_viewport_controller.moc"
