// A presentation canvas zooms and keeps its picture calm: wheel zoom about the centre at the pointer's
// height, trackpad pans, the zoom actions and their limits, the fit back to scale 1, zooming out below
// the fit with a relaid canvas, the pinch, the framing while segments come and go and the lecture width
// changes, and the zoom controls bound to the actions.
#include <QAbstractButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "flow/canvas/canvas_zoom_controls.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace flow_fixtures;
using flow::FlowViewportProfile;

namespace {

// Host::covers() always judges against this size, so it only means something after a layout at the
// default viewport and not after one such as 760x700.
const QSizeF kViewport(1000, 700);

// "A B C ..." chained A>B>C...
SolutionFlowCanvasInputs chain(int count) {
  QStringList names;
  QStringList edges;
  for (int i = 0; i < count; ++i) {
    names << QString(QChar(u'A' + i));
    // The first segment has no predecessor, so n segments get n - 1 edges.
    if (i) edges << QString(QChar(u'A' + i - 1)) + u'>' + QChar(u'A' + i);
  }
  SolutionFlowCanvasInputs inputs;
  inputs.setFlow(flowFrom(names.join(u' '), edges.join(u' ')));
  // The zoom tests need this profile: under the tiled one the canvas tracks no pointers, sends no
  // zoom actions and refuses zoomPresentationTo.
  inputs.viewportProfile = FlowViewportProfile::presentationFree;
  return inputs;
}

// Drives one canvas without a visible window. Time is under the test's control: layoutFor runs a
// pass, and finish() pumps the frame phase and ends the animations, so a test can look at the
// state in between by calling the canvas directly. The callbacks capture this, so a Host must stay
// where it was built and not be copied.
struct Host {
  theme::ThemeScope scope{theme::themeFor({}, theme::Brightness::light)};
  SolutionFlowCanvas* canvas = nullptr;
  ManualAnimationDriver* animation = nullptr;
  // Every set of actions the canvas hands out, oldest first. zoom() reads the last one, so it may
  // be called only after the canvas has sent at least one, which takes a first layout with a
  // presentation profile.
  std::vector<FlowZoomActions> actions;
  int viewportReports = 0;

  explicit Host(SolutionFlowCanvasInputs inputs) {
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
    // Host keeps it to end animations by hand.
    auto driver = std::make_unique<ManualAnimationDriver>(280);
    animation = driver.get();
    canvas = new SolutionFlowCanvas(wired(std::move(inputs)), nullptr, std::move(driver), &scope);
  }
  // Replaces whatever onZoomControls and onViewportChanged the inputs carried. A test that wants
  // its own callback there must call canvas->setInputs directly instead of set().
  SolutionFlowCanvasInputs wired(SolutionFlowCanvasInputs inputs) {
    inputs.onZoomControls = [this](const FlowZoomActions& given) { actions.push_back(given); };
    inputs.onViewportChanged = [this](const Matrix4d&) { ++viewportReports; };
    return inputs;
  }
  void set(SolutionFlowCanvasInputs inputs) { canvas->setInputs(wired(std::move(inputs))); }
  void layout(QSizeF viewport = kViewport) {
    canvas->layoutFor(viewport);
    finish();
  }
  // A pump can start an animation, and the end of an animation can ask for another pass, so the
  // two alternate. The number of rounds is fixed; nothing here checks that the canvas has come to
  // rest.
  void finish() {
    for (int round = 0; round < 6; ++round) {
      frame::FramePhase::instance().pump();
      animation->finish();
    }
  }
  const Matrix4d& transform() const { return canvas->viewport().transform(); }
  double scale() const { return transform().scale(); }
  // In canvas coordinates, before the viewport transform, so an equal result means the layout kept
  // the card even when the view moved. The segment must exist, as the lookup is dereferenced
  // unchecked.
  QRectF cardOf(QChar name) const { return canvas->layout().placements().find(idOf(name))->rect(); }
  const FlowZoomActions& zoom() const { return actions.back(); }
  bool covers() const { return contentCoversViewport(canvas->layout().canvasRect, transform(), kViewport); }
  // In viewport coordinates, so a centred picture gives half the viewport width, 500 for the
  // default size.
  double contentCentreX() const { return transform().mapRect(canvas->layout().contentBounds).center().x(); }
};

// A scroll event at a point of the canvas: a mouse wheel in notches, or a trackpad by pixels.
bool scrollAt(SolutionFlowCanvas* canvas, QPointF at, QPoint angle, bool trackpad = false) {
  const QPoint pixels = trackpad ? angle : QPoint();
  QWheelEvent event(at, at, pixels, angle, Qt::NoButton, Qt::NoModifier,
                    trackpad ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
  return canvas->handleScrollEvent(event, at);
}

}  // namespace

class PresentationZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void aWheelNotchZoomsAboutTheCentreAtThePointersHeight() {
    Host host(chain(12));
    host.layout();
    const Matrix4d before = host.transform();
    const QPointF pointer(120, 300);
    // The canvas height that lies under the pointer now. After the zoom it must still map to 300;
    // the x used on either side does not matter, since only y is compared.
    const double canvasY = before.unmap(QPointF(kViewport.width() / 2, pointer.y())).y();
    QVERIFY(scrollAt(host.canvas, pointer, {0, 120}));
    host.finish();
    QCOMPARE(host.scale(), before.scale() * 1.2);
    QVERIFY(std::abs(host.transform().map(QPointF(0, canvasY)).y() - pointer.y()) < 0.5);
    // The pointer stands at x 120, but the zoom must keep the middle fixed. Zooming by 1.2 about
    // the pointer itself would carry a centre at 500 to 120 + 380 * 1.2 = 576 and fail here.
    QVERIFY(std::abs(host.contentCentreX() - kViewport.width() / 2) < 0.5);
    QVERIFY(host.canvas->viewState().viewportTouched);
  }

