/*
 * Covers clue embeds in delta JSON: reading their ids, migrating them out of legacy custom embeds,
 * stripping them by id and putting a stripped one back after the text around it was edited. Most
 * cases are table rows whose input and expected output are exact JSON texts. In the migration and
 * stripping tables an empty expectation means the function returned no new text, so the caller's
 * text stands. The last test moves from texts to editor controllers, including a disposed one and
 * ones made from unusable texts.
 */
#include <QtTest>

#include "flow/model/clue_embed_controllers.h"
#include "flow/model/clue_embed_edits.h"
#include "flow/model/clue_embeds.h"
#include "flow_fixtures.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::flow;
using flow_fixtures::sqn;
using vorlen::richtext::compactJson;

namespace {

// A clue payload as the editor writes it: the JSON text of {"id": ...}.
QString payloadText(const char* id) {
  return compact(Json{{"id", id}, {"plainText", "x"}, {"text", "x"}, {"contentDelta", nullptr}});
}

QString idsText(const std::vector<QString>& ids) {
  return QStringList(ids.begin(), ids.end()).join(u',');
}

// The result is well-formed JSON, so a refusal of it comes from its nesting and not from its
// syntax.
QString deepList(int depth) {
  return QString(depth, u'[') + QString(depth, u']');
}

}  // namespace

