/*
 * Drives the writing boards over a lecture window with mouse, pen, touch and wheel events, and
 * checks where each pointer ends up: as ink on a layer, or as a press, touch or wheel on the
 * content below. A BoardFixture supplies the window, the content surfaces that count what reaches
 * them, and the controller that holds the strokes. Tests change the fixture's mode, method or
 * touchFirst and then call apply() to put the change into effect. Desktop layouts take the pointer
 * directly, while touch-first layouts settle who owns it in a queued step, so those tests wait on
 * the event loop. The pointer ownership behind settled() is read through free functions rather
 * than from the fixture, so many tests end by checking that nothing is still held.
 */
#include <QSignalSpy>
#include <QtTest>

#include "board_fixture.h"
#include "presentation/blackboard/board_input.h"
#include "presentation/blackboard/pointer_route.h"

using namespace vorlen::blackboard;
using vorlen::blackboard::test::BoardFixture;

namespace {

constexpr auto outer = BlackboardLayerKind::outer;
constexpr auto inner = BlackboardLayerKind::inner;
constexpr auto mindmap = BlackboardLayerKind::mindmap;

// Counts stroke pieces rather than gestures: a stroke that the eraser cuts in the middle counts as
// two.
std::size_t count(BoardFixture& f, BlackboardLayerKind kind) {
  return f.controller.strokesOf(kind).size();
}

// True when no pointer is held anywhere: the controller has neither a drawing layer nor an active
// stroke, no pointer is recorded as active and no claim is waiting. A gesture that leaves one of
// these set could affect the next one.
bool settled(BoardFixture& f) {
  return !f.controller.drawingLayer() && !f.controller.activeStrokeLayer() && !activeBlackboardPointer() &&
         !hasPendingBlackboardClaims();
}

}  // namespace

// QtTest runs the private slots as tests, and a slot with a matching _data slot runs once per data
// row. The tests that send events build a fixture of their own, so strokes, modes and counters
// start afresh.
class TestBlackboardInput : public QObject {
  Q_OBJECT

 private slots:
  void theMouseWritesOnEachLayerWithoutPressure() {
    BoardFixture f;
    // The offset makes window and board coordinates differ, so the position check below can tell
    // them apart: the press at (20, 20) has to be stored as (20, 20 + 40) = (20, 60).
    f.host->setContentOffset({0, 40});  // the lecture body scrolled by 40
    // Above the flow area: the outer board, in board coordinates.
    f.mouseStroke({f.at(f.lecture, {20, 20}), f.at(f.lecture, {40, 30}), f.at(f.lecture, {60, 30})});
    QCOMPARE(count(f, outer), 1u);
    const auto& stroke = f.controller.strokesOf(outer).front();
    QCOMPARE(stroke.points().front().position, QPointF(20, 60));
    // A mouse has no pressure, so its points get the neutral 0.5. The stroke must then report that
    // it has no pressure, although each point carries a value.
    for (const auto& p : stroke.points()) QCOMPARE(p.pressure, 0.5);
    QVERIFY(!stroke.hasPressure());
    // Inside the flow area: the inner board takes it, in its own coordinates.
    f.mouseStroke({f.at(f.presented, {10, 10}), f.at(f.presented, {50, 50})});
    QCOMPARE(count(f, inner), 1u);
    QCOMPARE(f.controller.strokesOf(inner).front().points().front().position, QPointF(10, 10));
    f.mouseStroke({f.at(f.mindmapPanel, {10, 10}), f.at(f.mindmapPanel, {30, 40})});
    QCOMPARE(count(f, mindmap), 1u);
    // The three counters are added up, so a single press leaking through to one of the surfaces is
    // enough to fail here.
    QCOMPARE(f.lecture->presses + f.presented->presses + f.mindmapPanel->presses, 0);
    QVERIFY(settled(f));
  }

