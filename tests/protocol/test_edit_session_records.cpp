/*
 * Checks that the records of an edit session survive the trip to JSON and back, keep an exact key
 * order, and can be copied without sharing data with their source. fullEditSpectrum supplies a
 * densely filled record that several tests write, read, nest and alter, while the sync result
 * tests start from literal JSON text. Failing input comes from a table of fragments, each laid
 * over a base object that reads on its own. The tests share no state, so each can run alone.
 */
#include <QtTest>

#include "record_checks.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::keysOf;
using vorlen::test::member;

namespace {

Uuid uuid(const char* text) {
  return Uuid::fromText(QString::fromLatin1(text));
}

// The scope is held as text rather than as a Uuid, so the id goes in unparsed. One main segment is
// present so that copy tests have something inside a flow to clear.
SolutionFlow sectionFlow(const char* nodeId) {
  return SolutionFlow{.scopeKind = SolutionFlowScopeKind::section,
                      .scopeRefId = QString::fromLatin1(nodeId),
                      .segments = {SolutionSegment{.role = SolutionSegmentRole::main}}};
}

// An edit copy with every list filled and every optional record present.
EditSpectrum fullEditSpectrum() {
  // The same node goes into the spectrum and into previousNodes, and its id is what rootNodeOrder,
  // refedNodeId, previousRootOrder and editedNodeIds point to. Its id is not set here, so tests
  // must not expect a literal value for it.
  const ServerNode node{.title = u"root"_qs, .problems = {Problem{.name = u"q"_qs}}};
  // The ids differ on purpose: 5 is the edit copy, 9 the spectrum it holds, which spectrumId
  // repeats. Tests rely on spectrum, previousNodes, previousSolutionFlows, syncDiff and owner
  // being set, because they dereference them without checking.
  return EditSpectrum{
      .id = 5,
      .spectrumId = 9,
      .spectrum =
          Spectrum{
              .id = 9,
              .spectrumName = u"s"_qs,
              .description = u"d"_qs,
              .nodes = {node},
              .rootNodeOrder = {node.id},
              .problemPaths = std::vector<SolutionFlow>{sectionFlow("11111111-1111-4111-8111-111111111111")}},
      .displayOrder = 2,
      .pastedNodes = {uuid("22222222-2222-4222-8222-222222222222")},
      .removedNodes = {uuid("33333333-3333-4333-8333-333333333333")},
      .problemContentNodeRef = {ProblemContentNodeRef{
          .id = uuid("44444444-4444-4444-8444-444444444444"),
          .refParentId = uuid("55555555-5555-4555-8555-555555555555"),
          .refedNodeId = node.id}},
      .removedProblemContentIds = {uuid("66666666-6666-4666-8666-666666666666")},
      .previousNodes = std::vector<ServerNode>{node},
      .previousRootOrder = std::vector<Uuid>{node.id},
      .previousSolutionFlows = std::vector<SolutionFlow>{sectionFlow("77777777-7777-4777-8777-777777777777")},
      .syncDiff = SyncDiffSummary{.editedNodeIds = {node.id}},
      .ownerId = uuid("88888888-8888-4888-8888-888888888888"),
      .owner = AuthUser{.id = uuid("88888888-8888-4888-8888-888888888888"),
                        .createdAt = Timestamp::fromMicroseconds(0),
                        .scopeNames = {u"author"_qs}},
  };
}

}  // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot of the same name without that ending. Renaming one of such a pair means renaming the
// other.
class EditSessionRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void editSpectrumRoundTrips() {
    const EditSpectrum edit = fullEditSpectrum();
    const Json written = edit.toJson();
    // The comparison is by position, so a moved key fails as surely as a lost one.
    // violationMarkers is expected although the fixture does not set it: that field is written
    // even at its default. The parentheses around the vector keep the preprocessor from splitting
    // the braced list at its commas.
    QCOMPARE(
        keysOf(written),
        (std::vector<std::string>{
            "__className__", "id", "spectrumId", "spectrum", "displayOrder", "pastedNodes", "removedNodes",
            "problemContentNodeRef", "removedProblemContentIds", "violationMarkers", "previousNodes",
            "previousRootOrder", "previousSolutionFlows", "syncDiff", "ownerId", "owner"}));
    // Goes through text instead of passing the Json value on, so dumping and parsing are part of
    // the round trip too.
    const auto back = Protocol::deserialize<EditSpectrum>(parseJson(dumpJson(written)));
    QCOMPARE(back, edit);
    // Writing the read record again must give the same bytes, which also covers key order and
    // number or time forms that operator== on the records does not look at.
    QCOMPARE(dumpJson(back.toJson()), dumpJson(written));
  }

  void editSpectrumNestsInsideItsSpectrum() {
    // Spectrum and EditSpectrum hold each other; both directions read and write.
    Spectrum spectrum{.id = 1, .spectrumName = u"s"_qs, .description = u"d"_qs};
    EditSpectrum inner = fullEditSpectrum();
    spectrum.editSpectrum = inner;
    const Json written = spectrum.toJson();
    QCOMPARE(keysOf(written).back(), std::string("editSpectrum"));
    // Three levels carry three ids: 1 on the outer spectrum, 5 on the edit copy and 9 on the
    // spectrum inside it. Getting 9 shows that the innermost one was written and not the outer one
    // again.
    QCOMPARE(member(member(member(written, "editSpectrum"), "spectrum"), "id"), Json(9));
    const auto back = Protocol::deserialize<Spectrum>(written);
    QCOMPARE(back, spectrum);

    // A type cannot contain itself by value, so somewhere in this chain the nested record sits
    // behind an indirection. Clearing the nodes through the copy shows that copying duplicates
    // what is behind it: the source must still have its one node.
    auto copy = spectrum.copyWith({.description = u"e"_qs});
    copy.editSpectrum->spectrum->nodes.clear();
    QCOMPARE(spectrum.editSpectrum->spectrum->nodes.size(), size_t(1));
  }

  void editSpectrumCopy() {
    // These stop the build, not the run, when the set of fields that copyWith accepts changes. The
    // negated ones must stay out of EditSpectrumChanges, so a copy cannot be given another id,
    // owner or previous state through it.
    static_assert(REPLACEABLE(EditSpectrumChanges, spectrum));
    static_assert(REPLACEABLE(EditSpectrumChanges, removedProblemContentIds));
    static_assert(!REPLACEABLE(EditSpectrumChanges, id));
    static_assert(!REPLACEABLE(EditSpectrumChanges, previousNodes));
    static_assert(!REPLACEABLE(EditSpectrumChanges, syncDiff));
    static_assert(!REPLACEABLE(EditSpectrumChanges, ownerId));
    static_assert(!REPLACEABLE(EditSpectrumChanges, owner));

    const EditSpectrum source = fullEditSpectrum();
    // The text is taken before the copy is altered, as the reference for the check after the
    // changes.
    const QByteArray before = dumpJson(source.toJson());
    EditSpectrum copy = source.copyWith({});
    QCOMPARE(copy, source);
    // Each line empties a container at a different place in the copy: nested in the spectrum,
    // directly in the record, or inside an optional. If one of them were shared with the source,
    // the source's text would no longer match the one taken before.
    copy.spectrum->nodes[0].problems.clear();
    copy.pastedNodes.clear();
    copy.previousNodes->clear();
    copy.previousSolutionFlows->at(0).segments.clear();
    copy.syncDiff->editedNodeIds.clear();
    copy.owner->scopeNames.clear();
    QCOMPARE(dumpJson(source.toJson()), before);

    // kNull empties a field, while a field that is not named keeps its value. Here spectrum is
    // gone, displayOrder goes from 2 to 7, and previousRootOrder is still that of the source.
    const EditSpectrum without = source.copyWith({.spectrum = kNull, .displayOrder = 7});
    QVERIFY(!without.spectrum);
    // An empty optional leaves its key out altogether; it is not written as null.
    QVERIFY(!without.toJson().contains("spectrum"));
    QCOMPARE(without.displayOrder, qint64(7));
    QCOMPARE(without.previousRootOrder, source.previousRootOrder);
    QCOMPARE(source.copyWith({.spectrumId = kNull}).spectrumId, std::nullopt);
  }

  void snapshotAsTheSyncSendsIt() {
    static_assert(REPLACEABLE(EditSpectrumSnapshotChanges, problemPaths));
    static_assert(REPLACEABLE(EditSpectrumSnapshotChanges, solutionFlows));
    static_assert(!REPLACEABLE(EditSpectrumSnapshotChanges, nodes));
    static_assert(!REPLACEABLE(EditSpectrumSnapshotChanges, incRefProblemIds));

    const std::vector<SolutionFlow> flows{sectionFlow("11111111-1111-4111-8111-111111111111")};
    const EditSpectrumSnapshot built{.editSpectrumId = 5,
                                     .clientSpectrumVersion = 3,
                                     .nodes = {ServerNode{.title = u"n"_qs}},
                                     .solutionFlows = flows};
    // Moves the flows from one optional field to the other: built has them in solutionFlows, the
    // snapshot in problemPaths. The expected keys therefore contain problemPaths and lack
    // solutionFlows.
    const EditSpectrumSnapshot snapshot = built.copyWith({.problemPaths = flows, .solutionFlows = kNull});
    const Json written = snapshot.toJson();
    QCOMPARE(keysOf(written),
             (std::vector<std::string>{"__className__", "editSpectrumId", "clientSpectrumVersion", "nodes",
                                       "rootNodeOrder", "pastedNodes", "removedNodes", "problemPaths",
                                       "removedProblemContentIds", "newProblemContents", "incRefProblemIds",
                                       "problemContentNodeRef"}));
    // Not set above, yet written as an empty array: a plain list keeps its key when empty, unlike
    // an optional one.
    QCOMPARE(member(written, "incRefProblemIds"), Json::array());
    QCOMPARE(member(written, "problemPaths").size(), size_t(1));
    QCOMPARE(Protocol::deserialize<EditSpectrumSnapshot>(written), snapshot);
    QCOMPARE(snapshot.nodes, built.nodes);
  }

  void syncResultWithoutOptionalFields() {
    const Json in = parseJson(R"({"__className__":"SyncResult","serverTime":"2026-01-02T03:04:05.000Z",
        "problemMappings":[],"versionMappings":[],"pendingUploads":[],"spectrumVersion":4})");
    const auto result = Protocol::deserialize<SyncResult>(in);
    QVERIFY(!result.problemPaths && !result.solutionFlows && !result.errorCode);
    QVERIFY(!result.dirtyDataIssues && !result.requiredPoints);
    QCOMPARE(result.spectrumVersion, qint64(4));
    // Compares with the parsed input dumped again, because the literal has line breaks that
    // dumpJson need not reproduce. The time must come back with its three zero decimals, and no
    // key may appear for the absent optionals.
    QCOMPARE(dumpJson(result.toJson()), dumpJson(in));
  }

  void syncResultWithEveryPart() {
    // The keys stand in the order toJson writes them, since the last check compares text. The time
    // has six decimals here, so the microseconds must survive.
    const Json in = parseJson(R"({"__className__":"SyncResult","serverTime":"2026-01-02T03:04:05.123456Z",
        "problemMappings":[{"__className__":"ProblemIdLink","tempId":"t-1",
                            "problemId":"11111111-1111-4111-8111-111111111111"}],
        "versionMappings":[],
        "pendingUploads":[{"__className__":"PendingCosUpload","problemId":"11111111-1111-4111-8111-111111111111",
                           "nodeId":"22222222-2222-4222-8222-222222222222","embedUuid":"e",
                           "deltaType":"introBody"}],
        "spectrumVersion":9,
        "problemPaths":[],
        "errorCode":"invalidSpectrumData",
        "dirtyDataIssues":[{"__className__":"SpectrumDirtyDataIssue","code":"duplicateNodeId","message":"m",
                            "severity":"hard","source":"client",
                            "nodeId":"22222222-2222-4222-8222-222222222222"}],
        "requiredPoints":100})");
    const auto result = Protocol::deserialize<SyncResult>(in);
    QCOMPARE(result.errorCode, SyncErrorCode::invalidSpectrumData);
    QCOMPARE(result.pendingUploads[0].deltaType, DeltaType::introBody);
    // An empty list that is present stays distinct from an absent one, so "problemPaths":[] has to
    // be written back.
    QVERIFY(result.problemPaths && result.problemPaths->empty());
    QCOMPARE(result.dirtyDataIssues->at(0).code, u"duplicateNodeId"_qs);
    QCOMPARE(dumpJson(result.toJson()), dumpJson(in));
  }

  void syncResultFailsAsAWhole_data() {
    // Each row is a JSON member without the outer braces, which the test adds before parsing.
    QTest::addColumn<QByteArray>("extra");
    QTest::newRow("unknown error code") << QByteArray(R"("errorCode":"quotaExceeded")");
    // Differs from the valid staleSnapshot in its first letter alone, so matching must respect
    // case.
    QTest::newRow("error code in other case") << QByteArray(R"("errorCode":"StaleSnapshot")");
    QTest::newRow("unknown delta type of an upload")
        << QByteArray(R"("pendingUploads":[{"problemId":"11111111-1111-4111-8111-111111111111",
                         "nodeId":"22222222-2222-4222-8222-222222222222","embedUuid":"e","deltaType":"x"}])");
    // The fourth group starts with c, where a standard UUID has 8, 9, a or b. The text has the
    // right shape, but the id must still be refused.
    QTest::newRow("mapping to an invalid id") << QByteArray(
        R"("problemMappings":[{"tempId":"t","problemId":"11111111-1111-4111-c111-111111111111"}])");
    QTest::newRow("issue without severity")
        << QByteArray(R"("dirtyDataIssues":[{"code":"c","message":"m"}])");
  }
  void syncResultFailsAsAWhole() {
    QFETCH(QByteArray, extra);
    Json j = parseJson(R"({"serverTime":0,"problemMappings":[],"versionMappings":[],"pendingUploads":[],
        "spectrumVersion":1})");
    Protocol::deserialize<SyncResult>(j);  // the base alone reads
    const Json overrides = parseJson("{" + extra + "}");
    // Replaces a key the base already has, such as pendingUploads, and adds one it lacks, such as
    // errorCode. An error deep in a list element must reach the caller as an exception, not as a
    // result with that part dropped.
    for (const auto& [key, value] : overrides.items()) j[key] = value;
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Protocol::deserialize<SyncResult>(j));
  }

  void syncErrorCodeForms() {
    // The text form carries the type name in front, while JSON holds the bare value name, as the
    // next check reads it.
    QCOMPARE(textForm(SyncErrorCode::staleSnapshot), u"SyncErrorCode.staleSnapshot"_qs);
    QCOMPARE(Protocol::deserialize<SyncErrorCode>(Json("uploadTooLarge")), SyncErrorCode::uploadTooLarge);
  }

  void smallRecords() {
    const auto item = Protocol::deserialize<AuthorSpectrumIndexItem>(
        parseJson(R"({"__className__":"AuthorSpectrumIndexItem"})"));
    QVERIFY(!item.spectrumId && !item.spectrumName && !item.isPublished && !item.publishTaskId);
    QCOMPARE(dumpJson(item.toJson()), QByteArray(R"({"__className__":"AuthorSpectrumIndexItem"})"));

    const auto index = Protocol::deserialize<AuthorSpectrumIndex>(parseJson(
        R"({"items":[{"spectrumId":3,"isPublished":1,"frozenByOwnerDeletion":false,"demoSeedFixtureKey":"k"}]})"));
    // The input has the number 1, which a flag accepts as true.
    QCOMPARE(index.items[0].isPublished, std::optional<bool>(true));
    QCOMPARE(index.items[0].demoSeedFixtureKey, std::optional<QString>(u"k"_qs));

    const Json bookmarkJson = parseJson(R"({"__className__":"LectureBookmark",
        "authorId":"11111111-1111-4111-8111-111111111111","spectrumId":4,
        "nodeId":"22222222-2222-4222-8222-222222222222","updatedAt":"2026-03-04T05:06:07.000Z"})");
    const auto bookmark = Protocol::deserialize<LectureBookmark>(bookmarkJson);
    QVERIFY(!bookmark.id);  // no id is made up
    QCOMPARE(dumpJson(bookmark.toJson()), dumpJson(bookmarkJson));

    const auto probe =
        Protocol::deserialize<EditLockProbeEvent>(parseJson(R"({"spectrumId":4,"probeId":""})"));
    // QString treats null and empty as equal, so this checks that an empty probeId is accepted,
    // not which of the two it becomes.
    QCOMPARE(probe.probeId, QString());
    // Without spectrumId the read fails, and the exception expected here is TypeError, not the
    // ProtocolError of the sync result rows.
    QVERIFY_THROWS_EXCEPTION(TypeError,
                             Protocol::deserialize<EditLockProbeEvent>(parseJson(R"({"probeId":"p"})")));

    const SyncDiffSummary diff{.addedNodeIds = {uuid("11111111-1111-4111-8111-111111111111")}};
    SyncDiffSummary diffCopy = diff.copyWith({});
    diffCopy.addedNodeIds.clear();
    QCOMPARE(diff.addedNodeIds.size(), size_t(1));
    QCOMPARE(Protocol::deserialize<SyncDiffSummary>(diff.toJson()), diff);
  }

  void editSessionListShapes() {
    const Json edits = Json::array({fullEditSpectrum().toJson()});
    QCOMPARE(Protocol::deserialize<std::vector<EditSpectrum>>(edits).size(), size_t(1));
    // A default-built Json is null, which an optional list reads as no list at all, whereas an
    // empty array reads as a list of size 0.
    QVERIFY(!Protocol::deserialize<std::optional<std::vector<SpectrumDirtyDataIssue>>>(Json()));
    QCOMPARE(Protocol::deserialize<std::vector<ProblemIdLink>>(Json::array()).size(), size_t(0));
    QCOMPARE(Protocol::deserialize<std::vector<PendingCosUpload>>(Json::array()).size(), size_t(0));
    // An empty object still counts as an item, with its class name missing as well.
    QCOMPARE(
        Protocol::deserialize<std::vector<AuthorSpectrumIndexItem>>(Json::array({Json::object()})).size(),
        size_t(1));
  }
};

// Supplies main with a core application and no GUI. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same translation unit,
// below the class.
QTEST_GUILESS_MAIN(EditSessionRecordsTest)
#include "test_edit_session_records.moc"
