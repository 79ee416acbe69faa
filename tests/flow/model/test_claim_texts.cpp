/*
 * Pins the texts derived from match claims and clues: the numbered outline of a claim's
 * conditions, the premise delta made from that outline, and the rewriting of evidence premises
 * from the clue ledger. Claims are built in memory and compared with literal strings, so wording,
 * indentation and line breaks are part of the contract. The rewriting test feeds its own result
 * back in to show that a second pass finds nothing to change.
 */
#include <QtTest>

#include "delta_json.h"
#include "flow/model/claim_texts.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// Without a clue the propositionId stays unset; the tests use that both for a hand-written premise
// and, with no premise, for an empty condition.
SolutionEvidenceItem evidence(std::optional<QChar> clue, const QString& premise = {},
                              std::optional<QString> qualifier = std::nullopt) {
  return SolutionEvidenceItem{.premiseText = premise,
                              .ruleOrActionText = QStringLiteral("规则"),
                              .intermediateConclusionText = {},
                              .premiseDelta = std::nullopt,
                              .propositionId = clue ? std::optional(clueIdOf(*clue)) : std::nullopt,
                              .qualifierText = qualifier};
}

}  // namespace

class ClaimTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void outlineOfStagesAndChildStages() {
    const SolutionEvidenceStage child{.relation = SolutionEvidenceRelation::all,
                                      .evidences = {evidence(std::nullopt)}};
    const SolutionMatchClaim claim{
        .stages = {SolutionEvidenceStage{.relation = SolutionEvidenceRelation::any,
                                         .evidences = {evidence('x'), evidence('y', {}, " 甲 ")},
                                         .childStages = std::vector{child}}}};
    const std::vector<SolutionProposition> clues{clueFrom('x', "线索x"), clueFrom('y', "线索y")};
    // The child stage is numbered 1.1 under stage 1 and its items are indented two blanks deeper.
    // The qualifier " 甲 " is trimmed before it goes into parentheses, and an evidence with neither
    // clue nor premise shows the placeholder.
    QCOMPARE(conditionOutlineText(&claim, clues),
             QStringLiteral("复合条件 1（满足任意）\n  - 线索x\n  - 线索y (甲)\n  复合条件 1.1（满足所有）\n "
                            "   - （空命中条件）"));
    QCOMPARE(conditionOutlineText(nullptr, clues), QString());
    QCOMPARE(firstStagePremiseDelta({claim}, clues),
             std::optional(richtext::plainTextToDeltaJson(conditionOutlineText(&claim, clues))));
    // A claim without stages gives no delta at all, not an empty one.
    QVERIFY(!firstStagePremiseDelta({SolutionMatchClaim{.stages = {}}}, clues));
    QVERIFY(!firstStagePremiseDelta({}, clues));
  }

  void evidencesFollowTheLedger() {
    const std::vector<SolutionMatchClaim> claims{
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{.evidences = {evidence('x', "旧", " 限定 "),
                                                                          evidence('q', "旧", "限定"),
                                                                          evidence(std::nullopt, "手写")}}}}};
    const std::optional<std::vector<SolutionMatchClaim>> rewritten =
        withPropositionTextsInClaims(claims, {clueFrom('x', " 新 ")});
    QVERIFY(rewritten);
    const std::vector<SolutionEvidenceItem>& evidences = (*rewritten)[0].stages[0].evidences;
    QCOMPARE(evidences[0].premiseText, QStringLiteral("新 (限定)"));
    QCOMPARE(evidences[0].qualifierText, std::optional<QString>(QStringLiteral("限定")));
    QCOMPARE(evidences[0].premiseDelta, std::optional(textDelta("新 (限定)")));
    // The helper set a rule text here; taking the premise from the ledger clears it.
    QCOMPARE(evidences[0].ruleOrActionText, QString());
    // A clue the ledger lacks empties the evidence; one without a clue stays.
    QCOMPARE(evidences[1].premiseText, QString());
    QVERIFY(!evidences[1].propositionId && !evidences[1].qualifierText && !evidences[1].premiseDelta);
    QCOMPARE(evidences[2], claims[0].stages[0].evidences[2]);
    // nullopt means that nothing changed.
    QVERIFY(!withPropositionTextsInClaims(*rewritten, {clueFrom('x', " 新 ")}));
    // A qualifier of blanks adds no parenthesis.
    QCOMPARE(evidenceFromProposition(clueFrom('x', "甲"), QStringLiteral("  ")).premiseText,
             QStringLiteral("甲"));
  }
};

QTEST_MAIN(ClaimTextsTest)
#include "test_claim_texts.moc"