  void browsingPassesPointersToTheContentAndKeepsTheInk() {
    BoardFixture f;
    f.mouseStroke({f.at(f.lecture, {20, 20}), f.at(f.lecture, {60, 30})});
    // From here the board stays visible but takes no pointers. The stroke drawn beforehand is the
    // ink that has to survive the change of mode.
    f.mode = BlackboardMode::preserveScroll;
    f.apply();
    f.mouseStroke({f.at(f.lecture, {20, 20}), f.at(f.lecture, {60, 30})});
    f.mouseStroke({f.at(f.presented, {20, 20}), f.at(f.presented, {60, 30})});
    // A single pen position sent through the window must arrive as a tablet event on the mind map
    // panel, so letting pointers through is not limited to the mouse.
    f.tabletStroke({f.at(f.mindmapPanel, {20, 20})}, 0.7);
    QCOMPARE(f.lecture->presses, 1);
    QCOMPARE(f.presented->presses, 1);
    QCOMPARE(f.mindmapPanel->tablets, 1);
    // Still the one stroke from before the change: the later gesture over the same place reached
    // the lecture and left no ink.
    QCOMPARE(count(f, outer), 1u);
    QVERIFY(f.host->outerLayer()->isVisible());
    // Hidden: the board is gone from the lecture area and pointers go through.
    f.mode = BlackboardMode::hidden;
    f.apply();
    QVERIFY(!f.host->outerLayer());
    f.mouseStroke({f.at(f.lecture, {20, 20})});
    // The counter runs on through the test: one press from browsing plus this one makes two.
    QCOMPARE(f.lecture->presses, 2);
  }

  void aWheelOverTheWritingBoardScrollsTheContent() {
    BoardFixture f;
    const QPointF where = f.at(f.lecture, {30, 30});
    // An angle delta of -120 is one notch of a common wheel, turned towards the user. The event
    // goes to the window, as a real one would, so that the board on top has to hand it on.
    QWheelEvent wheel(where, f.window.mapToGlobal(where), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.handle(), &wheel);
    QCOMPARE(f.lecture->wheels, 1);
    QCOMPARE(count(f, outer), 0u);
  }

  void aTabletCarriesItsPressureClamped_data() {
    QTest::addColumn<double>("reported");
    QTest::addColumn<double>("stored");
    QTest::newRow("light") << 0.3 << 0.3;
    // A reported pressure of zero is stored as the neutral 0.5, the value that mouse points get,
    // and not as the lightest possible touch.
    QTest::newRow("none reported") << 0.0 << 0.5;
    // Values above the range are cut to 1.0, so 1.7 is stored as 1.0.
    QTest::newRow("beyond full") << 1.7 << 1.0;
  }
  void aTabletCarriesItsPressureClamped() {
    QFETCH(double, reported);
    QFETCH(double, stored);
    BoardFixture f;
    f.tabletStroke({f.at(f.presented, {10, 10}), f.at(f.presented, {40, 10})}, reported);
    QCOMPARE(count(f, inner), 1u);
    for (const auto& p : f.controller.strokesOf(inner).front().points()) QCOMPARE(p.pressure, stored);
    // The board has to accept the pen event. Qt may turn an unaccepted tablet event into a mouse
    // event, which is why both counters are checked.
    QCOMPARE(f.presented->tablets, 0);
    QCOMPARE(f.presented->presses, 0);  // no mouse made up from the pen either
  }

  void theEraserEndErasesAndGivesTheToolBack() {
    BoardFixture f;
    // Three points at x 10, 50 and 90 let the eraser take the middle one and leave a piece of one
    // point on each side.
    f.tabletStroke({f.at(f.presented, {10, 50}), f.at(f.presented, {50, 50}), f.at(f.presented, {90, 50})},
                   0.6);
    f.controller.setTool(BlackboardTool::laser);
    // The eraser lands 2 px from the middle point. The pointer type of the device switches the
    // tool, not a call to setTool.
    f.tablet(QEvent::TabletPress, f.at(f.presented, {50, 52}), 0.5, test::eraserDevice());
    QVERIFY(f.controller.tool() == BlackboardTool::eraser);
    QCOMPARE(count(f, inner), 2u);              // cut in the middle
    // A choice made during the erasing is only remembered. The following move still erases, taking
    // the piece at x 90, and the pen becomes the tool on release in place of the earlier laser.
    f.controller.setTool(BlackboardTool::pen);  // chosen while erasing
    f.tablet(QEvent::TabletMove, f.at(f.presented, {90, 50}), 0.5, test::eraserDevice());
    QCOMPARE(count(f, inner), 1u);
    f.tablet(QEvent::TabletRelease, f.at(f.presented, {90, 50}), 0, test::eraserDevice());
    QVERIFY(f.controller.tool() == BlackboardTool::pen);
    QVERIFY(settled(f));
  }

