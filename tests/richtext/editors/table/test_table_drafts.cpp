// Tables held for editing: cells as drafts and back, width sanitising, structure edits with the widths
// and the selection kept in step, and the table built for saving.
#include <QtTest>

#include "table_drafts.h"
#include "table_fixtures.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;

namespace {

Json bold() {
  Json a = Json::object();
  a["bold"] = true;
  return a;
}

// Fills in the runs alone; span, background and attributes keep their defaults.
TableEmbedCell cellOf(std::vector<TableRun> runs) {
  TableEmbedCell c;
  c.runs = std::move(runs);
  return c;
}

// abc: text a (bold), text b, inline formula x^2, text c.
TableEmbedCell mixedCell() {
  return cellOf({TableTextRun{"a", bold()}, TableTextRun{"b", nullptr}, TableLatexRun{"x^2", false},
                 TableTextRun{"c", nullptr}});
}

// Throws if the item is not a text, so a draft of the wrong kind fails the test.
QString textOf(const TableRunDraft& d) {
  return std::get<TableTextRunDraft>(d).text;
}

// A rectangular table of `rows` × `columns` empty cells; cell (r, c) of row r gets background "#rrcc00".
TableEmbedData styledTable(int rows, int columns, std::optional<std::vector<double>> widths = std::nullopt) {
  TableEmbedData t;
  t.id = "t";
  for (int r = 0; r < rows; ++r) {
    TableEmbedRow row;
    for (int c = 0; c < columns; ++c) {
      TableEmbedCell cell;
      // Pads row and column to two digits: cell (1, 0) gets "#010000" and the text "1,0". Both
      // tell where a cell came from after rows or columns have moved.
      cell.background =
          "#" + QString::number(r).rightJustified(2, '0') + QString::number(c).rightJustified(2, '0') + "00";
      cell.runs = {TableTextRun{QString("%1,%2").arg(r).arg(c), nullptr}};
      row.cells.push_back(cell);
    }
    t.rows.push_back(row);
  }
  t.colWidths = std::move(widths);
  return t;
}

using Widths = std::optional<std::vector<double>>;

}  // namespace

class TableDraftsTest : public QObject {
  Q_OBJECT
 private slots:
  void textRunsJoinWithTheFirstRunsAttributes() {
    // Four runs become three drafts: "a" and "b" are neighbours and join, while the formula keeps
    // "c" apart from them.
    const TableCellDraft d = TableCellDraft::fromCell(mixedCell());
    QCOMPARE(d.runs.size(), size_t(3));
    QCOMPARE(textOf(d.runs[0]), QString("ab"));
    QCOMPARE(std::get<TableTextRunDraft>(d.runs[0]).attributes, bold());
    QCOMPARE(std::get<TableInlineFormulaDraft>(d.runs[1]).latex, QString("x^2"));
    QCOMPARE(textOf(d.runs[2]), QString("c"));
  }

  void anUnchangedCellIsReturnedAsStored() {
    TableEmbedCell stored = mixedCell();
    stored.colspan = 1;
    stored.background = "#ffffff";
    TableCellDraft d = TableCellDraft::fromCell(stored);
    // The comparison joins the stored texts too; otherwise three drafts against four runs would
    // look like an edit.
    QVERIFY(!d.differsFrom(stored));
    QCOMPARE(d.toCell(&stored), stored);  // its four runs, not the three drafts
    // Attributes alone are no difference.
    std::get<TableTextRunDraft>(d.runs[0]).attributes = nullptr;
    QVERIFY(!d.differsFrom(stored));
    // Still the four stored runs: without a difference the stored cell is returned, and the
    // cleared attributes in the draft have no effect.
    QCOMPARE(d.toCell(&stored).runs.size(), size_t(4));
  }

