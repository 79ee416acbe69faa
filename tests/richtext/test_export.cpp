/*
 * Runs small stored documents through deltaToClipboardHtml and deltaToExportPlainText and compares
 * the complete output strings. Embeds and media sources are checked in both forms, while table
 * rows, block markup and escaping are checked in HTML only. Most tests are a pair of slots: the
 * _data slot declares columns and adds rows, and its partner fetches them by the same names and
 * types, so the two must change together. Fixtures are mostly JSON written with single quotes,
 * which sq and jq turn into real JSON.
 */
#include <QtTest>

#include "embed_forms.h"
#include "math_embed.h"
#include "media_sources.h"
#include "rich_export.h"
#include "test_helpers.h"
#include "todo_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// The payload is stored as a JSON string, even when it is itself JSON text, so a table becomes a
// text inside the embed rather than a nested object.
Json typed(const char* key, const QString& data) {
  Json bare = Json::object();
  bare[key] = data.toStdString();
  return bare;
}

// The first cell holds characters that HTML output must escape, and the second has no runs, so the
// expected cells are a&lt;b&#47;c and &nbsp;.
const QString kTable =
    sq("{'id':'t','rows':[{'cells':[{'runs':[{'type':'text','text':'a<b/c'}]},{'runs':[]}]}]}");

// The leading x shows that neighbouring text survives an embed that exports as nothing, and the
// final newline closes the paragraph.
Delta docWith(const Json& embed) {
  Delta d;
  d.insert(u"x"_qs).insertEmbed(embed).insert(u"\n"_qs);
  return d;
}