  void theEraserRingFollowsTheMouse() {
    BoardFixture f;
    f.controller.setTool(BlackboardTool::eraser);
    auto* view = f.inner->listenerInput();
    QVERIFY(view);
    // The enter event carries the position in the view, in the window and on the screen. It is
    // sent straight to the view, so the test does not depend on where the real cursor is.
    QEnterEvent enter(QPointF(30, 30), f.at(f.presented, {30, 30}), view->mapToGlobal(QPointF(30, 30)));
    QCoreApplication::sendEvent(view, &enter);
    QVERIFY(view->showsEraserRing());
    // The ring needs both the eraser as tool and the mouse over the view. This step takes away the
    // first condition and the leave event below takes away the second.
    f.controller.setTool(BlackboardTool::pen);
    QVERIFY(!view->showsEraserRing());
    f.controller.setTool(BlackboardTool::eraser);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    QVERIFY(!view->showsEraserRing());
  }

  // Over zoomed content the eraser reaches its radius in the board's coordinates: the ring under the
  // mouse is as large on screen as that reach.
  void theEraserRingShowsItsReachOnZoomedContent() {
    BoardFixture f;
    // At scale 2 the middle press at (100, 100) on screen is stored as (50, 50) on the board.
    f.inner->setContentTransform(QTransform::fromScale(2, 2));
    f.mouseStroke(
        {f.at(f.presented, {20, 100}), f.at(f.presented, {100, 100}), f.at(f.presented, {180, 100})});
    QCOMPARE(count(f, inner), 1u);
    QCOMPARE(f.controller.strokesOf(inner).front().points().at(1).position, QPointF(50, 50));
    f.controller.setTool(BlackboardTool::eraser);
    // 14 on the board is 28 on screen at scale 2. The hover point lies 26 px from the middle
    // point, so it hits only if the reach is scaled too; an unscaled reach of 14 px would miss.
    f.controller.setEraserRadius(14);
    auto* view = f.inner->listenerInput();
    QVERIFY(view);
    const QPointF hover(100, 126);  // 13 from the middle point on the board, 26 on screen
    QEnterEvent enter(hover, f.at(f.presented, hover), view->mapToGlobal(hover));
    QCoreApplication::sendEvent(view, &enter);
    QVERIFY(view->showsEraserRing());
    QCOMPARE(view->eraserRingRadius(), 28.0);
    // A press without a move is enough to erase. The outer points, at x 10 and 90 on the board,
    // are more than 40 away and stay, which gives the two pieces.
    f.mouseStroke({f.at(f.presented, hover)});
    QCOMPARE(count(f, inner), 2u);  // cut in the middle
    // Zoomed out the ring shrinks with the reach.
    f.inner->setContentTransform(QTransform::fromScale(0.5, 0.5));
    // The radius follows the transform with no new mouse event: 14 * 0.5 = 7.
    QCOMPARE(view->eraserRingRadius(), 7.0);
  }