  void anEditedCellIsRebuiltFromItsDrafts() {
    const TableEmbedCell stored = mixedCell();
    TableCellDraft d = TableCellDraft::fromCell(stored);
    std::get<TableTextRunDraft>(d.runs[0]).text = "abc";
    QVERIFY(d.differsFrom(stored));
    const TableEmbedCell saved = d.toCell(&stored);
    // One edited text is enough to rebuild the whole cell, so the stored split into "a" and "b" is
    // lost and three runs are saved.
    QCOMPARE(saved.runs.size(), size_t(3));
    QCOMPARE(std::get<TableTextRun>(saved.runs[0]), (TableTextRun{"abc", bold()}));
    QCOMPARE(std::get<TableLatexRun>(saved.runs[1]), (TableLatexRun{"x^2", false}));
    QCOMPARE(std::get<TableTextRun>(saved.runs[2]), (TableTextRun{"c", nullptr}));
  }

  void formulasAreTrimmedAndBlankOnesLeftOut() {
    TableCellDraft d;
    d.runs = {TableInlineFormulaDraft{"   "}, TableDisplayFormulaDraft{"  x  "},
              TableTextRunDraft{"", nullptr}, TableTextRunDraft{" y ", nullptr},
              TableKeptRunDraft{TableImageRun{.source = QString("s")}}};
    // With no stored cell to compare with, the result is built from the drafts. Of the five, the
    // blank formula and the empty text are left out.
    const TableEmbedCell saved = d.toCell(nullptr);
    QCOMPARE(saved.runs.size(), size_t(3));
    // The flag marks a display formula; an inline one is saved with false.
    QCOMPARE(std::get<TableLatexRun>(saved.runs[0]), (TableLatexRun{"x", true}));
    QCOMPARE(std::get<TableTextRun>(saved.runs[1]).text, QString(" y "));  // texts are not trimmed
    QVERIFY(std::holds_alternative<TableImageRun>(saved.runs[2]));
    // A formula differing only by spaces is a change.
    const TableEmbedCell stored = cellOf({TableLatexRun{"x", false}});
    TableCellDraft spaced = TableCellDraft::fromCell(stored);
    std::get<TableInlineFormulaDraft>(spaced.runs[0]).latex = " x ";
    // Drafts are compared as typed, before the trimming, although " x " would be saved as "x"
    // again.
    QVERIFY(spaced.differsFrom(stored));
  }

  void contentTests() {
    // Spaces count as nothing, in a text as in a formula. A kept image is content even without
    // source or description.
    TableCellDraft blank;
    blank.runs = {TableTextRunDraft{"  ", nullptr}, TableInlineFormulaDraft{" "}};
    QVERIFY(!blank.hasContent());
    TableCellDraft image;
    image.runs = {TableKeptRunDraft{TableImageRun{}}};
    QVERIFY(image.hasContent());
    // Just the cell at (1, 1) has content, so row 1 and column 1 report it and the others do not.
    const TableDrafts drafts{{blank, blank}, {blank, image}};
    QVERIFY(!rowHasContent(drafts, 0));
    QVERIFY(rowHasContent(drafts, 1));
    QVERIFY(!columnHasContent(drafts, 0));
    QVERIFY(columnHasContent(drafts, 1));
    // A row beyond the table has no content; the index is checked rather than trusted.
    QVERIFY(!rowHasContent(drafts, 5));
  }

  void styles() {
    TableEmbedCell cell;
    QVERIFY(!cellHasStyles(cell));
    cell.blockAttributes = Json::object();
    // An attributes object without entries is no style.
    QVERIFY(!cellHasStyles(cell));
    cell.blockAttributes =
        test::tableFrom("{'id':'x','rows':[{'cells':[{'runs':[],'blockAttributes':{'align':'center'}}]}]}")
            .rows[0]
            .cells[0]
            .blockAttributes;
    QVERIFY(cellHasStyles(cell));
    TableEmbedData table = styledTable(1, 1);
    // styledTable gives each cell a background, which has to go first or the table would already
    // count as styled.
    table.rows[0].cells[0].background.reset();
    QVERIFY(!tableHasCellStyles(table));
    table.tableBorders =
        test::tableFrom("{'id':'x','rows':[{'cells':[{'runs':[]}]}],'tableBorders':{'top':{}}}").tableBorders;
    // Borders of the table as a whole count as styles, even when no cell has any.
    QVERIFY(tableHasCellStyles(table));
  }

