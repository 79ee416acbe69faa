/*
 * Checks how the uses of a clue in a flow are found, walked and brought into view. The flow is
 * first turned into an ordered list of occurrences, which the trace controller keeps together with
 * a cursor and rebuilds when the same clue is activated again. Focus planning then turns the
 * cursor's position into a key and, if that key has not been applied yet, a request to move the
 * canvas. The memo that remembers the applied key is written at the next frame, so the tests pump
 * the frame phase by hand between planning and checking.
 */
#include <QSignalSpy>
#include <QtTest>

#include "flow/editor/proposition_trace.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// Clue a has four occurrences, and the tests below use their indexes: 0 and 1 in A's derivation, 2
// in B's output, 3 in the ledger, inside the content of clue b. A's current conditions and C's
// list of ids name the clue too but must not be counted.
SolutionFlow tracedFlow() {
  SolutionFlow flow = flowFrom("A B C", "A>B B>C");
  flow.segments[0].derivationDelta = clueDelta("#a x #a");
  flow.segments[0].currentConditionsDelta = clueDelta("#a");
  flow.segments[1].outputDelta = clueDelta("#a");
  flow.segments[2].propositionIds = clueIds("a");
  SolutionProposition other = clueFrom(u'b');
  other.contentDelta = clueDelta("#a");
  flow.propositionLedger = std::vector{clueFrom(u'a'), other};
  return flow;
}

// Writes occurrences as "segment:source" so that a whole list compares as one string. An
// occurrence without a segment is written as "-", and the source's text form is cut to what
// follows its first dot.
QString places(const std::vector<PropositionOccurrence>& occurrences) {
  QStringList out;
  for (const auto& o : occurrences) {
    out << (o.segmentId ? QString(nameOf(*o.segmentId)) : u"-"_qs) + u':' +
               textForm(o.source).section(u'.', 1);
  }
  return out.join(u' ');
}

}  // namespace

class PropositionTraceTest : public QObject {
  Q_OBJECT
 private slots:
  void uuidTexts() {
    // Upper case is accepted. The last case below adds one character to a valid id, so a check
    // that merely looked for an id at the start would fail there.
    QVERIFY(isUuidText(clueIdOf(u'a').text().toUpper()));
    QVERIFY(!isUuidText(QString()));
    QVERIFY(!isUuidText(u"temp-1"_qs));
    QVERIFY(!isUuidText(clueIdOf(u'a').text() + u'0'));
  }

  void occurrencesAreEmbedsInTextsAndLedger() {
    // Conditions, listings and the current conditions are no occurrences.
    QCOMPARE(places(buildPropositionOccurrences(clueIdOf(u'a').text(), tracedFlow())),
             u"A:segmentEmbed A:segmentEmbed B:segmentEmbed -:ledger"_qs);
    QVERIFY(buildPropositionOccurrences(u"not-a-uuid"_qs, tracedFlow()).empty());
    const auto ledger = buildPropositionOccurrences(clueIdOf(u'a').text(), tracedFlow()).back();
    // A ledger occurrence has no segment. It names the clue whose content holds the embed, here b,
    // not the traced clue a.
    QCOMPARE(ledger.hostClueId, std::optional(clueIdOf(u'b')));
  }

