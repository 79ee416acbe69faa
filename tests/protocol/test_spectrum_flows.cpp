/*
 * Checks how a spectrum carries its two optional flow lists, problemPaths and solutionFlows,
 * through changing, copying, writing and reading. Most tests start from one sample that fills both
 * lists with different flows, so a list that was dropped, kept or swapped shows up. An empty list
 * and an absent list are different states throughout, in memory and in JSON.
 */
#include <QtTest>

#include "records.h"
#include "spectrum_ops.h"

using namespace vorlen;

namespace {

SolutionFlow flowFor(const QString& scopeRefId) {
  return SolutionFlow{.scopeKind = SolutionFlowScopeKind::problem,
                      .scopeRefId = scopeRefId,
                      .segments = {SolutionSegment{.role = SolutionSegmentRole::main}}};
}

Spectrum spectrumWithBothFlowLists() {
  return Spectrum{.id = 3,
                  .spectrumName = u"s"_qs,
                  .description = u"d"_qs,
                  .nodes = {ServerNode{.title = u"n"_qs}},
                  .spectrumVersion = 8,
                  .problemPaths = std::vector<SolutionFlow>{flowFor(u"a"_qs)},
                  .solutionFlows = std::vector<SolutionFlow>{flowFor(u"b"_qs)}};
}

}  // namespace

class SpectrumFlowsTest : public QObject {
  Q_OBJECT
 private slots:
  void withProblemPathsHoldsFlowsInOneList() {
    const Spectrum source = spectrumWithBothFlowLists();
    // The new flows replace the old "a", and the "b" in solutionFlows is dropped instead of being
    // merged in.
    const Spectrum moved = withProblemPaths(source, {flowFor(u"c"_qs), flowFor(u"d"_qs)});
    QCOMPARE(moved.problemPaths->size(), size_t(2));
    QCOMPARE(moved.problemPaths->at(1).scopeRefId, u"d"_qs);
    QVERIFY(!moved.solutionFlows);
    // Everything else is kept.
    QCOMPARE(moved.id, source.id);
    QCOMPARE(moved.nodes, source.nodes);
    QCOMPARE(moved.spectrumVersion, source.spectrumVersion);
    QCOMPARE(source.solutionFlows->size(), size_t(1));
  }

  void withProblemPathsOfNoFlows() {
    // An empty list still counts as given: it is written as [] and reads back as present but
    // empty, while the other list has no key at all.
    const Spectrum moved = withProblemPaths(spectrumWithBothFlowLists(), {});
    const Json written = moved.toJson();
    QVERIFY(written.contains("problemPaths"));
    QCOMPARE(written["problemPaths"], Json::array());
    QVERIFY(!written.contains("solutionFlows"));
    const Spectrum back = Protocol::deserialize<Spectrum>(written);
    QVERIFY(back.problemPaths && back.problemPaths->empty());
    QVERIFY(!back.solutionFlows);
  }

  void copyWithOfFlowLists() {
    const Spectrum source = spectrumWithBothFlowLists();
    // copyWith() touches only the named field, so clearing one list leaves the other, unlike
    // withProblemPaths().
    const Spectrum cleared = source.copyWith({.problemPaths = kNull});
    QVERIFY(!cleared.problemPaths);
    QCOMPARE(cleared.solutionFlows, source.solutionFlows);

    Spectrum kept = source.copyWith({.spectrumName = u"t"_qs});
    QCOMPARE(kept.problemPaths, source.problemPaths);
    // Changes made inside the copy's lists must not reach the source, so the copy has to be deep.
    kept.problemPaths->push_back(flowFor(u"x"_qs));
    kept.solutionFlows->at(0).segments.clear();
    QCOMPARE(source.problemPaths->size(), size_t(1));
    QCOMPARE(source.solutionFlows->at(0).segments.size(), size_t(1));
  }

  void flowListsAreWrittenAfterTheVersion() {
    const Json written = spectrumWithBothFlowLists().toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    QCOMPARE(keys,
             (std::vector<std::string>{"__className__", "id", "spectrumName", "description", "nodes",
                                       "rootNodeOrder", "spectrumVersion", "problemPaths", "solutionFlows"}));
  }

  void aBadFlowFailsTheSpectrum() {
    Json j = spectrumWithBothFlowLists().toJson();
    // A flow with an unknown scope kind fails the whole document; it is neither skipped nor given
    // a default.
    j["solutionFlows"][0]["scopeKind"] = "chapter";
    QVERIFY_THROWS_EXCEPTION(ArgumentError, Protocol::deserialize<Spectrum>(j));
  }
};

QTEST_GUILESS_MAIN(SpectrumFlowsTest)
#include "test_spectrum_flows.moc"
