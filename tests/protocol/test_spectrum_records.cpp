// The spectrum document's records: key order, defaults, optional keys and deep copies.
#include <QtTest>

#include "protocol_test_support.h"
#include "records.h"
#include "spectrum_ops.h"

using namespace vorlen;
using vorlen::test::errorKind;
using vorlen::test::j;

namespace {

// Returns the keys in the order the object holds them, so comparing the result checks order as
// well as presence.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The two ids differ only in their first digit, so a comparison that mixes them up fails.
const Uuid kA = Uuid::fromText(u"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6");
const Uuid kB = Uuid::fromText(u"1e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6");

Spectrum sampleSpectrum() {
  ProblemContent content{.content = "[]", .answer = "[]", .tempId = "t-1"};
  // The node is given no id, so the root order below takes whichever one it received. The child kB
  // isn't among the nodes; reading and writing don't check such references.
  ServerNode node{.childrenIds = {kB},
                  .title = "root",
                  .tags = std::vector<QString>{"a"},
                  .problems = {Problem{.name = "q", .content = content}}};
  return Spectrum{
      .id = 7, .spectrumName = "s", .description = "d", .nodes = {node}, .rootNodeOrder = {node.id}};
}

}  // namespace

class SpectrumRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void keyOrderAndOptionalKeys() {
    Spectrum s = sampleSpectrum();
    // Without a value the id key disappears from the output; it isn't written as null.
    s.id.reset();
    const Json json = s.toJson();
    QCOMPARE(keysOf(json), (std::vector<std::string>{"__className__", "spectrumName", "description", "nodes",
                                                     "rootNodeOrder"}));
    const Json& node = json["nodes"][0];
    // The kind is written although the sample never sets it, while tags appear only because the
    // sample has some.
    QCOMPARE(keysOf(node), (std::vector<std::string>{"__className__", "id", "childrenIds", "title", "kind",
                                                     "tags", "problems"}));
    QCOMPARE(keysOf(node["problems"][0]),
             (std::vector<std::string>{"__className__", "name", "content", "needUpdate"}));
    // The flag was never set either, yet it is written as false.
    QCOMPARE(node["problems"][0]["needUpdate"], Json(false));
  }

  void roundTrip() {
    const Spectrum s = sampleSpectrum();
    // Going through text covers the writer and the parser too, not just the conversion between
    // records and JSON values.
    const Json json = parseJson(dumpJson(s.toJson()));
    QCOMPARE(Spectrum::fromJson(json), s);
    // Unknown keys and a missing __className__ read normally.
    Json extra = s.toJson();
    extra.erase("__className__");
    extra["futureField"] = {{"x", 1}};
    // The type is chosen by the caller here, which is why the read works without a class name in
    // the data.
    QCOMPARE(Protocol::deserialize<Spectrum>(extra), s);
  }

  // The expected kind is given as a number: 0 is the fallback and 1 is a section.
  void nodeDefaults_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    QTest::newRow("kind absent") << QByteArray(R"({"childrenIds":[],"title":"","problems":[]})") << 0;
    QTest::newRow("kind null") << QByteArray(R"({"childrenIds":[],"title":"","problems":[],"kind":null})")
                               << 0;
    // An unknown kind falls back instead of failing, unlike the merge layout further down, which
    // rejects unknown text.
    QTest::newRow("kind unknown") << QByteArray(
                                         R"({"childrenIds":[],"title":"","problems":[],"kind":"chapter"})")
                                  << 0;
    QTest::newRow("section") << QByteArray(R"({"childrenIds":[],"title":"","problems":[],"kind":"section"})")
                             << 1;
  }
  void nodeDefaults() {
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    // The JSON has no id and is parsed once but read twice, so different ids can only come from
    // the reading.
    const Json value = parseJson(json);
    const ServerNode a = Protocol::deserialize<ServerNode>(value);
    const ServerNode b = Protocol::deserialize<ServerNode>(value);
    QCOMPARE(int(a.kind), kind);
    QVERIFY(a.id != b.id);  // a fresh id for each read
    // A UUID's text has groups of 8, 4, 4, 4 and 12 digits, so index 14 (8 + 1 + 4 + 1) is the
    // version digit; 4 marks a random UUID.
    QCOMPARE(a.id.text()[14], QChar(u'4'));
  }

  void constructedNodeKeepsItsIdOnCopy() {
    const ServerNode n{.childrenIds = {}, .title = "x", .problems = {}};
    QCOMPARE(n.kind, ServerNodeKind::problem);
    // Copying must keep the generated id. A fresh one would cut the node off from the lists that
    // refer to it by id.
    QCOMPARE(n.copyWith({.title = QString("y")}).id, n.id);
  }

  void requiredFieldsFail_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("kind");
    QTest::newRow("title missing") << QByteArray(R"({"childrenIds":[],"problems":[]})") << "TypeError";
    QTest::newRow("title a number") << QByteArray(R"({"childrenIds":[],"title":1,"problems":[]})")
                                    << "TypeError";
    // The child id has the right JSON type but isn't a UUID, which gives a different error kind
    // from a missing or mistyped value.
    QTest::newRow("bad child id") << QByteArray(R"({"childrenIds":["x"],"title":"","problems":[]})")
                                  << "FormatError";
    QTest::newRow("problems null") << QByteArray(R"({"childrenIds":[],"title":"","problems":null})")
                                   << "TypeError";
    // Only the flag is at fault, since the other keys of a problem may be absent. A number that is
    // neither 0 nor 1 isn't taken as true.
    QTest::newRow("needUpdate 2") << QByteArray(
                                         R"({"childrenIds":[],"title":"","problems":[{"needUpdate":2}]})")
                                  << "UnknownTypeError";
  }
  void requiredFieldsFail() {
    QFETCH(QByteArray, json);
    QFETCH(QString, kind);
    const Json value = parseJson(json);
    // The read is wrapped in a lambda so that errorKind() can run it and catch what it throws.
    QCOMPARE(errorKind([&] { Protocol::deserialize<ServerNode>(value); }), kind);
  }

  void problemContentDefaults() {
    const auto c =
        Protocol::deserialize<ProblemContent>(j(R"({"content":"[]","answer":"[]","cosIndexes":[]})"));
    QVERIFY(!c.isPublishedSnapshot);
    const ProblemContent published{
        .content = "", .answer = "", .isPublishedSnapshot = true, .authUserId = kA};
    // Fields that aren't named keep their values, so the flag and the user survive. Clearing
    // tempId, which is already empty, does no harm.
    const ProblemContent copy = published.copyWith({.content = QString("x"), .tempId = kNull});
    QVERIFY(copy.isPublishedSnapshot);
    QCOMPARE(copy.authUserId, std::optional<Uuid>(kA));
    QCOMPARE(copy.content, QStringLiteral("x"));
  }

  void copyWithThreeStates() {
    const Problem p{.name = "n", .contentId = kA};
    QVERIFY(!p.copyWith({.name = kNull}).name);                            // given as null clears
    QCOMPARE(p.copyWith({}).name, std::optional<QString>("n"));            // not given keeps
    // A required field can't be cleared, so an empty value for it means the same as not giving it.
    QCOMPARE(p.copyWith({.needUpdate = std::nullopt}).needUpdate, false);  // required null keeps
    QCOMPARE(p.copyWith({.contentId = kB}).contentId, std::optional<Uuid>(kB));
  }

  void deepCopySharesNothing() {
    const Spectrum s = sampleSpectrum();
    Spectrum copy = s.copyWith({});
    // One change is made directly on the node and one three levels down, so a copy that shares
    // nested content fails here.
    copy.nodes[0].title = "changed";
    copy.nodes[0].problems[0].content->content = "changed";
    QCOMPARE(s.nodes[0].title, QStringLiteral("root"));
    QCOMPARE(s.nodes[0].problems[0].content->content, QStringLiteral("[]"));
  }

  void mergeLayoutIsCaseSensitive() {
    QCOMPARE(
        errorKind([] {
          // The layout's first letter is in upper case, and wire names are matched exactly.
          Protocol::deserialize<MergeEditSpectrumsRequest>(j(
              R"({"sourceSpectrumIds":[1,2],"newName":"n","newDescription":"","layout":"GroupBySpectrum"})"));
        }),
        QStringLiteral("ArgumentError"));
  }

  void cachedIndexWritesEmptyMap() {
    // Empty lists are written as [] and the empty map as {}; none of them is left out or turned
    // into null.
    const CachedSpectrumIndex index{.spectrumId = 1, .rootIds = {}, .childIds = {}, .depthByNode = {}};
    QCOMPARE(dumpJson(index.toJson()),
             QByteArray(R"({"__className__":"CachedSpectrumIndex","spectrumId":1,"rootIds":[],"childIds":[],)"
                        R"("depthByNode":{}})"));
  }

  void serverExceptionText() {
    const ServerException e{.message = "用户名不能为空", .errorType = ErrorType::InvalidOperationError};
    // Only the start of the text is compared, so fields after the error type may change freely.
    // The message appears as it is, without escaping.
    QVERIFY(e.toString().startsWith(QStringLiteral(
        "ServerException(message: 用户名不能为空, errorType: ErrorType.InvalidOperationError")));
    QVERIFY(!e.toJson().contains("grantAccessErrorCode"));
  }

  void problemIds() {
    // An empty temporary id counts as no id. The steps below then add ids from the weakest to the
    // strongest, each overriding the last: temporary id, the content's own id, and finally
    // contentId.
    Problem p{.content = ProblemContent{.content = "", .answer = "", .tempId = ""}};
    QVERIFY(!problemStableId(p));
    p.content->tempId = "tmp";
    QCOMPARE(*problemStableId(p), QStringLiteral("tmp"));
    p.content->id = kB;
    QCOMPARE(*problemStableId(p), kB.text());
    p.contentId = kA;
    QCOMPARE(*problemStableId(p), kA.text());

    // The mapping leads from a temporary id to the server's id, but aliases are found in both
    // directions. The reference asked about always comes first in the result, followed by its
    // counterpart if there is one.
    const OrderedMap<Uuid> mapping{{"tmp", kA}};
    QCOMPARE(problemRefAliases({}, "tmp"), std::vector<QString>{"tmp"});
    QCOMPARE(problemRefAliases(mapping, "tmp"), (std::vector<QString>{"tmp", kA.text()}));
    QCOMPARE(problemRefAliases(mapping, kA.text()), (std::vector<QString>{kA.text(), "tmp"}));
  }
};

QTEST_GUILESS_MAIN(SpectrumRecordsTest)
#include "test_spectrum_records.moc"
