/*
 * Checks that solution-flow records survive a trip through JSON, and pins down which fields
 * forgive odd input and which make the read fail. JSON text goes through parseJson and
 * Protocol::deserialize into a record, which is then examined field by field or written back with
 * toJson and compared. One full fixture flow serves the tests of round trips, of flows inside a
 * Spectrum, of copying and of list shapes; the other tests use short texts that hold just the
 * fields in question. The tests keep no state between them, so they can run alone or in a
 * different order.
 */
#include <QtTest>

#include "record_checks.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::keysOf;
using vorlen::test::member;

namespace {

// These four repeat ids that stand as literals inside the raw string below. Change one in the text
// and the constant has to follow, or the field checks compare against a stale id.
const char* const kFlowId = "11111111-1111-4111-8111-111111111111";
const char* const kSegA = "22222222-2222-4222-8222-222222222222";
const char* const kSegB = "33333333-3333-4333-8333-333333333333";
const char* const kClue = "44444444-4444-4444-8444-444444444444";

// A flow that uses every level: segments with claims, nested evidence stages, edges, refs, a ledger.
Json fullFlowJson() {
  return parseJson(R"({
    "__className__": "SolutionFlow",
    "id": "11111111-1111-4111-8111-111111111111",
    "scopeKind": "problem",
    "scopeRefId": "content-temp-1",
    "segments": [
      {"__className__": "SolutionSegment", "id": "22222222-2222-4222-8222-222222222222", "role": "main",
       "type": "logical", "workKind": "pivot", "currentConditionsDelta": "[]",
       "matchClaims": [
         {"__className__": "SolutionMatchClaim", "targetSubtypeNodeId": "55555555-5555-4555-8555-555555555555",
          "targetNodeToken": "tok", "targetNodeTitle": "Title", "targetNodeKind": "section", "routeMustPass": true,
          "flowRelation": "unordered",
          "stages": [
            {"__className__": "SolutionEvidenceStage", "relation": "any",
             "evidences": [
               {"__className__": "SolutionEvidenceItem", "premiseSource": "previousOutput", "premiseText": "p",
                "ruleOrActionText": "r", "intermediateConclusionText": "i", "premiseDelta": "[]",
                "propositionId": "44444444-4444-4444-8444-444444444444", "qualifierText": "q"}],
             "childStages": [
               {"__className__": "SolutionEvidenceStage", "relation": "all", "evidences": [],
                "childStages": [{"__className__": "SolutionEvidenceStage", "relation": "all", "evidences": []}]}]}]}],
       "derivationDelta": "[]", "outputDelta": "[]", "todoCount": 2,
       "propositionIds": ["44444444-4444-4444-8444-444444444444"], "stepKey": "s1"},
      {"__className__": "SolutionSegment", "id": "33333333-3333-4333-8333-333333333333", "role": "branch",
       "type": "narrative", "matchClaims": [], "narrativeDelta": "[]"}],
    "edges": [
      {"__className__": "SolutionSegmentEdge", "fromSegmentId": "22222222-2222-4222-8222-222222222222",
       "toSegmentId": "33333333-3333-4333-8333-333333333333", "edgeType": "branch"}],
    "refs": [
      {"__className__": "SolutionFlowNodeRef", "id": "66666666-6666-4666-8666-666666666666",
       "flowId": "11111111-1111-4111-8111-111111111111", "ownerNodeId": "77777777-7777-4777-8777-777777777777",
       "refParentSegmentId": "22222222-2222-4222-8222-222222222222",
       "refedNodeId": "88888888-8888-4888-8888-888888888888", "dirty": true}],
    "propositionLedger": [
      {"__className__": "SolutionProposition", "id": "44444444-4444-4444-8444-444444444444", "text": "clue",
       "linkedSegmentIds": ["22222222-2222-4222-8222-222222222222"],
       "originSegmentId": "22222222-2222-4222-8222-222222222222", "isUnplacedDraft": false, "contentDelta": "[]"}]
  })");
}

// The ids are plain ASCII, so the Latin-1 conversion yields the same characters.
Uuid uuid(const char* text) {
  return Uuid::fromText(QString::fromLatin1(text));
}

}  // namespace

class FlowRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  // Single fields are checked before the whole text, because QCOMPARE leaves the test at the first
  // mismatch: a misread field is then reported as itself rather than as a difference between two
  // long texts.
  void fullFlowRoundTripsExactly() {
    const Json in = fullFlowJson();
    const auto flow = Protocol::deserialize<SolutionFlow>(in);
    QCOMPARE(flow.id, uuid(kFlowId));
    QCOMPARE(flow.segments.size(), size_t(2));
    // workKind is optional, and an empty optional does not equal pivot, so this checks presence
    // and value together.
    QCOMPARE(flow.segments[0].workKind, SolutionSegmentWorkKind::pivot);
    // Steps from the outer stage to its child and counts that child's own children. Each
    // childStages is an optional list, so the arrows need it to be present; the size of 1 is the
    // innermost, third-level stage.
    QCOMPARE(flow.segments[0].matchClaims[0].stages[0].childStages->at(0).childStages->size(), size_t(1));
    QCOMPARE(flow.segments[1].type, SolutionSegmentType::narrative);
    QCOMPARE(flow.edges[0].edgeType, SolutionSegmentEdgeType::branch);
    // A ref starts with dirty false, so true here can only have come from the text.
    QVERIFY(flow.refs[0].dirty);
    QCOMPARE(flow.propositionLedger->at(0).id, uuid(kClue));
    // Same keys in the same order, nested records included.
    QCOMPARE(dumpJson(flow.toJson()), dumpJson(in));
  }

  // The two lists get different lengths, one flow and two, so a mix-up of problemPaths and
  // solutionFlows would show in the sizes. Both entries of solutionFlows carry the same id and
  // must still remain two entries.
  void flowsTravelInsideSpectrum() {
    Spectrum spectrum{.spectrumName = u"s"_qs, .description = u"d"_qs};
    const auto flow = Protocol::deserialize<SolutionFlow>(fullFlowJson());
    spectrum.problemPaths = std::vector<SolutionFlow>{flow};
    spectrum.solutionFlows = std::vector<SolutionFlow>{flow, flow};
    const Json written = spectrum.toJson();
    QCOMPARE(member(written, "problemPaths").size(), size_t(1));
    QCOMPARE(member(written, "solutionFlows").size(), size_t(2));
    // Going through text again, instead of handing over the value just written, tests the form in
    // which a spectrum is sent. Equality of the records then catches lost values, and the byte
    // comparison catches a changed key order.
    const auto back = Protocol::deserialize<Spectrum>(parseJson(dumpJson(written)));
    QCOMPARE(back, spectrum);
    QCOMPARE(dumpJson(back.toJson()), dumpJson(written));
  }

  // An unknown role falls back to main and an unknown type to logical. The type may also be absent
  // or null with the same result, while an absent role fails the read, as strictFieldsFailTheRead
  // shows.
  void segmentEnumerationsFallBack_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<SolutionSegmentRole>("role");
    QTest::addColumn<SolutionSegmentType>("type");
    // The role is merge, not the fallback main, so the row also shows that a fallback in one field
    // leaves the other alone.
    QTest::newRow("type unknown") << QByteArray(R"({"role":"merge","type":"poem","matchClaims":[]})")
                                  << SolutionSegmentRole::merge << SolutionSegmentType::logical;
    QTest::newRow("type absent") << QByteArray(R"({"role":"branch","matchClaims":[]})")
                                 << SolutionSegmentRole::branch << SolutionSegmentType::logical;
    QTest::newRow("type null") << QByteArray(R"({"role":"main","type":null,"matchClaims":[]})")
                               << SolutionSegmentRole::main << SolutionSegmentType::logical;
    QTest::newRow("role unknown") << QByteArray(R"({"role":"side","type":"narrative","matchClaims":[]})")
                                  << SolutionSegmentRole::main << SolutionSegmentType::narrative;
    // The names "branch" and "narrative" would match; with a capital letter both count as unknown,
    // so the row expects main and logical rather than branch and narrative.
    QTest::newRow("names are case-sensitive")
        << QByteArray(R"({"role":"Branch","type":"Narrative","matchClaims":[]})") << SolutionSegmentRole::main
        << SolutionSegmentType::logical;
  }
  void segmentEnumerationsFallBack() {
    QFETCH(QByteArray, json);
    QFETCH(SolutionSegmentRole, role);
    QFETCH(SolutionSegmentType, type);
    const auto segment = Protocol::deserialize<SolutionSegment>(parseJson(json));
    QCOMPARE(segment.role, role);
    QCOMPARE(segment.type, type);
    // Written back with the member read, never the unknown text.
    const Json written = segment.toJson();
    // The row without a type reads as logical and is written with "type":"logical", so a fallback
    // becomes an explicit member once the record has been saved.
    QCOMPARE(member(written, "role"), Json(std::string(wireName(role))));
    QCOMPARE(member(written, "type"), Json(std::string(wireName(type))));
  }

  // Every enumeration here has a fallback of its own: next for an edge, all for a stage,
  // currentConditions for a premise and problem for a node kind. Changing one of them changes how
  // stored texts with unknown names are read.
  void otherLenientEnumerations() {
    const auto edge = Protocol::deserialize<SolutionSegmentEdge>(parseJson(
        R"({"fromSegmentId":"22222222-2222-4222-8222-222222222222",
            "toSegmentId":"33333333-3333-4333-8333-333333333333","edgeType":"jump"})"));
    QCOMPARE(edge.edgeType, SolutionSegmentEdgeType::next);

    const auto stage =
        Protocol::deserialize<SolutionEvidenceStage>(parseJson(R"({"relation":"some","evidences":[
          {"premiseSource":"elsewhere","premiseText":"","ruleOrActionText":"","intermediateConclusionText":""}]})"));
    QCOMPARE(stage.relation, SolutionEvidenceRelation::all);
    QCOMPARE(stage.evidences[0].premiseSource, SolutionEvidencePremiseSource::currentConditions);
    // No childStages in the text gives an empty optional, not an empty list.
    QVERIFY(!stage.childStages);

    const auto claim =
        Protocol::deserialize<SolutionMatchClaim>(parseJson(R"({"targetNodeKind":"chapter","stages":[]})"));
    QCOMPARE(claim.targetNodeKind, ServerNodeKind::problem);
    // flowRelation is a plain text, not an enumeration, and the JSON above leaves it out. The
    // default "ordered" has to hold on three paths: reading, writing back and constructing a claim
    // without JSON.
    QCOMPARE(claim.flowRelation, u"ordered"_qs);
    QCOMPARE(member(claim.toJson(), "flowRelation"), Json("ordered"));
    QCOMPARE(SolutionMatchClaim{}.flowRelation, u"ordered"_qs);
  }

  // Every row spoils a single thing in a text that would otherwise read, so the failure can be put
  // down to that one field. The second column names the record type to read; a new name there
  // needs a branch in the test body, or nothing is read and nothing is thrown.
  void strictFieldsFailTheRead_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("type");
    // Unlike role and type in the same record, workKind has no fallback for an unknown name.
    QTest::newRow("unknown work kind")
        << QByteArray(R"({"role":"main","workKind":"plan","matchClaims":[]})") << u"segment"_qs;
    // The fallback of role covers unknown names, not a missing key.
    QTest::newRow("absent role") << QByteArray(R"({"matchClaims":[]})") << u"segment"_qs;
    QTest::newRow("absent match claims") << QByteArray(R"({"role":"main"})") << u"segment"_qs;
    QTest::newRow("bad proposition id")
        << QByteArray(R"({"role":"main","matchClaims":[],"propositionIds":["nope"]})") << u"segment"_qs;
    QTest::newRow("unknown scope kind")
        << QByteArray(R"({"scopeKind":"chapter","scopeRefId":"x","segments":[],"edges":[],"refs":[]})")
        << u"flow"_qs;
    QTest::newRow("absent refs")
        << QByteArray(R"({"scopeKind":"problem","scopeRefId":"x","segments":[],"edges":[]})") << u"flow"_qs;
    // A fault inside one segment fails the whole flow; the segment is not dropped or skipped.
    QTest::newRow("bad nested segment")
        << QByteArray(
               R"({"scopeKind":"section","scopeRefId":"x","segments":[{"role":"main","matchClaims":[],"workKind":"x"}],
                   "edges":[],"refs":[]})")
        << u"flow"_qs;
    // The outer stage is complete and the child has its childStages but no evidences, so the row
    // shows that required fields are enforced below the top level too.
    QTest::newRow("deep child stage without evidences")
        << QByteArray(
               R"({"relation":"all","evidences":[],"childStages":[{"relation":"all","childStages":[]}]})")
        << u"stage"_qs;
    QTest::newRow("ref without owner") << QByteArray(R"({"flowId":"11111111-1111-4111-8111-111111111111",
                          "refParentSegmentId":"22222222-2222-4222-8222-222222222222",
                          "refedNodeId":"33333333-3333-4333-8333-333333333333"})")
                                       << u"ref"_qs;
    QTest::newRow("clue without linked segments") << QByteArray(R"({"text":"t"})") << u"clue"_qs;
    QTest::newRow("evidence without rule text")
        << QByteArray(R"({"premiseSource":"manualInput","premiseText":"","intermediateConclusionText":""})")
        << u"evidence"_qs;
  }
  void strictFieldsFailTheRead() {
    QFETCH(QByteArray, json);
    QFETCH(QString, type);
    const Json j = parseJson(json);
    // The records read are thrown away, since just the exception matters. ProtocolError also
    // matches types derived from it, such as the ArgumentError that the unknown work kind raises,
    // so the rows need not agree on one exact kind.
    const auto read = [&] {
      if (type == u"segment") Protocol::deserialize<SolutionSegment>(j);
      if (type == u"flow") Protocol::deserialize<SolutionFlow>(j);
      if (type == u"stage") Protocol::deserialize<SolutionEvidenceStage>(j);
      if (type == u"ref") Protocol::deserialize<SolutionFlowNodeRef>(j);
      if (type == u"clue") Protocol::deserialize<SolutionProposition>(j);
      if (type == u"evidence") Protocol::deserialize<SolutionEvidenceItem>(j);
    };
    QVERIFY_THROWS_EXCEPTION(ProtocolError, read());
  }

  void unknownWorkKindNamesTextAndEnumeration() {
    try {
      Protocol::deserialize<SolutionSegment>(
          parseJson(R"({"role":"main","workKind":"plan","matchClaims":[]})"));
      // Reached when the read returns normally; without this line a reader that accepted "plan"
      // would pass the test.
      QFAIL("read succeeded");
    } catch (const ArgumentError& e) {
      QCOMPARE(e.message(), u"Value \"plan\" cannot be converted to \"SolutionSegmentWorkKind\""_qs);
    }
  }

  // The same parsed value is read twice and must give two different ids, which shows that a
  // missing id is made during each read and not taken from one shared default.
  void absentIdsAreFreshOnEveryRead() {
    const Json segment = parseJson(R"({"role":"main","matchClaims":[]})");
    const Json clue = parseJson(R"({"text":"t","linkedSegmentIds":[]})");
    // The ref has "id":null where the other texts leave the key out, so null and absent are held
    // to the same rule.
    const Json ref = parseJson(R"({"id":null,"flowId":"11111111-1111-4111-8111-111111111111",
        "ownerNodeId":"22222222-2222-4222-8222-222222222222",
        "refParentSegmentId":"33333333-3333-4333-8333-333333333333",
        "refedNodeId":"44444444-4444-4444-8444-444444444444"})");
    const Json flow =
        parseJson(R"({"scopeKind":"section","scopeRefId":"x","segments":[],"edges":[],"refs":[]})");

    const auto s1 = Protocol::deserialize<SolutionSegment>(segment);
    const auto s2 = Protocol::deserialize<SolutionSegment>(segment);
    QVERIFY(s1.id != s2.id);
    QVERIFY(Protocol::deserialize<SolutionProposition>(clue).id !=
            Protocol::deserialize<SolutionProposition>(clue).id);
    const auto r1 = Protocol::deserialize<SolutionFlowNodeRef>(ref);
    QVERIFY(r1.id != Protocol::deserialize<SolutionFlowNodeRef>(ref).id);
    QVERIFY(!r1.dirty);
    // A missing dirty reads as false and is then written out as false, not left out again.
    QCOMPARE(member(r1.toJson(), "dirty"), Json(false));
    const auto f1 = Protocol::deserialize<SolutionFlow>(flow);
    QVERIFY(f1.id != Protocol::deserialize<SolutionFlow>(flow).id);

    // The generated id is a version-4 id and is what gets written back.
    for (const Uuid& id : {s1.id, r1.id, f1.id}) {
      // Fourteen characters come before this one: eight digits, a hyphen, four digits and a
      // hyphen. Position 14 is therefore the first digit of the third group, where a UUID keeps
      // its version.
      QCOMPARE(id.text().at(14), u'4');
      QVERIFY(!id.isNil());
    }
    // Once written, the id is fixed: reading the written form returns the same id instead of
    // making another.
    QCOMPARE(member(s1.toJson(), "id"), Json(s1.id.text().toStdString()));
    QCOMPARE(Protocol::deserialize<SolutionSegment>(s1.toJson()).id, s1.id);
  }

  // Records built in code follow the same defaults as records read from JSON. The two segments
  // have identical initializers and still differ in id, so the id is made per object.
  void constructionDefaults() {
    const SolutionSegment a{.role = SolutionSegmentRole::main};
    const SolutionSegment b{.role = SolutionSegmentRole::main};
    QVERIFY(a.id != b.id);
    QCOMPARE(a.type, SolutionSegmentType::logical);
    QVERIFY(!a.workKind);
    QVERIFY(SolutionProposition{}.id != SolutionProposition{}.id);
    QVERIFY(SolutionFlow{}.id != SolutionFlow{}.id);
    QVERIFY(!SolutionFlowNodeRef{}.dirty);
  }

  // A missing ledger gives an empty optional and no key on writing; an empty ledger gives a
  // present list and "[]". Treating the two alike would change a text that is merely read and
  // written back.
  void absentAndEmptyListsStayApart() {
    const auto absent = Protocol::deserialize<SolutionFlow>(
        parseJson(R"({"scopeKind":"problem","scopeRefId":"x","segments":[],"edges":[],"refs":[]})"));
    QVERIFY(!absent.propositionLedger);
    QVERIFY(!absent.toJson().contains("propositionLedger"));
    const auto empty = Protocol::deserialize<SolutionFlow>(parseJson(
        R"({"scopeKind":"problem","scopeRefId":"x","segments":[],"edges":[],"refs":[],"propositionLedger":[]})"));
    QVERIFY(empty.propositionLedger && empty.propositionLedger->empty());
    QCOMPARE(member(empty.toJson(), "propositionLedger"), Json::array());

    const auto segment =
        Protocol::deserialize<SolutionSegment>(parseJson(R"({"role":"main","matchClaims":[]})"));
    const Json written = segment.toJson();
    // An unset optional field leaves no key behind, not even one holding null. The key doubles as
    // the failure message, which tells which of them was written.
    for (const char* key : {"workKind", "propositionIds", "todoCount", "stepKey", "derivationDelta"})
      QVERIFY2(!written.contains(key), key);
  }

  void copyWithReplacesOnlyItsFields() {
    // The fields a copy always carries over have no argument at all.
    static_assert(!REPLACEABLE(SolutionFlowChanges, scopeKind));
    // These checks run at compile time, so giving a Changes type an argument it must not have
    // stops the build. The rule differs between records: a flow's id can be replaced, a ref's or a
    // proposition's cannot.
    static_assert(REPLACEABLE(SolutionFlowChanges, id));
    static_assert(!REPLACEABLE(SolutionSegmentChanges, type));
    static_assert(!REPLACEABLE(SolutionSegmentChanges, workKind));
    static_assert(REPLACEABLE(SolutionSegmentChanges, role));
    static_assert(!REPLACEABLE(SolutionPropositionChanges, id));
    static_assert(!REPLACEABLE(SolutionPropositionChanges, originSegmentId));
    static_assert(!REPLACEABLE(SolutionMatchClaimChanges, flowRelation));
    static_assert(!REPLACEABLE(SolutionMatchClaimChanges, targetNodeKind));
    static_assert(!REPLACEABLE(SolutionEvidenceStageChanges, relation));
    static_assert(!REPLACEABLE(SolutionEvidenceItemChanges, premiseSource));
    static_assert(!REPLACEABLE(SolutionEvidenceItemChanges, ruleOrActionText));
    static_assert(!REPLACEABLE(SolutionFlowNodeRefChanges, id));
    static_assert(!REPLACEABLE(SolutionFlowNodeRefChanges, dirty));
    static_assert(REPLACEABLE(SolutionSegmentEdgeChanges, edgeType));

    const auto flow = Protocol::deserialize<SolutionFlow>(fullFlowJson());
    const SolutionSegment& segment = flow.segments[0];
    const auto cleared = segment.copyWith({.todoCount = kNull});
    QVERIFY(!cleared.todoCount);
    QCOMPARE(cleared.stepKey, segment.stepKey);
    QCOMPARE(cleared.id, segment.id);  // no copy makes a new id
    QCOMPARE(cleared.copyWith({.stepKey = u"s2"_qs}).stepKey, std::optional<QString>(u"s2"_qs));

    const auto claim = segment.matchClaims[0].copyWith({.targetSubtypeNodeId = kNull});
    QVERIFY(!claim.targetSubtypeNodeId);
    QCOMPARE(claim.targetNodeToken, segment.matchClaims[0].targetNodeToken);
    QCOMPARE(claim.stages, segment.matchClaims[0].stages);

    const auto renamed = flow.copyWith({.scopeRefId = u"other"_qs, .propositionLedger = kNull});
    QCOMPARE(renamed.id, flow.id);
    QCOMPARE(renamed.scopeKind, flow.scopeKind);
    QVERIFY(!renamed.propositionLedger);
    QCOMPARE(renamed.segments, flow.segments);
  }

  // Changes a copy at every depth and then checks that the source still dumps to the same bytes.
  // If any nested list were shared between copies, one of these edits would show through.
  void deepCopySharesNothing() {
    const auto source = Protocol::deserialize<SolutionFlow>(fullFlowJson());
    // Taken before the first edit, as it is the only record of how the source looked.
    const QByteArray before = dumpJson(source.toJson());
    auto copy = source.copyWith();
    QCOMPARE(copy, source);

    // Has to come before the reference to stage is taken: growing copy.segments can move its
    // elements, which would leave that reference dangling.
    copy.segments.push_back(SolutionSegment{.role = SolutionSegmentRole::merge});
    copy.segments[0].propositionIds->push_back(uuid(kSegB));
    auto& stage = copy.segments[0].matchClaims[0].stages[0];
    stage.evidences[0].premiseText = u"changed"_qs;
    // Reaches the third-level stage, whose evidences are empty in the fixture, and pushes an item
    // from the outer stage's list. Source and target are different vectors, so the argument stays
    // valid while the target grows.
    stage.childStages->at(0).childStages->at(0).evidences.push_back(stage.evidences[0]);
    copy.edges.clear();
    copy.refs[0].dirty = false;
    copy.propositionLedger->at(0).linkedSegmentIds.push_back(uuid(kSegA));

    QCOMPARE(dumpJson(source.toJson()), before);
    QCOMPARE(source.segments.size(), size_t(2));

    // The same holds for a copy made with replaced fields, and for a spectrum's flows.
    auto partial = source.copyWith({.scopeRefId = u"x"_qs});
    partial.segments[1].matchClaims.push_back(SolutionMatchClaim{});
    QCOMPARE(dumpJson(source.toJson()), before);

    // The outer braces fill the optional and the inner ones the list, which holds the one flow.
    // The copy below does not mention problemPaths, so this tests a list that is carried over, not
    // one that is replaced.
    const Spectrum spectrum{.spectrumName = u"s"_qs, .description = u"d"_qs, .problemPaths = {{source}}};
    auto spectrumCopy = spectrum.copyWith({.spectrumName = u"t"_qs});
    spectrumCopy.problemPaths->at(0).segments.clear();
    QCOMPARE(spectrum.problemPaths->at(0).segments.size(), size_t(2));
  }

  // Which list shapes can be read is settled per record type. A nullable list turns null into an
  // empty optional and "[]" into a present, empty list; a shape that is not provided fails as an
  // unknown type, even when the value is null.
  void flowListShapes() {
    const Json flows = Json::array({fullFlowJson(), fullFlowJson()});
    QCOMPARE(Protocol::deserialize<std::vector<SolutionFlow>>(flows).size(), size_t(2));
    QVERIFY(!Protocol::deserialize<std::optional<std::vector<SolutionFlow>>>(Json()));
    QCOMPARE(Protocol::deserialize<std::optional<std::vector<SolutionProposition>>>(Json::array())->size(),
             size_t(0));
    QCOMPARE(Protocol::deserialize<std::vector<SolutionSegment>>(fullFlowJson()["segments"]).size(),
             size_t(2));
    // Segments have no nullable list shape.
    QVERIFY_THROWS_EXCEPTION(UnknownTypeError,
                             Protocol::deserialize<std::optional<std::vector<SolutionSegment>>>(Json()));
  }

  // The text form joins the enumeration's name and the member with a dot, unlike the bare member
  // name found in JSON. Neither it nor the class name carries the namespace.
  void enumerationTextForms() {
    QCOMPARE(textForm(SolutionSegmentType::narrative), u"SolutionSegmentType.narrative"_qs);
    QCOMPARE(textForm(SolutionFlowScopeKind::section), u"SolutionFlowScopeKind.section"_qs);
    QCOMPARE(Protocol::classNameForType<SolutionEvidencePremiseSource>(),
             u"SolutionEvidencePremiseSource"_qs);
  }
};

// Runs the slots under a QCoreApplication, so no display is needed. The include that follows
// brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(FlowRecordsTest)
#include "test_flow_records.moc"
