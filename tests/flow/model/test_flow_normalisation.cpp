/*
 * Checks the passes that bring a stored flow into normal form: rewriting old clue embeds, pruning
 * unused clues, matching the links between segments and clues in both directions, and setting edge
 * types and segment roles. A pass returns a changed flow, or nothing if there is nothing to
 * change, and several tests run a pass on its own result to see that it has settled.
 * normalizeSolutionFlow covers links, edges and roles in one call, and its second argument can
 * switch the link matching off. The helpers shorten clues and segments to single letters, so that
 * expected results read as short texts.
 */
#include <QtTest>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_normalisation.h"
#include "flow/model/revision.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// The letters keep the order of the list, so a test also sees whether a pass has sorted it.
QString clueNames(const std::vector<Uuid>& ids) {
  QString out;
  for (const Uuid& id : ids) out += clueNameOf(id.text());
  return out;
}

QString segmentNames(const std::vector<Uuid>& ids) {
  QString out;
  for (const Uuid& id : ids) out += nameOf(id);
  return out;
}

// An absent ledger and an empty one both give an empty text, so a test that has to tell them apart
// looks at the optional itself.
QString ledgerNames(const SolutionFlow& flow) {
  QString out;
  if (flow.propositionLedger) {
    for (const SolutionProposition& clue : *flow.propositionLedger) out += clueNameOf(clue.id.text());
  }
  return out;
}

// "A:xy B:- C:" : each segment's listed clues, "-" for an absent list.
QString listings(const SolutionFlow& flow) {
  QStringList out;
  for (const SolutionSegment& segment : flow.segments) {
    out << QString(nameOf(segment.id)) + u':' +
               (segment.propositionIds ? clueNames(*segment.propositionIds) : QStringLiteral("-"));
  }
  return out.join(u' ');
}

// The old form has the proposition under "custom" within the insert, while the migrated form has
// it directly under the insert.
QString legacyDelta() {
  return sqn("[{'insert':{'custom':{'proposition':'{`id`:`p`}'}}},{'insert':'\\n'}]");
}

}  // namespace

class FlowNormalisationTest : public QObject {
  Q_OBJECT
 private slots:
  void migrationRewritesOnlyWhatChanged() {
    SolutionFlow flow = flowFrom("A B");
    QVERIFY(!migrateLegacyPropositionEmbeds(flow));
    // The old form goes into three places: a segment's output, an evidence item within a child
    // stage, and a clue's content. A migration that did not descend into child stages would leave
    // the second one as it was.
    flow.segments[1].outputDelta = legacyDelta();
    SolutionEvidenceStage child{.evidences = {SolutionEvidenceItem{.premiseText = {},
                                                                   .ruleOrActionText = {},
                                                                   .intermediateConclusionText = {},
                                                                   .premiseDelta = legacyDelta()}}};
    flow.segments[1].matchClaims = {SolutionMatchClaim{
        .stages = {SolutionEvidenceStage{.evidences = {}, .childStages = std::vector{child}}}}};
    SolutionProposition clue = clueFrom('x');
    clue.contentDelta = legacyDelta();
    flow.propositionLedger = {clueFrom('y'), clue};
    const std::optional<SolutionFlow> migrated = migrateLegacyPropositionEmbeds(flow);
    QVERIFY(migrated);
    const QString current = sqn("[{'insert':{'proposition':'{`id`:`p`}'}},{'insert':'\\n'}]");
    QCOMPARE(*migrated->segments[1].outputDelta, current);
    QCOMPARE(*(*migrated->segments[1].matchClaims[0].stages[0].childStages)[0].evidences[0].premiseDelta,
             current);
    QCOMPARE(*(*migrated->propositionLedger)[1].contentDelta, current);
    // Segment A and clue y held nothing to rewrite, so they must come back equal.
    QCOMPARE(migrated->segments[0], flow.segments[0]);
    QCOMPARE((*migrated->propositionLedger)[0], (*flow.propositionLedger)[0]);
    // The new form must not be taken for an old one, or each run would report a change again.
    QVERIFY(!migrateLegacyPropositionEmbeds(*migrated));

    // A change in the segments alone keeps the ledger, and one in the ledger alone keeps the segments.
    SolutionFlow segmentOnly = flowFrom("A");
    segmentOnly.segments[0].derivationDelta = legacyDelta();
    segmentOnly.propositionLedger = {clueFrom('y')};
    QCOMPARE(migrateLegacyPropositionEmbeds(segmentOnly)->propositionLedger, segmentOnly.propositionLedger);
    SolutionFlow ledgerOnly = flowFrom("A");
    ledgerOnly.propositionLedger = {clue};
    QCOMPARE(migrateLegacyPropositionEmbeds(ledgerOnly)->segments, ledgerOnly.segments);
  }

