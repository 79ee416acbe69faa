/*
 * Checks the table embed from its JSON text to its resolved grid. Parsing rejects a table with a
 * broken structure but tolerates bad details, dropping them or using defaults. Later tests cover
 * the embed forms a table can be stored in and how much editing its shape allows. The grid tests
 * then place cells with spans into rows and columns, using tableOf to build layouts without going
 * through JSON.
 */
#include <QtTest>

#include "table_embed.h"
#include "table_grid.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {

// A table of rows given as span pairs: "11 21|11" is a row of a plain cell and a cell with colspan 2, then a
// row with one plain cell. Each cell is colspan then rowspan.
TableEmbedData tableOf(const QString& layout) {
  TableEmbedData table;
  table.id = QStringLiteral("t");
  for (const QString& row : layout.split(u'|')) {
    TableEmbedRow r;
    // Skipping empty parts means extra spaces between cells do not create cells.
    for (const QString& cell : row.split(u' ', Qt::SkipEmptyParts)) {
      TableEmbedCell c;
      // One digit is read for each span, so \"21\" gives colspan 2 and rowspan 1, and a span above
      // 9 has to be set on the cell directly.
      c.colspan = cell.mid(0, 1).toInt();
      c.rowspan = cell.mid(1, 1).toInt();
      r.cells.push_back(c);
    }
    table.rows.push_back(r);
  }
  return table;
}

}  // namespace

class TableTest : public QObject {
  Q_OBJECT
 private slots:
  void minimalTableReadsWithDefaultsAndWritesBack() {
    const auto table =
        TableEmbedData::tryParse(QStringLiteral(R"({"id":"t1","rows":[{"cells":[{"runs":[]}]}]})"));
    QVERIFY(table);
    QCOMPARE(table->version, qint64(1));
    QCOMPARE(table->rows.size(), size_t(1));
    QCOMPARE(table->rows[0].cells[0].colspan, qint64(1));
    QCOMPARE(table->rows[0].cells[0].rowspan, qint64(1));
    // Writing adds the default version but leaves out spans of 1, so the output is not identical
    // to the input.
    QCOMPARE(table->toJsonText(),
             QStringLiteral(R"({"id":"t1","version":1,"rows":[{"cells":[{"runs":[]}]}]})"));
  }

