#include <QRegularExpression>
#include <QtTest>

#include "embed_forms.h"
#include "math_embed.h"
#include "test_helpers.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// Builds the most deeply nested shape: the record is stored as JSON text under author_todo, and
// that object is then wrapped as custom. The record passes through compact first, so it must
// itself be valid JSON.
Json todoRecord(const char* record) {
  Json embed = Json::object();
  embed["author_todo"] = compact(j(record)).toStdString();
  return wrapCustom(embed);
}

// Stands in for a real flow segment. countFlowTodoEmbeds accepts it although the type is local to
// this test, so the member names and the optional outputDelta are part of what that function
// relies on.
struct FakeSegment {
  QString derivationDelta;
  std::optional<QString> outputDelta;
  QString narrativeDelta;
  QString currentConditionsDelta;
};
struct FakeFlow {
  std::vector<FakeSegment> segments;
};

}  // namespace

class EmbedsTest : public QObject {
  Q_OBJECT
 private slots:
  // The same formula is given bare, as custom text and as a custom object, and all three must read
  // alike. A payload of the wrong type or a wrapper that does not parse gives an empty result.
  void mathPayloadForms_data() {
    QTest::addColumn<Json>("insert");
    QTest::addColumn<bool>("readable");
    QTest::newRow("bare") << j(R"({"math":"x^2"})") << true;
    QTest::newRow("custom text") << wrapCustom(j(R"({"math":"x^2"})")) << true;
    QTest::newRow("custom object") << j(R"({"custom":{"math":"x^2"}})") << true;
    QTest::newRow("number payload") << j(R"({"math":5})") << false;
    QTest::newRow("custom not json") << j("{\"custom\":\"{oops\"}") << false;
    QTest::newRow("custom without math") << wrapCustom(j(R"({"table":"x"})")) << false;
    QTest::newRow("not an object") << j(R"("x^2")") << false;
  }
  void mathPayloadForms() {
    QFETCH(Json, insert);
    QFETCH(bool, readable);
    const auto data = mathEmbedDataOf(insert);
    QCOMPARE(data.has_value(), readable);
    // The extra parentheses keep the commas inside the braces from being taken as macro argument
    // separators.
    if (readable) QCOMPARE(*data, (MathEmbedData{u"x^2"_qs, std::nullopt, std::nullopt, std::nullopt}));
  }

