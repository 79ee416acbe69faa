/*
 * Tests the stroke model without a window: strokes are put into a BlackboardController by direct
 * calls and read back per layer. Erasing, clearing, laser timing, the temporary eraser and
 * deferred notices are checked through the strokes and through the changed signal. A
 * BlackboardPageStore is then laid over the controller to swap the page layers between lecture
 * items. Laser removal and the notice after translating need a running event loop, so those tests
 * wait; the others are finished when the calls return.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "presentation/blackboard/blackboard_controller.h"

using namespace vorlen::blackboard;

namespace {

constexpr auto outer = BlackboardLayerKind::outer;
constexpr auto inner = BlackboardLayerKind::inner;
constexpr auto mindmap = BlackboardLayerKind::mindmap;

// Draws a straight stroke of steps + 1 evenly spaced points, in the order a real gesture uses:
// claim the layer, begin, append, end, give the layer back. From (0, 0) to (100, 0) in 10 steps
// gives x 0, 10, ... 100. The cast to double keeps i / steps from being cut to zero.
void drawLine(BlackboardController& c, BlackboardLayerKind kind, QPointF from, QPointF to, int steps) {
  c.setDrawingLayer(true, kind);
  c.beginStroke(kind, {from});
  for (int i = 1; i <= steps; ++i) c.appendPoint(kind, {from + (to - from) * (double(i) / steps)});
  c.endStroke(kind);
  c.setDrawingLayer(false, kind);
}

// Reduces a stroke to its x values, which is enough to name the points left on a horizontal line.
std::vector<double> xs(const BlackboardStroke& stroke) {
  std::vector<double> out;
  for (const auto& p : stroke.points()) out.push_back(p.position.x());
  return out;
}

}  // namespace

class TestBlackboardModel : public QObject {
  Q_OBJECT

 private slots:
  void enumerationsPrintTheirNames() {
    QCOMPARE(toString(BlackboardMode::preserveScroll), QStringLiteral("BlackboardMode.preserveScroll"));
    QCOMPARE(toString(BlackboardPointerProfile::stylusDrawTouchPassthrough),
             QStringLiteral("BlackboardPointerProfile.stylusDrawTouchPassthrough"));
    QCOMPARE(toString(BlackboardLayerKind::mindmap), QStringLiteral("BlackboardLayerKind.mindmap"));
  }

  void erasingCutsStrokesIntoPiecesThatKeepTheirId() {
    BlackboardController c;
    c.setPenColor(Qt::blue);
    drawLine(c, outer, {0, 0}, {100, 0}, 10);  // points every 10 px
    c.setTool(BlackboardTool::eraser);
    c.setEraserRadius(10);
    // The spy is created after the drawing, so it counts only the notices from erasing.
    QSignalSpy changed(&c, &BlackboardController::changed);
    // A point exactly at the radius is hit: 40, 50 and 60 go.
    c.eraseAt(outer, {50, 0});
    // Three points were removed by one call, yet there is one notice: it is sent per change of the
    // layer, not per point.
    QCOMPARE(changed.count(), 1);
    const auto& strokes = c.strokesOf(outer);
    QCOMPARE(strokes.size(), 2u);
    QCOMPARE(xs(strokes[0]), (std::vector<double>{0, 10, 20, 30}));
    QCOMPARE(xs(strokes[1]), (std::vector<double>{70, 80, 90, 100}));
    // Both pieces keep the id of the stroke they came from, so an id can occur more than once in a
    // layer.
    QCOMPARE(strokes[0].id(), strokes[1].id());
    QCOMPARE(strokes[1].color(), QColor(Qt::blue));

    // No point within reach, an empty layer, or a position that is not a number: nothing, no notice.
    c.eraseAt(outer, {50, 40});
    c.eraseAt(inner, {0, 0});
    c.eraseAt(outer, {std::numeric_limits<double>::quiet_NaN(), 0});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(c.strokesOf(outer).size(), 2u);

    // A hit at the end leaves one piece; a hit on every point removes the stroke.
    c.eraseAt(outer, {100, 0});
    // The eraser at x 100 with radius 10 takes 100 and, exactly at the radius, 90.
    QCOMPARE(xs(c.strokesOf(outer)[1]), (std::vector<double>{70, 80}));
    c.setEraserRadius(40);
    // With radius 40 around x 20 the whole first piece, 0 to 30, is in reach. The other piece
    // begins at 70, which is 50 away, and stays.
    c.eraseAt(outer, {20, 0});
    QCOMPARE(c.strokesOf(outer).size(), 1u);
  }

  void settersClampWidthAndRadius_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("expectedWidth");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("expectedRadius");
    // The rows pin the limits: a width is held within 1 to 16 and an eraser radius within 6 to 40.
    // Values inside pass unchanged.
    QTest::newRow("below") << 0.5 << 1.0 << 3.0 << 6.0;
    QTest::newRow("above") << 20.0 << 16.0 << 100.0 << 40.0;
    QTest::newRow("inside") << 7.5 << 7.5 << 22.0 << 22.0;
  }
  void settersClampWidthAndRadius() {
    QFETCH(double, width);
    QFETCH(double, expectedWidth);
    QFETCH(double, radius);
    QFETCH(double, expectedRadius);
    BlackboardController c;
    c.setPenWidth(width);
    c.setEraserRadius(radius);
    QCOMPARE(c.penWidth(), expectedWidth);
    QCOMPARE(c.eraserRadius(), expectedRadius);
  }

  void aStrokeNeverContinuesOnAnotherLayer() {
    BlackboardController c;
    c.beginStroke(inner, {{1, 1}});
    // The open stroke belongs to the inner layer, so this point is dropped. It neither starts an
    // outer stroke nor ends the inner one, which still takes the next point.
    c.appendPoint(outer, {{2, 2}});
    c.appendPoint(inner, {{3, 3}});
    QVERIFY(c.strokesOf(outer).empty());
    QCOMPARE(c.strokesOf(inner).front().points().size(), 2u);
  }

  void laserIsOpaqueRedAtThePenWidthAndGoesAfterItsTime() {
    BlackboardController c;
    c.setPenColor(Qt::green);
    c.setPenWidth(5);
    c.setTool(BlackboardTool::laser);
    drawLine(c, inner, {0, 0}, {50, 0}, 5);
    QElapsedTimer first;
    // The clock starts just after the stroke has ended, because the laser's lifetime counts from
    // there.
    first.start();
    // A copy, so that it stays valid when the erasing below replaces the strokes in the layer.
    const BlackboardStroke laser = c.strokesOf(inner).front();
    QVERIFY(laser.isLaser());
    QCOMPARE(laser.color(), laserColor());
    QCOMPARE(laser.width(), 5.0);
    // Erasing the middle leaves two pieces; both go with the trace.
    c.setTool(BlackboardTool::eraser);
    c.eraseAt(inner, {25, 0});
    QCOMPARE(c.strokesOf(inner).size(), 2u);
    c.setTool(BlackboardTool::laser);

    QVERIFY(QTest::qWaitFor([&] { return c.strokesOf(inner).empty(); }, 3000));
    const qint64 gone = first.elapsed();
    // The bounds leave room for timer tolerance and for the polling of the wait.
    QVERIFY2(gone >= 1450 && gone < 2000, qPrintable(QString::number(gone)));
    // With the trace gone no removal may stay pending, even though the trace had been cut into two
    // pieces.
    QCOMPARE(c.pendingLaserRemovals(), 0);
  }

  void twoLaserTracesGoInTheOrderTheyEnded() {
    BlackboardController c;
    c.setTool(BlackboardTool::laser);
    drawLine(c, outer, {0, 0}, {10, 0}, 1);
    // The controller is the context object of the timer, so the callback cannot run after the
    // controller is destroyed. The delay of 300 ms gives the two traces clearly different ends.
    QTimer::singleShot(300, &c, [&] { drawLine(c, outer, {0, 20}, {10, 20}, 1); });
    QVERIFY(QTest::qWaitFor([&] { return c.strokesOf(outer).size() == 2; }, 1000));
    const int second = c.strokesOf(outer).back().id();
    QVERIFY(QTest::qWaitFor([&] { return c.strokesOf(outer).size() == 1; }, 3000));
    // The id shows which trace is left: the one that ended later. A count alone would not notice a
    // removal in the wrong order.
    QCOMPARE(c.strokesOf(outer).front().id(), second);
    QVERIFY(QTest::qWaitFor([&] { return c.strokesOf(outer).empty(); }, 3000));
  }

  void temporaryEraserRestoresTheToolChosenMeanwhile() {
    BlackboardController c;
    c.setTool(BlackboardTool::laser);
    c.beginTemporaryEraser();
    QVERIFY(c.tool() == BlackboardTool::eraser);
    QSignalSpy changed(&c, &BlackboardController::changed);
    // During temporary erasing setTool changes the remembered tool and leaves the active one
    // alone. The laser is remembered already, so nothing changes and no notice is sent.
    c.setTool(BlackboardTool::laser);  // the remembered tool already
    QCOMPARE(changed.count(), 0);
    c.setTool(BlackboardTool::pen);
    QVERIFY(c.tool() == BlackboardTool::eraser);  // still erasing until lifted
    c.endTemporaryEraser();
    QVERIFY(c.tool() == BlackboardTool::pen);
    // Ending clears the memory as well, so that a later temporary eraser starts from the tool in
    // use then.
    QVERIFY(!c.rememberedTool());
  }

  void clearingKeepsTheOtherLayersAndIdsNeverReset() {
    BlackboardController c;
    drawLine(c, outer, {0, 0}, {1, 1}, 1);
    drawLine(c, inner, {0, 0}, {1, 1}, 1);
    drawLine(c, mindmap, {0, 0}, {1, 1}, 1);
    // Clears the outer and inner layers together. The mind map has a clearing call of its own.
    c.clearPage();
    QVERIFY(c.strokesOf(outer).empty() && c.strokesOf(inner).empty());
    QCOMPARE(c.strokesOf(mindmap).size(), 1u);
    drawLine(c, inner, {0, 0}, {1, 1}, 1);
    c.clearMindmapLayer();
    QVERIFY(c.strokesOf(mindmap).empty());
    QCOMPARE(c.strokesOf(inner).size(), 1u);
    c.clearAll();
    drawLine(c, outer, {0, 0}, {1, 1}, 1);
    // Five strokes were drawn in all, so the last has id 5 even after clearAll. Reusing an id
    // could confuse a new stroke with an old one.
    QCOMPARE(c.strokesOf(outer).front().id(), 5);
  }

  void removeLastStrokeTouchesOnlyItsLayer() {
    BlackboardController c;
    drawLine(c, inner, {0, 0}, {1, 1}, 1);
    drawLine(c, inner, {5, 5}, {6, 6}, 1);
    QSignalSpy changed(&c, &BlackboardController::changed);
    // The outer layer is empty, so nothing is removed and no notice is sent, and the inner strokes
    // are not touched in its place.
    c.removeLastStroke(outer);
    QCOMPARE(changed.count(), 0);
    c.removeLastStroke(inner);
    QCOMPARE(c.strokesOf(inner).size(), 1u);
    QCOMPARE(c.strokesOf(inner).front().id(), 1);
  }

  void pagesKeepEachItemsDrawingsWithoutLaser() {
    BlackboardController c;
    BlackboardPageStore store;
    // Selects a first page, so that the strokes drawn next have an item to be stored under.
    store.switchTo(c, QStringLiteral("node-a"));
    drawLine(c, outer, {0, 0}, {30, 30}, 3);
    drawLine(c, mindmap, {0, 0}, {5, 5}, 1);
    c.setTool(BlackboardTool::laser);
    drawLine(c, inner, {0, 0}, {10, 0}, 1);
    QCOMPARE(c.pendingLaserRemovals(), 1);
    // A copy taken before the switch, because the layer is emptied and later filled again from the
    // store.
    const auto kept = c.strokesOf(outer).front();

    // Leaving within the laser's time: the trace goes at once and no removal fires later.
    store.switchTo(c, QStringLiteral("node-b"));
    QCOMPARE(c.pendingLaserRemovals(), 0);
    QVERIFY(c.strokesOf(outer).empty() && c.strokesOf(inner).empty());
    QCOMPARE(c.strokesOf(mindmap).size(), 1u);  // the mind map belongs to no page
    c.setTool(BlackboardTool::pen);
    drawLine(c, inner, {1, 1}, {2, 2}, 1);

    store.switchTo(c, QStringLiteral("node-a"));
    QCOMPARE(c.strokesOf(outer).size(), 1u);
    QVERIFY(c.strokesOf(inner).empty());
    QCOMPARE(c.strokesOf(outer).front().points(), kept.points());
    QCOMPARE(c.strokesOf(outer).front().id(), kept.id());
    drawLine(c, outer, {0, 0}, {1, 1}, 1);
    // Ids 1 to 3 were given on the first page and 4 on the second, so the next is 5. Bringing back
    // old strokes does not set the counter back.
    QCOMPARE(c.strokesOf(outer).back().id(), 5);

    store.switchTo(c, QStringLiteral("node-b"));
    QCOMPARE(c.strokesOf(inner).size(), 1u);
    // Leaving the presentation forgets every page.
    store.reset(c);
    // Reset also empties the mind map, which switching pages leaves alone.
    QVERIFY(c.strokesOf(mindmap).empty());
    store.switchTo(c, QStringLiteral("node-a"));
    QVERIFY(c.strokesOf(outer).empty());
  }

  void translatingInnerStrokesNotifiesAfterTheTask() {
    BlackboardController c;
    drawLine(c, inner, {0, 0}, {10, 0}, 1);
    QSignalSpy changed(&c, &BlackboardController::changed);
    c.translateInnerStrokes({0, 0});
    // The points move at once, from (10, 0) to (15, 7), while the notice waits for the event loop.
    // Reading the strokes right after the call is therefore correct, but a listener hears of it
    // later.
    c.translateInnerStrokes({5, 7});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(c.strokesOf(inner).front().points().back().position, QPointF(15, 7));
    QVERIFY(changed.wait(1000));
  }

  void stylusDownListenersMayRemoveThemselves() {
    BlackboardController c;
    int calls = 0;
    int handle = 0;
    // The callback captures handle by reference because its value is known only after the
    // registration returns. Captured by value it would hold 0.
    handle = c.addStylusDownListener([&] {
      ++calls;
      c.removeStylusDownListener(handle);
    });
    c.addStylusDownListener([&] { ++calls; });
    c.notifyStylusDown();
    c.notifyStylusDown();
    // Two calls in the first round and one in the second. A listener that removes itself during
    // the round must not make the next one be skipped.
    QCOMPARE(calls, 3);
  }
};

QTEST_MAIN(TestBlackboardModel)
#include "test_blackboard_model.moc"
