/*
 * Checks the functions that turn stored text of differing shapes into a canonical delta, for
 * coercion, snapshot comparison, readonly display and loading into a document. Qt Test runs a slot
 * such as coerceAnswers once for each row added by its _data partner, and the slot fetches the
 * columns by name. The paths treat the same input differently, so a row often matters by contrast
 * with a similar row for another function.
 */
#include <QtTest>

#include "delta_json.h"
#include "math_embed.h"
#include "normalisation.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// Builds the wrapped formula form: custom holds a string of JSON whose math value is itself a
// string, so payload ends up encoded twice.
Json customMathOp(const QString& payload) {
  Json inner = Json::object();
  inner["math"] = payload.toStdString();
  Json op = Json::object();
  op["insert"] = Json::object();
  op["insert"]["custom"] = compact(inner).toStdString();
  return op;
}

}  // namespace

class NormalisationTest : public QObject {
  Q_OBJECT
 private slots:
  void coerceAnswers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << emptyDeltaJson();
    QTest::newRow("brackets") << "[]" << emptyDeltaJson();
    QTest::newRow("plain text") << "abc" << sq("[{'insert':'abc\\n'}]");
    // An object with ops is not unwrapped here; the whole text becomes the inserted string.
    QTest::newRow("ops object kept as literal text")
        << sq("{'ops':[]}") << compact(Json::array({Json::object({{"insert", "{\"ops\":[]}\n"}})}));
    // Dropping color leaves both ops with equal attributes, so they merge into ab, and the missing
    // final newline is added.
    QTest::newRow("bold and coloured then bold")
        << sq("[{'insert':'a','attributes':{'bold':true,'color':'#ff0000'}},{'insert':'b','attributes':{'"
              "bold':true}}]")
        << sq("[{'insert':'ab','attributes':{'bold':true}},{'insert':'\\n'}]");
    // A flag survives as JSON true; the string 'true' and false are both dropped, as is header on
    // the newline.
    QTest::newRow("attribute values must be true")
        << sq("[{'insert':'a','attributes':{'bold':'true','strike':false,'italic':true,'underline':true}},"
              "{'insert':'\\n','attributes':{'header':1}}]")
        << sq("[{'insert':'a','attributes':{'italic':true,'underline':true}},{'insert':'\\n'}]");
    // Image and table ops vanish whole, while the third op keeps its text and loses just retain
    // and foo.
    QTest::newRow("other embeds lost")
        << sq("[{'insert':{'image':'x'}},{'insert':{'table':'t'}},{'insert':'x','retain':3,'foo':1}]")
        << sq("[{'insert':'x\\n'}]");
    QTest::newRow("empty texts dropped") << sq("[{'insert':''},{'insert':'\\n'}]") << emptyDeltaJson();
  }
  void coerceAnswers() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(coerceDeltaJson(text), expected);
  }

  void coerceNone() { QCOMPARE(coerceDeltaJson(std::nullopt), emptyDeltaJson()); }

  void plainMathBecomesCustomWithTemplateId() {
    const Json ops = j(coerceDeltaJson(sq("[{'insert':{'math':'x^2'}},{'insert':'\\n'}]")));
    QCOMPARE(ops.size(), size_t(2));
    const auto data = mathEmbedDataOf(ops[0]["insert"]);
    QVERIFY(data);
    QCOMPARE(data->latex, QStringLiteral("x^2"));
    // The input carries no template id, so one has to be filled in; the test asks just that it is
    // not empty.
    QVERIFY(data->templateId && !data->templateId->isEmpty());
    QVERIFY(ops[0]["insert"]["custom"].is_string());
    QCOMPARE(ops[1], jq("{'insert':'\\n'}"));
  }

  // One formula stored bare and wrapped must normalise to the same text, although fontSize is null
  // in one and absent in the other and the visual keys come in a different order.
  void snapshotFormsOfOneFormula() {
    const QString payload = sq("{'latex':'x','fontSize':null,'visual':{'b':1,'a':2},'templateId':'t'}");
    Json bare = jq("[{'insert':{'math':''}},{'insert':'\\n'}]");
    // Assigned after parsing, so the quotes inside payload need no escaping in the literal.
    bare[0]["insert"]["math"] = payload.toStdString();
    Json wrapped = Json::array(
        {customMathOp(sq("{'latex':'x','visual':{'a':2,'b':1},'templateId':'t'}")), jq("{'insert':'\\n'}")});
    const auto a = SnapshotDeltaNormalizer::normalizeDeltaJsonField(compact(bare));
    const auto b = SnapshotDeltaNormalizer::normalizeDeltaJsonField(compact(wrapped));
    QCOMPARE(a, b);
    // Null, empty and non-delta values come back unchanged, which keeps a null field distinct from
    // an empty one.
    QCOMPARE(SnapshotDeltaNormalizer::normalizeDeltaJsonField(std::nullopt), std::nullopt);
    QCOMPARE(SnapshotDeltaNormalizer::normalizeDeltaJsonField(QString()), std::optional(QString()));
    QCOMPARE(SnapshotDeltaNormalizer::normalizeDeltaJsonField(u"plain"_qs), std::optional(u"plain"_qs));
  }

  void snapshotTitles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The inner break becomes a space, while the leading space and the final \r\n are trimmed.
    QTest::newRow("lines joined and trimmed") << sq("[{'insert':' ab\\ncd\\r\\n'}]") << "ab cd";
    QTest::newRow("plain text") << "  title  "
                                << "title";
    // Fields the formula lacks are written out as null, and the image shrinks to [embed].
    QTest::newRow("formula and embed")
        << sq("[{'insert':'a'},{'insert':{'math':'x'}},{'insert':{'image':'i'}}]")
        << "a[math:{\"fontSize\":null,\"latex\":\"x\",\"templateId\":null,\"visual\":null}][embed]";
  }
  void snapshotTitles() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SnapshotDeltaNormalizer::normalizeTitle(text), expected);
  }

  void readonlyOps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString def = sq("[{'insert':'\\n'}]");
    QTest::newRow("only an image") << sq("[{'insert':{'image':'x'}}]") << def;
    QTest::newRow("bad json") << "{" << def;
    QTest::newRow("not a list") << "3" << def;
    QTest::newRow("empty document") << emptyDeltaJson() << def;
    // Unlike coerceDeltaJson, this path unwraps ops. It drops link, strips the attributes from the
    // math embed, skips the bare 7 and appends a newline.
    QTest::newRow("ops object, formats filtered, newline appended")
        << sq("{'ops':[{'insert':'a','attributes':{'bold':true,'link':'x'}},{'insert':{'math':'m'},'"
              "attributes':{'w':1}},7]}")
        << sq("[{'insert':'a','attributes':{'bold':true}},{'insert':{'math':'m'}},{'insert':'\\n'}]");
    QTest::newRow("ends with newline") << sq("[{'insert':'a\\n'}]") << sq("[{'insert':'a\\n'}]");
  }
  void readonlyOps() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(compact(readonlyDocumentOps(text)), expected);
  }

  void storedTextIntoDocument_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // "*" for a formula embed in the middle
    QTest::newRow("empty") << "" << emptyDeltaJson();
    QTest::newRow("delta json") << sq("[{'insert':'a\\n'}]") << sq("[{'insert':'a\\n'}]");
    QTest::newRow("delta without newline") << sq("[{'insert':'a'}]") << sq("[{'insert':'a\\n'}]");
    QTest::newRow("delta with bad insert") << sq("[{'insert':5}]") << emptyDeltaJson();
    QTest::newRow("plain text") << "hello" << sq("[{'insert':'hello\\n'}]");
    // Loading keeps an ops object as text, as coerceDeltaJson does and readonlyDocumentOps does
    // not.
    QTest::newRow("ops object is plain text")
        << sq("{'ops':[]}") << compact(Json::array({Json::object({{"insert", "{\"ops\":[]}\n"}})}));
    QTest::newRow("legacy marker") << "a[[math:x%5E2]]b"
                                   << "*";
    // E4 B8 begins a three-byte UTF-8 sequence whose last byte is absent, so the marker's text
    // stays undecoded.
    QTest::newRow("bad escape kept raw") << "[[math:%E4%B8]]"
                                         << "*";
  }
  void storedTextIntoDocument() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const Delta doc = documentFromStoredText(text);
    if (expected != u"*") {
      QCOMPARE(doc.toJsonText(), expected);
      return;
    }
    // A failed QVERIFY leaves the function, so an embed is known to exist before formula is
    // dereferenced below.
    QVERIFY(doc.hasEmbed());
    QVERIFY(doc.ops().back().text().endsWith(u'\n'));
    const DeltaOp* formula = nullptr;
    for (const DeltaOp& op : doc.ops()) {
      if (op.isEmbedInsert()) formula = &op;
    }
    const auto data = mathEmbedDataOf(formula->embed());
    QVERIFY(data);
    QVERIFY(data->latex == u"x^2" || data->latex == u"%E4%B8");
  }
};

QTEST_GUILESS_MAIN(NormalisationTest)
#include "test_normalisation.moc"