  void aStrokeEndsWhereItEntersTheHole() {
    BoardFixture f;
    // Starts above the flow area and runs into it: the outer stroke ends at the edge.
    f.mouse(QEvent::MouseButtonPress, f.at(f.lecture, {100, 20}), Qt::LeftButton);
    f.mouse(QEvent::MouseMove, f.at(f.lecture, {100, 60}), Qt::LeftButton);
    f.mouse(QEvent::MouseMove, f.at(f.lecture, {100, 120}), Qt::LeftButton);
    // The move to y 120 lies in the flow area and ends the stroke at once, before the button is
    // released.
    QVERIFY(!f.controller.drawingLayer());
    f.mouse(QEvent::MouseMove, f.at(f.lecture, {100, 140}), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.at(f.lecture, {100, 140}), Qt::NoButton);
    // Only the points at y 20 and y 60 are kept. The moves inside the flow area are not added, nor
    // do they begin a stroke on the inner board, because a stroke there needs a press of its own.
    QCOMPARE(f.controller.strokesOf(outer).front().points().size(), 2u);
    QCOMPARE(count(f, inner), 0u);
    QVERIFY(settled(f));
  }

  void touchesOverTheDesktopBoardNeitherDrawNorReachTheContent() {
    BoardFixture f;
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(&f.window, screen).press(0, f.at(f.lecture, {20, 20}).toPoint());
    QTest::touchEvent(&f.window, screen).move(0, f.at(f.lecture, {40, 20}).toPoint());
    QTest::touchEvent(&f.window, screen).release(0, f.at(f.lecture, {40, 20}).toPoint());
    QCOMPARE(count(f, outer), 0u);
    // Presses are counted along with touches because Qt can turn an unhandled touch into a mouse
    // press, which would reach the content by another way.
    QCOMPARE(f.lecture->touches + f.lecture->presses, 0);
  }

  void losingTheBoardMidStrokeEndsTheStrokeAfterTheFrame() {
    BoardFixture f;
    f.mouse(QEvent::MouseButtonPress, f.at(f.presented, {10, 10}), Qt::LeftButton);
    QVERIFY(f.controller.drawingLayer() == inner);
    // Changes a copy of the current configuration, so that visibility is the only thing that
    // differs.
    BlackboardLayerConfig hidden = f.inner->config();
    hidden.visible = false;
    f.inner->setConfig(hidden);
    // Right after the change the stroke is still held, as the end is put off. The wait below runs
    // the event loop, which lets it happen without a release from the mouse.
    QVERIFY(f.controller.drawingLayer());
    QVERIFY(QTest::qWaitFor([&] { return !f.controller.drawingLayer(); }, 1000));
    QVERIFY(!f.controller.activeStrokeLayer());
    // The late release belongs to a stroke that has already ended. It is sent so that the button
    // does not stay down for the tests that follow.
    f.mouse(QEvent::MouseButtonRelease, f.at(f.presented, {10, 10}), Qt::NoButton);
  }

  void aProfileChangedMidStrokeWaitsForTheLift() {
    BoardFixture f;
    f.mouse(QEvent::MouseButtonPress, f.at(f.mindmapPanel, {10, 10}), Qt::LeftButton);
    f.touchFirst = true;
    f.apply();
    // While the button is down the layer keeps the profile it had at the press. Switching at once
    // would change the way its events arrive in the middle of the stroke.
    QVERIFY(f.mindmap->heldProfile() == BlackboardPointerProfile::desktopDrawing);
    QVERIFY(!f.mindmap->usesPassthrough());
    f.mouse(QEvent::MouseMove, f.at(f.mindmapPanel, {30, 30}), Qt::LeftButton);
    // The press and this move make two points, so the stroke went on under the held profile.
    QCOMPARE(f.controller.strokesOf(mindmap).front().points().size(), 2u);
    f.mouse(QEvent::MouseButtonRelease, f.at(f.mindmapPanel, {30, 30}), Qt::NoButton);
    // The new profile is taken up after the release, through the event loop, and so it is waited
    // for.
    QVERIFY(QTest::qWaitFor([&] { return f.mindmap->usesPassthrough(); }, 1000));
  }