  void rejectedTables_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty id") << R"({"id":"","rows":[{"cells":[{"runs":[]}]}]})";
    QTest::newRow("id not text") << R"({"id":5,"rows":[{"cells":[{"runs":[]}]}]})";
    QTest::newRow("no rows") << R"({"id":"t","rows":[]})";
    QTest::newRow("empty cells") << R"({"id":"t","rows":[{"cells":[]}]})";
    QTest::newRow("cell without runs") << R"({"id":"t","rows":[{"cells":[{"text":"x"}]}]})";
    // One invalid row rejects the whole table; it is not skipped the way an invalid run is.
    QTest::newRow("one bad row") << R"({"id":"t","rows":[{"cells":[{"runs":[]}]},3]})";
    QTest::newRow("runs not a list") << R"({"id":"t","rows":[{"cells":[{"runs":{}}]}]})";
    QTest::newRow("not json") << "{";
    QTest::newRow("a list") << "[]";
    QTest::newRow("empty") << "";
  }
  void rejectedTables() {
    QFETCH(QString, text);
    QVERIFY(!TableEmbedData::tryParse(text));
  }

  void versionAndSpans_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("expectedVersion");
    QTest::addColumn<QString>("colspan");
    QTest::addColumn<qint64>("expectedColspan");
    // Numbers given as text are accepted, so \"3\" reads as 3, while a span below 1 is raised to
    // 1.
    QTest::newRow("text version, zero span") << R"("3")" << qint64(3) << "0" << qint64(1);
    QTest::newRow("bool version, negative span") << "true" << qint64(1) << "-2" << qint64(1);
    QTest::newRow("int version, text zero span") << "4" << qint64(4) << R"("0")" << qint64(1);
    QTest::newRow("text span") << "1" << qint64(1) << R"("2")" << qint64(2);
    // A fractional version falls back to 1; it is not truncated to 2.
    QTest::newRow("real version") << "2.5" << qint64(1) << "3" << qint64(3);
  }
  void versionAndSpans() {
    QFETCH(QString, version);
    QFETCH(qint64, expectedVersion);
    QFETCH(QString, colspan);
    QFETCH(qint64, expectedColspan);
    // The values go in as raw JSON, so the quotes in a row decide whether the parser sees text or
    // a number.
    const QString text =
        QStringLiteral(R"({"id":"t","version":%1,"rows":[{"cells":[{"runs":[],"colspan":%2}]}]})")
            .arg(version, colspan);
    const auto table = TableEmbedData::tryParse(text);
    QVERIFY(table);
    QCOMPARE(table->version, expectedVersion);
    QCOMPARE(table->rows[0].cells[0].colspan, expectedColspan);
  }

  // Eight items go in and four runs come out. The empty formula, the unknown type video, the bare
  // 7 and the item without a type are dropped, while a text run without text is kept as an empty
  // one.
  void runsAreReadLeniently() {
    const QString text =
        sq("{'id':'t','rows':[{'cells':[{'runs':["
           "{'type':'text','text':'a','attributes':{'bold':true,'italic':'true','color':'rgb(300,0,0)','link'"
           ":'ftp://x'}},"
           "{'type':'text'},"
           "{'type':'latexInline','latex':''},"
           "{'type':'latexDisplay','latex':' x '},"
           "{'type':'image','alt':'  ','source':' http://h/i.png ','dataUri':5},"
           "{'type':'video'},"
           "7,"
           "{'text':'no type'}]}]}]}");
    const auto table = TableEmbedData::tryParse(text);
    QVERIFY(table);
    const auto& runs = table->rows[0].cells[0].runs;
    QCOMPARE(runs.size(), size_t(4));
    // Of the four attributes just bold survives: italic is a string, 300 exceeds the colour range
    // and ftp is not an accepted link scheme.
    QCOMPARE(compact(std::get<TableTextRun>(runs[0]).attributes), QStringLiteral(R"({"bold":true})"));
    QCOMPARE(std::get<TableTextRun>(runs[1]).text, QString());
    // Spaces around a formula are kept, in contrast to the image source below, which is trimmed.
    QCOMPARE(std::get<TableLatexRun>(runs[2]).latex, QStringLiteral(" x "));
    const auto& image = std::get<TableImageRun>(runs[3]);
    // A blank alt counts as absent, so it is also missing when the run is written back.
    QCOMPARE(image.alt, std::nullopt);
    QCOMPARE(image.source, std::optional<QString>(u"http://h/i.png"_qs));
    QCOMPARE(compact(table->toJson()["rows"][0]["cells"][0]["runs"]),
             sq("[{'type':'text','text':'a','attributes':{'bold':true}},{'type':'text','text':''},"
                "{'type':'latexDisplay','latex':' x '},{'type':'image','source':'http://h/i.png'}]"));
  }

  void inlineAttributes_data() {
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("expected");
    // Output follows a fixed key order, not the input order. Outer spaces are trimmed and the
    // letter case of the hex colour is kept.
    QTest::newRow("known keys in order")
        << sq("{'size':' 14px ','bold':true,'script':' sub ','link':' https://a.b/c ','color':' #A0b0C0 '}")
        << sq("{'bold':true,'script':'sub','link':'https://a.b/c','color':'#A0b0C0','size':'14px'}");
    // The number 1 does not count as true for code, and with every attribute rejected there is no
    // result object at all.
    QTest::newRow("false flags and bad values dropped")
        << sq("{'bold':false,'code':1,'script':'middle','link':'javascript:alert(1)','background':'red'}")
        << "";
    QTest::newRow("mailto and rgba") << sq("{'link':'mailto:a@b.c','background':'rgba(0, 0, 0, .5)'}")
                                     << sq("{'link':'mailto:a@b.c','background':'rgba(0, 0, 0, .5)'}");
    QTest::newRow("unknown keys") << R"({"header":1,"font":"  "})"
                                  << "";
  }
  void inlineAttributes() {
    QFETCH(QString, attributes);
    QFETCH(QString, expected);
    const auto clean = sanitizeInlineAttributes(j(attributes));
    // An empty object would print as {}, so an expected empty string means that no value was
    // returned.
    QCOMPARE(clean ? compact(*clean) : QString(), expected);
  }

  void colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("colour");
    QTest::newRow("hex") << "#00ff00" << true;
    QTest::newRow("short hex") << "#fff" << false;
    QTest::newRow("eight hex") << "#00ff00ff" << false;
    QTest::newRow("name") << "red" << false;
    QTest::newRow("rgb") << "rgb( 1 ,2, 255 )" << true;
    QTest::newRow("rgb out of range") << "rgb(300,0,0)" << false;
    QTest::newRow("rgba one") << "rgba(0,0,0,1.0)" << true;
    QTest::newRow("rgba point five") << "rgba(0,0,0,.5)" << true;
    QTest::newRow("rgba alpha too big") << "rgba(0,0,0,1.5)" << false;
    // The digits exceed any built-in integer type, so the check must reject them without wrapping
    // into range.
    QTest::newRow("huge component") << "rgb(99999999999999999999999,0,0)" << false;
    // The whole text has to be a colour; a valid hex prefix is not enough.
    QTest::newRow("css injection") << "#000000;background:url(x)" << false;
  }
  void colours() {
    QFETCH(QString, text);
    QFETCH(bool, colour);
    QCOMPARE(isCssColorValue(text), colour);
  }

  void colWidths_data() {
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QString>("expected");
    // A list with no numbers left is treated as if colWidths were absent, as are an empty list and
    // a value that is not a list.
    QTest::newRow("only texts") << R"(["a","b"])"
                                << "";
    // Text entries are skipped and whole numbers become floating point, hence 1.0 and 2.0.
    QTest::newRow("mixed") << R"([1,"x",2])"
                           << "[1.0,2.0]";
    QTest::newRow("empty") << "[]"
                           << "";
    QTest::newRow("not a list") << "3"
                                << "";
  }
  void colWidths() {
    QFETCH(QString, widths);
    QFETCH(QString, expected);
    const auto table = TableEmbedData::tryParse(
        QStringLiteral(R"({"id":"t","rows":[{"cells":[{"runs":[]}]}],"colWidths":%1})").arg(widths));
    QVERIFY(table);
    QCOMPARE(table->colWidths ? compact(Json(*table->colWidths)) : QString(), expected);
  }

  void editAccess_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<TableEditAccess>("access");
    QTest::newRow("rectangular") << "11 11|11 11" << TableEditAccess::full;
    QTest::newRow("ragged") << "11 11|11 11 11" << TableEditAccess::blockedNonRectangular;
    // The rows span 2 and 3 columns, so this table is ragged as well, but the merged cell decides
    // the answer.
    QTest::newRow("ragged with a merge") << "21|11 11 11" << TableEditAccess::mergeCaptionOnly;
  }
  void editAccess() {
    QFETCH(QString, layout);
    QFETCH(TableEditAccess, access);
    QCOMPARE(tableOf(layout).editAccess(), access);
  }

  void embedForms() {
    const QString body = QStringLiteral(R"({"id":"t","rows":[{"cells":[{"runs":[]}]}]})");
    Json custom = Json::object();
    custom["table"] = body.toStdString();
    QVERIFY(TableEmbedData::fromEmbed(u"table"_qs, Json(body.toStdString())));
    QVERIFY(TableEmbedData::fromEmbed(u"custom"_qs, Json(compact(custom).toStdString())));
    // The key matters as well as the body: valid table JSON under image is refused.
    QVERIFY(!TableEmbedData::fromEmbed(u"image"_qs, Json(body.toStdString())));
    QVERIFY(!TableEmbedData::fromEmbed(u"custom"_qs, Json("{bad")));

    Json bare = Json::object();
    bare["table"] = "old";
    // The writer stores the text as given, without requiring it to be a table, which is why plain
    // words are enough here.
    QVERIFY(writeTableJsonIntoInsert(bare, u"new"_qs));
    QCOMPARE(tableJsonFromInsert(bare), std::optional<QString>(u"new"_qs));
    Json wrapped = Json::object();
    wrapped["custom"] = compact(custom).toStdString();
    QVERIFY(writeTableJsonIntoInsert(wrapped, u"new"_qs));
    QCOMPARE(tableJsonFromInsert(wrapped), std::optional<QString>(u"new"_qs));
    // In this form custom holds an object directly instead of a string of JSON, and the write has
    // to be readable from it too.
    Json object = Json::object();
    object["custom"] = custom;
    QVERIFY(writeTableJsonIntoInsert(object, u"new"_qs));
    QCOMPARE(tableJsonFromInsert(object), std::optional<QString>(u"new"_qs));
    Json other = j(R"({"image":"x"})");
    QVERIFY(!writeTableJsonIntoInsert(other, u"new"_qs));
  }

  void embedInsertForms() {
    const TableEmbedData table =
        *TableEmbedData::tryParse(QStringLiteral(R"({"id":"t","rows":[{"cells":[{"runs":[]}]}]})"));
    for (const bool wrapped : {false, true}) {
      const Json insert = table.toEmbedInsert(wrapped);
      QCOMPARE(insert.contains("custom"), wrapped);
      // Reading the insert back must give an equal table whichever form was written.
      QCOMPARE(TableEmbedData::tryParse(*tableJsonFromInsert(insert)), std::optional(table));
    }
  }

  void newTableShape() {
    const TableEmbedData table = TableEmbedData::createNew();
    QCOMPARE(table.id.size(), 36);
    QCOMPARE(table.version, qint64(1));
    QVERIFY(table.isRectangular());
    QCOMPARE(table.rows.size(), size_t(2));
    QCOMPARE(table.rows[1].cells.size(), size_t(2));
  }

  // An empty error means the layout resolves. Rows that expect an error carry 0 and 0 as unused
  // sizes.
  void grid_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("two by two") << "11 11|11 11"
                                << "" << 2 << 2;
    QTest::newRow("colspan covers") << "21|11 11"
                                    << "" << 2 << 2;
    // The first cell also covers column 1 of row 2, so the only cell there moves to column 2 and
    // the grid is complete.
    QTest::newRow("rowspan skips covered column") << "12 11|11"
                                                  << "" << 2 << 2;
    // Row 2 has just column 2 free, so its second cell has nowhere to go.
    QTest::newRow("no column left") << "12 11|11 11"
                                    << "第 2 行单元格超出表格宽度（列数 2）" << 0 << 0;
    QTest::newRow("incomplete") << "11 11|11"
                                << "第 2 行第 2 列为空，表格网格不完整" << 0 << 0;
    QTest::newRow("wide first row") << "31|11 11"
                                    << "第 2 行第 3 列为空，表格网格不完整" << 0 << 0;
    // The rowspan reaches past the last given row, and the grid grows to two rows to hold it.
    QTest::newRow("rowspan adds rows") << "12"
                                       << "" << 2 << 1;
    // The second cell covers row 2, column 2. The wide cell starts at column 1 and runs into it,
    // and the message names its starting column, not the column where they meet.
    QTest::newRow("overlap") << "11 12|21"
                             << "第 2 行第 1 列与已有单元格重叠" << 0 << 0;
    // The column count of 4 matches row 2's own spans, 1 + 3. Column 1 is covered from above, so
    // the cells start at columns 2 and 3, and the last would need columns 3 to 5.
    QTest::newRow("colspan out of bounds") << "12 11 11|11 31"
                                           << "第 2 行 colspan=3 越界（列数 4）" << 0 << 0;
  }
  void grid() {
    QFETCH(QString, layout);
    QFETCH(QString, error);
    const TableEmbedData table = tableOf(layout);
    const auto result = resolveTableGrid(table);
    QCOMPARE(tableGridError(table), error);
    // The result holds no grid when there is an error, so std::get below must not be reached.
    if (!error.isEmpty()) return;
    QFETCH(int, rows);
    QFETCH(int, columns);
    const auto& grid = std::get<TableEmbedGrid>(result);
    QCOMPARE(grid.rowCount, rows);
    QCOMPARE(grid.columnCount, columns);
  }

  // A covered slot refers to its anchor's position, and a slot's cell pointer leads into the table
  // itself, so the table must outlive the grid. Four slots are filled by three placed cells, as
  // the wide one is counted once.
  void gridSlotsPointAtTheirAnchor() {
    const TableEmbedData table = tableOf("21|11 11");
    const auto result = resolveTableGrid(table);
    const auto& grid = std::get<TableEmbedGrid>(result);
    QCOMPARE(grid.slotAt(0, 1).kind, TableEmbedGridSlotKind::covered);
    QCOMPARE(grid.slotAt(0, 1).anchorColumn, 0);
    QCOMPARE(grid.slotAt(0, 0).cell, &table.rows[0].cells[0]);
    QCOMPARE(grid.placedCells.size(), size_t(3));
  }

  // Both spans are the largest qint64, so even their product would overflow. The resolver has to
  // report the grid as too large before it allocates slots for it.
  void hostileSpansDoNotExhaustMemory() {
    TableEmbedData table = tableOf("11");
    table.rows[0].cells[0].colspan = std::numeric_limits<qint64>::max();
    table.rows[0].cells[0].rowspan = std::numeric_limits<qint64>::max();
    QCOMPARE(tableGridError(table), QStringLiteral("表格网格过大"));
  }
};

QTEST_GUILESS_MAIN(TableTest)
#include "test_table.moc"