  void pruning() {
    SolutionFlow flow = flowFrom("A B");
    SolutionProposition draft = clueFrom('d');
    draft.isUnplacedDraft = true;
    // No segment lists h, but the text of B uses it. The content of h uses c, so c is in use by
    // way of h alone.
    SolutionProposition host = clueFrom('h');
    host.contentDelta = clueDelta("#c");
    flow.propositionLedger = {clueFrom('x'), draft, clueFrom('u'), host, clueFrom('c')};
    flow.segments[0].propositionIds = clueIds("xu");
    flow.segments[1].propositionIds = clueIds("q");
    flow.segments[1].derivationDelta = clueDelta("#h");
    // u is listed, so it is referenced; x too. Nothing references q, which is not in the ledger anyway.
    std::optional<SolutionFlow> pruned = pruneOrphanPropositions(flow);
    QVERIFY(pruned);
    QCOMPARE(ledgerNames(*pruned), QStringLiteral("xduhc"));
    // Taking q away leaves B with nothing listed, and the list then becomes absent and not empty.
    QCOMPARE(listings(*pruned), QStringLiteral("A:xu B:-"));

    // This edits the input and not the pruned result, so B still lists q in the second run.
    flow.segments[0].propositionIds = clueIds("x");
    pruned = pruneOrphanPropositions(flow);
    QVERIFY(pruned);
    // u goes; the draft, the clue used only in another clue's content and that clue stay.
    QCOMPARE(ledgerNames(*pruned), QStringLiteral("xdhc"));

    SolutionFlow noLedger = flowFrom("A B");
    // Without a ledger no clue is known, so A loses b and a and its list becomes absent. B's list
    // was empty from the start, and since nothing is taken from it, it stays an empty list.
    noLedger.segments[0].propositionIds = clueIds("ba");
    noLedger.segments[1].propositionIds = std::vector<Uuid>{};
    pruned = pruneOrphanPropositions(noLedger);
    QVERIFY(pruned);
    QCOMPARE(listings(*pruned), QStringLiteral("A:- B:"));
    noLedger.propositionLedger = std::vector<SolutionProposition>{};
    QCOMPARE(listings(*pruneOrphanPropositions(noLedger)), QStringLiteral("A:- B:"));
  }

  // A clue used only in the content of a clue that goes is no longer used: it goes in the same pruning,
  // so that a second normalisation finds nothing to do. Clues that only use each other stay.
  void pruningReachesAFixedPoint() {
    SolutionFlow flow = flowFrom("A");
    // h uses c, c uses b, and a and b use each other. Nothing uses h, so it goes, and then c goes
    // as well. b loses one use but is still used by a, which leaves a, b and x. Stopping after one
    // pass would keep c.
    SolutionProposition unused = clueFrom('h');
    unused.contentDelta = clueDelta("#c");
    SolutionProposition usedByUnused = clueFrom('c');
    usedByUnused.contentDelta = clueDelta("#b");
    SolutionProposition a = clueFrom('a');
    a.contentDelta = clueDelta("#b");
    SolutionProposition b = clueFrom('b');
    b.contentDelta = clueDelta("#a");
    flow.propositionLedger = {unused, usedByUnused, a, b, clueFrom('x')};
    flow.segments[0].derivationDelta = clueDelta("#x");
    const std::optional<SolutionFlow> pruned = pruneOrphanPropositions(flow);
    QVERIFY(pruned);
    QCOMPARE(ledgerNames(*pruned), QStringLiteral("abx"));
    QVERIFY(!pruneOrphanPropositions(*pruned));
    const std::optional<SolutionFlow> normalised = normalizeSolutionFlow(flow);
    QVERIFY(normalised);
    QVERIFY(!normalizeSolutionFlow(*normalised));
  }