  // Touch-first layouts, through the platform probe.
  void passthroughLayersAgreeOnOneDrawingStylus() {
    BoardFixture f;
    f.touchFirst = true;
    f.apply();
    QVERIFY(f.inner->usesPassthrough() && f.host->outerLayer()->usesPassthrough());
    // The exclusion rectangle appears some time after apply(). A pen event sent before that could
    // be judged against a layout that is not ready.
    QVERIFY(QTest::qWaitFor([] { return blackboardExclusionRect().has_value(); }, 1000));

    // Inside the flow area the inner board wins, outside it the outer one.
    f.tablet(QEvent::TabletPress, f.at(f.presented, {20, 20}), 0.6);
    // The press is not decided on the spot: both layers may ask for the pen and the queued
    // decision picks one. The wait covers that step.
    QVERIFY(QTest::qWaitFor([&] { return f.controller.drawingLayer() == inner; }, 1000));
    // A second stylus going down meanwhile is not claimed.
    static const QPointingDevice other(QStringLiteral("second stylus"), 9003,
                                       QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                                       QInputDevice::Capability::Pressure, 1, 3);
    // The second pen presses where only the outer board could want it, so a refusal shows that the
    // limit of one drawing stylus holds across layers.
    f.tablet(QEvent::TabletPress, f.at(f.lecture, {20, 20}), 0.6, &other);
    QVERIFY(!hasPendingBlackboardClaims());
    f.tablet(QEvent::TabletRelease, f.at(f.lecture, {20, 20}), 0, &other);
    f.tablet(QEvent::TabletMove, f.at(f.presented, {60, 20}), 0.6);
    // Outside the layer's box the stroke waits, and goes on when the pen comes back.
    f.tablet(QEvent::TabletMove, f.at(f.mindmapPanel, {10, 10}), 0.6);
    f.tablet(QEvent::TabletMove, f.at(f.presented, {80, 20}), 0.6);
    f.tablet(QEvent::TabletRelease, f.at(f.presented, {80, 20}), 0);
    // The points at x 20, 60 and 80 make three. The move over the mind map panel added none and
    // did not split the stroke.
    QCOMPARE(f.controller.strokesOf(inner).front().points().size(), 3u);
    QVERIFY(settled(f));

    f.tabletStroke({f.at(f.lecture, {20, 20})}, 0.6, test::stylusDevice(), true);
    QCOMPARE(count(f, outer), 1u);
    // The inner count is unchanged, so the stroke on the lecture area went to the outer board
    // alone.
    QCOMPARE(count(f, inner), 1u);

    // A finger scrolls the content underneath and draws nothing; the content sees the pen too and must
    // keep it off by reading the recorded pointer.
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(&f.window, screen).press(0, f.at(f.lecture, {30, 30}).toPoint());
    QTest::touchEvent(&f.window, screen).release(0, f.at(f.lecture, {30, 30}).toPoint());
    QCOMPARE(f.lecture->touches, 1);
    QCOMPARE(count(f, outer), 1u);
    // The finger's events may still have queued work behind them, so the state is waited for
    // rather than read at once.
    QVERIFY(QTest::qWaitFor([&] { return settled(f); }, 1000));
  }