ExportOptions options(bool omitTodo = false) {
  ExportOptions o;
  o.omitTodoText = omitTodo;
  return o;
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT
 private slots:
  // The html column holds the embed's markup alone, but the text column holds the whole plain
  // text, with the leading x and the newline.
  void embedsInBothForms_data() {
    QTest::addColumn<Json>("embed");
    QTest::addColumn<bool>("omitTodo");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const QString tableHtml = QStringLiteral(
        "<table data-embed=\"table\" border=\"1\" "
        "cellpadding=\"4\"><tr><td>a&lt;b&#47;c</td><td>&nbsp;</td></tr></table>");
    QTest::newRow("plain table") << typed("table", kTable) << false << tableHtml << "x[表格]\n";
    QTest::newRow("wrapped table") << wrapCustom(typed("table", kTable)) << false << tableHtml << "x[表格]\n";
    // A payload that cannot be parsed falls back to the label, yet keeps its data-embed type.
    QTest::newRow("unreadable table")
        << typed("table", u"{"_qs) << false << "<span data-embed=\"table\">[表格]</span>"
        << "x[表格]\n";
    const Json todo = wrapCustom(typed("author_todo", sq("{'id':'1','content':'<b>'}")));
    QTest::newRow("to-do") << todo << false << "<span data-embed=\"author_todo\">[TODO: &lt;b&gt;]</span>"
                           << "x[TODO: <b>]\n";
    // Omission removes the to-do from both forms, label included, leaving only the x around it.
    QTest::newRow("to-do omitted") << todo << true << ""
                                   << "x\n";
    QTest::newRow("to-do without content") << wrapCustom(typed("author_todo", sq("{'id':'1'}"))) << false
                                           << "<span data-embed=\"author_todo\">[TODO: ]</span>"
                                           << "x[TODO: ]\n";
    // Without the custom wrapper the two exports differ: HTML gives the generic label, while plain
    // text still reads the content.
    QTest::newRow("bare to-do") << typed("author_todo", sq("{'id':'1','content':'c'}")) << false
                                << "<span>[嵌入]</span>"
                                << "x[TODO: c]\n";
    // An empty title is replaced by the generic node label instead of producing empty brackets.
    QTest::newRow("node with empty title") << wrapCustom(NodeReferenceEmbed{u"n"_qs, QString()}.toEmbed())
                                           << false << "<span data-embed=\"nodes\">[节点]</span>"
                                           << "x[节点]\n";
    QTest::newRow("node title escaped") << wrapCustom(NodeReferenceEmbed{u"n"_qs, u"\"a'"_qs}.toEmbed())
                                        << false << "<span data-embed=\"nodes\">[&quot;a&#39;]</span>"
                                        << "x[\"a']\n";
    // A bare math embed leaves a label in HTML but nothing in plain text, unlike the custom form
    // in the next row.
    QTest::newRow("plain math") << typed("math", u"x^2"_qs) << false << "<span>[嵌入]</span>"
                                << "x\n";
    // The LaTeX is percent-encoded inside the marker, so x<2 becomes x%3C2 in both forms and no
    // raw angle bracket is left to escape.
    QTest::newRow("custom math") << createMathEmbed(u"x<2"_qs) << false
                                 << "<span class=\"math-embed\">[[math:x%3C2]]</span>"
                                 << "x[[math:x%3C2]]\n";
    // author_todo sorts before nodes, so an exporter that took the alphabetically first key would
    // fail this row.
    QTest::newRow("several keys, first wins") << wrapCustom(jq("{'nodes':'{}','author_todo':'x'}")) << false
                                              << "<span data-embed=\"nodes\">[节点]</span>"
                                              << "x[节点]\n";
    QTest::newRow("pending image") << pendingMediaEmbed(u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs,
                                                        PendingMediaKind::image)
                                   << false << "<span>[图片]</span>"
                                   << "x[图片]\n";
    QTest::newRow("unknown custom") << wrapCustom(jq("{'zzz':1}")) << false << "<span>[嵌入]</span>"
                                    << "x[嵌入]\n";
    // The custom text parses to an object with no key to choose a renderer by, so both forms use
    // the generic label.
    QTest::newRow("empty custom") << jq("{'custom':'{}'}") << false << "<span>[嵌入]</span>"
                                  << "x[嵌入]\n";
  }
  void embedsInBothForms() {
    QFETCH(Json, embed);
    QFETCH(bool, omitTodo);
    QFETCH(QString, html);
    QFETCH(QString, text);
    const Delta doc = docWith(embed);
    QCOMPARE(deltaToClipboardHtml(doc, options(omitTodo)), u"<p>x"_qs + html + u"</p>"_qs);
    QCOMPARE(deltaToExportPlainText(doc, options(omitTodo)), text);
  }

  void tableRows_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("html");
    // The first cell covers two rows, so the second row stores one cell for a two-column grid.
    // Only stored cells are written, with no filler for the covered position.
    QTest::newRow("grid skips rows without anchors")
        << "[{'cells':[{'runs':[],'rowspan':2},{'runs':[]}]},{'cells':[{'runs':[]}]}]"
        << "<tr><td rowspan=\"2\">&nbsp;</td><td>&nbsp;</td></tr><tr><td>&nbsp;</td></tr>";
    // The second cell of row one reaches down into row two, where a cell spanning both columns
    // claims the same position. The writer does not repair this and keeps both spans.
    QTest::newRow("overlapping spans written as stored")
        << "[{'cells':[{'runs':[]},{'runs':[],'rowspan':2}]},{'cells':[{'runs':[],'colspan':2}]}]"
        << "<tr><td>&nbsp;</td><td rowspan=\"2\">&nbsp;</td></tr><tr><td colspan=\"2\">&nbsp;</td></tr>";
    // Inline LaTeX is written as escaped text, display LaTeX gets its own div, and an image
    // becomes its alt text in brackets, or the generic label when it has none.
    QTest::newRow("runs")
        << "[{'cells':[{'runs':[{'type':'latexInline','latex':'a<b'},{'type':'latexDisplay','latex':'c'},"
           "{'type':'image','source':'http://x'},{'type':'image','alt':'图1'}]}]}]"
        << "<tr><td>a&lt;b<div>c</div>[图片][图1]</td></tr>";
  }
  void tableRows() {
    QFETCH(QString, rows);
    QFETCH(QString, html);
    Json table = jq("{'id':'t','caption':'<cap>','rows':[]}");
    // The rows are parsed before being stored, so tableEmbedHtml receives a real array here and
    // not JSON text.
    table["rows"] = j(sq(rows.toUtf8().constData()));
    QCOMPARE(tableEmbedHtml(table),
             u"<table data-embed=\"table\" border=\"1\" cellpadding=\"4\"><caption>&lt;cap&gt;</caption>"_qs +
                 html + u"</table>"_qs);
  }

  void mediaResolution_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("answer");  // "-" for none
    QTest::addColumn<bool>("withResolver");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // An empty answer from the resolver hides an app source behind its label. The same answer for
    // a foreign source, in the last row, leaves the image with its stored address.
    QTest::newRow("app image hidden") << "cos://n/k"
                                      << "" << true << "[图片]"
                                      << "[图片]";
    QTest::newRow("resolved")
        << "cos://n/k"
        << "https://signed/k" << true
        << "<img class=\"ql-image\" src=\"https:&#47;&#47;signed&#47;k\" style=\"max-width: "
           "100%;height: auto\"&#47;>"
        << "";
    QTest::newRow("no resolver keeps source") << "cos://n/k"
                                              << "-" << false
                                              << "<img class=\"ql-image\" src=\"cos:&#47;&#47;n&#47;k\" "
                                                 "style=\"max-width: 100%;height: auto\"&#47;>"
                                              << "";
    QTest::newRow("empty answer for a foreign source")
        << "https://elsewhere/x"
        << "" << true
        << "<img class=\"ql-image\" src=\"https:&#47;&#47;elsewhere&#47;x\" style=\"max-width: 100%;height: "
           "auto\"&#47;>"
        << "";
  }
  void mediaResolution() {
    QFETCH(QString, source);
    QFETCH(QString, answer);
    QFETCH(bool, withResolver);
    QFETCH(QString, html);
    QFETCH(QString, text);
    ExportOptions o;
    if (withResolver) {
      // An empty string is still an answer and differs from nullopt, which is why the column needs
      // a separate mark for none.
      o.imageSourceResolver = [answer](const QString&) -> std::optional<QString> {
        return answer == u"-" ? std::nullopt : std::optional(answer);
      };
    }
    Json image = Json::object();
    image["image"] = source.toStdString();
    Delta doc;
    doc.insertEmbed(image);
    QString expectedHtml = u"<p>"_qs + html + u"</p>"_qs;
    // The rows write the tag's closing slash as an entity too, and this turns only that one back:
    // auto"&#47;> becomes auto"/>, while slashes inside the address stay escaped because no >
    // follows them.
    expectedHtml.replace(u"&#47;>"_qs, u"/>"_qs);
    QCOMPARE(deltaToClipboardHtml(doc, o), expectedHtml);
    QCOMPARE(deltaToExportPlainText(doc, o), text);
  }

  // The second resolver of the pair is the one for video. With a default-constructed context it
  // must hide an app media path in both forms.
  void videoHiddenByContextResolver() {
    const EmbedMediaContext context;
    const auto resolvers = context.toEmbedResolvers();
    ExportOptions o;
    o.videoSourceResolver = resolvers.second;
    Delta doc;
    doc.insertEmbed(jq("{'video':'/api/media/v.mp4'}")).insert(u"\n"_qs);
    QCOMPARE(deltaToClipboardHtml(doc, o), QStringLiteral("<p>[视频]</p>"));
    QCOMPARE(deltaToExportPlainText(doc, o), QStringLiteral("[视频]\n"));
  }

  // Stored text and attribute values must never become markup of their own: a row expects them
  // either escaped or dropped. In the fixtures, \\' reaches the JSON as an apostrophe and \\\" as
  // an escaped double quote.
  void storedMarkupCannotInject_data() {
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("html");
    QTest::newRow("text") << "[{'insert':'<script>alert(1)</script>\\n'}]"
                          << "<p>&lt;script&gt;alert(1)&lt;&#47;script&gt;</p>";
    QTest::newRow("javascript link dropped")
        << "[{'insert':'a','attributes':{'link':'javascript:alert(1)'}},{'insert':'\\n'}]"
        << "<p>a</p>";
    QTest::newRow("link attribute escaped")
        << "[{'insert':'a','attributes':{'link':'https://x/?a=1&b=\\'c\\''}},{'insert':'\\n'}]"
        << "<p><a href=\"https:&#47;&#47;x&#47;?a=1&amp;b=&#39;c&#39;\" target=\"_blank\">a</a></p>";
    // A link containing a quote and angle brackets is dropped whole and its text kept, whereas the
    // ampersand and apostrophes of the previous row are merely escaped.
    QTest::newRow("link with markup dropped")
        << "[{'insert':'a','attributes':{'link':'https://x/?q=\\\"><b>'}},{'insert':'\\n'}]"
        << "<p>a</p>";
    QTest::newRow("script image source") << "[{'insert':{'image':'javascript:alert(1)'}}]"
                                         << "<p><span>[图片]</span></p>";
    QTest::newRow("html data image") << "[{'insert':{'image':'data:text/html;base64,PHNjcmlwdD4='}}]"
                                     << "<p><span>[图片]</span></p>";
    // Unlike a link, an image source with a quote is kept. The escaped quote cannot end the src
    // attribute, so onerror stays part of the address.
    QTest::newRow("quote in image source")
        << "[{'insert':{'image':'https://x/a\\\" onerror=\\\"alert(1)'}}]"
        << "<p><img class=\"ql-image\" src=\"https:&#47;&#47;x&#47;a&quot; onerror=&quot;alert(1)\" "
           "style=\"max-width: 100%;height: auto\"/></p>";
    QTest::newRow("protocol-relative video") << "[{'insert':{'video':'//evil/x'}}]"
                                             << "<p><span>[视频]</span></p>";
    // Both values are rejected, and with no formatting left the text gets no span at all.
    QTest::newRow("css colour injection") << "[{'insert':'a','attributes':{'color':'red;background:url(x)','"
                                             "font':'x\\\" onmouseover=\\\"y'}},{'insert':'\\n'}]"
                                          << "<p>a</p>";
    QTest::newRow("valid colour and font")
        << "[{'insert':'a','attributes':{'color':'#ff0000','font':'serif','bold':true}},{'insert':'\\n'}]"
        << "<p><span class=\"ql-font-serif\" style=\"color:#ff0000\"><strong>a</strong></span></p>";
  }
  void storedMarkupCannotInject() {
    QFETCH(QString, ops);
    QFETCH(QString, html);
    // The result is dereferenced without a check, so each fixture must be a valid list of ops.
    const Delta doc = *Delta::fromJson(j(sq(ops.toUtf8().constData())));
    QCOMPARE(deltaToClipboardHtml(doc, options()), html);
  }

  void blockMarkup_data() {
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("html");
    QTest::newRow("paragraphs and empty line") << "[{'insert':'a\\n\\nb\\n'}]"
                                               << "<p>a</p><p><br/></p><p>b</p>";
    // Block attributes sit on the newline that ends a line. Neighbouring bullet lines share one
    // ul, an indent becomes a class instead of a nested list, and the plain line c ends the list.
    QTest::newRow("list grouped")
        << "[{'insert':'a'},{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'b'},"
           "{'insert':'\\n','attributes':{'list':'bullet','indent':1}},{'insert':'c\\n'}]"
        << "<ul><li>a</li><li class=\"ql-indent-1\">b</li></ul><p>c</p>";
    QTest::newRow("header and align")
        << "[{'insert':'T'},{'insert':'\\n','attributes':{'header':2,'align':'center'}}]"
        << "<h2 class=\"ql-align-center\">T</h2>";
    // Consecutive code lines merge into one pre, joined by a newline, with no newline after the
    // last.
    QTest::newRow("code block")
        << "[{'insert':'a<'},{'insert':'\\n','attributes':{'code-block':true}},{'insert':'b'},"
           "{'insert':'\\n','attributes':{'code-block':true}}]"
        << "<pre>a&lt;\nb</pre>";
    QTest::newRow("no trailing newline") << "[{'insert':'a','attributes':{'italic':true}}]"
                                         << "<p><em>a</em></p>";
  }
  void blockMarkup() {
    QFETCH(QString, ops);
    QFETCH(QString, html);
    const Delta doc = *Delta::fromJson(j(sq(ops.toUtf8().constData())));
    QCOMPARE(deltaToClipboardHtml(doc, options()), html);
  }

  void payloadReaders() {
    // This builds a JSON string value and does not parse it, so embedTypeOf has to parse the text
    // itself.
    QCOMPARE(embedTypeOf(Json("{\"type\":\"image\"}")), std::optional(u"image"_qs));
    QCOMPARE(embedTypeOf(Json("x")), std::nullopt);
    QCOMPARE(mathLatexOfPayload(Json("x^2")), u"x^2"_qs);
    QCOMPARE(mathLatexOfPayload(jq("{'latex':'y'}")), u"y"_qs);
    // A payload of another kind yields an empty string, not an error.
    QCOMPARE(mathLatexOfPayload(Json(3)), QString());
    QCOMPARE(todoContentOf(Json(3)), QString());
  }
};

QTEST_GUILESS_MAIN(ExportTest)
#include "test_export.moc"