  void restrictingKeepsOrderWhenNothingGoes() {
    SolutionFlow flow = flowFrom("A B");
    flow.segments[0].propositionIds = clueIds("ba");
    flow.segments[1].propositionIds = clueIds("cab");
    // Each listed clue is allowed here, so the result is empty although neither list is in id
    // order. Order alone does not count as a change.
    QVERIFY(!restrictSegmentPropositionIds(
        flow, {clueIdOf('a').text(), clueIdOf('b').text(), clueIdOf('c').text()}));
    const std::optional<SolutionFlow> restricted =
        restrictSegmentPropositionIds(flow, {clueIdOf('a').text(), clueIdOf('b').text()});
    QVERIFY(restricted);
    // Only B lost a clue. A keeps its stored order, ba, because nothing was taken from it.
    QCOMPARE(listings(*restricted), QStringLiteral("A:ba B:ab"));
  }

  void linkSynchronisation() {
    SolutionFlow flow = flowFrom("A B C");
    SolutionProposition x = clueFrom('x');
    // Z is no segment, so that link must go. C exists but does not list x, so the other link must
    // give C a listing.
    x.linkedSegmentIds = {idOf('Z'), idOf('C')};
    SolutionProposition y = clueFrom('y');
    SolutionProposition draft = clueFrom('d');
    draft.isUnplacedDraft = true;
    SolutionProposition contentOnly = clueFrom('e');
    contentOnly.isUnplacedDraft = true;
    contentOnly.contentDelta = clueDelta("#y");
    SolutionProposition host = clueFrom('h');
    host.isUnplacedDraft = true;
    host.linkedSegmentIds = {idOf('A')};
    host.contentDelta = clueDelta("#e");
    flow.propositionLedger = {x, y, draft, contentOnly, host};
    // The segments use clues in three ways: A by listing y and q, B by naming d and x in its text,
    // and C by citing y as evidence. q is not in the ledger.
    flow.segments[0].propositionIds = clueIds("yq");
    flow.segments[1].derivationDelta = clueDelta("#d #x");
    flow.segments[2].matchClaims = {
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{
                               .evidences = {SolutionEvidenceItem{.premiseText = {},
                                                                  .ruleOrActionText = {},
                                                                  .intermediateConclusionText = {},
                                                                  .propositionId = clueIdOf('y')}}}}}};

    const std::optional<SolutionFlow> normalised = normalizePropositionLedger(flow);
    QVERIFY(normalised);
    // A keeps y, loses q and gets h from h's own link. B gets d and x from its text. C gets x from
    // x's link and y from its evidence. The lists come out in id order.
    QCOMPARE(listings(*normalised), QStringLiteral("A:hy B:dx C:xy"));
    // The index counts clues in ledger order, which relies on the pass leaving that order alone: x
    // is 0 and h is 4.
    const auto linksOf = [&](int clue) {
      return segmentNames((*normalised->propositionLedger)[size_t(clue)].linkedSegmentIds);
    };
    // A clue's links match the listings afterwards: x is in B and C, and Z is gone.
    QCOMPARE(linksOf(0), QStringLiteral("BC"));
    QCOMPARE(linksOf(1), QStringLiteral("AC"));
    QCOMPARE(linksOf(2), QStringLiteral("B"));
    QCOMPARE(linksOf(4), QStringLiteral("A"));
    // Placed drafts are drafts no more; a clue used only in another clue's content stays one.
    QCOMPARE((*normalised->propositionLedger)[2].isUnplacedDraft, std::optional(false));
    QCOMPARE((*normalised->propositionLedger)[3].isUnplacedDraft, std::optional(true));
    QCOMPARE((*normalised->propositionLedger)[4].isUnplacedDraft, std::optional(false));
    QVERIFY(!normalizePropositionLedger(*normalised));

    // Only a segment gains a listing: the ledger stays as it was.
    SolutionFlow listedLater = flowFrom("A");
    SolutionProposition known = clueFrom('k');
    known.linkedSegmentIds = {idOf('A')};
    listedLater.propositionLedger = {known};
    // k already links to A, so nothing has to be added on its side.
    listedLater.segments[0].derivationDelta = clueDelta("#k");
    const std::optional<SolutionFlow> listed = normalizePropositionLedger(listedLater);
    QVERIFY(listed);
    QCOMPARE(listed->propositionLedger, listedLater.propositionLedger);
    QCOMPARE(listings(*listed), QStringLiteral("A:k"));
  }

  void emptyLedgerRemovesEveryListing() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].propositionIds = clueIds("x");
    // The text uses x as well, but a clue that is not in the ledger cannot be listed, so this use
    // must not bring the listing back.
    flow.segments[0].derivationDelta = clueDelta("#x");
    flow.propositionLedger = std::vector<SolutionProposition>{};
    QCOMPARE(listings(*normalizePropositionLedger(flow)), QStringLiteral("A:-"));
  }

  void edgesAndRoles_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("normalEdges");
    QTest::addColumn<QString>("roles");
    // The stored merge roles give way: A has no incoming edge and becomes main, the others become
    // branch. That two paths meet in D shows in the edge types and not in its role.
    QTest::newRow("diamond") << "A/M B/M C D"
                             << "A>B A>C B>D C>D"
                             << "A>>B A>>C B>+D C>+D"
                             << "mbbb";
    QTest::newRow("one edge") << "A B"
                              << "A>>B"
                              << "A>B"
                              << "mb";
    QTest::newRow("duplicate and dangling dropped") << "A B"
                                                    << "A>B A>+B B>Z"
                                                    << "A>B"
                                                    << "mb";
    // A and B are both heads, but only the first one stored becomes main.
    QTest::newRow("two heads") << "A B C"
                               << "A>C B>C"
                               << "A>+C B>+C"
                               << "mbb";
    QTest::newRow("no head: the first is main") << "A B"
                                                << "B>A A>B"
                                                << "B>A A>B"
                                                << "mb";
    // Main goes to the head wherever it is stored, here to B in second place.
    QTest::newRow("head not first") << "A B"
                                    << "B>A"
                                    << "B>A"
                                    << "bm";
  }
  void edgesAndRoles() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    const SolutionFlow flow = flowFrom(segments, edges);
    const std::optional<SolutionFlow> normalised = normalizeSolutionFlow(flow);
    // A flow that is already normal gives no revision, and the checks then run on the input. Both
    // candidates are named locals, so the reference stays valid to the end of the test.
    const SolutionFlow& result = revisedOr(normalised, flow);
    QTEST(edgesText(result.edges), "normalEdges");
    QString roles;
    // The number of the enum value picks the letter, so the text has to follow the enum's order: m
    // for main, b for branch, M for merge.
    for (const SolutionSegment& segment : result.segments) roles += "mbM"[int(segment.role)];
    QTEST(roles, "roles");
    QVERIFY(!normalizeSolutionFlow(result));
    // Empty merge segments stay: their removal is for views.
    QCOMPARE(result.segments.size(), flow.segments.size());
  }

  void aFlowWithoutSegmentsStartsAnew() {
    SolutionFlow flow = flowFrom("", "", SolutionFlowScopeKind::problem);
    // The clue is here to show that the ledger is not carried over. Of the values checked below,
    // only the scope id survives from the old flow.
    flow.propositionLedger = {clueFrom('x')};
    const std::optional<SolutionFlow> fresh = normalizeSolutionFlow(flow);
    QVERIFY(fresh);
    QVERIFY(fresh->id != flow.id);
    QCOMPARE(fresh->scopeRefId, flow.scopeRefId);
    QCOMPARE(fresh->segments.size(), size_t(1));
    QVERIFY(isStemAnalysisHead(*fresh, fresh->segments[0]));
    QVERIFY(!fresh->propositionLedger);
  }

  void linksStayWithoutSync() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = clueDelta("#x");
    flow.propositionLedger = {clueFrom('x')};
    // With false, the missing listing of x is left alone, and as nothing else needs work the
    // result is empty. The call with the default argument adds the listing.
    QVERIFY(!normalizeSolutionFlow(flow, false));
    QCOMPARE(listings(*normalizeSolutionFlow(flow)), QStringLiteral("A:x"));
  }

  void sorting() {
    // Equal ids are kept: five go in and five come out.
    QCOMPARE(clueNames(sortedById(clueIds("cabca"))), QStringLiteral("aabcc"));
    const std::vector<SolutionProposition> clues = sortedById(std::vector{clueFrom('b'), clueFrom('a')});
    QCOMPARE(clueNameOf(clues.front().id.text()), QChar(u'a'));
    // An empty object is still accepted as an object, so the test on the result is about the JSON
    // type and not about content.
    QVERIFY(asJsonObject(Json::object()));
    QVERIFY(!asJsonObject(Json::array()));
  }
};

QTEST_GUILESS_MAIN(FlowNormalisationTest)
#include "test_flow_normalisation.moc"
