// The editor component's conversions of pasted HTML and Markdown: what a browser page, an office program
// and a Markdown editor put on the clipboard becomes clean Delta, and nothing unsafe survives.
#include <QFile>
#include <QtTest>

#include "../test_helpers.h"
#include "clipboard_test_helpers.h"
#include "richtext/editor/component_clipboard.h"
#include "table_embed.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

// VORLEN_FIXTURES has to expand to a string literal, since the slash is joined to it at compile
// time. A file that can't be opened ends the whole test program; an empty string in its place
// would only show up later as a puzzling difference between two Deltas.
QString fixture(const char* name) {
  QFile file(QStringLiteral(VORLEN_FIXTURES "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture");
  return QString::fromUtf8(file.readAll());
}

// Takes rows written with single quotes and gives the JSON text of a table insert. The table is
// itself JSON held inside a JSON string, so each single quote becomes a backslash and a double
// quote. The id T is the one withFixedTableIds puts in place of the fresh id, which differs from
// run to run.
QString table(const char* rows) {
  return QStringLiteral("{\"table\":\"{\\\"id\\\":\\\"T\\\",\\\"version\\\":1,\\\"rows\\\":%1}\"}")
      .arg(QString::fromUtf8(rows).replace(u'\'', QStringLiteral("\\\"")));
}

Delta expected(const QString& opsWithTables) {
  return Delta::fromJson(j(opsWithTables)).value();
}

}  // namespace

// Each test hands markup straight to deltaFromClipboardHtml or deltaFromMarkdown and checks the
// Delta, with no controller or clipboard in between. The three fixture tests compare whole
// documents; the short inputs after them pin one rule at a time.
class ClipboardConversionTest : public QObject {
  Q_OBJECT
 private slots:
  void aBrowserPageBecomesCleanDelta() {
    const QString tableJson = table(
        "[{'cells':[{'runs':[{'type':'text','text':'x'}]},{'runs':[{'type':'text','text':'f(x)'}]}]},"
        "{'cells':[{'runs':[{'type':'text','text':'1'}]},{'runs':[{'type':'text','text':'2','attributes':{'"
        "italic':true}}],"
        "'colspan':2}]}]");
    // A line's format sits on the insert of its line break, not on its text: 第一项 is a plain insert
    // and the break after it carries the bullet. The nested 子项 is ordered with indent 1, while the
    // outer items have no indent key at all.
    const QString ops = sq(
        "[{'insert':'二次函数的最值\\n已知 '},{'insert':'函数','attributes':{'bold':true}},{'insert':' '},"
        "{'insert':'说明','attributes':{'link':'https://example.com/doc?a=1&b=2'}},{'insert':' 与 脚本， '},"
        "{'insert':'重点','attributes':{'color':'rgb(220, 38, 38)','background':'#fef3c7'}},{'insert':' "
        "名字色\\nx'},"
        "{'insert':'2','attributes':{'script':'super'}},{'insert':' + "
        "H'},{'insert':'2','attributes':{'script':'sub'}},"
        "{'insert':'O，'},{'insert':'f(x)','attributes':{'code':true}},{'insert':'，'},"
        "{'insert':'旧','attributes':{'strike':true}},{'insert':'，'},{'insert':'下划线','attributes':{'"
        "underline':true}},"
        "{'insert':'，'},{'insert':'斜体','attributes':{'italic':true}},{'insert':'\\n第二行\\n第一项'},"
        "{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'第二项'},{'insert':'\\n','attributes':{'"
        "list':'bullet'}},"
        "{'insert':'子项'},{'insert':'\\n','attributes':{'list':'ordered','indent':1}},"
        "{'insert':{'image':'https://example.com/"
        "p.png'}},{'insert':'\\n'},{'insert':'TABLE'},{'insert':'\\n保留文字'}]");
    // The placeholder is replaced together with its quotes, so a text insert "TABLE" turns into an
    // insert whose value is an object, that is, an embed. Replacing only the word would leave the
    // table's JSON inside a text.
    QCOMPARE(test::withFixedTableIds(deltaFromClipboardHtml(fixture("browser_page.html"))),
             expected(QString(ops).replace(QStringLiteral("\"TABLE\""), tableJson)));
  }