  void aTrackpadPansAndNeverZooms() {
    Host host(chain(12));
    host.layout();
    const Matrix4d before = host.transform();
    QVERIFY(scrollAt(host.canvas, {500, 300}, {0, -60}, true));
    host.finish();
    QCOMPARE(host.scale(), before.scale());
    // The pan moves the picture by the pixel delta one to one. The full 60 also shows that no
    // limit cut the movement short, which takes a chain long enough to scroll.
    QCOMPARE(host.transform().ty(), before.ty() - 60);
  }

  void theZoomStaysWithinItsLimitsAndSmallChangesDoNothing() {
    Host host(chain(12));
    // Before the first pass the actions do nothing.
    const FlowZoomActions early = host.canvas->zoomActions();
    // These actions are taken from the canvas itself, because none have been delivered yet and
    // zoom() would read an empty list.
    early.zoomIn();
    early.fitContent();
    QCOMPARE(host.transform(), Matrix4d::identity());
    host.layout();
    QVERIFY(!host.actions.empty());
    // From scale 1 eight steps would reach 1.2^8, about 4.3, so the limit of 2 has to cut them
    // off. No finish stands between them, so later steps arrive while earlier ones may still be
    // animating.
    for (int i = 0; i < 8; ++i) host.zoom().zoomIn();
    host.finish();
    QCOMPARE(host.scale(), 2.0);
    const Matrix4d top = host.transform();
    host.zoom().zoomIn();
    QCOMPARE(host.transform(), top);
    // The wanted scale lies inside the limits and differs from the current 2.0 by only 0.00005, so
    // the refusal comes from the size of the change and not from a limit.
    QVERIFY(!host.canvas->zoomPresentationTo(2.0 - 5e-5, {500, 350}));
    // Forty steps divide the scale by more than a thousand, enough to run into the lower limit.
    // Each one is finished, since a step below the fit lays the canvas out again and can change
    // that limit.
    for (int i = 0; i < 40; ++i) {
      host.zoom().zoomOut();
      host.finish();
    }
    // Computed from the canvas rect as it is after all the relayouts, not from the one of the
    // first pass.
    const double floor = fitScaleLimit(host.canvas->layout().canvasRect, kViewport);
    QVERIFY(host.scale() >= host.canvas->minimumScale() - 1e-9);
    QVERIFY(host.scale() <= floor + 1e-6 || host.scale() <= host.canvas->minimumScale() + 1e-6);
  }

  void resetZoomGoesBackToExactlyOne() {
    Host host(chain(12));
    host.layout();
    host.zoom().zoomIn();
    host.zoom().zoomIn();
    host.finish();
    // The second step builds on the goal of the first although nothing was finished in between:
    // 1.2 * 1.2 = 1.44. Starting from a half-animated scale would give less.
    QVERIFY(std::abs(host.scale() - 1.44) < 1e-9);
    host.zoom().resetZoom();
    host.finish();
    QCOMPARE(host.scale(), 1.0);
  }