  void aNonUuidNeitherActivatesNorNotifies() {
    PropositionTraceController trace;
    QSignalSpy changed(&trace, &PropositionTraceController::changed);
    trace.activate(u"temp-1"_qs, tracedFlow());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!trace.activeClueId());
  }

  // Activating the clue that is already active rebuilds the list but tries to stay on the same
  // occurrence, not on the same index.
  void reactivatingKeepsThePlace() {
    SolutionFlow flow = tracedFlow();
    PropositionTraceController trace;
    QSignalSpy changed(&trace, &PropositionTraceController::changed);
    const QString id = clueIdOf(u'a').text();
    trace.activate(id, flow);
    QCOMPARE(changed.count(), 1);
    trace.setCursor(3);  // in b's content
    flow.segments[0].derivationDelta = clueDelta("x");
    trace.activate(id, flow);
    QCOMPARE(places(trace.occurrences()), u"B:segmentEmbed -:ledger"_qs);
    // Both of A's embeds are gone, so the list shrinks from four to two and the ledger occurrence
    // moves from index 3 to 1. The cursor follows it.
    QCOMPARE(trace.cursor(), 1);
    // The current occurrence's segment loses it: back to the first.
    trace.setCursor(0);
    flow.segments[1].outputDelta.reset();
    trace.activate(id, flow);
    QCOMPARE(trace.cursor(), 0);
    trace.reset();
    QVERIFY(!trace.activeClueId());
    QVERIFY(trace.occurrences().empty());
    // Six signals: three activations, two cursor moves and one reset. Each step notifies once,
    // even when the cursor ends on the number it had before.
    QCOMPARE(changed.count(), 6);
  }

  // The arguments are the new list, the old cursor, the old list, whether the old place may be
  // kept, and optionally a segment to start from. The old cursor indexes the old list, not the new
  // one.
  void cursorAfterRebuild() {
    const PropositionOccurrence a1{idOf(u'A'), u"A"_qs, OccurrenceSource::segmentEmbed, {}};
    const PropositionOccurrence b1{idOf(u'B'), u"B"_qs, OccurrenceSource::segmentEmbed, {}};
    const PropositionOccurrence b2{idOf(u'B'), u"other"_qs, OccurrenceSource::segmentEmbed, {}};
    const PropositionOccurrence ledger{std::nullopt, u"B"_qs, OccurrenceSource::ledger, clueIdOf(u'b')};
    QCOMPARE(traceCursorAfterRebuild({}, 1, {a1, b1}, true), 0);
    // Without keeping the place, the given segment decides: B is at index 1. With no segment
    // given, the next case falls back to 0 although the old cursor was 1.
    QCOMPARE(traceCursorAfterRebuild({a1, b1}, 0, {a1}, false, idOf(u'B')), 1);
    QCOMPARE(traceCursorAfterRebuild({a1, b1}, 1, {a1, b1}, false), 0);
    // A cursor of 5 is outside the old list of two, so there is no old place to look for and the
    // result is 0.
    QCOMPARE(traceCursorAfterRebuild({a1, b1}, 5, {a1, b1}, true), 0);
    // The old cursor 1 meant b1, which the new list has at index 2.
    QCOMPARE(traceCursorAfterRebuild({a1, ledger, b1}, 1, {a1, b1}, true), 2);
    // b1 itself is gone, but b2 lies in the same segment, so the cursor goes there instead of back
    // to 0.
    QCOMPARE(traceCursorAfterRebuild({a1, b2}, 1, {a1, b1}, true), 1);
    QCOMPARE(traceCursorAfterRebuild({a1, ledger}, 1, {b1, ledger}, true), 1);
    // No occurrence lies in segment C, so the wish for it is passed over and the old place a1 is
    // found at index 1.
    QCOMPARE(traceCursorAfterRebuild({b1, a1}, 0, {a1, ledger}, true, idOf(u'C')), 1);
  }

  void aScopeKeepsItsSegmentsAndTheLedger() {
    PropositionTraceController trace;
    // The scope drops A's two embeds, while the ledger occurrence stays although it belongs to no
    // segment. In the filtered list B comes first, hence cursor 0.
    trace.activateIfValid(tracedFlow(), clueIdOf(u'a').text(), {idOf(u'B')}, idOf(u'B'));
    QCOMPARE(places(trace.occurrences()), u"B:segmentEmbed -:ledger"_qs);
    QCOMPARE(trace.cursor(), 0);
  }

  void displayTextDecidesWhetherALedgerClueIsTraced_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("traced");
    QTest::newRow("title") << "线索"
                           << "" << true;
    QTest::newRow("blank title") << "  "
                                 << "" << false;
    QTest::newRow("content only") << "" << textDelta(u"内容"_qs) << true;
    QTest::newRow("blank content, no title") << "" << textDelta(u" "_qs) << false;
  }
  void displayTextDecidesWhetherALedgerClueIsTraced() {
    QFETCH(QString, text);
    QFETCH(QString, content);
    QFETCH(bool, traced);
    SolutionProposition clue = clueFrom(u'a', text);
    // An empty column leaves contentDelta unset, so those rows test a clue without content, not
    // one whose content is an empty text.
    if (!content.isEmpty()) clue.contentDelta = content;
    QCOMPARE(hasPropositionDisplayText(clue), traced);
  }

  void planningTheCanvasFocus() {
    SolutionFlow flow = tracedFlow();
    PropositionTraceController trace;
    QCOMPARE(planTraceFocus(flow, std::nullopt, trace), TraceFocusPlan{});
    const QString id = clueIdOf(u'a').text();
    trace.activate(id, flow);
    trace.setCursor(2);
    const TraceFocusPlan plan = planTraceFocus(flow, std::nullopt, trace);
    // The key joins the clue id and the cursor, so moving to another place or to another clue
    // gives a new key and thus a new request.
    QCOMPARE(plan.key, std::optional(id + u":2"_qs));
    QCOMPARE(plan.clueId, std::optional(id));
    QCOMPARE(plan.request->segmentId, std::optional(idOf(u'B')));
    QCOMPARE(plan.request->mode, FlowFocusViewportMode::centerPreserveScale);
    QCOMPARE(plan.request->key, *plan.key);
    // Already applied: the position without a request.
    const TraceFocusPlan applied = planTraceFocus(flow, plan.key, trace);
    QVERIFY(!applied.request);
    QCOMPARE(applied.key, plan.key);
    // A ledger occurrence has no card to move to.
    trace.setCursor(3);
    const TraceFocusPlan ledger = planTraceFocus(flow, std::nullopt, trace);
    QVERIFY(ledger.request && !ledger.request->segmentId);
    // The occurrence's segment is gone: nothing.
    trace.setCursor(2);
    // The trace is not activated again, so it still lists B's occurrence. Planning has to check
    // the segment against the flow it is given.
    flow.segments.erase(flow.segments.begin() + 1);
    QCOMPARE(planTraceFocus(flow, std::nullopt, trace), TraceFocusPlan{});
  }

  void theCanvasMovesOncePerPosition() {
    const SolutionFlow flow = tracedFlow();
    PropositionTraceController trace;
    trace.activate(clueIdOf(u'a').text(), flow);
    TraceFocusMemo memo;
    int requests = 0;
    // Stands in for one rebuild of the view: plan against the memo's key, then schedule the memo's
    // update. Scheduling is enabled just while a clue is active and has occurrences.
    const auto rebuild = [&] {
      const TraceFocusPlan plan = planTraceFocus(flow, memo.key(), trace);
      if (plan.request) ++requests;
      scheduleTraceFocus(plan, memo, trace.activeClueId() && !trace.occurrences().empty());
    };
    rebuild();
    rebuild();  // before the frame: the memo is not set yet, so the request is planned again
    QCOMPARE(requests, 2);
    frame::FramePhase::instance().pump();
    QCOMPARE(memo.key(), std::optional(clueIdOf(u'a').text() + u":0"_qs));
    rebuild();
    QCOMPARE(requests, 2);
    trace.setCursor(1);
    rebuild();
    QCOMPARE(requests, 3);

    // A reset before the frame cancels the pending update.
    memo.reset();
    const int generation = memo.generation();
    rebuild();
    memo.reset();
    frame::FramePhase::instance().pump();
    QVERIFY(!memo.key());
    // The generation rises by two over this rebuild, the reset after it and the pumped frame.
    QCOMPARE(memo.generation(), generation + 2);
    // Disabled: the memo is reset.
    scheduleTraceFocus(planTraceFocus(flow, std::nullopt, trace), memo, false);
    QCOMPARE(memo.generation(), generation + 3);

    // A memo that goes away before its frame.
    auto gone = std::make_unique<TraceFocusMemo>();
    scheduleTraceFocus(planTraceFocus(flow, std::nullopt, trace), *gone, true);
    // This is the unique_ptr's reset, which destroys the memo, unlike memo.reset() above, which
    // clears it. There is nothing to compare afterwards: pump() must get past the scheduled update
    // without touching the destroyed memo.
    gone.reset();
    frame::FramePhase::instance().pump();
  }
};

QTEST_MAIN(PropositionTraceTest)
#include "test_proposition_trace.moc"
