/*
 * Checks how rich text is reduced to plain text: whole stored fields, single embeds, documents and
 * one-line titles, plus the lookup of a solution flow by scope. Embeds take a different form by
 * path: a stored field shows an image as [embed], while embedPlainText gives it a readable label.
 * Most checks are table-driven, with each _data slot supplying the rows for the slot of the same
 * name.
 */
#include <QtTest>

#include "embed_forms.h"
#include "math_embed.h"
#include "plain_text.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// Makes a bare embed whose value is a string, even when data holds JSON, since that is the form
// the table and to-do rows need.
Json typed(const char* key, const QString& data) {
  Json bare = Json::object();
  bare[key] = data.toStdString();
  return bare;
}

SolutionFlow flowFor(SolutionFlowScopeKind kind, const QString& scopeRefId) {
  SolutionFlow flow;
  flow.scopeKind = kind;
  flow.scopeRefId = scopeRefId;
  return flow;
}

}  // namespace

class PlainTextTest : public QObject {
  Q_OBJECT
 private slots:
  void storedFieldPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    Json doc = jq("[{'insert':'a'},{'insert':{}},{'insert':'b\\n\\n'}]");
    doc[1]["insert"] = createMathEmbed(u"x^2"_qs);
    // Both trailing breaks are removed, and ^ is percent-encoded as %5E inside the marker.
    QTest::newRow("formula and trailing breaks") << compact(doc) << "a[[math:x%5E2]]b";
    // The space becomes %20 and 中 its three UTF-8 bytes, E4 B8 AD. The break inside the text
    // stays, and the empty insert adds nothing.
    QTest::newRow("bare formula, image, inner break")
        << sq("[{'insert':{'math':'a b中'}},{'insert':'x\\ny'},{'insert':{'image':'i'}},{'insert':''}]")
        << "[[math:a%20b%E4%B8%AD]]x\ny[embed]";
    QTest::newRow("null insert") << sq("[{'insert':null}]") << "[embed]";
    // Text that is not a delta keeps its final break, unlike the delta rows above.
    QTest::newRow("plain text unchanged") << "abc\n"
                                          << "abc\n";
    // A single item that is not an object makes the whole field count as plain text, so its JSON
    // is returned as it stands.
    QTest::newRow("bad item keeps text") << sq("[{'insert':'a'},1]") << sq("[{'insert':'a'},1]");
  }
  void storedFieldPlainText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(deltaPlainTextWithPlaceholders(text), expected);
  }

  void embedPlainTexts_data() {
    QTest::addColumn<Json>("insert");
    QTest::addColumn<QString>("expected");
    QTest::newRow("custom formula") << createMathEmbed(u"\\alpha"_qs) << "[[math:%5Calpha]]";
    // A math value that is not text gives U+FFFC, the object replacement character, instead of a
    // marker.
    QTest::newRow("unreadable formula") << jq("{'math':5}") << QString(QChar(0xFFFC));
    QTest::newRow("image") << jq("{'image':'cos://a/b'}") << "[图片]";
    QTest::newRow("video") << jq("{'video':'x'}") << "[视频]";
    QTest::newRow("table without caption")
        << typed("table", sq("{'id':'t','rows':[{'cells':[{'runs':[]}]}]}")) << "[表格]";
    QTest::newRow("table with caption, wrapped")
        << wrapCustom(typed("table", sq("{'id':'t','caption':'成绩','rows':[{'cells':[{'runs':[]}]}]}")))
        << "[表格: 成绩]";
    // A table that cannot be parsed gets the same label as one without a caption.
    QTest::newRow("unreadable table") << typed("table", u"{"_qs) << "[表格]";
    // To-do content keeps its outer spaces, whereas a node title is trimmed, as the node row
    // shows.
    QTest::newRow("to-do") << wrapCustom(typed("author_todo", sq("{'id':'1','content':' 买菜 '}")))
                           << "[TODO:  买菜 ]";
    QTest::newRow("to-do without content")
        << wrapCustom(typed("author_todo", sq("{'id':'1'}"))) << "[TODO: ]";
    // Unparsable data loses the colon too, which sets it apart from a to-do that merely has no
    // content.
    QTest::newRow("to-do not json") << typed("author_todo", u"oops"_qs) << "[TODO]";
    QTest::newRow("node") << wrapCustom(NodeReferenceEmbed{u"n"_qs, u" 力学 "_qs}.toEmbed()) << "[力学]";
    QTest::newRow("node blank title") << NodeReferenceEmbed{u"n"_qs, u"  "_qs}.toEmbed() << "[节点]";
    QTest::newRow("pending image") << pendingMediaEmbed(u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs,
                                                        PendingMediaKind::image)
                                   << "[pending_media:image]";
    QTest::newRow("flow reference") << jq("{'problem_path':'{}'}")
                                    << QString::fromUtf8(kFlowReferenceObsoleteText);
    QTest::newRow("clue") << jq("{'proposition':'{}'}") << QString(QChar(0xFFFC));
  }
  void embedPlainTexts() {
    QFETCH(Json, insert);
    QFETCH(QString, expected);
    QCOMPARE(embedPlainText(insert), expected);
  }

  void documentPlainTextJoinsPieces() {
    Delta doc;
    doc.insert(u"a"_qs).insertEmbed(jq("{'image':'x'}")).insert(u"b\n"_qs);
    QCOMPARE(documentPlainText(doc), QStringLiteral("a[图片]b\n"));
  }

  void titleFlattening_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The break turns into a space next to the one already there, hence two spaces between ab and
    // cd.
    QTest::newRow("breaks become spaces, trailing trimmed")
        << sq("[{'insert':'ab \\ncd\\n'}]") << sq("[{'insert':'ab  cd\\n'}]");
    // With no break in the text, the trailing space is left alone.
    QTest::newRow("no breaks keep trailing space")
        << sq("[{'insert':'ab ','attributes':{'bold':true}},{'insert':'\\n'}]")
        << sq("[{'insert':'ab ','attributes':{'bold':true}},{'insert':'\\n'}]");
    // The ideographic space U+3000 counts as trailing whitespace and is trimmed; the embed keeps
    // its attributes.
    QTest::newRow("carriage returns removed, embed kept")
        << sq("[{'insert':'a\\r'},{'insert':{'image':'x'},'attributes':{'w':1}},{'insert':'\\u3000\\n'}]")
        << sq("[{'insert':'a'},{'insert':{'image':'x'},'attributes':{'w':1}},{'insert':'\\n'}]");
    // The break ending the first op is trimmed instead of becoming a space, so the result is ab
    // and not a b.
    QTest::newRow("texts merge") << sq("[{'insert':'a\\n'},{'insert':'b'}]") << sq("[{'insert':'ab\\n'}]");
  }
  void titleFlattening() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const Delta flat = flattenDeltaToSingleLine(*Delta::fromJson(j(input)));
    // Expected text is parsed and written again, so differences in JSON spelling cannot fail the
    // comparison.
    QCOMPARE(flat.toJsonText(), compact(j(expected)));
  }

  void findsFlowByTrimmedScope() {
    const std::vector<SolutionFlow> flows{flowFor(SolutionFlowScopeKind::problem, u"n1"_qs),
                                          flowFor(SolutionFlowScopeKind::section, u" n1 "_qs),
                                          flowFor(SolutionFlowScopeKind::section, u"n1"_qs)};
    // Both the stored id and the requested id are trimmed, so flows 1 and 2 both match and the
    // first one wins. The result points into flows, which must therefore outlive it.
    QCOMPARE(findSolutionFlowForScope(flows, SolutionFlowScopeKind::section, u"n1 "_qs), &flows[1]);
    QCOMPARE(findSolutionFlowForScope(flows, SolutionFlowScopeKind::problem, u" n1"_qs), &flows[0]);
    QCOMPARE(findSolutionFlowForScope(flows, SolutionFlowScopeKind::section, u"n2"_qs), nullptr);
  }
};

QTEST_GUILESS_MAIN(PlainTextTest)
#include "test_plain_text.moc"