  void nothingZoomsWhileTheLectureSettlesOrWithoutArea() {
    // The inputs stay in a variable so that a single flag can be changed and the whole set given
    // again; the flow itself remains the same.
    SolutionFlowCanvasInputs inputs = chain(6);
    Host host(inputs);
    host.layout();
    inputs.lectureSettling = true;
    host.set(inputs);
    host.finish();
    const Matrix4d before = host.transform();
    host.zoom().zoomIn();
    // The canvas may refuse the event or swallow it, and both are fine as long as the picture
    // stands still. The scroll runs first in this expression, so the transform is read after it.
    QVERIFY(!scrollAt(host.canvas, {500, 300}, {0, 120}) || host.transform() == before);
    QCOMPARE(host.transform(), before);

    // With no segments there is nothing to frame: a zoom is refused and a reset leaves the
    // identity transform instead of computing a fit from empty bounds.
    Host empty(chain(0));
    empty.layout();
    QVERIFY(!empty.canvas->zoomPresentationTo(1.5, {10, 10}));
    empty.canvas->resetPresentationView();
    QCOMPARE(empty.transform(), Matrix4d::identity());

    // Here there are cards but the viewport has no area, so the refusal has a different cause from
    // the case above.
    Host flat(chain(3));
    flat.layout({0, 0});
    QVERIFY(!flat.canvas->zoomPresentationTo(1.5, {0, 0}));
  }

  void fitContentShowsScaleOneCentredAndPinsTheVerticalOffset() {
    Host host(chain(12));
    host.layout();
    host.zoom().zoomIn();
    host.zoom().zoomIn();
    host.finish();
    // Moves the view away from where the zooms left it, so that keeping the offset through the fit
    // is a real demand and not the default position.
    QVERIFY(scrollAt(host.canvas, {500, 300}, {0, -200}, true));
    const double y0 = host.transform().ty();
    host.zoom().fitContent();
    host.finish();
    QCOMPARE(host.scale(), 1.0);
    QVERIFY(std::abs(host.contentCentreX() - kViewport.width() / 2) < 0.5);
    // A copy, so it still holds the old value for the checks after the relayout and after the zoom
    // has cleared the pin.
    const std::optional<double> pinned = host.canvas->viewport().interaction().pinnedVerticalOffset;
    QVERIFY(pinned);
    QCOMPARE(host.transform().ty(), *pinned);
    // The content band allows the old offset here: it stays.
    QVERIFY(std::abs(*pinned - y0) < 0.5);
    // The pin holds through a relayout, until a zoom clears it.
    host.layout();
    QCOMPARE(host.transform().ty(), *pinned);
    host.zoom().zoomIn();
    // Checked without a finish: the pin goes as soon as the zoom is asked for, not when its
    // animation ends.
    QVERIFY(!host.canvas->viewport().interaction().pinnedVerticalOffset);
  }

  void zoomingInNeverMovesACardAndZoomingOutBelowTheFitRelaysTheCanvas() {
    Host host(chain(4));
    host.layout();
    const QRectF card = host.cardOf('B');
    const QRectF canvasRect = host.canvas->layout().canvasRect;
    // The fourth step would reach 1.2^4, about 2.07, and is cut at 2, so the loop also covers a
    // step that meets the upper limit.
    for (int i = 0; i < 4; ++i) {
      host.zoom().zoomIn();
      host.finish();
      QCOMPARE(host.cardOf('B'), card);
      // The canvas may grow while zooming in, but it must keep containing the old rect; together
      // with the unmoved card this keeps the coordinates stable.
      QVERIFY(host.canvas->layout().canvasRect.contains(canvasRect));
      QVERIFY(host.covers());
    }
    host.zoom().resetZoom();
    host.finish();
    // Below the fit a zoom out lays the canvas out again with gaps, and the next pass shows it.
    host.zoom().zoomOut();
    // Both are set by the action itself, before any pass. The frozen transform is the view the
    // relaid canvas has to appear with.
    QVERIFY(host.canvas->viewState().zoomLayout && host.canvas->viewState().frozenTransform);
    // Copied because the state drops its own value once the zoom is finished.
    const Matrix4d frozen = *host.canvas->viewState().frozenTransform;
    // One pump only: finish() would run on to the end and clear the zoom state that the next
    // checks look at.
    frame::FramePhase::instance().pump();
    QCOMPARE(host.transform(), frozen);
    // One step down from scale 1 gives 1 / 1.2, about 0.833. This is below the fit, so the canvas
    // needs gaps around the cards to keep covering the viewport.
    QVERIFY(std::abs(host.scale() - 1 / 1.2) < 1e-9);
    QVERIFY(host.covers());
    QVERIFY(host.canvas->viewState().zoomGaps && !host.canvas->viewState().zoomGaps->isZero());
    QCOMPARE(host.canvas->viewState().targetScale, std::optional(host.scale()));
    host.finish();
    QVERIFY(!host.canvas->viewState().zoomLayout && !host.canvas->viewState().frozenTransform);
    QVERIFY(host.covers());
    // This step starts from a canvas that already carries gaps, and coverage must hold there too.
    host.zoom().zoomOut();
    host.finish();
    QVERIFY(host.covers());
  }