  void aDownAndItsUpBeforeTheArbitrationLeaveNothingBehind() {
    BoardFixture f;
    f.touchFirst = true;
    f.apply();
    QVERIFY(QTest::qWaitFor([] { return blackboardExclusionRect().has_value(); }, 1000));
    // Both reach the window in one task, before the queued arbitration runs.
    const QPointF where = f.at(f.presented, {20, 20});
    const auto post = [&](QEvent::Type type, double pressure) {
      // Posting puts both events in the queue before either is handled, where sending would handle
      // the press before the release exists. The queue takes ownership of the event, which
      // therefore has to be made with new.
      QCoreApplication::postEvent(
          f.handle(),
          new QTabletEvent(type, test::stylusDevice(), where, f.window.mapToGlobal(where), pressure, 0, 0, 0,
                           0, 0, Qt::NoModifier, Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton)));
    };
    post(QEvent::TabletPress, 0.6);
    post(QEvent::TabletRelease, 0);
    QVERIFY(QTest::qWaitFor([&] { return settled(f); }, 1000));
    // A second round of the event loop gives a late decision the chance to run. It must not claim
    // a pen that has already been lifted.
    QCoreApplication::processEvents();
    QVERIFY(settled(f));
    // The board still draws, and lets the lecture surface have its other pointers.
    QCOMPARE(count(f, inner), 0u);
    // A claim left over from the short tap would block this stroke or spoil its points, so drawing
    // two clean points shows that the board is free again.
    f.tabletStroke({f.at(f.presented, {30, 30}), f.at(f.presented, {60, 30})}, 0.6, test::stylusDevice(),
                   true);
    QVERIFY(settled(f));
    QCOMPARE(count(f, inner), 1u);
    QCOMPARE(f.controller.strokesOf(inner).back().points().size(), 2u);
  }

  void aStylusTakesOverFromAWritingFinger() {
    BoardFixture f;
    f.touchFirst = true;
    f.method = BlackboardInputMethod::fingerWrite;
    f.apply();
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(&f.window, screen).press(0, f.at(f.presented, {20, 20}).toPoint());
    QTest::touchEvent(&f.window, screen).move(0, f.at(f.presented, {40, 20}).toPoint());
    // In this method a finger draws without waiting for a decision, so the layer is set right
    // after the events.
    QVERIFY(f.controller.drawingLayer() == inner);
    QCOMPARE(count(f, inner), 1u);
    // The pen goes down while the finger still touches. It ends the finger's stroke, starts a
    // second one with its own pressure and is reported once as a detected stylus.
    f.tablet(QEvent::TabletPress, f.at(f.presented, {80, 80}), 0.9);
    QCOMPARE(f.stylusDetected, 1);
    QCOMPARE(count(f, inner), 2u);
    QCOMPARE(f.controller.strokesOf(inner).back().points().front().pressure, 0.9);
    // The finger's further moves no longer draw.
    QTest::touchEvent(&f.window, screen).move(0, f.at(f.presented, {60, 20}).toPoint());
    // Still the finger's press and first move. The move to x 60 came after the pen took over and
    // was dropped.
    QCOMPARE(f.controller.strokesOf(inner).front().points().size(), 2u);
    f.tablet(QEvent::TabletRelease, f.at(f.presented, {80, 80}), 0);
    QTest::touchEvent(&f.window, screen).release(0, f.at(f.presented, {60, 20}).toPoint());
    QVERIFY(QTest::qWaitFor([&] { return settled(f); }, 1000));
  }

  void theProfileRule_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("touchFirst");
    QTest::addColumn<int>("profile");
    using P = BlackboardPointerProfile;
    using M = BlackboardMode;
    using I = BlackboardInputMethod;
    // The columns hold the enumerations as int, so that the data table needs no metatype for them.
    // Without a touch-first layout the input method plays no part in this row: fingerWrite still
    // gives the desktop profile.
    QTest::newRow("desktop drawing") << int(M::drawing) << int(I::fingerWrite) << false
                                     << int(P::desktopDrawing);
    QTest::newRow("desktop browsing")
        << int(M::preserveScroll) << int(I::penFingerSplit) << false << int(P::disabled);
    // Hidden wins over the other two settings: even a finger that may write gets no board.
    QTest::newRow("hidden on touch") << int(M::hidden) << int(I::fingerWrite) << true << int(P::disabled);
    // The same mode and method as in the desktop browsing row, but touch-first. There the pen can
    // write while fingers scroll, so browsing does not disable the layer.
    QTest::newRow("touch split") << int(M::preserveScroll) << int(I::penFingerSplit) << true
                                 << int(P::stylusDrawTouchPassthrough);
    QTest::newRow("touch finger") << int(M::drawing) << int(I::fingerWrite) << true
                                  << int(P::fingerDrawExclusive);
  }
  void theProfileRule() {
    QFETCH(int, mode);
    QFETCH(int, method);
    QFETCH(bool, touchFirst);
    QFETCH(int, profile);
    QCOMPARE(int(presentationPointerProfile(BlackboardMode(mode), BlackboardInputMethod(method), touchFirst)),
             profile);
  }
};

// Makes the main function with the application object and event loop that the tests need. The
// class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestBlackboardInput)
#include "test_blackboard_input.moc"