  // The first n widths are kept if all of them are positive. Otherwise every column gets the mean
  // of the positive entries in the whole list: for {1, -1, 5} and two columns that is (1 + 5) / 2
  // = 3, with the third entry counted in. Nothing positive, or no columns, gives no widths.
  void widthSanitising_data() {
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<double>>("expected");  // empty: none
    QTest::newRow("longer list keeps its first n") << QList<double>{30, 70, 10} << 2 << QList<double>{30, 70};
    QTest::newRow("a zero entry: the mean of the rest")
        << QList<double>{0, 100} << 2 << QList<double>{100, 100};
    QTest::newRow("exact") << QList<double>{1, 3} << 2 << QList<double>{1, 3};
    QTest::newRow("shorter list: the mean") << QList<double>{2, 4} << 3 << QList<double>{3, 3, 3};
    QTest::newRow("longer list with a bad first n") << QList<double>{1, -1, 5} << 2 << QList<double>{3, 3};
    QTest::newRow("empty") << QList<double>{} << 2 << QList<double>{};
    QTest::newRow("no positive entry") << QList<double>{0, -2} << 2 << QList<double>{};
    QTest::newRow("no columns") << QList<double>{1, 2} << 0 << QList<double>{};
  }
  void widthSanitising() {
    QFETCH(QList<double>, widths);
    QFETCH(int, columns);
    QFETCH(QList<double>, expected);
    const auto out = sanitizeColumnWidths(std::vector<double>(widths.begin(), widths.end()), columns);
    // An empty expected list stands for no widths at all, not for a list without entries.
    QCOMPARE(out.has_value(), !expected.isEmpty());
    if (out) QCOMPARE(QList<double>(out->begin(), out->end()), expected);
  }