  void aPinchFollowsItsFirstTwoFingers() {
    Host host(chain(12));
    host.layout();
    SolutionFlowCanvas& canvas = *host.canvas;
    // A reference, so each check below sees the state as the last pointer call left it.
    const auto& state = canvas.viewState();
    const double s0 = host.scale();
    canvas.pointerDown(1, {400, 300});
    QVERIFY(!state.pinchStartDistance);
    canvas.pointerDown(2, {600, 300});
    QCOMPARE(state.pinchStartDistance, std::optional(200.0));
    canvas.pointerMove(2, {650, 300});
    host.finish();
    // The scale follows the ratio of the finger distances: they start 200 apart, the second moves
    // 50 outwards, so the scale grows by 250 / 200 = 1.25.
    QVERIFY(std::abs(host.scale() - s0 * 250 / 200) < 1e-9);
    // While two are down the wheel and the viewport's corrections stand still.
    const Matrix4d pinched = host.transform();
    // The event is reported as taken, yet it has no effect while the pinch goes on.
    QVERIFY(scrollAt(host.canvas, {500, 300}, {0, 120}));
    QCOMPARE(host.transform(), pinched);
    // Pushes the picture 5000 down, far outside a viewport 700 high, where a correction would be
    // plain to see. The old transform is put back afterwards because the next checks expect it as
    // the new pinch start.
    canvas.viewport().notifier().setValue(pinched.shifted(0, 5000));
    QCOMPARE(host.transform(), pinched.shifted(0, 5000));
    canvas.viewport().notifier().setValue(pinched);
    // A third finger restarts the reference on the first two; lifting one of three restarts it again.
    canvas.pointerDown(3, {500, 500});
    // Fingers 1 and 2 now stand at x 400 and 650, so the distance is 250 and the third finger does
    // not enter into it. With the current transform as the new start, the ratio begins at 1 and
    // the picture does not jump.
    QCOMPARE(state.pinchStartDistance, std::optional(250.0));
    QCOMPARE(state.pinchStartTransform, std::optional(pinched));
    canvas.pointerUp(1);
    // Fingers 2 and 3 remain, at (650, 300) and (500, 500): 150 across and 200 down, again 250.
    QVERIFY(std::abs(*state.pinchStartDistance - std::hypot(150.0, 200.0)) < 1e-9);
    // A pointer up that was never down changes nothing.
    canvas.pointerUp(42);
    QVERIFY(state.pinchStartDistance);
    canvas.pointerUp(2);
    QVERIFY(!state.pinchStartDistance && !state.pinchStartTransform);
    // The last finger stays tracked though it is no longer part of a pinch, so a new second finger
    // can begin another.
    QCOMPARE(canvas.viewport().interaction().activePointers.size(), size_t(1));
    canvas.pointersCancelled();
    QVERIFY(canvas.viewport().interaction().activePointers.empty());
  }

  void aTiledCanvasTracksNoPointers() {
    SolutionFlowCanvasInputs inputs = chain(4);
    inputs.viewportProfile = FlowViewportProfile::tiled;
    Host host(inputs);
    host.layout();
    host.canvas->pointerDown(1, {10, 10});
    host.canvas->pointerDown(2, {50, 10});
    QVERIFY(host.canvas->viewport().interaction().activePointers.empty());
    // For the same reason zoom() must not be called on this host: its list of actions is empty.
    QVERIFY(host.actions.empty());
    QVERIFY(!host.canvas->zoomPresentationTo(1.5, {10, 10}));
  }

