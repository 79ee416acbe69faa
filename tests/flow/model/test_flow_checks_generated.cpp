// Over every flow of the benchmark's generated spectrum: the normal form is a fixed point, and a flow that
// the save gate passes passes again in its normal form with the same warnings.
#include <QtTest>

#include "flow/model/flow_normalisation.h"
#include "flow/model/flow_save_check.h"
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
      for (const Uuid& child : node.node->childrenIds) children.insert(child);
      const FlowCheckContext context{.childNodeIds = children};
      for (const SolutionFlow& flow : node.flows) {
        const std::optional<SolutionFlow> normalised = normalizeSolutionFlow(flow);
        QVERIFY(normalised);
        QVERIFY2(!normalizeSolutionFlow(*normalised), qPrintable(flow.scopeRefId));

        const FlowSaveCheckResult first = checkFlowsForSave(context, {flow});
        QCOMPARE(first.normalizedFlows.front(), *normalised);
        if (first.blocks()) {
          ++blocked;
          continue;
        }
        ++passed;
        warned += first.needsConfirmation();
        const FlowSaveCheckResult again = checkFlowsForSave(context, first.normalizedFlows);
        QVERIFY(!again.blocks());
        QCOMPARE(again.warningMessages, first.warningMessages);
        QCOMPARE(again.normalizedFlows, first.normalizedFlows);
      }
    }
    // The spectrum holds both kinds.
    QVERIFY(passed > 100 && blocked > 10 && warned > 10);
  }
};

QTEST_GUILESS_MAIN(FlowChecksGeneratedTest)
#include "test_flow_checks_generated.moc"