class ClueEmbedsTest : public QObject {
  Q_OBJECT
 private slots:
  void idsInOperationOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ids");
    const QString p1 = payloadText("p1");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("empty list") << "[]"
                                << "";
    QTest::newRow("empty object") << "{}"
                                  << "";
    QTest::newRow("not JSON") << "已知 p1"
                              << "";
    QTest::newRow("past the depth bound") << deepList(600) << "";
    // The third op is plain text that happens to spell the key; it is no embed and adds no id. The
    // repeated p1 is listed twice, in op order.
    QTest::newRow("current form, repeats kept")
        << compact(Json::array({{{"insert", {{"proposition", toStdString(p1)}}}},
                                {{"insert", {{"proposition", toStdString(payloadText("p2"))}}}},
                                {{"insert", "proposition"}},
                                {{"insert", {{"proposition", toStdString(p1)}}}}}))
        << "p1,p2,p1";
    QTest::newRow("ops object, object payload")
        << sq("{'ops':[{'insert':{'proposition':{'id':'p1'}}}]}") << "p1";
    // Ids are trimmed and lowercased on reading, so '  AbC-1 ' gives abc-1.
    QTest::newRow("blanks and capitals") << sq("[{'insert':{'proposition':{'id':'  AbC-1 '}}}]") << "abc-1";
    // A JSON number is accepted as an id and read as its digits.
    QTest::newRow("non-UUID and numeric ids count") << sq("[{'insert':{'proposition':{'id':12}}}]") << "12";
    QTest::newRow("null, blank and missing ids")
        << sq("[{'insert':{'proposition':{'id':null}}},{'insert':{'proposition':{'id':'  '}}},"
              "{'insert':{'proposition':{}}},{'insert':{'proposition':null}}]")
        << "";
    // p1 is already JSON text, and encoding it again makes a JSON string that holds JSON text. Two
    // rounds of decoding reach the object with the id.
    QTest::newRow("payload encoded twice")
        << compact(Json::array({{{"insert", {{"proposition", compactJson(Json(toStdString(p1)))}}}}}))
        << "p1";
    // One layer more than the row above: after two rounds a string is still left, so no id is
    // found.
    QTest::newRow("payload encoded three times")
        << compact(Json::array(
               {{{"insert", {{"proposition", compactJson(Json(compactJson(Json(toStdString(p1)))))}}}}}))
        << "";
    QTest::newRow("legacy custom object")
        << sq("[{'insert':{'custom':{'proposition':{'id':'p1'},'k':1}}}]") << "p1";
    // Here both layers are texts: custom is encoded JSON, and the clue payload within it is
    // encoded too.
    QTest::newRow("legacy custom text")
        << compact(
               Json::array({{{"insert", {{"custom", compactJson(Json{{"proposition", toStdString(p1)}})}}}}}))
        << "p1";
    // A custom embed counts as a clue by its proposition key; this one has math alone.
    QTest::newRow("formula custom embed") << sqn("[{'insert':{'custom':'{`math`:`x`}'}}]") << "";
  }
  void idsInOperationOrder() {
    QFETCH(QString, text);
    QTEST(idsText(deltaJsonOpsToIdList(text)), "ids");
  }

  void absentTextHasNoIds() { QVERIFY(deltaJsonOpsToIdList(std::nullopt).empty()); }

  void deltaShapes() {
    QVERIFY(!parseDeltaOps(std::nullopt));
    QVERIFY(!parseDeltaOps(QString()));
    QVERIFY(!parseDeltaOps(QStringLiteral("{\"ops\":5}")));
    // A JSON string whose content looks like a list is not unwrapped into one.
    QVERIFY(!parseDeltaOps(QStringLiteral("\"[]\"")));
    const std::optional<ParsedDeltaOps> bare = parseDeltaOps(QStringLiteral("[{\"insert\":\"a\"}]"));
    QVERIFY(bare && bare->wasBareList && bare->ops.size() == 1);
    const std::optional<ParsedDeltaOps> wrapped = parseDeltaOps(sq("{'v':1,'ops':[]}"));
    QVERIFY(wrapped && !wrapped->wasBareList && wrapped->ops.empty());

    const Json ops = jq("[{'insert':'a'}]");
    // The flag decides the shape: as a bare list the ops are written alone, even though the source
    // text given is an object.
    QCOMPARE(encodeDeltaOps(ops, true, sq("{'v':1}")), sq("[{'insert':'a'}]"));
    // In the object shape the source's ops are replaced and its other keys, here v, are kept.
    QCOMPARE(encodeDeltaOps(ops, false, sq("{'v':1,'ops':[]}")), sq("{'v':1,'ops':[{'insert':'a'}]}"));
    // A source that cannot be read, or is absent, contributes no keys, and the ops still get their
    // wrapping object.
    QCOMPARE(encodeDeltaOps(ops, false, QStringLiteral("oops")), sq("{'ops':[{'insert':'a'}]}"));
    QCOMPARE(encodeDeltaOps(ops, false, std::nullopt), sq("{'ops':[{'insert':'a'}]}"));
  }

  void customEmbedsCarryingAClue() {
    // The two fixtures also differ in form: both holds custom as an object, only holds it as JSON
    // text. The predicates have to read either.
    const Json both = jq("{'custom':{'proposition':'x','k':1}}");
    const Json only = j(sqn("{'custom':'{`proposition`:`x`}'}"));
    QVERIFY(customCarriesProposition(both) && customCarriesPropositionAndOtherData(both));
    QVERIFY(customCarriesProposition(only) && !customCarriesPropositionAndOtherData(only));
    QVERIFY(!customCarriesProposition(jq("{'custom':'not json'}")));
    QVERIFY(!customCarriesProposition(jq("{'proposition':'x'}")));
    // What remains is written back as JSON text although custom was an object before. Stripping
    // differs here: it keeps the form it found.
    QCOMPARE(compact(customEmbedWithoutProposition(both)), sqn("{'custom':'{`k`:1}'}"));
    QCOMPARE(compact(customEmbedWithoutProposition(jq("{'image':'x'}"))), sq("{'image':'x'}"));
    // A payload that is a string already passes through unchanged, while an object payload, as in
    // the next check, is encoded to JSON text.
    QCOMPARE(compact(toPropositionEmbedData(both)), sq("{'proposition':'x'}"));
    QCOMPARE(compact(toPropositionEmbedData(jq("{'custom':{'proposition':{'id':'p'}}}"))),
             sqn("{'proposition':'{`id`:`p`}'}"));
    QCOMPARE(compact(toPropositionEmbedData(jq("{'image':'x'}"))), sq("{'image':'x'}"));
  }

  void migration_data() {
    QTest::addColumn<QString>("text");
    // Empty when the text stands.
    QTest::addColumn<QString>("migrated");
    // One op becomes two, the clue first and the remaining custom data after it. Both need the
    // attributes, or half of the bold run would lose its format.
    QTest::newRow("split keeps attributes on both")
        << sq("[{'insert':{'custom':{'proposition':'P','k':1}},'attributes':{'bold':true}}]")
        << sqn("[{'insert':{'proposition':'P'},'attributes':{'bold':true}},"
               "{'insert':{'custom':'{`k`:1}'},'attributes':{'bold':true}}]");
    // Nothing is left in custom, so the op is not split. Its attributes and the unrelated key x
    // survive.
    QTest::newRow("clue alone, object payload written as text")
        << sqn("[{'insert':{'custom':'{`proposition`:{`id`:`p`}}'},'attributes':{'i':1},'x':2}]")
        << sqn("[{'insert':{'proposition':'{`id`:`p`}'},'attributes':{'i':1},'x':2}]");
    // Migration drops v, whereas stripping keeps the other keys of the object.
    QTest::newRow("object shape keeps only ops")
        << sq("{'v':1,'ops':[{'insert':{'custom':{'proposition':'P'}}}]}")
        << sq("{'ops':[{'insert':{'proposition':'P'}}]}");
    QTest::newRow("current form stands")
        << sq("[{'insert':{'proposition':'P'}},{'insert':{'custom':'{}'}}]") << "";
    // The word proposition is the value of math and not a key, so a search for the word alone
    // would be wrong here.
    QTest::newRow("formula stands") << sqn("[{'insert':{'custom':'{`math`:`proposition`}'}}]") << "";
    QTest::newRow("undecodable stands") << QStringLiteral("[{\"insert\":{\"custom\":{\"proposition\"") << "";
    // A null payload is no clue to migrate, even with other data beside it.
    QTest::newRow("null clue stands") << sqn("[{'insert':{'custom':'{`proposition`:null,`k`:1}'}}]") << "";
    QTest::newRow("blank stands") << "  "
                                  << "";
    // The legacy words stand outside ops, where they have no meaning.
    QTest::newRow("empty ops stand") << sq("{'ops':[],'custom':'proposition'}") << "";
  }
  void migration() {
    QFETCH(QString, text);
    QFETCH(QString, migrated);
    const std::optional<QString> result = migrateLegacyEmbedsInDeltaJson(text);
    QCOMPARE(result.value_or(QString()), migrated);
    // A migrated text must need no further migration, otherwise each load would change it again.
    if (result) QVERIFY(!migrateLegacyEmbedsInDeltaJson(*result));
  }

  void stripActions_data() {
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("action");
    // The test asks for the id P1. Both sides are normalised, so the blanks in ' P1 ' here and the
    // lower case in later rows still match.
    QTest::newRow("clue embed") << sq("{'proposition':{'id':' P1 '}}")
                                << "PropositionInsertStripAction.removeOp";
    QTest::newRow("other clue") << sq("{'proposition':{'id':'p2'}}") << "PropositionInsertStripAction.keep";
    // Removing the whole op would lose k, so the insert is rewritten instead.
    QTest::newRow("custom with other data")
        << sq("{'custom':{'proposition':{'id':'p1'},'k':1}}") << "PropositionInsertStripAction.modifyInsert";
    QTest::newRow("custom text, clue alone")
        << sqn("{'custom':'{`proposition`:{`id`:`p1`}}'}") << "PropositionInsertStripAction.removeOp";
    QTest::newRow("undecodable custom") << sq("{'custom':'{'}") << "PropositionInsertStripAction.keep";
  }
  void stripActions() {
    QFETCH(QString, insert);
    QTEST(textForm(propositionInsertStripAction(j(insert), {QStringLiteral("P1")})), "action");
    // With no ids to strip, even an embed that the table marks for removal is kept.
    QCOMPARE(propositionInsertStripAction(j(insert), {}), PropositionInsertStripAction::keep);
  }

  void stripping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    // The op goes together with its attributes, and its neighbours 'a' and 'b' stay two separate
    // ops.
    QTest::newRow("object shape keeps its other keys")
        << sq("{'v':1,'ops':[{'insert':'a'},{'insert':{'proposition':{'id':'P1'}},'attributes':{'b':1}},{'"
              "insert':'b'}]}")
        << sq("{'v':1,'ops':[{'insert':'a'},{'insert':'b'}]}");
    // custom was an object and stays one; the row with custom as text keeps text.
    QTest::newRow("custom object loses only the clue")
        << sq("[{'insert':{'custom':{'proposition':{'id':'p1'},'k':1}}}]")
        << sq("[{'insert':{'custom':{'k':1}}}]");
    QTest::newRow("custom object holding only the clue goes")
        << sq("[{'insert':{'custom':{'proposition':{'id':'p1'}}}},{'insert':'\\n'}]")
        << sq("[{'insert':'\\n'}]");
    QTest::newRow("custom text stays text")
        << sqn("[{'insert':{'custom':'{`proposition`:{`id`:`p1`},`k`:1}'}}]")
        << sqn("[{'insert':{'custom':'{`k`:1}'}}]");
    QTest::newRow("other clues stand") << sq("[{'insert':{'proposition':{'id':'p2'}}}]") << "";
    QTest::newRow("not JSON stands") << "proposition p1"
                                     << "";
    QTest::newRow("other shape stands") << sq("{'ops':{'insert':'proposition'}}") << "";
  }
  void stripping() {
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(stripPropositionEmbeds(text, {QStringLiteral("p1")}).value_or(QString()), stripped);
    // The ledger variant has to give the same result for every row.
    QCOMPARE(stripPropositionEmbedsInLedger(text, {QStringLiteral("p1")}).value_or(QString()), stripped);
  }

  void strippingWithoutIdsLeavesAnything() {
    QVERIFY(!stripPropositionEmbeds(QStringLiteral("not json at all"), {}));
    QVERIFY(!stripPropositionEmbeds(std::nullopt, {QStringLiteral("p1")}));
    // A blank id in the request does not match an embed whose payload yields no id.
    QVERIFY(!stripPropositionEmbeds(QStringLiteral("[{\"insert\":{\"proposition\":\"x\"}}]"),
                                    {QStringLiteral(" ")}));
  }

  // A clue embed is stripped, the text around it is edited, and the embed goes back where its place moved.
  void reinsertFollowsTheEdits_data() {
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("offset");
    // Offsets count characters: "已知 " is three long, so the embed sits at 3.
    QTest::newRow("nothing edited") << "已知 ，求 x"
                                    << "已知 |，求 x" << 3;
    // The one character typed in front moves the place from 3 to 4.
    QTest::newRow("typed before") << "设已知 ，求 x"
                                  << "设已知 |，求 x" << 4;
    // Text typed at the very place goes behind the embed, so the offset stays 3.
    QTest::newRow("typed exactly there") << "已知 a，求 x"
                                         << "已知 |a，求 x" << 3;
    QTest::newRow("typed after") << "已知 ，求 xy"
                                 << "已知 |，求 xy" << 3;
    // The deletion took the characters at 1 and 2, and the place falls back to where it began.
    QTest::newRow("deleted across") << "已，求 x"
                                    << "已|，求 x" << 1;
    // The embed lands behind the replacement but before the closing newline.
    QTest::newRow("everything replaced") << "z"
                                         << "z|" << 1;
  }
  void reinsertFollowsTheEdits() {
    QFETCH(QString, edited);
    QFETCH(QString, result);
    const Json clue = {{"proposition", toStdString(payloadText("p1"))}};
    // "|" marks the clue embed.
    const auto documentText = [&](const QString& text) {
      Json ops = Json::array();
      const QStringList parts = text.split(u'|');
      for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) ops.push_back({{"insert", clue}});
        QString part = parts[i];
        // The newline is added to the last part even when that part is empty, so a text ending in
        // "|" still gets its final newline op.
        if (i == parts.size() - 1) part += u'\n';
        if (!part.isEmpty()) ops.push_back({{"insert", toStdString(part)}});
      }
      return compact(ops);
    };
    const QString captured = documentText(QStringLiteral("已知 |，求 x"));
    // Describes the captured text: the embed is op 1, after three characters of text.
    const PropositionEmbedLocation location{.ownerId = QStringLiteral("s1"),
                                            .opIndex = 1,
                                            .docOffset = 3,
                                            .textBefore = QStringLiteral("已知 "),
                                            .removedOp = {{"insert", clue}},
                                            .capturedDeltaJson = captured};
    const std::optional<QString> stripped = stripPropositionEmbeds(captured, {QStringLiteral("p1")});
    // The texts beside the removed embed are not merged.
    QCOMPARE(stripped.value_or(QString()), sq("[{'insert':'已知 '},{'insert':'，求 x\\n'}]"));

    const std::optional<DeltaEditResult> back =
        reinsertEmbedAtTransformedOffset(documentText(edited), location);
    QVERIFY(back);
    QCOMPARE(back->text, documentText(result));
    // The offset is the embed's own position in the new document.
    QTEST(int(back->offset), "offset");
  }

  void reinsertEdgeCases() {
    const PropositionEmbedLocation location{
        .docOffset = 2,
        .removedOp = jq("{'insert':{'proposition':'P'},'attributes':{'b':1}}"),
        .capturedDeltaJson = sq("{'v':1,'ops':[{'insert':'ab'},{'insert':'\\n'}]}")};
    // Everything captured counts as deleted: the offset goes to 0.
    std::optional<DeltaEditResult> back = reinsertEmbedAtTransformedOffset(QStringLiteral("[]"), location);
    QVERIFY(back);
    // The object shape comes from the captured text, but its key v does not come along. The
    // attribute b of the removed op is not restored either.
    QCOMPARE(back->text, sq("{'ops':[{'insert':{'proposition':'P'}}]}"));
    QCOMPARE(back->offset, 0);
    // The captured shape decides; the current object's other keys are kept.
    PropositionEmbedLocation objectShaped = location;
    objectShaped.capturedDeltaJson = sq("{'ops':[{'insert':'ab\\n'}]}");
    back = reinsertEmbedAtTransformedOffset(sq("{'w':2,'ops':[{'insert':'ab\\n'}]}"), objectShaped);
    QVERIFY(back);
    // Nothing was edited, so the offset stays 2 and the single text op is split there, between
    // 'ab' and the newline.
    QCOMPARE(back->text,
             sq("{'w':2,'ops':[{'insert':'ab'},{'insert':{'proposition':'P'}},{'insert':'\\n'}]}"));

    // A current text that is empty, unparsable or holds an invalid insert gives no result, so
    // nothing is written over it.
    QVERIFY(!reinsertEmbedAtTransformedOffset(QString(), location));
    QVERIFY(!reinsertEmbedAtTransformedOffset(QStringLiteral("not json"), location));
    QVERIFY(!reinsertEmbedAtTransformedOffset(sq("[{'insert':5}]"), location));
    PropositionEmbedLocation textOp = location;
    // The op to put back must hold an embed; plain text is refused.
    textOp.removedOp = jq("{'insert':'x'}");
    QVERIFY(!reinsertEmbedAtTransformedOffset(sq("[{'insert':'ab\\n'}]"), textOp));
    PropositionEmbedLocation beyond = location;
    // The captured document has three characters, so offset 9 lies outside it.
    beyond.docOffset = 9;
    QVERIFY(!reinsertEmbedAtTransformedOffset(sq("[{'insert':'ab\\n'}]"), beyond));
  }

  void controllers() {
    using richtext::editor::RichTextController;
    const RichTextController controller(
        richtext::Delta::fromJson(
            j(sqn("[{'insert':{'proposition':'{`id`:` P1 `}'}},"
                  "{'insert':{'proposition':{'id':'p2'}}},{'insert':{'proposition':'bad'}},"
                  "{'insert':{'custom':{'proposition':{'id':'p3'}}}},{'insert':'\\n'}]")))
            .value());
    // Ids come back as written, with the blanks of ' P1 ', unlike those from deltaJsonOpsToIdList.
    // The undecodable payload and the clue inside a legacy custom embed are passed over.
    QCOMPARE(propositionIdsInDelta(controller).items(),
             (std::vector<QString>{QStringLiteral(" P1 "), QStringLiteral("p2")}));
    QVERIFY(isControllerDocumentReadable(controller));

    RichTextController released(richtext::emptyDocument());
    // A disposed controller has to be recognised first; asking it for ids then gives an empty set
    // instead of an error.
    released.dispose();
    QVERIFY(!isControllerDocumentReadable(released));
    QVERIFY(propositionIdsInDelta(released).empty());

    const auto readOnly = readOnlyControllerFromDelta(sq("{'ops':[{'insert':'a'}]}"));
    QVERIFY(readOnly->isReadOnly());
    // The missing final newline was added on loading: 'a' became 'a\n'.
    QCOMPARE(readOnly->document().toJsonText(), sq("[{'insert':'a\\n'}]"));
    // None of these texts gives a document, the retain op included, since a document consists of
    // inserts. The fallback is an empty controller that is not read-only, which tells it apart
    // from a loaded one.
    for (const QString& text : {QString(), QStringLiteral("  "), sq("{'ops':5}"), QStringLiteral("nope"),
                                sq("[{'retain':1}]"), deepList(600)}) {
      const auto empty = readOnlyControllerFromDelta(text);
      QVERIFY(!empty->isReadOnly());
      QCOMPARE(empty->document(), richtext::emptyDocument());
    }
  }
};

QTEST_GUILESS_MAIN(ClueEmbedsTest)
#include "test_clue_embeds.moc"
