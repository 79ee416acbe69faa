// The table JSON as written: defaults left out, widths as decimals with ".0", texts unescaped but for the
// JSON escapes, the bare embed, the new table, and reading then writing a stored table unchanged.
#include <QRegularExpression>
#include <QtTest>

#include "table_embed.h"
#include "table_fixtures.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// Lets expected JSON be written with single quotes. Each one is turned into a double quote, so the
// text itself must not contain an apostrophe.
QString sq(QString text) {
  return text.replace(u'\'', u'"');
}

// The smallest table around a cell, so the expected strings differ only in what the cell holds.
TableEmbedData oneCell(TableEmbedCell cell) {
  TableEmbedData t;
  t.id = "t";
  t.rows = {TableEmbedRow{{std::move(cell)}}};
  return t;
}

}  // namespace

// Most checks compare whole strings, so the order of the keys and the absence of spaces are part
// of what is tested.
class TableJsonTest : public QObject {
  Q_OBJECT
 private slots:
  // Values that are set but empty are dropped just like unset ones. The version, the rows and an
  // empty run list are still written. Spans appear only once they are above 1, as the second half
  // shows.
  void defaultsAreLeftOut() {
    TableEmbedCell cell;
    cell.background = QString();
    cell.borders = Json::object();
    cell.blockAttributes = Json::object();
    TableEmbedData t = oneCell(cell);
    t.caption = QString();
    t.colWidths = std::vector<double>{};
    t.tableBorders = Json::object();
    QCOMPARE(t.toJsonText(), sq("{'id':'t','version':1,'rows':[{'cells':[{'runs':[]}]}]}"));
    t.rows[0].cells[0].colspan = 2;
    t.rows[0].cells[0].rowspan = 3;
    QCOMPARE(t.toJsonText(),
             sq("{'id':'t','version':1,'rows':[{'cells':[{'runs':[],'colspan':2,'rowspan':3}]}]}"));
  }

  // The first attribute set has an unknown key, a false flag and a colour name. None of them is
  // kept, so the run has no "attributes" at all. In the second set the size loses its spaces and
  // comes after "bold", although it was set first.
  void runsAreWrittenByTheirRules() {
    Json unknown = Json::object();
    unknown["header"] = 1;
    unknown["bold"] = false;
    unknown["color"] = "blue";
    Json kept = Json::object();
    kept["size"] = " 14px ";
    kept["bold"] = true;
    TableEmbedCell cell;
    cell.runs = {
        TableTextRun{"", nullptr},
        TableTextRun{"a", unknown},
        TableTextRun{"b", kept},
        TableLatexRun{"x", false},
        TableLatexRun{"y", true},
        TableImageRun{.source = QString("https://h/i.png")},
        TableImageRun{
            .alt = QString("图"), .embedUuid = QString("u"), .dataUri = QString("data:image/png;base64,AA")}};
    QCOMPARE(oneCell(cell).toJsonText(),
             sq("{'id':'t','version':1,'rows':[{'cells':[{'runs':["
                "{'type':'text','text':''},{'type':'text','text':'a'},"
                "{'type':'text','text':'b','attributes':{'bold':true,'size':'14px'}},"
                "{'type':'latexInline','latex':'x'},{'type':'latexDisplay','latex':'y'},"
                "{'type':'image','source':'https://h/i.png'},"
                "{'type':'image','alt':'图','embedUuid':'u','dataUri':'data:image/png;base64,AA'}]}]}]}"));
  }

  // Only the quote, the backslash and the control character are escaped; the Chinese text stays as
  // it is.
  void widthsAreDecimalsAndTextsStayReadable() {
    TableEmbedCell cell;
    cell.runs = {TableTextRun{QString::fromUtf8("速度 \"v\" \\ \x01"), nullptr}};
    TableEmbedData t = oneCell(cell);
    t.caption = "表 1";
    t.colWidths = std::vector<double>{1, 0.25, 3, 0.1};
    const QString json = t.toJsonText();
    QVERIFY2(json.contains(QString::fromUtf8("\"text\":\"速度 \\\"v\\\" \\\\ \\u0001\"")), qPrintable(json));
    QVERIFY(json.contains(sq("'caption':'表 1'")));
    // Whole numbers gain ".0", so 1 becomes 1.0, while 0.25 and 0.1 keep their short form.
    // Checking the end works because the widths are the last key when there are no table borders.
    QVERIFY2(json.endsWith(sq("'colWidths':[1.0,0.25,3.0,0.1]}")), qPrintable(json));
  }

  void readingThenWritingKeepsTheText_data() {
    QTest::addColumn<QString>("stored");
    for (const char* fixture : {test::kUniformTable, test::kMergedTable, test::kBrokenTable})
      QTest::newRow(fixture) << test::tableFrom(fixture).toJsonText();
    // Already in the writer's own key order and spelling, with a version other than 1, because the
    // result is compared character by character.
    QTest::newRow("everything") << sq(
        "{'id':'all','version':3,'rows':[{'cells':[{'runs':[{'type':'text','text':'x','attributes':"
        "{'bold':true,'italic':true,'underline':true,'strike':true,'script':'sub','code':true,"
        "'link':'https://a.b/"
        "c','color':'#112233','background':'rgba(1,2,3,0.5)','font':'serif','size':'large'}}],"
        "'colspan':2,'rowspan':2,'background':'#ffffff','borders':{'top':{'widthPt':2}},"
        "'blockAttributes':{'align':'right'}}]}],'caption':'c','colWidths':[0.5,1.5],"
        "'tableBorders':{'insideV':{'color':'#000000'}}}");
  }
  // For the fixtures the stored text comes from the writer itself, so these rows check that
  // writing, reading and writing again changes nothing.
  void readingThenWritingKeepsTheText() {
    QFETCH(QString, stored);
    const auto table = TableEmbedData::tryParse(stored);
    QVERIFY(table);
    QCOMPARE(table->toJsonText(), stored);
  }

  void theBareEmbedAndTheNewTable() {
    const TableEmbedData fresh = TableEmbedData::createNew();
    // A version 4 UUID in lower case without braces: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    static const QRegularExpression v4(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    QVERIFY(v4.match(fresh.id).hasMatch());
    // A new table has two rows of two empty cells, and a second call must give another id.
    QCOMPARE(fresh.toJsonText(), sq("{'id':'" + fresh.id +
                                    "','version':1,'rows':[{'cells':[{'runs':[]},{'runs':[]}]},"
                                    "{'cells':[{'runs':[]},{'runs':[]}]}]}"));
    QVERIFY(TableEmbedData::createNew().id != fresh.id);
    const Json bare = fresh.toEmbedInsert(false);
    // The bare form has the single key "table", whose value is the JSON text and not a nested
    // object.
    QCOMPARE(bare.size(), size_t(1));
    QCOMPARE(QString::fromStdString(bare["table"].get<std::string>()), fresh.toJsonText());
  }
};

QTEST_MAIN(TableJsonTest)
#include "test_table_json.moc"
