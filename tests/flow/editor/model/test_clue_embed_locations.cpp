/*
 * Checks both halves of bringing a clue's embeds back after a deletion: collecting where they sit
 * in a flow, and inserting them into fields that may have changed since. A location keeps the
 * owner, the field, the operation index, the text offset and the field as it was, and the restore
 * places the embed by how the current field relates to that capture. Locations must therefore be
 * collected before the embeds are stripped. Restoring a whole flow also fills a list of patches
 * that tells at which offset each embed went in.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/clue_embed_locations.h"
#include "flow/editor/model/history_replay.h"
#include "flow/model/clue_embed_edits.h"
#include "flow_fixtures.h"
#include "json_util.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;
using flow::PropositionRefFieldKind;

namespace {

QString kindName(PropositionRefFieldKind kind) {
  // The text form is a qualified name; section 1 onwards is what follows the first dot.
  return flow::textForm(kind).section(u'.', 1);
}

// "owner:field:opIndex@offset", owners by fixture name; premise locations add "/claim:path:evidence".
QString describe(const PropositionEmbedLocation& location) {
  // The owner id is plain text because an owner can be a clue or a segment; only the segment form
  // is parsed back into a Uuid here.
  const QString owner = location.ownerKind == PropositionEmbedOwnerKind::ledger
                            ? QString(clueNameOf(location.ownerId))
                            : QString(nameOf(Uuid::fromText(location.ownerId)));
  QString text = owner + u':' + kindName(location.fieldKind) + u':' + QString::number(location.opIndex) +
                 u'@' + QString::number(location.docOffset);
  // A stage path marks a premise location, which must then carry a claim and an evidence index
  // too, since both are dereferenced without a check.
  if (location.stagePath) {
    QStringList path;
    for (const int index : *location.stagePath) path << QString::number(index);
    text += QStringLiteral("/%1:%2:%3")
                .arg(*location.claimIndex)
                .arg(path.join(u'.'))
                .arg(*location.evidenceIndex);
  }
  return text;
}

SolutionEvidenceItem evidence(const QString& premise, std::optional<QChar> condition = std::nullopt) {
  return SolutionEvidenceItem{
      .premiseText = {},
      .ruleOrActionText = {},
      .intermediateConclusionText = {},
      .premiseDelta = clueDelta(premise),
      .propositionId = condition ? std::optional(clueIdOf(*condition)) : std::nullopt};
}

// A location captured in a field text (its first embed of clue x).
PropositionEmbedLocation locationIn(const QString& captured) {
  std::vector<PropositionEmbedLocation> locations;
  // The collector appends to the vector it is given and does not return one.
  collectFieldEmbedLocations(captured, PropositionRefFieldKind::derivation,
                             PropositionEmbedOwnerKind::segment, idOf('A').text(), clueIdOf('x'), locations);
  // at() throws when the text holds no embed of x, so a wrong fixture stops the test instead of
  // reading past the end.
  return locations.at(0);
}

}  // namespace

class ClueEmbedLocationsTest : public QObject {
  Q_OBJECT
 private slots:
  void collectorsWalkTheFlowInOrder() {
    SolutionFlow flow = flowFrom("A B", "A>B");
    SolutionSegment& a = flow.segments[0];
    a.derivationDelta = clueDelta("#x 甲 #x");
    a.outputDelta = clueDelta("#x");
    a.narrativeDelta.reset();
    a.currentConditionsDelta = clueDelta("条件 #x");
    // A nested stage, to show that the path grows by one index per level: this one is 0.0.
    SolutionEvidenceStage child{.evidences = {evidence("#x")}};
    a.matchClaims = {SolutionMatchClaim{
        .stages = {SolutionEvidenceStage{.evidences = {evidence("前提 #x"), evidence("#x", 'x')},
                                         .childStages = std::vector{child}}}}};
    flow.segments[1].derivationDelta = clueDelta("#y #x");
    // x's own content embeds x as well, but the expected list holds only the embed in y's content.
    SolutionProposition own = clueFrom('x');
    own.contentDelta = clueDelta("#x");
    SolutionProposition other = clueFrom('y');
    other.contentDelta = clueDelta("乙 #x");
    flow.propositionLedger = {own, other};

    QStringList found;
    for (const PropositionEmbedLocation& location : collectPropositionEmbedLocations(flow, clueIdOf('x')))
      found << describe(location);
    // An embed takes one position in the text offset. In "#x 甲 #x" the second embed is operation 2
    // at offset 1 + 1 = 2, and in "条件 #x" it is operation 1 at offset 2, after two characters. A
    // stage's own evidences come before its child stages, and the ledger comes after the segments.
    QCOMPARE(found, QStringList({"A:derivation:0@0", "A:derivation:2@2", "A:output:0@0",
                                 "A:currentConditions:1@2", "A:premiseDelta:1@2/0:0:0",
                                 "A:premiseDelta:0@0/0:0.0:0", "B:derivation:1@1", "y:ledgerContent:1@1"}));
    // The evidence that names the clue is a claim location, its premise is not an embed location.
    const std::vector<MatchClaimPropositionLocation> claims =
        collectMatchClaimPropositionLocations(flow, clueIdOf('x'));
    QCOMPARE(claims.size(), size_t(1));
    QCOMPARE(claims[0].segmentId, idOf('A'));
    QCOMPARE(claims[0].stagePath, std::vector<int>{0});
    QCOMPARE(claims[0].evidenceIndex, 1);
    QCOMPARE(claims[0].evidence, a.matchClaims[0].stages[0].evidences[1]);
    // Captured with the whole field as it was.
    QCOMPARE(collectPropositionEmbedLocations(flow, clueIdOf('x'))[0].capturedDeltaJson, *a.derivationDelta);
    // The embed standing ahead of 甲 adds nothing to the text before the second one.
    QCOMPARE(collectPropositionEmbedLocations(flow, clueIdOf('x'))[1].textBefore, QStringLiteral("甲"));
  }

  // Neither a JSON text cut off in the middle nor plain text can be read as a delta; such fields
  // are passed over without an error.
  void unreadableFieldsGiveNoLocations() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = QStringLiteral("[{\"insert\":");
    flow.segments[0].outputDelta = QStringLiteral("plain text");
    QVERIFY(collectPropositionEmbedLocations(flow, clueIdOf('x')).empty());
  }

  void customEmbedIsStoredBare() {
    Json payload = clueEmbedOf('x')["proposition"];
    Json custom = Json::object();
    // The wrapped form holds the same payload one level deeper, next to an unrelated key.
    custom["proposition"] = payload;
    custom["other"] = 1;
    Json ops = Json::array();
    ops.push_back(Json{{"insert", Json{{"custom", custom}}}, {"attributes", Json{{"bold", true}}}});
    ops.push_back(Json{{"insert", "\n"}});
    const PropositionEmbedLocation location = locationIn(richtext::compactJsonText(ops));
    // What is kept for the restore is the plain embed: the wrapper and its extra key are dropped,
    // the formatting attributes of the operation are not.
    QCOMPARE(location.removedOp["insert"], clueEmbedOf('x'));
    QCOMPARE(location.removedOp["attributes"], (Json{{"bold", true}}));
  }

  void restoreIntoAField_data() {
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("caret");
    // The reference case: x is operation 1 at offset 1, with 甲 before it and 乙 after it. The rows
    // vary the current field against this capture.
    const QString captured = clueDelta("甲 #x 乙");
    QTest::newRow("unchanged: back at its index") << captured << captured << "甲#x#x乙\n" << qint64(1);
    // The text before the embed grew from one character to three, so the offset moves from 1 to 1
    // + 2 = 3.
    QTest::newRow("typed before: moved by the typed length")
        << captured << clueDelta("丙丙甲 乙") << "丙丙甲#x乙\n"
        << qint64(3);
    QTest::newRow("typed after: stays") << captured << clueDelta("甲 乙丁") << "甲#x乙丁\n" << qint64(1);
    // 甲 can no longer be found, so the embed goes after 乙丁 and before the closing line break, at
    // offset 2.
    QTest::newRow("text before gone: before the last line break")
        << captured << clueDelta("乙 丁") << "乙丁#x\n"
        << qint64(2);
    // Here the line break is part of a longer text and not an operation of its own, so the embed
    // lands behind it, at offset 2.
    QTest::newRow("no single line break: at the end")
        << captured << QStringLiteral(R"([{"insert":"乙\n"}])") << "乙\n#x" << qint64(2);
    // With no text before the embed there is nothing to search for; it returns to offset 0, ahead
    // of what was typed there.
    QTest::newRow("nothing before it: rebased") << clueDelta("#x 甲") << clueDelta("乙 甲") << "#x乙甲\n"
                                                << qint64(0);
    QTest::newRow("absent field") << captured << QString() << "#x\n" << qint64(0);
    // A field that cannot be parsed is handled like an absent one: its content gives way to the
    // embed and a line break.
    QTest::newRow("unreadable field") << captured << QStringLiteral("{oops") << "#x\n" << qint64(0);
  }
  void restoreIntoAField() {
    QFETCH(QString, captured);
    QFETCH(QString, current);
    QFETCH(QString, expected);
    QFETCH(qint64, caret);
    const PropositionEmbedLocation location = locationIn(captured);
    // A null string in the table, not merely an empty one, stands for an absent field.
    const std::optional<QString> field = current.isNull() ? std::nullopt : std::optional(current);
    const std::optional<DeltaEditResult> restored = restorePropositionEmbed(field, location);
    QVERIFY(restored);
    QCOMPARE(piecesOf(std::optional(restored->text)), expected);
    QCOMPARE(restored->offset, caret);
  }

  void unchangedFieldKeepsTheOperationsAttributes() {
    Json ops = Json::array();
    ops.push_back(Json{{"insert", "甲"}});
    ops.push_back(Json{{"insert", clueEmbedOf('x')}, {"attributes", Json{{"bold", true}}}});
    ops.push_back(Json{{"insert", "\n"}});
    const QString captured = richtext::compactJsonText(ops);
    const PropositionEmbedLocation location = locationIn(captured);
    // The field equals the capture, so the operation goes back in at index 1, in front of the
    // embed still there, and index 1 is where its attributes are looked for.
    const std::optional<DeltaEditResult> restored = restorePropositionEmbed(captured, location);
    QCOMPARE(flow::parseDeltaOps(restored->text)->ops[1]["attributes"], (Json{{"bold", true}}));
    // An object-shaped field stays an object.
    Json object = Json::object();
    object["ops"] = ops;
    // An unrelated key beside the operations, which has to survive the rewrite of the field.
    object["version"] = 2;
    const QString objectText = richtext::compactJsonText(object);
    const std::optional<DeltaEditResult> intoObject =
        restorePropositionEmbed(objectText, locationIn(objectText));
    QCOMPARE((*richtext::decodeJson(intoObject->text))["version"], Json(2));
  }

  void twoEmbedsOfOneFieldComeBackHighestIndexFirst() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = clueDelta("甲 #x 乙 #x 丙");
    const std::vector<PropositionEmbedLocation> locations =
        collectPropositionEmbedLocations(flow, clueIdOf('x'));
    QCOMPARE(locations.size(), size_t(2));
    // The locations above still describe the field before this strip, with the embeds at offsets 1
    // and 3.
    flow.segments[0].derivationDelta =
        flow::stripPropositionEmbeds(flow.segments[0].derivationDelta, {clueIdOf('x').text()});
    std::vector<PropositionEmbedPatch> patches;
    const SolutionFlow restored = restoreEmbedLocations(flow, locations, patches);
    QCOMPARE(piecesOf(restored.segments[0].derivationDelta), QStringLiteral("甲#x乙#x丙\n"));
    QCOMPARE(patches.size(), size_t(2));
    // The later embed goes in first, while the earlier one is still missing, so its offset is 3 -
    // 1 = 2. The patches are in the order of insertion and their offsets hold only when applied in
    // that order.
    QCOMPARE(std::get<PropositionEmbedInsertPatch>(patches[0]).offset, qint64(2));
    QCOMPARE(std::get<PropositionEmbedInsertPatch>(patches[1]).offset, qint64(1));
  }

  void locationWhoseOwnerIsGoneIsSkipped() {
    SolutionFlow flow = flowFrom("A B");
    flow.segments[0].derivationDelta = clueDelta("甲 #x");
    flow.segments[1].derivationDelta = clueDelta("乙 #x");
    const std::vector<PropositionEmbedLocation> locations =
        collectPropositionEmbedLocations(flow, clueIdOf('x'));
    // B is now the first segment, so a location has to find its owner by id and not by position.
    SolutionFlow without = flowFrom("B");
    without.segments[0].derivationDelta = clueDelta("乙");
    std::vector<PropositionEmbedPatch> patches;
    const SolutionFlow restored = restoreEmbedLocations(without, locations, patches);
    QCOMPARE(piecesOf(restored.segments[0].derivationDelta), QStringLiteral("乙#x\n"));
    // The location in A is dropped without a patch, and the one in B is still restored.
    QCOMPARE(patches.size(), size_t(1));
  }
};

QTEST_MAIN(ClueEmbedLocationsTest)
#include "test_clue_embed_locations.moc"