  void anOfficeDocumentBecomesCleanDelta() {
    const QString tableJson = table(
        "[{'cells':[{'runs':[{'type':'text','text':'x'}]},{'runs':[{'type':'text','text':'y','attributes':{'"
        "italic':true}}]}]}]");
    // The list markers the office program writes before each list line are dropped; a numbered marker
    // makes a numbered line, its level the indent.
    const QString ops =
        sq("[{'insert':'例题','attributes':{'bold':true}},{'insert':'1\\n求函数  的'},"
           "{'insert':'最小值','attributes':{'color':'#C00000'}},{'insert':'。','attributes':{'bold':true}},"
           "{'insert':'\\n配方'},{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'求顶点'},"
           "{'insert':'\\n','attributes':{'list':'ordered'}},{'insert':'写出坐标'},"
           "{'insert':'\\n','attributes':{'list':'ordered','indent':1}},{'insert':'TABLE'}]");
    // Here the table ends the Delta and no line break follows it, whereas in the browser page a
    // break separates it from the next text. A converted Delta gets no closing break of its own;
    // the short cases below count on that too.
    QCOMPARE(test::withFixedTableIds(deltaFromClipboardHtml(fixture("office_document.html"))),
             expected(QString(ops).replace(QStringLiteral("\"TABLE\""), tableJson)));
  }

  void markdownBecomesCleanDelta() {
    const QString tableJson = table(
        "[{'cells':[{'runs':[{'type':'text','text':'x'}]},{'runs':[{'type':'text','text':'f(x)'}]}]},"
        "{'cells':[{'runs':[{'type':'text','text':'1'}]},{'runs':[{'type':'text','text':'2','attributes':{'"
        "bold':true}}]}]}]");
    // 坏链 is expected as bare text with no link attribute. The script tag at the end is expected as
    // literal characters in a text insert, unlike in the HTML cases, where the element disappears
    // along with its text.
    const QString ops =
        sq("[{'insert':'二次函数\\n已知 '},{'insert':'函数','attributes':{'bold':true}},{'insert':' 与 '},"
           "{'insert':'斜体','attributes':{'italic':true}},{'insert':'、'},{'insert':'删除','attributes':{'"
           "strike':true}},"
           "{'insert':'、'},{'insert':'f(x)','attributes':{'code':true}},{'insert':' 和 '},"
           "{'insert':'说明','attributes':{'link':'https://example.com/doc'}},{'insert':' 以及 坏链。 "
           "第二句接在同一段。\\n配方'},"
           "{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'求顶点'},{'insert':'\\n','attributes':"
           "{'list':'bullet'}},"
           "{'insert':'写出坐标'},{'insert':'\\n','attributes':{'list':'bullet','indent':1}},{'insert':'"
           "已完成'},"
           "{'insert':'\\n','attributes':{'list':'checked'}},{'insert':'第一步'},{'insert':'\\n','attributes'"
           ":{'list':'ordered'}},"
           "{'insert':'第二步'},{'insert':'\\n','attributes':{'list':'ordered'}},{'insert':'TABLE'},{'insert'"
           ":'\\n'},"
           "{'insert':{'image':'https://example.com/p.png'}},{'insert':'\\n代码 "
           "块\\n第二行\\n<script>alert(1)</script>'}]");
    QCOMPARE(test::withFixedTableIds(deltaFromMarkdown(fixture("notes.md"))),
             expected(QString(ops).replace(QStringLiteral("\"TABLE\""), tableJson)));
  }