  // The other widths stay as they are and the sum is not scaled back: 0.2 and 0.8 with a new 0.5
  // add up to 1.5.
  void insertedColumnsTakeTheMeanOfTheirNeighbours_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<double>>("widths");
    QTest::newRow("at the end: mean of all") << 2 << QList<double>{0.2, 0.8, 0.5};
    QTest::newRow("at the start: the first") << 0 << QList<double>{0.2, 0.2, 0.8};
    QTest::newRow("between: mean of the two") << 1 << QList<double>{0.2, 0.5, 0.8};
    QTest::newRow("beyond the end is at the end") << 9 << QList<double>{0.2, 0.8, 0.5};
  }
  void insertedColumnsTakeTheMeanOfTheirNeighbours() {
    QFETCH(int, at);
    QFETCH(QList<double>, widths);
    TableEditState state(styledTable(2, 2, std::vector<double>{0.2, 0.8}));
    state.insertColumnAt(at);
    QCOMPARE(state.columnCount(), 3);
    QCOMPARE(QList<double>(state.columnWidths()->begin(), state.columnWidths()->end()), widths);
  }

  void insertedRowsAndColumnsAreEmptyAndStyledLikeTheirNeighbour() {
    TableEditState state(styledTable(2, 2));
    state.selectCell(0, 1);
    state.insertRowAt(0);
    QCOMPARE(state.rowCount(), 3);
    // The new row goes in above the chosen cell, so the selection moves down with its cell, from
    // (0, 1) to (1, 1).
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{1, 1}));
    QVERIFY(state.drafts()[0][1].runs.empty());
    QCOMPARE(state.drafts()[0][1].background, std::optional<QString>("#000100"));  // the first row's style
    // The rows are now new, old 0, old 1. Inserting at 2 puts a row between the old ones, below
    // the selection, which stays where it is.
    state.insertRowAt(2);
    QCOMPARE(state.drafts()[2][0].background,
             std::optional<QString>("#000000"));  // the row above (old row 0)
    state.insertColumnAt(1);
    // The new column stands left of the chosen one, so the selection moves from column 1 to 2.
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{1, 2}));
    // Row 3 is the old row 1, and the new cell takes the style of its left neighbour there, old
    // cell (1, 0).
    QCOMPARE(state.drafts()[3][1].background, std::optional<QString>("#010000"));
    QCOMPARE(state.drafts()[3][1].colspan, qint64(1));
    QVERIFY(!state.columnWidths());  // none stays none
  }

  void deletionsMoveAndClampTheSelection() {
    TableEditState state(styledTable(3, 3, std::vector<double>{1, 2, 3}));
    state.selectCell(2, 1);
    state.deleteRowAt(2);  // the selected last row: the new last row, same column
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{1, 1}));
    state.deleteRowAt(0);
    // A row above the selection went, so the selection moves up with its cell. The old row 1 is
    // the one left.
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{0, 1}));
    state.deleteRowAt(0);  // one row left: nothing happens
    QCOMPARE(state.rowCount(), 1);
    state.deleteColumnAt(0);
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{0, 0}));
    QCOMPARE(*state.columnWidths(), (std::vector<double>{2, 3}));
    // The text shows which cell this is: old row 1 and old column 1, the column of width 2.
    QCOMPARE(std::get<TableTextRunDraft>(state.drafts()[0][0].runs[0]).text, QString("1,1"));
    state.deleteColumnAt(0);
    // One column is left, the old third one, so this second call does nothing and its width of 3
    // stays.
    state.deleteColumnAt(0);
    QCOMPARE(state.columnCount(), 1);
    QCOMPARE(*state.columnWidths(), (std::vector<double>{3}));
    // Far selections are clamped into the table.
    state.selectCell(7, 7);
    state.insertRowAt(5);
    // The table had one row and one column, and the insertion at 5 landed at its end. Row 1 rather
    // than 0 shows that the selection is clamped to the table as it is after the insertion.
    QCOMPARE(state.selectedCell(), std::optional(TableCellPosition{1, 0}));
  }

  void resizedPixelWidthsBecomeFractions() {
    TableEditState state(styledTable(1, 2));
    // Divided by their sum: 100 / 400 and 300 / 400.
    state.setColumnWidths({100, 300});
    QCOMPARE(*state.columnWidths(), (std::vector<double>{0.25, 0.75}));
    // A wrong number of widths, a zero, a negative, an infinite or a NaN entry refuses the whole
    // list, and the earlier fractions stay.
    for (const std::vector<double>& bad :
         {std::vector<double>{100}, {100, 0}, {100, -5}, {qInf(), 1}, {qQNaN(), 1}}) {
      state.setColumnWidths(bad);
      QCOMPARE(*state.columnWidths(), (std::vector<double>{0.25, 0.75}));
    }
  }

  void theWorkingTableKeepsIdVersionBordersAndUnchangedCells() {
    TableEmbedData input = styledTable(2, 2, std::vector<double>{1, 1});
    input.id = "keep";
    input.version = 7;
    input.caption = "old";
    input.tableBorders =
        test::tableFrom("{'id':'x','rows':[{'cells':[{'runs':[]}]}],'tableBorders':{'top':{}}}").tableBorders;
    TableEditState state(input);
    QCOMPARE(state.caption(), QString("old"));
    state.setCaption("  新表题  ");
    state.insertRowAt(0);  // cells are matched by position afterwards
    // Row 0 is now the new empty row, but the input has "0,0" and "0,1" at that position. The
    // drafts differ from it and are used, so old contents do not come back. Row 2 has no
    // counterpart in the input at all.
    const TableEmbedData built = state.build(input);
    QCOMPARE(built.id, QString("keep"));
    QCOMPARE(built.version, qint64(7));
    QCOMPARE(built.tableBorders, input.tableBorders);
    // Trimmed for the saved table, as typed with two spaces on either side.
    QCOMPARE(built.caption, std::optional<QString>("新表题"));
    // Inserting a row leaves the column widths alone.
    QCOMPARE(built.colWidths, (Widths{{1, 1}}));
    QCOMPARE(built.rows.size(), size_t(3));
    QVERIFY(built.rows[0].cells[0].runs.empty());
    QCOMPARE(built.rows[0].cells[0].background, std::optional<QString>("#000000"));
    QCOMPARE(std::get<TableTextRun>(built.rows[1].cells[0].runs[0]).text, QString("0,0"));
    state.setCaption("   ");
    // A caption of spaces removes the caption, though the input has "old".
    QVERIFY(!state.build(input).caption);
  }
};

QTEST_MAIN(TableDraftsTest)
#include "test_table_drafts.moc"