  void touchesOnTheSurfacePinchAndTap() {
    SolutionFlowCanvasInputs inputs = chain(12);
    inputs.readOnly = false;
    int selected = 0;
    inputs.onSelectSegment = [&](const Uuid&) { ++selected; };
    Host host(inputs);
    // Touch events go through real widgets, so this test shows a window instead of calling
    // layoutFor. The canvas is given its size by hand as well.
    host.scope.resize(kViewport.toSize());
    host.canvas->resize(kViewport.toSize());
    host.scope.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.scope));
    host.finish();
    const double s0 = host.scale();
    QPointingDevice* screen = QTest::createTouchDevice();
    QWidget* surface = host.canvas->surface();
    // Over a card, where a lifted finger would tap it.
    std::optional<QPoint> onCard;
    // The whole card must be visible, so that both its centre and the pinch around it start from a
    // known place.
    for (int i = 0; i < 12 && !onCard; ++i) {
      const QRectF card = *host.canvas->rectOfKey(u"segment-card-"_qs + idOf(QChar(u'A' + i)).text());
      if (QRectF(surface->rect()).contains(card)) onCard = card.center().toPoint();
    }
    QVERIFY(onCard);
    const QPoint left = *onCard - QPoint(100, 0);
    const QPoint right = *onCard + QPoint(100, 0);
    // Each statement is one touch event, sent when the temporary sequence is destroyed at its end.
    // The fingers start 200 apart; moving the right one by 100 makes 300, hence the factor 1.5
    // below.
    QTest::touchEvent(surface, screen).press(0, left).press(1, right);
    QTest::touchEvent(surface, screen).stationary(0).move(1, right + QPoint(100, 0));
    host.finish();
    QVERIFY(std::abs(host.scale() - s0 * 1.5) < 1e-6);
    // Lifting the fingers of a pinch taps nothing.
    QTest::touchEvent(surface, screen).release(0, left).stationary(1);
    QTest::touchEvent(surface, screen).release(1, right + QPoint(100, 0));
    QVERIFY(host.canvas->viewport().interaction().activePointers.empty());
    QCOMPARE(selected, 0);
    // One finger taps a card as the mouse does.
    std::optional<QPoint> at;
    // The zoom has moved and enlarged the cards, so the place is looked up afresh. Now only the
    // centre has to be visible, as a card at 1.5 times its size may no longer fit whole.
    for (int i = 0; i < 12 && !at; ++i) {
      const QRectF card = *host.canvas->rectOfKey(u"segment-card-"_qs + idOf(QChar(u'A' + i)).text());
      if (QRectF(surface->rect()).contains(card.center())) at = card.center().toPoint();
    }
    QVERIFY(at);
    QTest::touchEvent(surface, screen).press(0, *at);
    QTest::touchEvent(surface, screen).release(0, *at);
    QCOMPARE(selected, 1);
  }

  void removingTheLastSegmentShowsIdentityAndNewSegmentsFitAgain() {
    Host host(chain(6));
    host.layout();
    host.zoom().zoomIn();
    host.finish();
    // Makes sure there is a changed view to forget; otherwise the identity check below could pass
    // without any reset.
    QVERIFY(host.transform() != Matrix4d::identity());
    host.set(chain(0));
    host.finish();
    QCOMPARE(host.transform(), Matrix4d::identity());
    QVERIFY(!host.canvas->viewState().viewportTouched);
    // With the touched flag cleared, the earlier zoom has no say any more and these segments are
    // framed like a first flow.
    host.set(chain(3));
    host.finish();
    QVERIFY(host.canvas->viewState().initialFitDone);
    QVERIFY(host.covers());
  }

  void removingSegmentsFromTheEndMovesNoCard_data() {
    // The sign gives the direction and the size the number of steps: -2 zooms out twice, to 1 /
    // 1.44 or about 0.69 unless the lower limit comes first.
    QTest::addColumn<int>("zoomSteps");
    QTest::newRow("zoomed in") << 1;
    QTest::newRow("below the fit") << -2;
  }
  void removingSegmentsFromTheEndMovesNoCard() {
    QFETCH(int, zoomSteps);
    Host host(chain(6));
    host.layout();
    for (int i = 0; i < std::abs(zoomSteps); ++i) {
      (zoomSteps > 0 ? host.zoom().zoomIn : host.zoom().zoomOut)();
      host.finish();
    }
    const QRectF a = host.cardOf('A');
    const QRectF d = host.cardOf('D');
    const QRectF canvasRect = host.canvas->layout().canvasRect;
    const Matrix4d before = host.transform();
    // Drops E and F, so D becomes the last card.
    host.set(chain(4));
    host.finish();
    QCOMPARE(host.canvas->layout().placements().size(), size_t(4));
    QCOMPARE(host.cardOf('A'), a);
    QCOMPARE(host.cardOf('D'), d);
    // The room of the removed cards stays part of the canvas. Shrinking the rect would shift the
    // limits of the view and with them the picture.
    QCOMPARE(host.canvas->layout().canvasRect, canvasRect);
    QCOMPARE(host.transform().map(d.topLeft()), before.map(d.topLeft()));
  }

  void aLiveLectureWidthKeepsCardsAndRecentresOnceAtSettle() {
    SolutionFlowCanvasInputs inputs = chain(6);
    Host host(inputs);
    host.layout();
    const QRectF card = host.cardOf('C');
    inputs.lectureLive = true;
    host.set(inputs);
    // The canvas is called directly, so the card is checked right after the pass and before any
    // animation. The centre then follows the narrowing viewport: 450, 410, 380.
    for (const double width : {900.0, 820.0, 760.0}) {
      host.canvas->layoutFor({width, 700});
      QCOMPARE(host.cardOf('C'), card);
      host.finish();
      QVERIFY(std::abs(host.contentCentreX() - width / 2) < 0.5);
    }
    // The first pass at an unchanged width settles: the view is centred on the held cards once.
    host.canvas->viewport().setTransformSilently(host.transform().shifted(-90, 0));
    host.layout({760, 700});
    QCOMPARE(host.cardOf('C'), card);
    QVERIFY(std::abs(host.contentCentreX() - 380) < 0.5);
    // Once: a further pass at the same width moves nothing.
    const Matrix4d settled = host.transform();
    host.layout({760, 700});
    QCOMPARE(host.transform(), settled);
  }

  void aScaleBelowTheFitBecomesTheTargetUnlessItIsTiny_data() {
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at least 0.2: kept") << 2 << true;
    QTest::newRow("under 0.2: the fit") << 26 << false;
  }
  void aScaleBelowTheFitBecomesTheTargetUnlessItIsTiny() {
    QFETCH(int, segments);
    QFETCH(bool, kept);
    Host host(chain(segments));
    // A viewport only 300 high lets the scale go far down, and the number of cards decides how
    // far: two stay at 0.2 or above, twenty-six go below it.
    host.layout({1000, 300});
    for (int i = 0; i < 60; ++i) {
      host.zoom().zoomOut();
      host.finish();
    }
    const double s = host.scale();
    QVERIFY(s < 1);
    // Guards the data rows: a change in card heights could move a row to the other side of 0.2,
    // and then the last check would test the wrong case. The message prints the scale reached.
    QVERIFY2((s < 0.2) == !kept, qPrintable(QString::number(s)));
    // A taller viewport raises the fit above the scale shown.
    host.layout({1000, 1400});
    const double fit = host.canvas->minimumScale();
    QVERIFY(fit > s);
    QVERIFY(host.canvas->viewState().targetScale);
    // The scale shown is now under the new fit. At 0.2 or more it is kept as the target, and below
    // that the fit takes its place.
    QVERIFY(std::abs(*host.canvas->viewState().targetScale - (kept ? s : fit)) < 1e-9);
  }

  void anOriginMoveIsCompensatedExceptDuringATwoFingerGesture_data() {
    QTest::addColumn<bool>("pinching");
    QTest::newRow("one pointer") << false;
    QTest::newRow("two fingers down") << true;
  }
  void anOriginMoveIsCompensatedExceptDuringATwoFingerGesture() {
    QFETCH(bool, pinching);
    // Far below the fit the canvas carries gaps; a taller viewport drops them and moves the origin.
    Host host(chain(26));
    host.layout({1000, 300});
    for (int i = 0; i < 60; ++i) {
      host.zoom().zoomOut();
      host.finish();
    }
    // The origin the current view was last adjusted to. Its distance from the layout's origin is
    // what a compensation has to make up for.
    const QPointF anchor = *host.canvas->viewState().anchorOrigin;
    if (pinching) {
      host.canvas->pointerDown(1, {400, 100});
      host.canvas->pointerDown(2, {600, 100});
    }
    // No finish here, because the pending flag is visible only between the pass and the
    // compensation.
    host.canvas->layoutFor({1000, 1400});
    const QPointF origin = host.canvas->layout().origin;
    // Without a real move of the origin neither row would prove anything.
    QVERIFY(std::abs(origin.x() - anchor.x()) > 1);
    QCOMPARE(host.canvas->viewState().panCompensationPending, !pinching);
    const Matrix4d before = host.transform();
    host.finish();
    if (pinching) {
      // While two fingers are down the old anchor stays, so the difference is not lost; the pinch
      // alone decides about the transform.
      QCOMPARE(*host.canvas->viewState().anchorOrigin, anchor);
    } else {
      QCOMPARE(*host.canvas->viewState().anchorOrigin, origin);
      QVERIFY(!host.canvas->viewState().panCompensationPending);
      QVERIFY(host.transform() != before);
    }
  }

  void theZoomActionsAreSentAgainOnlyWhenTheirSignatureChanges() {
    SolutionFlowCanvasInputs inputs = chain(5);
    Host host(inputs);
    std::vector<QString> sent;
    inputs.onZoomControls = [&](const FlowZoomActions&) {
      // Reads the signature from inside the callback, so the canvas must store it before it sends
      // the actions; an empty optional would be dereferenced otherwise.
      sent.push_back(*host.canvas->viewState().zoomControlsSignature);
    };
    // Not through set(), which would put the Host's own callback in place of this one.
    host.canvas->setInputs(inputs);
    host.canvas->layoutFor(kViewport);
    host.finish();
    const QString signature = *host.canvas->viewState().zoomControlsSignature;
    // The parts are the viewport size, the number of segments, the minimum scale with three
    // decimals and the settling flag. A change in one of them makes the canvas send again.
    QVERIFY2(QRegularExpression(u"^1000x700/5/\\d\\.\\d{3}/false$"_qs).match(signature).hasMatch(),
             qPrintable(signature));
    QVERIFY(!sent.empty());
    QCOMPARE(sent.back(), signature);
    for (size_t i = 1; i < sent.size(); ++i) QVERIFY(sent[i] != sent[i - 1]);
    // Passes and zooms that keep size, count, minimum and settling send nothing.
    const size_t before = sent.size();
    host.canvas->layoutFor(kViewport);
    host.finish();
    // Taken from the canvas, since the Host's list is not fed while the test's callback is
    // installed.
    host.canvas->zoomActions().zoomIn();
    host.finish();
    QCOMPARE(sent.size(), before);
    inputs.lectureSettling = true;
    host.canvas->setInputs(inputs);
    host.finish();
    QCOMPARE(sent.size(), before + 1);
    QVERIFY(sent.back().endsWith(u"/true"));
  }

  void theZoomControlsDriveTheActions_data() {
    QTest::addColumn<bool>("showReset");
    QTest::addColumn<QStringList>("tips");
    // The tips read zoom in, zoom out and fit content. The optional 1:1 button goes before the
    // fit, so the first and last buttons mean the same in both rows.
    QTest::newRow("presentation") << false << QStringList{u"放大"_qs, u"缩小"_qs, u"适应内容"_qs};
    QTest::newRow("with 1:1") << true << QStringList{u"放大"_qs, u"缩小"_qs, u"1:1"_qs, u"适应内容"_qs};
  }
  void theZoomControlsDriveTheActions() {
    QFETCH(bool, showReset);
    QFETCH(QStringList, tips);
    Host host(chain(12));
    host.layout();
    auto* controls = new CanvasZoomControls(zoomControlsFor(host.zoom(), showReset), &host.scope);
    QStringList seen;
    for (QAbstractButton* button : controls->buttons()) {
      seen << button->toolTip();
      QVERIFY(button->isEnabled());
    }
    QCOMPARE(seen, tips);
    const double s0 = host.scale();
    controls->buttons().first()->click();
    host.finish();
    QCOMPARE(host.scale(), s0 * 1.2);
    // New actions from the canvas reach the same buttons.
    controls->setInputs(zoomControlsFor(host.canvas->zoomActions(), showReset));
    controls->buttons().last()->click();
    host.finish();
    QCOMPARE(host.scale(), 1.0);
    // A reset to 1:1 would reach scale 1 as well; the pinned offset is the mark of the fit.
    QVERIFY(host.canvas->viewport().interaction().pinnedVerticalOffset);
  }
};

QTEST_MAIN(PresentationZoomTest)
#include "test_presentation_zoom.moc"