  // A payload is read as JSON only if it is an object whose "latex" is a text. Anything else is
  // kept whole as the formula itself.
  void mathPayloadParse_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("latex");
    QTest::addColumn<bool>("hasOtherFields");
    QTest::newRow("latex text") << "\\frac{1}{2}"
                                << "\\frac{1}{2}" << false;
    QTest::newRow("json object") << R"({"latex":"a","fontSize":12,"visual":{"elements":[]},"templateId":"t"})"
                                 << "a" << true;
    // The object parses, but its latex is a number, so the complete JSON text becomes the formula
    // and nothing is lost.
    QTest::newRow("latex not a text") << R"({"latex":12})"
                                      << R"({"latex":12})" << false;
    // "12" is valid JSON too, yet as a formula it must stay the text 12.
    QTest::newRow("json number is latex") << "12"
                                          << "12" << false;
  }
  void mathPayloadParse() {
    QFETCH(QString, payload);
    QFETCH(QString, latex);
    QFETCH(bool, hasOtherFields);
    const MathEmbedData data = MathEmbedData::parse(payload);
    QCOMPARE(data.latex, latex);
    QCOMPARE(data.fontSize.has_value() && data.visual.has_value() && data.templateId.has_value(),
             hasOtherFields);
    if (hasOtherFields) QCOMPARE(*data.fontSize, 12.0);
  }

  void mathEncodeRoundTrips() {
    // With the formula as the only field, encode writes bare text without any JSON around it.
    QCOMPARE((MathEmbedData{u"x"_qs, {}, {}, {}}).encode(), QStringLiteral("x"));
    const MathEmbedData full{u"x"_qs, 14.0, std::nullopt, u"t1"_qs};
    // A single extra field is enough to switch to the object form. It then lists all four keys,
    // with null for a field that is not set, and writes the size as a real number, 14.0.
    QCOMPARE(full.encode(),
             QStringLiteral(R"({"latex":"x","fontSize":14.0,"visual":null,"templateId":"t1"})"));
    QCOMPARE(MathEmbedData::parse(full.encode()), full);
  }

  // Unlike encode, this writes the object form even when only the formula is given. The checks
  // peel off two layers of JSON text, first "custom" and then "math", before they reach the
  // payload.
  void createMathEmbedAlwaysStoresTheJsonPayload() {
    const Json insert = createMathEmbed(u"x"_qs);
    QCOMPARE(insert.size(), size_t(1));
    const Json inner = j(QString::fromStdString(insert["custom"].get<std::string>()));
    const Json payload = j(QString::fromStdString(inner["math"].get<std::string>()));
    QCOMPARE(payload["latex"], Json("x"));
    QVERIFY(payload["fontSize"].is_null());
    QVERIFY(payload["visual"].is_null());
    // The template id is made anew, so only its form can be checked: digits, an underscore, then
    // one to four lower-case hex digits.
    QVERIFY(QRegularExpression("^\\d+_[0-9a-f]{1,4}$")
                .match(QString::fromStdString(payload["templateId"].get<std::string>()))
                .hasMatch());
    // Key order matters in the stored text. Sorted keys would put fontSize first, so this fails if
    // the payload loses the order in which it was written.
    QCOMPARE(QString::fromStdString(payload.begin().key()), QStringLiteral("latex"));
  }

  // The two payloads differ in key order at several depths, also in an object inside an array, and
  // only one of them spells out the null fontSize. After normalizing, both must give the same
  // text, so they can be compared as equal.
  void normalizedMapSortsVisualDeeply() {
    const QString a =
        R"({"latex":"x","fontSize":null,"visual":{"b":1,"a":{"d":[{"z":1,"y":2}],"c":2}},"templateId":"t"})";
    const QString b = R"({"latex":"x","visual":{"a":{"c":2,"d":[{"y":2,"z":1}]},"b":1},"templateId":"t"})";
    QCOMPARE(compact(MathEmbedData::toNormalizedMap(a)), compact(MathEmbedData::toNormalizedMap(b)));
    // A bare formula is brought to the same four-key form, with nulls for what it does not have.
    QCOMPARE(compact(MathEmbedData::toNormalizedMap("x")),
             QStringLiteral(R"({"fontSize":null,"latex":"x","templateId":null,"visual":null})"));
  }

  // The template id and the id of the first visual element go together. A new template id alone
  // would leave the element pointing to the old one, so both must change to the same value.
  void rekeyKeepsTemplateIdOnFirstNode() {
    const QString payload =
        R"({"latex":"x","fontSize":null,"visual":{"elements":[{"type":"grid","id":"old"}]},"templateId":"old"})";
    const MathEmbedData rekeyed = MathEmbedData::parse(rekeyMathPayload(payload));
    QVERIFY(rekeyed.templateId != u"old"_qs);
    QCOMPARE(QString::fromStdString((*rekeyed.visual)["elements"][0]["id"].get<std::string>()),
             *rekeyed.templateId);
  }

  void todoReader_data() {
    QTest::addColumn<Json>("insert");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("typeId");
    QTest::addColumn<bool>("resolved");
    QTest::addColumn<QString>("content");
    QTest::newRow("custom text") << todoRecord(
                                        R"({"id":"a","type_id":3,"content":" c ","is_resolved":false})")
                                 << true << qint64(3) << false << "c";
    QTest::newRow("blank id") << todoRecord(R"({"id":"   ","content":"c"})") << false << qint64(0) << false
                              << "";
    // The flag may be a text, and it is trimmed and read without regard to case.
    QTest::newRow("upper-case TRUE with blank")
        << todoRecord(R"({"id":"a","is_resolved":"TRUE "})") << true << qint64(0) << true << "";
    QTest::newRow("type id text") << todoRecord(R"({"id":"a","type_id":"7"})") << true << qint64(7) << false
                                  << "";
    // A real number is cut to its whole part, 7.9 to 7.
    QTest::newRow("type id real") << todoRecord(R"({"id":"a","type_id":7.9})") << true << qint64(7) << false
                                  << "";
    QTest::newRow("type id garbage") << todoRecord(R"({"id":"a","type_id":[1]})") << true << qint64(0)
                                     << false << "";
    QTest::newRow("numeric id") << todoRecord(R"({"id":12})") << true << qint64(0) << false << "";
    QTest::newRow("bare object") << j(R"({"author_todo":{"id":"a","is_resolved":true}})") << true << qint64(0)
                                 << true << "";
    // A null under author_todo counts as absent, so the search goes on to the custom member.
    QTest::newRow("null entry falls to custom")
        << j(R"({"author_todo":null,"custom":{"author_todo":{"id":"a"}}})") << true << qint64(0) << false
        << "";
    QTest::newRow("record not json") << j("{\"author_todo\":\"{bad\"}") << false << qint64(0) << false << "";
    QTest::newRow("empty custom") << j("{\"custom\":\"{}\"}") << false << qint64(0) << false << "";
    QTest::newRow("not an object") << j("[1]") << false << qint64(0) << false << "";
  }
  void todoReader() {
    QFETCH(Json, insert);
    QFETCH(bool, readable);
    const auto todo = TodoEmbedData::fromEmbedValue(insert);
    QCOMPARE(todo.has_value(), readable);
    // For an unreadable row the optional is empty, and the comparisons below would dereference it.
    if (!readable) return;
    QFETCH(qint64, typeId);
    QFETCH(bool, resolved);
    QFETCH(QString, content);
    QCOMPARE(todo->typeId, typeId);
    QCOMPARE(todo->isResolved, resolved);
    QCOMPARE(todo->content, content);
  }

  // The record is compared as text, which fixes both the key order and the six digits of the
  // fraction. Reading the wrapped embed back must give the same time to the microsecond.
  void todoWriterKeyOrderAndTime() {
    const Timestamp at = Timestamp::fromMicroseconds(1734567890123456);
    const Json embed = createAuthorTodoEmbed(u"id1"_qs, 2, u"写作业"_qs, false, 42, at);
    const char* expected = R"({"id":"id1","type_id":2,"content":"写作业","is_resolved":false,"author_id":42,)"
                           R"("created_at":"2024-12-19T00:24:50.123456Z"})";
    QCOMPARE(QString::fromStdString(embed["author_todo"].get<std::string>()), QString::fromUtf8(expected));
    const auto back = TodoEmbedData::fromEmbedValue(wrapCustom(embed));
    QCOMPARE(back->createdAt, std::optional(at));
    // The fraction is written in full even when it is zero, so the text has the same length for
    // whole seconds.
    QCOMPARE(todoTimestampText(Timestamp::fromMicroseconds(0)),
             QStringLiteral("1970-01-01T00:00:00.000000Z"));
  }

  // An empty name gives 0 and the sample name a positive key, so 0 can stand for "no author".
  void todoAuthorKeyIsStable() {
    QCOMPARE(todoAuthorKey(QString()), qint64(0));
    QCOMPARE(todoAuthorKey(u"abc"_qs), todoAuthorKey(u"abc"_qs));
    QVERIFY(todoAuthorKey(u"abc"_qs) != todoAuthorKey(u"abd"_qs));
    QVERIFY(todoAuthorKey(u"abc"_qs) > 0);
  }

  void collectsTodosWithOffsets() {
    const Json todo = todoRecord(R"({"id":"a"})");
    const Json resolved = todoRecord(R"({"id":"b","is_resolved":true})");
    Delta document;
    document.insert(u"ab"_qs).insertEmbed(todo).insert(u"c"_qs).insertEmbed(resolved).insert(u"\n"_qs);
    const auto found = collectTodoEmbeds(document);
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].offset, qint64(2));
    QCOMPARE(found[1].offset, qint64(4));
    QCOMPARE(collectTodoEmbeds(document.toJson()).back().offset, qint64(4));
    QCOMPARE(countOpenTodoEmbeds(document), qint64(1));

    FakeFlow flow;
    const QString text = document.toJsonText();
    // Text that is not JSON, empty strings and a missing outputDelta are mixed in on purpose:
    // counting must get past them without an error.
    flow.segments.push_back(FakeSegment{text, text, QStringLiteral("not json"), text});
    flow.segments.push_back(FakeSegment{QString(), std::nullopt, text, QString()});
    QCOMPARE(countFlowTodoEmbeds(flow), qint64(3));
  }

  void openedEmbedsReachOneBuilder_data() {
    QTest::addColumn<Json>("insert");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("bare") << jq("{'nodes':'x'}") << "nodes" << false;
    QTest::newRow("wrapped text") << wrapCustom(jq("{'nodes':'x'}")) << "nodes" << true;
    QTest::newRow("wrapped object") << jq("{'custom':{'nodes':'x'}}") << "nodes" << true;
    // A wrapper whose text does not parse opens to nothing. The row says so with an empty type.
    QTest::newRow("unreadable wrapper") << jq("{'custom':'nope'}") << "" << false;
    QTest::newRow("empty") << Json::object() << "" << false;
  }
  void openedEmbedsReachOneBuilder() {
    QFETCH(Json, insert);
    QFETCH(QString, type);
    QFETCH(bool, wrapped);
    const auto opened = openEmbed(insert);
    QCOMPARE(opened ? opened->type : QString(), type);
    // Nothing was opened in the last two rows, so there is no data to look at and the optional
    // must not be dereferenced.
    if (!opened) return;
    QCOMPARE(opened->data, Json("x"));
    QCOMPARE(opened->wasWrapped, wrapped);
  }

  // Each kind of embed is read back from its own insert form, and then from a damaged one to show
  // what comes out of it.
  void mediaAndClueEmbeds() {
    const QString uuid = u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs;
    QCOMPARE(PendingMediaEmbed::fromInsert(pendingMediaEmbed(uuid, PendingMediaKind::video)),
             std::optional(PendingMediaEmbed{uuid, PendingMediaKind::video}));
    Json untyped = Json::object();
    untyped[uuid.toStdString()] = "{}";
    // The key is a proper id but the entry names no type, so the reader gives no result and does
    // not pick a default kind.
    QCOMPARE(PendingMediaEmbed::fromInsert(wrapCustom(untyped)), std::nullopt);
    QCOMPARE(MediaEmbed::fromInsert(jq("{'video':'cos://a/b'}")),
             std::optional(MediaEmbed{PendingMediaKind::video, u"cos://a/b"_qs}));
    QCOMPARE(MediaEmbed::fromInsert(jq("{'image':3}")), std::nullopt);
    QCOMPARE((MediaEmbed{PendingMediaKind::image, u"x"_qs}.toInsert()), jq("{'image':'x'}"));

    const Json clue =
        PropositionEmbed::toInsert(jq("{'id':'p1','plainText':'a','text':'a','contentDelta':null}"));
    QCOMPARE(PropositionEmbed::propositionId(clue), u"p1"_qs);
    // The id is found in the bare and in the wrapped form, so callers need not unwrap the insert
    // first.
    QCOMPARE(PropositionEmbed::propositionId(wrapCustom(clue)), u"p1"_qs);
    // Proposition data that does not parse turns into an empty object, and a missing id into an
    // empty text. Neither case is reported as an error.
    QCOMPARE(PropositionEmbed::dataOf(jq("{'proposition':'bad'}")), Json::object());
    QCOMPARE(PropositionEmbed::propositionId(jq("{'proposition':'{}'}")), QString());
  }

  void nodeReferenceAndPendingForms() {
    const Json node = NodeReferenceEmbed{u"n1"_qs, u"标题"_qs}.toEmbed();
    QCOMPARE(QString::fromStdString(node["nodes"].get<std::string>()),
             QStringLiteral(R"({"id":"n1","title":"标题"})"));
    QCOMPARE(NodeReferenceEmbed::fromData(QString::fromStdString(node["nodes"].get<std::string>()))->title,
             QStringLiteral("标题"));
    QVERIFY(!NodeReferenceEmbed::fromData(u"{\"id\":1,\"title\":\"t\"}"_qs));
    QVERIFY(!NodeReferenceEmbed::fromData(u"oops"_qs));
    const Json pending =
        pendingMediaEmbed(u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs, PendingMediaKind::video);
    const Json inner = *customInner(pending);
    // The id of the pending upload is the key itself and not a value, so code that looks for it
    // has to read the name of the first member. The value is JSON text that holds the type.
    QCOMPARE(QString::fromStdString(inner.begin().key()),
             QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    QCOMPARE(inner.begin().value(), Json(R"({"type":"video"})"));
  }
};

QTEST_GUILESS_MAIN(EmbedsTest)
#include "test_embeds.moc"
