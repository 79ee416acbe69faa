/*
 * Checks how a flow of segments and edges becomes placed cards, from step order through stacking
 * to the finished canvas. Segments are first grouped into steps and ordered, the steps are then
 * stacked along a rail using measured or default heights, and the column is last moved to its
 * origin on a canvas of a suitable size. Small flows written as letters keep the expected numbers
 * easy to work out. Later tests take a finished layout and narrow it to some segments, choose a
 * focus target in it, or grow its canvas to cover the view.
 */
#include <QtTest>

#include "flow/canvas/flow_canvas_layout.h"
#include "flow/canvas/flow_canvas_layout_engine.h"
#include "flow/canvas/presentation_geometry.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace flow_fixtures;

namespace {

// "A BC D": the steps in order, each written as its segments' letters.
QString stepsText(const SolutionFlow& flow) {
  QStringList out;
  for (const FlowStepGroup& step : orderCanvasSteps(flow.segments, flow.edges)) {
    QString letters;
    // A step holds indices into flow.segments, not copies, so the letters must be looked up in the
    // same list that was ordered.
    for (const int index : step.segments) letters += nameOf(flow.segments[size_t(index)].id);
    out << letters;
  }
  return out.join(u' ');
}

// Reads items such as "A=120": the first character names the segment and the height starts at the
// third. Segments left out stay unmeasured, and the layout then uses its default height of 100.
MeasuredSizes heights(const QString& spec) {
  MeasuredSizes out;
  for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
    out.insert(idOf(item.at(0)).text(), QSizeF(720, item.mid(2).toDouble()));
  }
  return out;
}

FlowCanvasLayoutInputs tiled(QSizeF viewport, bool minimum = true) {
  FlowCanvasLayoutInputs in;
  in.viewportSize = viewport;
  // Without a minimum size the canvas is sized from its content and may be smaller than the
  // viewport.
  if (minimum) in.minimumSize = viewport;
  return in;
}

// The name must have a placement, since the result of find is dereferenced unchecked. Keep the
// layout alive for as long as the reference is used.
const FlowCardPlacement& placementOf(const FlowCanvasLayout& layout, QChar name) {
  return *layout.placements().find(idOf(name));
}

// Everything a canvas reads of a layout, compared exactly.
bool sameLayout(const FlowCanvasLayout& a, const FlowCanvasLayout& b) {
  // With equal counts, finding each id of a in b is enough to show that both place the same ids.
  // The order of the placements is not compared.
  if (a.placements().size() != b.placements().size()) return false;
  for (const auto& [id, placement] : a.placements()) {
    const FlowCardPlacement* other = b.placements().find(id);
    if (!other || !(*other == placement)) return false;
  }
  const FlowCanvasRail& ra = *a.rail;
  const FlowCanvasRail& rb = *b.rail;
  // The origins are compared coordinate by coordinate because QPointF's own comparison allows a
  // small tolerance.
  return ra.bands == rb.bands && ra.railX == rb.railX && ra.railTop == rb.railTop &&
         ra.railBottom == rb.railBottom && a.canvasWidth == b.canvasWidth &&
         a.canvasHeight == b.canvasHeight && a.origin.x() == b.origin.x() && a.origin.y() == b.origin.y() &&
         a.contentBounds == b.contentBounds && a.extent == b.extent && a.canvasRect == b.canvasRect &&
         a.frame == b.frame;
}

}  // namespace

class FlowCanvasLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void workedExample() {
    const SolutionFlow flow = flowFrom("A B", "A>B");
    const FlowCanvasLayout layout =
        layoutFlowCanvas(flow.segments, flow.edges, heights("A=120 B=80"), tiled({1000, 700}));
    // The column starts 40 below the canvas's top. A covers 40 to 160 and its band ends 24 lower
    // at 184. B starts another 48 on, at 232, and ends at 312, its band at 336, and the rail runs
    // 48 further to 384.
    QCOMPARE(placementOf(layout, 'A').rect(), QRectF(80, 40, 720, 120));
    QCOMPARE(placementOf(layout, 'B').rect(), QRectF(80, 232, 720, 80));
    QCOMPARE(layout.rail->railX, 40.0);
    QCOMPARE(layout.rail->railTop, 40.0);
    QCOMPARE(layout.rail->railBottom, 384.0);
    QCOMPARE(layout.rail->bands.size(), size_t(2));
    QCOMPARE(layout.rail->bands[0].top, 40.0);
    QCOMPARE(layout.rail->bands[0].end, 184.0);
    QCOMPARE(layout.rail->bands[1].top, 232.0);
    QCOMPARE(layout.rail->bands[1].end, 336.0);
    QVERIFY(!layout.rail->bands[0].parallel && !layout.rail->bands[0].parallelEnd);
    QCOMPARE(layout.origin, QPointF(0, 40));
    QCOMPARE(layout.contentBounds, QRectF(QPointF(80, 40), QPointF(800, 312)));
    QCOMPARE(layout.canvasRect, QRectF(0, 0, 1000, 700));
    // In the tiled canvas the extent goes only 40 px past the cards' right edge at 800, while the
    // canvas itself is as wide as the viewport.
    QCOMPARE(layout.extent, QRectF(0, 0, 840, 700));
    QVERIFY(!layout.frame);
  }

  void stepOrder_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("steps");
    QTest::newRow("no edges: list order") << "C A B"
                                          << ""
                                          << "C A B";
    // B has a direct edge from A but also one from C, so it comes after C: a step's level is its
    // longest path from the root, not its shortest.
    QTest::newRow("one root: longest path") << "A B C D"
                                            << "A>C A>B C>B B>D"
                                            << "A C B D";
    // A and C both lack an incoming edge, so there is no single root to measure levels from. The
    // list order stands, even though B then comes before the steps that lead to it.
    QTest::newRow("two roots: first appearance") << "B A C"
                                                 << "A>B C>B"
                                                 << "B A C";
    QTest::newRow("every step on a cycle") << "B A"
                                           << "A>B B>A"
                                           << "B A";
    // B is reached from the root before the cycle holds it back: it keeps its level; C follows the deepest.
    QTest::newRow("a cycle below the root") << "A B C D"
                                            << "A>B B>C C>B A>D"
                                            << "A B D C";
    // D is reached from A and takes level 1. B and C only lead to each other and are never
    // reached, so they follow together, in list order.
    QTest::newRow("unreached steps share a level") << "A C B D"
                                                   << "A>D B>C C>B"
                                                   << "A D C B";
    QTest::newRow("parallel step") << "A B@k C@k D"
                                   << "A>B A>C B>D C>D"
                                   << "A BC D";
    // Segments with one key form one step wherever they stand in the list, and the step takes the
    // place of its first segment.
    QTest::newRow("one key apart in the list") << "B@k A C@k"
                                               << ""
                                               << "BC A";
    // The edge to Z names no segment, A to C stays inside one step, and the repeated B to A counts
    // once. What is left is a single edge from B to the step AC.
    QTest::newRow("unknown, inner and repeated edges") << "B A@k C@k"
                                                       << "A>Z A>C B>A B>A"
                                                       << "B AC";
    // Edges whose other end is unknown are ignored, so this flow is ordered as if it had none.
    QTest::newRow("only edges to unknown segments") << "B A"
                                                    << "A>Z Y>B"
                                                    << "B A";
    QTest::newRow("no segments") << ""
                                 << "A>B"
                                 << "";
  }
  void stepOrder() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, steps);
    QCOMPARE(stepsText(flowFrom(segments, edges)), steps);
  }

  void theEngineRedoesOnlyWhatChanged() {
    const SolutionFlow flow = flowFrom("A B C D", "A>B A>C B>D C>D");
    // The lists are held by shared pointers because the engine tells a changed list by its
    // pointer, not by its contents; the new lists at the end of this test depend on that.
    auto segments = std::make_shared<const std::vector<SolutionSegment>>(flow.segments);
    auto edges = std::make_shared<const std::vector<SolutionSegmentEdge>>(flow.edges);
    MeasuredSizes sizes = heights("A=120 C=60");
    FlowCanvasLayoutInputs presenting = tiled({1000, 700});
    presenting.presentation = true;
    FlowCanvasLayoutInputs gapped = presenting;
    gapped.outerInsets = FlowCanvasGaps{30, 20, 30, 20};
    gapped.currentScale = 0.8;
    FlowCanvasLayoutEngine engine;
    std::shared_ptr<const FlowCanvasRail> rail;
    // The engine's layout is the layout of the free function.
    const auto layOut = [&](const FlowCanvasLayoutInputs& in) {
      const FlowCanvasLayout got = engine.layout(segments, edges, sizes, in);
      rail = got.rail;
      // Each call also compares the cached result with a fresh computation, so a wrongly reused
      // ordering or stacking fails here and not only in the counters.
      return sameLayout(got, layoutFlowCanvas(*segments, *edges, sizes, in));
    };
    const auto work = [&] { return std::make_pair(engine.orderings(), engine.stackings()); };
    QVERIFY(layOut(presenting));
    QCOMPARE(work(), std::make_pair(1, 1));
    // Holding this pointer keeps the first rail alive, so finding the same address again later
    // really means the same object.
    const auto first = rail;
    // Another origin moves the same column; the first origin's rail is kept.
    QVERIFY(layOut(gapped));
    QVERIFY(rail != first);
    QVERIFY(layOut(presenting));
    QCOMPARE(rail, first);
    QCOMPARE(work(), std::make_pair(1, 1));
    // A card measured anew stacks the column again on the same order.
    sizes.insert(idOf('B').text(), QSizeF(480, 50));
    // B had no size and was placed 100 high. Now that it measures 50 the stacking count rises to
    // 2, while the ordering count stays at 1.
    QVERIFY(layOut(presenting));
    QCOMPARE(work(), std::make_pair(1, 2));
    // A tiled width change gives other cards; the same width again nothing new.
    QVERIFY(layOut(tiled({800, 700})));
    QVERIFY(layOut(tiled({800, 700})));
    QCOMPARE(work(), std::make_pair(1, 3));
    // New lists, even with the same contents, are ordered again.
    segments = std::make_shared<const std::vector<SolutionSegment>>(flow.segments);
    QVERIFY(layOut(tiled({800, 700})));
    // A new ordering also makes the old stacking useless, so both counters go up.
    QCOMPARE(work(), std::make_pair(2, 4));
    edges = std::make_shared<const std::vector<SolutionSegmentEdge>>();
    QVERIFY(layOut(tiled({800, 700})));
    QCOMPARE(work(), std::make_pair(3, 5));
  }

  void parallelStepsStackInTheirBand() {
    const SolutionFlow flow = flowFrom("A B@k C@k", "A>B A>C");
    // Called directly, stacking starts at 0 without an origin. The width of 300 passed here
    // decides the card width; from the measured sizes only the height is taken.
    const FlowCanvasRail rail = stackCanvasSteps(flow.edges, heights("B=50"), flow.segments, 300);
    QCOMPARE(rail.placements.find(idOf('A'))->rect(), QRectF(80, 0, 300, 100));  // unmeasured: 100
    // A ends at 100, and 72 px separate steps, so B starts at 172. Within a step the gap is only
    // 16: B ends at 222 and C starts at 238.
    QCOMPARE(rail.placements.find(idOf('B'))->rect(), QRectF(80, 172, 300, 50));
    QCOMPARE(rail.placements.find(idOf('C'))->rect(), QRectF(80, 238, 300, 100));
    const FlowStepBand& band = rail.bands[1];
    QCOMPARE(band.stepKey, QStringLiteral("k"));
    QCOMPARE(band.segmentIds, (std::vector<Uuid>{idOf('B'), idOf('C')}));
    QVERIFY(band.parallel);
    // C ends at 338 and the band 24 below it at 362; the rail adds 48 and ends at 410. A band of
    // several segments repeats its end in parallelEnd, and a band of one leaves that empty.
    QCOMPARE(band.end, 362.0);
    QCOMPARE(band.parallelEnd, std::optional(362.0));
    QCOMPARE(rail.railBottom, 410.0);
    // Placements in step order.
    QStringList order;
    for (const auto& [id, placement] : rail.placements) order << QString(nameOf(placement.segmentId));
    QCOMPARE(order.join(u' '), QStringLiteral("A B C"));
  }

  void cardWidths_data() {
    QTest::addColumn<bool>("presentation");
    QTest::addColumn<double>("viewportWidth");
    QTest::addColumn<double>("cardWidth");
    // Tiled cards take the viewport's width less 120, at most 720 and never below 0: 1000 gives
    // 880, limited to 720, and 100 gives 0 rather than −20. In presentation the width stays at 480
    // even when the viewport is narrower.
    QTest::newRow("wide tiled") << false << 1000.0 << 720.0;
    QTest::newRow("tiled 700") << false << 700.0 << 580.0;
    QTest::newRow("tiled under 120 px") << false << 100.0 << 0.0;
    QTest::newRow("presentation") << true << 300.0 << 480.0;
  }
  void cardWidths() {
    QFETCH(bool, presentation);
    QFETCH(double, viewportWidth);
    QFETCH(double, cardWidth);
    QCOMPARE(canvasCardWidth(presentation, viewportWidth), cardWidth);
    const SolutionFlow flow = flowFrom("A");
    FlowCanvasLayoutInputs in = tiled({viewportWidth, 500});
    in.presentation = presentation;
    QCOMPARE(placementOf(layoutFlowCanvas(flow.segments, flow.edges, {}, in), 'A').size.width(), cardWidth);
  }

  void emptyFlow_data() {
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<bool>("minimum");
    QTest::addColumn<double>("extraInset");
    QTest::addColumn<QSizeF>("canvas");
    QTest::addColumn<QRectF>("bounds");
    // In the first two rows the bounds are a centred square whose side is the canvas's shorter
    // side less 180: 700 gives 520 and 400 gives 220.
    QTest::newRow("viewport as minimum")
        << QSizeF(1000, 700) << true << 0.0 << QSizeF(1000, 700) << QRectF(240, 90, 520, 520);
    QTest::newRow("no minimum, small viewport")
        << QSizeF(100, 100) << false << 0.0 << QSizeF(400, 400) << QRectF(90, 90, 220, 220);
    // With an extra inset the bounds take the full width instead and lie 80 in from the top and
    // the bottom, which leaves 240 of 400.
    QTest::newRow("extra inset") << QSizeF(500, 300) << false << 80.0 << QSizeF(400, 400)
                                 << QRectF(0, 80, 400, 240);
  }
  void emptyFlow() {
    QFETCH(QSizeF, viewport);
    QFETCH(bool, minimum);
    QFETCH(double, extraInset);
    QFETCH(QSizeF, canvas);
    QFETCH(QRectF, bounds);
    FlowCanvasLayoutInputs in = tiled(viewport, minimum);
    in.extraInset = extraInset;
    const FlowCanvasLayout layout = layoutFlowCanvas({}, {}, {}, in);
    QVERIFY(layout.placements().empty() && layout.rail->bands.empty());
    const double margin = extraInset + 40;
    QCOMPARE(layout.rail->railX, 40 + margin);
    QCOMPARE(layout.rail->railTop, margin);
    // Without steps the rail has no length: top and bottom meet at the margin.
    QCOMPARE(layout.rail->railBottom, margin);
    QCOMPARE(layout.canvasSize(), canvas);
    QCOMPARE(layout.contentBounds, bounds);
    QCOMPARE(layout.extent, bounds);
  }

  void tallContentAddsRoomBelow_data() {
    QTest::addColumn<bool>("presentation");
    QTest::addColumn<double>("height");
    // The 80 is added to the rail's 1720 in both modes; only the room below differs, 350 in tiled
    // and 700 in presentation. No minimum size is given, so the height comes from the content
    // alone.
    QTest::newRow("tiled: half a viewport") << false << 1720.0 + 80 + 350;
    QTest::newRow("presentation: a whole viewport") << true << 1720.0 + 80 + 700;
  }
  void tallContentAddsRoomBelow() {
    QFETCH(bool, presentation);
    QFETCH(double, height);
    // Ten unmeasured steps: each 100 high, 72 apart; the rail ends at 1720.
    const SolutionFlow flow = flowFrom("A B C D E F G H I J");
    FlowCanvasLayoutInputs in = tiled({1000, 700}, false);
    in.presentation = presentation;
    QCOMPARE(layoutFlowCanvas(flow.segments, flow.edges, {}, in).canvasHeight, height);
  }

  void aMeasuredCardTakesItsHeight() {
    const SolutionFlow flow = flowFrom("A B", "A>B");
    const auto before = layoutFlowCanvas(flow.segments, flow.edges, {}, tiled({1000, 700}));
    const auto after = layoutFlowCanvas(flow.segments, flow.edges, heights("A=40"), tiled({1000, 700}));
    // A shrinks from the default 100 to 40, and B moves up by the difference.
    QCOMPARE(placementOf(before, 'B').offset.y() - placementOf(after, 'B').offset.y(), 60.0);
    QVERIFY(!layoutMatchesMeasuredSizes(before.placements(), heights("A=40")));
    // The match allows half a pixel, so 40.4 fits a card placed at 40. B has no measured size and
    // does not count against the match.
    QVERIFY(layoutMatchesMeasuredSizes(after.placements(), heights("A=40.4")));
  }

  void presentationCentresTheColumnAndFramesIt() {
    const SolutionFlow flow = flowFrom("A B", "A>B");
    FlowCanvasLayoutInputs in = tiled({1000, 700});
    in.presentation = true;
    in.extraInset = 80;
    const FlowCanvasLayout layout = layoutFlowCanvas(flow.segments, flow.edges, {}, in);
    // t = 520 (rail at 40 to the cards' right edge 560), o = 344; the canvas is the viewport.
    QCOMPARE(layout.canvasSize(), QSizeF(1000, 700));
    // The origin is (200, 178). The 40 is taken off because the rail already lies 40 px into the
    // column's own coordinates, and the part from the rail to the cards is what gets centred.
    QCOMPARE(layout.origin, QPointF((1000 - 520) / 2.0 - 40, (700 - 344) / 2.0));
    QVERIFY(layout.frame);
    QCOMPARE(layout.frame->origin, layout.origin);
    QCOMPARE(layout.extent, layout.canvasRect);
    // A frozen frame keeps the origin, whatever the viewport does.
    in.frozenFrame = layout.frame;
    in.viewportSize = QSizeF(1200, 700);
    in.minimumSize = in.viewportSize;
    const FlowCanvasLayout frozen = layoutFlowCanvas(flow.segments, flow.edges, {}, in);
    // Computed anew, the wider viewport would give x = (1200 − 520) / 2 − 40 = 300. The frozen
    // frame keeps 200, and a layout made from one offers no new frame.
    QCOMPARE(frozen.origin, layout.origin);
    QVERIFY(!frozen.frame);
    QCOMPARE(frozen.canvasWidth, 1200.0);
  }

  void restriction() {
    const SolutionFlow flow = flowFrom("A B@k C@k D", "A>B A>C B>D C>D");
    const FlowCanvasLayout layout = layoutFlowCanvas(flow.segments, flow.edges, {}, tiled({1000, 700}));
    // An empty set means no restriction, and a set that covers all segments removes nothing. Both
    // give back the same rail object, not an equal copy.
    QCOMPARE(restrictCanvasLayout(layout, {}).rail, layout.rail);
    const QSet<QString> all{idOf('A').text(), idOf('B').text(), idOf('C').text(), idOf('D').text()};
    QCOMPARE(restrictCanvasLayout(layout, all).rail, layout.rail);

    const FlowCanvasLayout kept =
        restrictCanvasLayout(layout, {idOf('A').text(), idOf('B').text(), idOf('D').text()});
    QCOMPARE(kept.placements().size(), size_t(3));
    QVERIFY(!kept.placements().contains(idOf('C')));
    // Cards that stay are not moved together, so the place of C stays empty. The canvas keeps its
    // rect as well.
    for (const QChar name : {u'A', u'B', u'D'}) QCOMPARE(placementOf(kept, name), placementOf(layout, name));
    QCOMPARE(kept.rail->bands.size(), size_t(3));
    // With C gone the band has one segment left, so it is no longer parallel and loses its
    // parallelEnd.
    QVERIFY(!kept.rail->bands[1].parallel && !kept.rail->bands[1].parallelEnd);
    QCOMPARE(kept.rail->railTop, kept.rail->bands.front().top);
    // A restricted rail ends at its last band, without the extra 48 px of a full rail.
    QCOMPARE(kept.rail->railBottom, kept.rail->bands.back().end);
    QCOMPARE(kept.canvasRect, layout.canvasRect);

    const FlowCanvasLayout onlyD = restrictCanvasLayoutToSegments(layout, {flow.segments[3]});
    QCOMPARE(onlyD.contentBounds, placementOf(layout, 'D').rect());
    QCOMPARE(contentBoundsForSegments({idOf('B').text()}, layout), placementOf(layout, 'B').rect());
    QCOMPARE(contentBoundsForSegments({}, layout), layout.contentBounds);
    QVERIFY(layoutPlacesAllSegments(layout.placements(), flow.segments));
    QVERIFY(!layoutPlacesAllSegments(kept.placements(), flow.segments));
    // Nothing left: the old bounds, the rail collapsed at its old top.
    const FlowCanvasLayout none = restrictCanvasLayout(layout, {idOf('Z').text()});
    QCOMPARE(none.contentBounds, layout.contentBounds);
    QCOMPARE(none.rail->railBottom, layout.rail->railTop);
  }

  void halfPixelTests_data() {
    QTest::addColumn<QSizeF>("a");
    QTest::addColumn<QSizeF>("b");
    QTest::addColumn<bool>("within");
    QTest::newRow("equal") << QSizeF(10, 10) << QSizeF(10, 10) << true;
    // The limit is inclusive and applies to each side on its own: 0.5 wider and 0.5 lower still
    // passes, while 0.6 on one side fails. A missing size is never within it.
    QTest::newRow("0.5 apart") << QSizeF(10, 10) << QSizeF(10.5, 9.5) << true;
    QTest::newRow("0.6 apart") << QSizeF(10, 10) << QSizeF(10, 10.6) << false;
  }
  void halfPixelTests() {
    QFETCH(QSizeF, a);
    QFETCH(QSizeF, b);
    QFETCH(bool, within);
    QCOMPARE(sizeWithinHalfPixel(a, b), within);
    QVERIFY(!sizeWithinHalfPixel(a, std::nullopt));
  }

  void focusTargets() {
    using flow::FlowFocusViewportMode;
    const SolutionFlow flow = flowFrom("A B", "A>B");
    const FlowCanvasLayout layout = layoutFlowCanvas(flow.segments, flow.edges, {}, tiled({1000, 700}));
    const auto& placements = layout.placements();
    const FocusTarget missing =
        focusTargetRect(true, placements, {}, idOf('Z'), FlowFocusViewportMode::fitCenter);
    // A trusted request for a segment without a placement is ready although it has no rect, so a
    // caller must check the rect before using it. Being ready does not promise a target.
    QVERIFY(!missing.rect && missing.ready);
    QVERIFY(!focusTargetRect(false, placements, {}, std::nullopt, FlowFocusViewportMode::fitCenter).ready);
    // Unmeasured: only a trusted fit-centre request goes ahead.
    QVERIFY(!focusTargetRect(false, placements, {}, idOf('B'), FlowFocusViewportMode::fitCenter).ready);
    QVERIFY(
        !focusTargetRect(true, placements, {}, idOf('B'), FlowFocusViewportMode::centerPreserveScale).ready);
    const FocusTarget trusted =
        focusTargetRect(true, placements, {}, idOf('B'), FlowFocusViewportMode::fitCenter);
    QVERIFY(trusted.ready);
    QCOMPARE(*trusted.rect, placementOf(layout, 'B').rect());
    MeasuredSizes measured;
    // The card was placed 100 high and measures 100.3, within half a pixel, so the placement is
    // settled and even an untrusted request may go ahead.
    measured.insert(idOf('B').text(), QSizeF(720, 100.3));
    QVERIFY(
        focusTargetRect(false, placements, measured, idOf('B'), FlowFocusViewportMode::preserveScale).ready);
  }

  void lectureWidthPhases_data() {
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("settling");
    // The data column cannot leave the width out, so a negative number stands for it and is turned
    // into std::nullopt below.
    QTest::addColumn<double>("lastWidth");  // < 0: none
    QTest::addColumn<bool>("wasLive");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("phase");
    QTest::newRow("first pass") << false << false << -1.0 << false << 800.0 << "LectureWidthPhase.idle";
    // Half a pixel does not count as a change of width, so the phase stays idle; a whole pixel in
    // the next row does.
    QTest::newRow("0.5 px") << false << false << 800.0 << false << 800.5 << "LectureWidthPhase.idle";
    QTest::newRow("width change, no lecture")
        << false << false << 800.0 << false << 801.0 << "LectureWidthPhase.settle";
    QTest::newRow("live and moving") << true << false << 800.0 << true << 700.0 << "LectureWidthPhase.live";
    QTest::newRow("live and settling") << true << true << 800.0 << true << 800.0 << "LectureWidthPhase.live";
    // The row before has the same widths but is still settling and so stays live. Here nothing is
    // moving any more and the last pass was live, which is what calls for the settle phase.
    QTest::newRow("live, stopped moving")
        << true << false << 800.0 << true << 800.0 << "LectureWidthPhase.settle";
    // The same input without a live pass before it has nothing to settle and is idle.
    QTest::newRow("live from the start")
        << true << false << 800.0 << false << 800.0 << "LectureWidthPhase.idle";
  }
  void lectureWidthPhases() {
    QFETCH(bool, live);
    QFETCH(bool, settling);
    QFETCH(double, lastWidth);
    QFETCH(bool, wasLive);
    QFETCH(double, width);
    QFETCH(QString, phase);
    const auto last = lastWidth < 0 ? std::nullopt : std::optional(lastWidth);
    QCOMPARE(textForm(lectureWidthPhaseOf(live, settling, last, wasLive, width)), phase);
  }

  void gapsAndGrowth() {
    const QSizeF viewport(1000, 700);
    const QRectF canvas(0, 0, 400, 400);
    // On screen the canvas covers x 100 to 500 and y 50 to 450 of 1000 × 700, which leaves 100,
    // 50, 500 and 250 free.
    QCOMPARE(uncoveredCanvasGaps(canvas, Matrix4d::translation(100, 50), viewport),
             (FlowCanvasGaps{100, 50, 500, 250}));
    // Gaps are given in canvas units. At scale 2 the canvas covers x 100 to 900, so 100 screen
    // pixels on either side become 50, the 50 above becomes 25, and nothing is free below.
    QCOMPARE(uncoveredCanvasGaps(canvas, Matrix4d::scaled(2, 100, 50), viewport),
             (FlowCanvasGaps{50, 25, 50, 0}));
    // Turning screen pixels into canvas units divides by the scale, so a scale of 0 has to be
    // answered with no gaps.
    QVERIFY(uncoveredCanvasGaps(canvas, Matrix4d::scaled(0, 0, 0), viewport).isZero());
    // Covered: the previous gaps stand.
    const FlowCanvasGaps previous{1, 2, 3, 4};
    QCOMPARE(canvasGapsOrPrevious(canvas, Matrix4d::scaled(3, 0, 0), viewport, previous), previous);
    QVERIFY(canvasGapsOrPrevious(canvas, Matrix4d::scaled(3, 0, 0), viewport, std::nullopt).isZero());

    FlowCanvasLayout layout;
    layout.canvasWidth = layout.canvasHeight = 400;
    layout.canvasRect = canvas;
    const FlowCanvasGaps gaps{100, 50, 500, 250};
    // With true only the rect grows by the gaps: the canvas size stays at 400 × 400 and the
    // minimum of 2000 × 2000 has no effect.
    const FlowCanvasLayout kept = growCanvasByGaps(layout, gaps, QSizeF(2000, 2000), true);
    QCOMPARE(kept.canvasRect, QRectF(QPointF(-100, -50), QPointF(900, 650)));
    QCOMPARE(kept.canvasSize(), QSizeF(400, 400));
    const FlowCanvasLayout grown = growCanvasByGaps(layout, gaps, QSizeF(2000, 500), false);
    // With false the minimum counts too. The gaps make the rect 1000 × 700; the width is raised to
    // 2000, while the height is already above 500.
    QCOMPARE(grown.canvasRect, QRectF(-100, -50, 2000, 700));
    // The size reaches from 0 to the rect's far edges, −100 + 2000 = 1900 and −50 + 700 = 650, so
    // the part left of and above 0 is not in it.
    QCOMPARE(grown.canvasSize(), QSizeF(1900, 650));
    QCOMPARE(grown.extent, QRectF(0, 0, 1900, 650));

    // Covering: at scale 0.5 a 400 canvas needs 2000 × 1400.
    const FlowCanvasLayout covering =
        ensureCanvasCoversViewport(layout, Matrix4d::scaled(0.5, 0, 0), viewport);
    QCOMPARE(covering.canvasRect, QRectF(0, 0, 2000, 1400));
    // At scale 3 the canvas shows as 1200 × 1200 and already covers the view, so it is left as it
    // is.
    QCOMPARE(ensureCanvasCoversViewport(layout, Matrix4d::scaled(3, 0, 0), viewport).canvasRect, canvas);
  }

  void presentationFit() {
    const SolutionFlow flow = flowFrom("A B", "A>B");
    FlowCanvasLayoutInputs in = tiled({1000, 700});
    in.presentation = true;
    const FlowCanvasLayout layout = layoutFlowCanvas(flow.segments, flow.edges, {}, in);
    const FlowPresentationFit fit = fitPresentationLayout(Matrix4d::scaled(1.5, 0, -100), layout,
                                                          {idOf('B').text()}, QSizeF(1000, 700), {1000, 700});
    // B's centre at the viewport's centre, scale and vertical offset kept; the canvas covers the view.
    const QRectF b = placementOf(layout, 'B').rect();
    QCOMPARE(fit.target.scale(), 1.5);
    QCOMPARE(fit.target.ty(), -100.0);
    QCOMPARE(fit.target.tx(), 500 - 1.5 * b.center().x());
    // One pixel of slack is allowed at each side for rounding. Only the left and right edges are
    // checked.
    QVERIFY(fit.target.mapRect(fit.layout.canvasRect).left() <= 1);
    QVERIFY(fit.target.mapRect(fit.layout.canvasRect).right() >= 999);

    // With true the frame's 900 takes the place of the viewport's width of 1000; with false the
    // viewport's size is returned unchanged.
    QCOMPARE(frozenFrameMinimumSize(true, FlowPresentationFrame{{}, 800, 900, 0}, {1000, 700}),
             QSizeF(900, 700));
    QCOMPARE(frozenFrameMinimumSize(false, FlowPresentationFrame{{}, 800, 900, 0}, {1000, 700}),
             QSizeF(1000, 700));
    // The shift is in canvas units, so it is multiplied by the scale before it is taken off: 10 ×
    // 2 = 20 and 20 × 2 = 40. The matrix's last argument comes through untouched.
    QCOMPARE(panCompensatedTransform({10, 20}, Matrix4d::scaled(2, 0, 0, 5)),
             Matrix4d::scaled(2, -20, -40, 5));
    // A shift this small is treated as none, and the transform comes back exactly as it was.
    QCOMPARE(panCompensatedTransform({0.0005, 0}, Matrix4d::scaled(2, 1, 1)), Matrix4d::scaled(2, 1, 1));
  }
};

QTEST_GUILESS_MAIN(FlowCanvasLayoutTest)
#include "test_flow_canvas_layout.moc"