  // Nothing that could run, reach out or restyle the app gets through.
  void unsafeMarkupIsDropped_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("delta");
    QTest::newRow("scripts, styles and their text")
        << "<script>steal()</script><style>body{}</style><p>a</p>" << sq("[{'insert':'a'}]");
    QTest::newRow("event attributes")
        << "<p onclick=\"steal()\" onmouseover=\"x()\">a</p>" << sq("[{'insert':'a'}]");
    // A refused target costs only the link, not its text. The first two anchors therefore become
    // plain runs, which join into the single insert 'ab'; the mailto link stays and keeps 'c'
    // apart.
    QTest::newRow("links of other schemes")
        << "<a href=\"javascript:steal()\">a</a><a href=\"data:text/html,x\">b</a><a "
           "href=\"mailto:t@example.com\">c</a>"
        << sq("[{'insert':'ab'},{'insert':'c','attributes':{'link':'mailto:t@example.com'}}]");
    // A colour name, a url() background and a hex colour of five digits each give no attribute, so
    // both runs are plain and join. The browser page shows forms that are kept: rgb() and six hex
    // digits.
    QTest::newRow("colours the documents do not take")
        << "<span style=\"color:red;background:url(https://x.example/t.png)\">a</span><font "
           "color=\"#12345\">b</font>"
        << sq("[{'insert':'ab'}]");
    QTest::newRow("fonts and sizes") << "<span style=\"font-family:Comic Sans;font-size:40px\">a</span>"
                                     << sq("[{'insert':'a'}]");
    // The SVG is an inline image as well, so the data: scheme alone doesn't decide; the media type
    // does. Of the four images only the PNG is left.
    QTest::newRow("image sources other than web and inline images")
        << "<img src=\"javascript:steal()\"><img src=\"file:///etc/passwd\"><img "
           "src=\"data:image/svg+xml;base64,PHN2Zz4=\">"
           "<img src=\"data:image/png;base64,iVBORw0KGgo=\">"
        << sq("[{'insert':{'image':'data:image/png;base64,iVBORw0KGgo='}}]");
    // These elements take their content with them: 'in', 'o' and 's' all vanish. That is the
    // opposite of the unknown elements in the last row, whose text stays.
    QTest::newRow("embedded frames and objects with their content")
        << "<iframe "
           "src=\"https://x.example\"><p>in</p></iframe><object><p>o</p></object><svg><text>s</text></svg>t"
        << sq("[{'insert':'t'}]");
    // The form is only a container, so its paragraph stays, but neither the input's value nor the
    // textarea's text counts as text of the page.
    QTest::newRow("form controls") << "<form><p>f</p><input value=\"v\"><textarea>t</textarea></form>"
                                   << sq("[{'insert':'f'}]");
    QTest::newRow("unknown elements keep only their text")
        << "<x-card data-x=\"1\"><blink>b</blink></x-card>" << sq("[{'insert':'b'}]");
  }
  void unsafeMarkupIsDropped() {
    QFETCH(QString, html);
    QFETCH(QString, delta);
    QCOMPARE(deltaFromClipboardHtml(html), Delta::fromJson(j(delta)).value());
  }

  void nestingAndSizeAreBounded() {
    // Deep markup is read down to a depth; deeper still it is refused as a whole.
    QString deep;
    // The spans are not closed, so each one lies inside the one before. At 400 levels 'inner' is
    // past the depth that is read and gets lost, while the paragraph ahead of them is kept.
    for (int i = 0; i < 400; ++i) deep += QStringLiteral("<span>");
    deep += QStringLiteral("inner");
    const Delta bounded = deltaFromClipboardHtml(QStringLiteral("<p>top</p>") + deep);
    QCOMPARE(bounded, dq("[{'insert':'top'}]"));
    QString deeper;
    for (int i = 0; i < 6000; ++i) deeper += QStringLiteral("<div>");
    QVERIFY(deltaFromClipboardHtml(deeper + QStringLiteral("x")).isEmpty());
    // Line breaks and images never count as nesting.
    QString flat;
    for (int i = 0; i < 6000; ++i) flat += QStringLiteral("a<br>");
    // 6000 letters and 6000 breaks would make 12000; the last break ends the input with nothing
    // after it and is dropped, which leaves 11999. Were each br to open a level, this input would
    // be refused like the 6000 divs above.
    QCOMPARE(deltaFromClipboardHtml(flat).length(), 2 * 6000 - 1);
    // One run of 5,242,880 letters has no nesting, so only its size can be the reason for the
    // empty result. Oversized input is refused as a whole, not cut short.
    QVERIFY(deltaFromClipboardHtml(QString(5 * 1024 * 1024, u'a')).isEmpty());
    QVERIFY(deltaFromMarkdown(QString(5 * 1024 * 1024, u'a')).isEmpty());
  }

  void whiteSpaceAsABrowserShowsIt() {
    // Spaces at the edges of a paragraph go, and the run of space, line break, tab and space
    // between the letters becomes a single space. The only break in the result comes from the
    // paragraph boundary.
    QCOMPARE(deltaFromClipboardHtml(QStringLiteral("<p>  a \n\t b </p><p> c</p>")),
             dq("[{'insert':'a b\\nc'}]"));
    QCOMPARE(deltaFromClipboardHtml(QStringLiteral("<pre>  x\n  y</pre>")), dq("[{'insert':'  x\\n  y'}]"));
    // The space belongs to the bold run and must survive there, because text follows it in the
    // same line; trimming each run by itself would give 'ab'.
    QCOMPARE(deltaFromClipboardHtml(QStringLiteral("<b>a </b>b")),
             dq("[{'insert':'a ','attributes':{'bold':true}},{'insert':'b'}]"));
  }
};

// The guiless main creates a QCoreApplication only, so the conversions have to work without a
// QGuiApplication. The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(ClipboardConversionTest)
#include "test_clipboard_conversion.moc"
