// Over every flow of the benchmark's generated spectrum: the normal form is a fixed point, and a flow that
// the save gate passes passes again in its normal form with the same warnings.
#include <QtTest>

#include <random>

#include "flow/model/clue_embed_edits.h"
#include "flow/model/flow_normalisation.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/flow_save_check.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"
#include "flow_spectrum.h"

using namespace vorlen;
using namespace vorlen::flow;

class FlowChecksGeneratedTest : public QObject {
  Q_OBJECT
 private slots:
  void normalFormsAreFixedPointsAndPassAgain() {
    const Spectrum spectrum = bench::makeFlowSpectrum(600, 12);
    int passed = 0, blocked = 0, warned = 0;
    for (const bench::NodeFlows& node : bench::flowsByNode(spectrum)) {
      IdSet children;
      // The save check takes the ids of the node's child nodes as context, so they are gathered
      // once per node.
      for (const Uuid& child : node.node->childrenIds) children.insert(child);
      const FlowCheckContext context{.childNodeIds = children};
      for (const SolutionFlow& flow : node.flows) {
        // A value is returned when the flow had to change, so this also demands that every
        // generated flow starts outside its normal form.
        const std::optional<SolutionFlow> normalised = normalizeSolutionFlow(flow);
        QVERIFY(normalised);
        // No value now means that the normal form is stable. The failure message names the flow by
        // its scopeRefId.
        QVERIFY2(!normalizeSolutionFlow(*normalised), qPrintable(flow.scopeRefId));

        const FlowSaveCheckResult first = checkFlowsForSave(context, {flow});
        // The gate must arrive at the same normal form as the direct call.
        QCOMPARE(first.normalizedFlows.front(), *normalised);
        if (first.blocks()) {
          ++blocked;
          continue;
        }
        ++passed;
        // The bool adds 0 or 1, so this counts flows with a warning and not the warnings.
        warned += first.needsConfirmation();
        const FlowSaveCheckResult again = checkFlowsForSave(context, first.normalizedFlows);
        // What the gate let through is stored in normal form and will be checked again later, so
        // it must pass with no new or lost warning.
        QVERIFY(!again.blocks());
        QCOMPARE(again.warningMessages, first.warningMessages);
        QCOMPARE(again.normalizedFlows, first.normalizedFlows);
      }
    }
    // The spectrum holds both kinds.
    QVERIFY(passed > 100 && blocked > 10 && warned > 10);
  }

  // Fields replaced by hostile texts: every function still answers, and the gate still holds.
  void hostileTextsNeverBreakTheChecks() {
    // Balanced brackets, 700 deep: correct JSON that strains a recursive reader.
    const QString deep = QString(700, u'[') + QString(700, u']');
    const QStringList hostile{
        QString(),
        QStringLiteral("   "),
        QStringLiteral("[{\"insert\":{\"proposition\""),
        deep,
        QStringLiteral("null"),
        flow_fixtures::sqn("{'ops':5}"),
        flow_fixtures::sqn("[{'insert':{'proposition':5}}]"),
        flow_fixtures::sqn("[{'insert':{'proposition':{'id':{'x':1}}}}]"),
        flow_fixtures::sqn("[{'insert':{'proposition':'[1,2]'}},{'insert':{'proposition':'`x`'}}]"),
        flow_fixtures::sqn("[{'insert':{'custom':'{`proposition`:null,`k`:1}'}}]"),
        flow_fixtures::sqn("[{'insert':{'custom':{'proposition':{'id':' '}}}},7,'x',{'retain':-1}]"),
        flow_fixtures::sqn("{'ops':[{'insert':{'custom':'") + deep + QStringLiteral("'}}]}"),
        QString(QChar(0xD800)) + QStringLiteral("proposition"),
    };
    const Spectrum spectrum = bench::makeFlowSpectrum(40, 6);
    // The fixed seed gives the same choices on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    const auto pick = [&] { return hostile[qsizetype(rng() % unsigned(hostile.size()))]; };
    // Each flow is copied, so the replacements do not reach the spectrum.
    for (SolutionFlow flow : *spectrum.problemPaths) {
      for (SolutionSegment& segment : flow.segments) {
        // Pointers let one loop replace the four optional fields. About half are replaced, which
        // mixes broken and intact texts in a segment.
        for (std::optional<QString>* field : {&segment.derivationDelta, &segment.outputDelta,
                                              &segment.currentConditionsDelta, &segment.narrativeDelta}) {
          if (rng() % 2) *field = pick();
        }
        for (SolutionMatchClaim& claim : segment.matchClaims) {
          for (SolutionEvidenceStage& stage : claim.stages) {
            for (SolutionEvidenceItem& evidence : stage.evidences) evidence.premiseDelta = pick();
          }
        }
      }
      // The ledger must be set in every flow here, and the call to front() further down needs at
      // least one clue in it.
      for (SolutionProposition& clue : *flow.propositionLedger) clue.contentDelta = pick();
      // An exception is turned into a test failure that carries its message.
      try {
        const FlowSaveCheckResult result = checkFlowsForSave({}, {flow});
        const SolutionFlow& saved = result.normalizedFlows.front();
        // The normal form has to be stable and free of stray references whether or not the gate
        // blocked the flow.
        QVERIFY(!normalizeSolutionFlow(saved));
        QVERIFY(findStrayPropositionReferences(saved).empty());
        // The results are dropped, because returning without an exception is what is tested.
        // flowOr supplies the saved flow when pruning changed nothing.
        orderSegmentsByDepth(pruneDanglingFlowRefs(saved).flowOr(saved));
        buildStepLabels(saved);
        // The texts also go straight to the embed functions, without a flow around them.
        for (const QString& text : hostile) {
          stripPropositionEmbeds(text, {flow.propositionLedger->front().id.text()});
          migrateLegacyEmbedsInDeltaJson(text);
          // The same text serves as current and captured document, and the removed op holds an
          // empty object instead of a clue.
          reinsertEmbedAtTransformedOffset(
              text,
              PropositionEmbedLocation{
                  .docOffset = 1, .removedOp = Json{{"insert", Json::object()}}, .capturedDeltaJson = text});
        }
      } catch (const std::exception& e) {
        QFAIL(e.what());
      }
    }
  }
};

QTEST_GUILESS_MAIN(FlowChecksGeneratedTest)
#include "test_flow_checks_generated.moc"
