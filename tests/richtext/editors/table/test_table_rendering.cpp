// How tables are measured and drawn: layout metrics and weights, the three layouts, borders, the run
// styles and both colour parsers.
#include <QtTest>

#include "table_embed_view.h"
#include "table_fixtures.h"
#include "table_metrics.h"
#include "table_run_style.h"
#include "table_run_views.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;

namespace {

// Unlike the text, link and muted colours below, so a pixel or a border side in this colour can
// only come from the grid line setting.
const QColor kLine(0x11, 0x22, 0x33);

// Leaves fitting at its default, so columns are 120 wide unless a test turns it on.
TableViewOptions documentOptions() {
  TableViewOptions o;
  o.gridLineColor = kLine;
  o.cells.style.size = 14;
  o.cells.style.color = Qt::black;
  o.cells.linkColor = Qt::blue;
  o.cells.mutedColor = Qt::gray;
  return o;
}

// A table of `rows` rows of plain text cells given as "spans": "11 21|11" is a row with a plain cell and
// a cell with colspan 2, then a row with one plain cell; a cell's runs come from `runs` when given.
TableEmbedData grid(const QString& layout, const std::vector<TableRun>& runs = {}) {
  TableEmbedData t;
  t.id = "t";
  for (const QString& row : layout.split(u'|')) {
    TableEmbedRow r;
    for (const QString& cell : row.split(u' ', Qt::SkipEmptyParts)) {
      TableEmbedCell c;
      // The first digit is the colspan and the second the rowspan: "12" is one column wide and two
      // rows high. With one digit for each, spans stop at 9.
      c.colspan = cell.mid(0, 1).toInt();
      c.rowspan = cell.mid(1, 1).toInt();
      c.runs = runs;
      r.cells.push_back(c);
    }
    t.rows.push_back(r);
  }
  return t;
}

// The text is written with single quotes to avoid escapes in the C++ source, so no value in it may
// contain one.
Json attrs(const char* singleQuoted) {
  QString text = QString::fromUtf8(singleQuoted);
  text.replace(u'\'', u'"');
  return parseJson(text.toUtf8());
}

}  // namespace

class TableRenderingTest : public QObject {
  Q_OBJECT
 private slots:
  // With fitting on and a usable width, a column gets width / columns but never less than 88: 300
  // / 3 gives 100, and 200 / 3 would give 66.7, so it becomes 88 with a total of 264. In all other
  // cases a column is 120 wide.
  void layoutMetrics_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("width");  // negative: none
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("total");
    // No columns still gives a total of 120, as for one column, so the result is never zero.
    QTest::newRow("no columns") << 0 << true << 500.0 << false << 120.0 << 120.0;
    QTest::newRow("fit off") << 3 << false << 500.0 << false << 120.0 << 360.0;
    QTest::newRow("room for 120 each fills the width") << 3 << true << 500.0 << true << 500.0 / 3 << 500.0;
    QTest::newRow("between 88 and 120 each") << 3 << true << 300.0 << true << 100.0 << 300.0;
    QTest::newRow("exactly 88 each") << 3 << true << 264.0 << true << 88.0 << 264.0;
    QTest::newRow("below 88 each: 88 and scroll") << 3 << true << 200.0 << true << 88.0 << 264.0;
    // A missing, zero or infinite width cannot be divided into columns, so the result is the same
    // as with fitting off.
    QTest::newRow("fit without a width") << 2 << true << -1.0 << false << 120.0 << 240.0;
    QTest::newRow("fit with zero width") << 2 << true << 0.0 << false << 120.0 << 240.0;
    QTest::newRow("fit with infinite width") << 2 << true << qInf() << false << 120.0 << 240.0;
  }
  void layoutMetrics() {
    QFETCH(int, columns);
    QFETCH(bool, fit);
    QFETCH(double, width);
    QFETCH(bool, fitted);
    QFETCH(double, column);
    QFETCH(double, total);
    // Test data columns need a plain type, so a negative number stands for the missing width.
    const auto m = tableLayoutMetrics(columns, fit, width < 0 ? std::nullopt : std::optional(width));
    QCOMPARE(m.fit, fitted);
    QCOMPARE(m.columnWidth, column);
    QCOMPARE(m.totalWidth, total);
  }

  // A weight is the column's share of the sum in thousandths, rounded and at least 1. For {1, 3}
  // that is 250 and 750. If the count is wrong or an entry is not positive, all columns weigh 1.
  void columnWeights_data() {
    QTest::addColumn<QList<double>>("colWidths");
    QTest::addColumn<QList<int>>("weights");
    QTest::newRow("one to three") << QList<double>{1, 3} << QList<int>{250, 750};
    QTest::newRow("fractions") << QList<double>{0.2, 0.8} << QList<int>{200, 800};
    QTest::newRow("halves round away from zero") << QList<double>{1, 1, 2} << QList<int>{250, 250, 500};
    // Both shares end in a half and round up, to 2 and 999. The weights then add up to 1001, so
    // code that uses them has to divide by their real sum and not by 1000.
    QTest::newRow("thousandth and a half") << QList<double>{1.5, 998.5} << QList<int>{2, 999};
    // The share is far below one thousandth and would round to 0, which would make the column
    // vanish.
    QTest::newRow("tiny share is at least 1") << QList<double>{0.0001, 1000} << QList<int>{1, 1000};
    QTest::newRow("wrong count") << QList<double>{1, 2, 3} << QList<int>{1, 1};
    QTest::newRow("a zero entry") << QList<double>{0, 100} << QList<int>{1, 1};
    QTest::newRow("a negative entry") << QList<double>{-1, 2} << QList<int>{1, 1};
    QTest::newRow("none") << QList<double>{} << QList<int>{1, 1};
  }
  void columnWeights() {
    QFETCH(QList<double>, colWidths);
    QFETCH(QList<int>, weights);
    TableEmbedData t = grid("11 11");
    // The "none" row leaves the widths unset instead of storing an empty list.
    if (!colWidths.isEmpty()) t.colWidths = std::vector<double>(colWidths.begin(), colWidths.end());
    // The column count comes from the argument. The grid has two columns, but the row with three
    // weights asks for three.
    const auto w = tableColumnWeights(t, int(weights.size()));
    QCOMPARE(QList<int>(w.begin(), w.end()), weights);
  }

  // Weights of 250 and 750 divide the total of 400 into 100 and 300. The equal column width of 200
  // in the metrics is not used.
  void weightsSplitTheTotalWidth() {
    TableEmbedData t = grid("11 11");
    t.colWidths = std::vector<double>{1, 3};
    const auto widths = scaledColumnWidths(t, 2, {true, 200, 400});
    QCOMPARE(widths, (std::vector<double>{100, 300}));
  }

  void documentTableHasColumnsOf120AndAllSixLinesInTheBorderColour() {
    TableEmbedView view(grid("11 11|11 11"), documentOptions());
    view.resize(view.sizeHint());
    view.show();
    QCOMPARE(view.layoutKind(), TableLayoutKind::uniform);
    QCOMPARE(view.sizeHint().width(), 240);
    const auto g = view.geometryAt(240);
    QCOMPARE(g.columns, (std::vector<double>{120, 120}));
    const BorderSide side{kLine, 1};
    QCOMPARE(view.gridBorder(), (GridBorder{side, side, side, side, side, side}));
    // The lines are drawn: the outer edge and the middle column in the border colour.
    const QImage image = view.grab().toImage();
    // The sample points rely on one image pixel for each logical pixel. A quarter of the height
    // falls inside the first row, away from the horizontal middle line, so the second check can
    // only hit the vertical one.
    QCOMPARE(image.pixelColor(0, image.height() / 2), kLine);
    QCOMPARE(image.pixelColor(120, image.height() / 4), kLine);
  }

  // The total stays at 2 x 120 = 240 and only its division changes: a quarter and three quarters
  // give 60 and 180. Widths that cannot be used lead back to 120 each.
  void unfittedColumnsShareTheWidthByColWidths_data() {
    QTest::addColumn<QList<double>>("colWidths");
    QTest::addColumn<QList<double>>("columns");
    QTest::newRow("one to three") << QList<double>{1, 3} << QList<double>{60, 180};
    QTest::newRow("wrong count: equal") << QList<double>{1, 3, 5} << QList<double>{120, 120};
    QTest::newRow("zero entry: equal") << QList<double>{0, 3} << QList<double>{120, 120};
  }
  void unfittedColumnsShareTheWidthByColWidths() {
    QFETCH(QList<double>, colWidths);
    QFETCH(QList<double>, columns);
    TableEmbedData t = grid("11 11");
    t.colWidths = std::vector<double>(colWidths.begin(), colWidths.end());
    TableEmbedView view(t, documentOptions());
    const auto g = view.geometryAt(view.sizeHint().width());
    QCOMPARE(QList<double>(g.columns.begin(), g.columns.end()), columns);
  }

  // An offer of 300 is filled exactly, at 100 for each column. An offer of 200 falls below the
  // minimum of 88, so the table asks for 3 x 88 = 264 and becomes wider than offered.
  void fittedTablesFillTheOfferedWidth() {
    TableViewOptions o = documentOptions();
    o.fit = true;
    o.availableWidth = 300;
    TableEmbedData t = grid("11 11 11");
    TableEmbedView view(t, o);
    QCOMPARE(view.sizeHint().width(), 300);
    o.availableWidth = 200;
    TableEmbedView narrow(t, o);
    QCOMPARE(narrow.sizeHint().width(), 264);
  }

  // In the merged layout a row's height follows from the kind of content: 36 for text, 56 for a
  // display formula, 72 for an image. A cell over two rows asks half of each, and no row goes
  // below 36.
  void mergedRowsTakeTheirFixedHeights_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("content");  // of the first cell: 0 text, 1 display formula, 2 image
    QTest::addColumn<QList<double>>("rows");
    // Both rows cover three columns, so the merge leaves no gap and the grid can be resolved.
    const QString colspan = "21 11|11 11 11";
    QTest::newRow("text") << colspan << 0 << QList<double>{36, 36};
    QTest::newRow("display formula") << colspan << 1 << QList<double>{56, 36};
    QTest::newRow("image") << colspan << 2 << QList<double>{72, 36};
    // The image's 72 is split into 36 and 36. The second row lists only one cell because the first
    // column is already covered from above.
    QTest::newRow("an image over two rows asks 36 of each") << "12 11|11" << 2 << QList<double>{36, 36};
    // Half of 56 is 28, which is raised to the minimum of 36.
    QTest::newRow("a display formula over two rows") << "12 11|11" << 1 << QList<double>{36, 36};
  }
  void mergedRowsTakeTheirFixedHeights() {
    QFETCH(QString, layout);
    QFETCH(int, content);
    QFETCH(QList<double>, rows);
    TableEmbedData t = grid(layout, {TableTextRun{"A", nullptr}});
    // Only the first cell changes. The others keep the text "A", so the second row shows the
    // height for text.
    if (content == 1) t.rows[0].cells[0].runs = {TableLatexRun{"x^2", true}};
    if (content == 2) t.rows[0].cells[0].runs = {TableImageRun{.alt = QString("图")}};
    TableEmbedView view(t, documentOptions());
    QCOMPARE(view.layoutKind(), TableLayoutKind::merged);
    const auto g = view.geometryAt(view.sizeHint().width());
    QCOMPARE(QList<double>(g.rows.begin(), g.rows.end()), rows);
  }

  // Widths of 1, 1 and 2 divide the 360 into 90, 90 and 180. Cells are numbered row by row in the
  // order of the data, so cell 0 covers the first two columns and cell 3 is the middle one of the
  // second row.
  void mergedCellsArePositionedByWeightsWithSingleLines() {
    TableEmbedData t = grid("21 11|11 11 11");
    t.colWidths = std::vector<double>{1, 1, 2};
    TableEmbedView view(t, documentOptions());
    view.resize(view.sizeHint());
    const auto g = view.geometryAt(360);
    QCOMPARE(g.columns, (std::vector<double>{90, 90, 180}));
    QCOMPARE(g.cells[0], QRectF(0, 0, 180, 36));  // the colspan cell
    QCOMPARE(g.cells[1], QRectF(180, 0, 180, 36));
    QCOMPARE(g.cells[3], QRectF(90, 36, 90, 36));
    // Cells below the first row and right of the first column draw no top or left line of their own.
    const BorderSide side{kLine, 1};
    const auto& frames = view.cellFrames();
    // The sides are listed as top, right, bottom, left. The cell above or to the left already
    // draws the shared line, and drawing it again would make it twice as thick.
    QCOMPARE(*frames[0]->border(), (CellBorder{side, side, side, side}));
    QCOMPARE(*frames[1]->border(), (CellBorder{side, side, side, std::nullopt}));
    QCOMPARE(*frames[3]->border(), (CellBorder{std::nullopt, side, side, std::nullopt}));
  }

  // The fixture's second row has a gap, yet the view has 2 x 3 = 6 frames, so the missing place is
  // filled. With columns of 120 the last frame starts at 240, in its proper column.
  void unresolvedGridsFallBackToPaddedRows() {
    TableEmbedView view(test::tableFrom(test::kBrokenTable), documentOptions());
    QCOMPARE(view.layoutKind(), TableLayoutKind::fallback);
    QCOMPARE(view.columnCount(), 3);
    QCOMPARE(view.cellFrames().size(), size_t(6));
    view.resize(view.sizeHint());
    view.show();
    QCOMPARE(view.width(), 360);
    QCOMPARE(view.cellFrames()[5]->geometry().left(), 240);
  }

  // Each part of a border spec falls back to the default by itself: a side that gives only a width
  // keeps the default colour, and a side not named keeps both.
  void bordersFromTheirSpecs() {
    const BorderSide d{kLine, 1};
    const GridBorder only = tableGridBorder(kLine, attrs("{'insideV':{'widthPt':2}}"));
    QCOMPARE(only, (GridBorder{d, d, d, d, d, {kLine, 2}}));
    const CellBorder top = cellBorderFromSpec(attrs("{'top':{'color':'#ff0000','widthPt':3}}"), d);
    QCOMPARE(top, (CellBorder{BorderSide{QColor(255, 0, 0), 3}, d, d, d}));
    // Each side is unusable in its own way: a colour with a leading space and a zero width, a
    // negative width, a string in place of an object, and an empty object. All four end up as the
    // default side.
    const CellBorder bad = cellBorderFromSpec(
        attrs("{'top':{'color':' #ff0000','widthPt':0},'left':{'widthPt':-2},'right':'red','bottom':{}}"), d);
    QCOMPARE(bad, (CellBorder{d, d, d, d}));
    // An alpha of 0.5 gives 127.5, which rounds to 128. Widths may be fractional.
    QCOMPARE(borderSideFromSpec(d, attrs("{'color':'rgba(0,0,255,0.5)','widthPt':1.5}")),
             (BorderSide{QColor(0, 0, 255, 128), 1.5}));
    // A cell with borders draws them in the uniform layout too.
    TableEmbedData t = grid("11 11");
    t.rows[0].cells[0].borders = attrs("{'top':{'widthPt':2}}");
    TableEmbedView view(t, documentOptions());
    // Once a cell has a spec of its own, its frame draws all four sides. The cell beside it has no
    // border object, as in the uniform layout its lines come from the grid.
    QCOMPARE(*view.cellFrames()[0]->border(), (CellBorder{BorderSide{kLine, 2}, d, d, d}));
    QVERIFY(!view.cellFrames()[1]->border());
  }

  // The same text goes through both parsers. The one for runs trims spaces and accepts numbers out
  // of range, where the one for cells refuses the whole colour.
  void runColours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("run");  // the colour's name, or "-" for none
    QTest::addColumn<QString>("cell");
    QTest::newRow("hex") << "#FF8800"
                         << "#ffff8800"
                         << "#ffff8800";
    QTest::newRow("hex after a space: runs trim, cells do not") << " #ff8800"
                                                                << "#ffff8800"
                                                                << "-";
    QTest::newRow("rgb") << "rgb(1, 2, 3)"
                         << "#ff010203"
                         << "#ff010203";
    // 300 is 0x12C, and its low 8 bits are 0x2C. The cell parser refuses a channel above 255.
    QTest::newRow("rgb keeps the low 8 bits in runs") << "rgb(300,0,0)"
                                                      << "#ff2c0000"
                                                      << "-";
    // 0.5 x 255 = 127.5 rounds up to 128, which is 0x80.
    QTest::newRow("rgba half rounds up") << "rgba(0,0,0,0.5)"
                                         << "#80000000"
                                         << "#80000000";
    QTest::newRow("rgba above 1 clamps in runs") << "rgba(0,0,0,1.5)"
                                                 << "#ff000000"
                                                 << "-";
    // 0.25 x 255 = 63.75 rounds to 64, which is 0x40.
    QTest::newRow("rgba alpha without digits before the point") << "rgba(0,0,0,.25)"
                                                                << "#40000000"
                                                                << "#40000000";
    QTest::newRow("rgba alpha that does not parse") << "rgba(0,0,0,1.2.3)"
                                                    << "-"
                                                    << "-";
    QTest::newRow("a name") << "red"
                            << "-"
                            << "-";
    QTest::newRow("short hex") << "#f80"
                               << "-"
                               << "-";
    QTest::newRow("empty") << ""
                           << "-"
                           << "-";
  }
  void runColours() {
    QFETCH(QString, text);
    QFETCH(QString, run);
    QFETCH(QString, cell);
    const auto name = [](const std::optional<QColor>& c) {
      // This name format puts the alpha first, as in #80000000, so differences in transparency
      // show up in the comparison.
      return c ? c->name(QColor::HexArgb) : QString("-");
    };
    QCOMPARE(name(parseRunColor(text)), run);
    QCOMPARE(name(parseCellColor(text)), cell);
  }

  // The wanted colour stays as long as it can be read on the background; otherwise black or white
  // takes over. A background with an alpha of 40 out of 255 covers too little to matter, so white
  // text stays white on it.
  void textStaysReadableOnCellBackgrounds() {
    QCOMPARE(readableTextColor(Qt::white, QColor(0xFF, 0xF3, 0xE0)), QColor(Qt::black));
    QCOMPARE(readableTextColor(Qt::white, QColor(0x10, 0x20, 0x40)), QColor(Qt::white));
    QCOMPARE(readableTextColor(Qt::black, QColor(0x10, 0x20, 0x40)), QColor(Qt::white));
    QCOMPARE(readableTextColor(Qt::white, QColor(255, 255, 255, 40)),
             QColor(Qt::white));  // mostly see-through
    TableEmbedData t = grid("11 11", {TableTextRun{"A", nullptr}});
    t.rows[0].cells[0].background = "#FFF3E0";
    TableViewOptions o = documentOptions();
    o.cells.style.color = Qt::white;
    TableEmbedView view(t, o);
    // Reads the colour from the run view inside the cell, to show that the correction reaches the
    // painted text and only in the cell that has a background.
    const auto text = [&](size_t i) {
      auto* content = qobject_cast<TableCellContentView*>(view.cellFrames()[i]->child());
      return qobject_cast<TableTextRunView*>(content->runViews()[0])->textStyle().color;
    };
    QCOMPARE(text(0), QColor(Qt::black));
    QCOMPARE(text(1), QColor(Qt::white));
  }

  void fontSizes_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("size");  // 0: none
    // A plain number may be followed by "px" or just "p", with spaces around it or before the
    // unit.
    for (const char* v : {"14px", "14 px", "14p", "14", " 14 "}) QTest::newRow(v) << QString(v) << 14.0;
    QTest::newRow("small") << "small" << 12.0;
    QTest::newRow("large") << "large" << 24.0;
    QTest::newRow("huge") << "huge" << 36.0;
    QTest::newRow("fraction") << "10.5px" << 10.5;
    // Other units, upper case, unknown words, values that are not positive, and numbers that are
    // not finite or overflow a double all count as no size.
    for (const char* v : {"14pt", "14PX", "", "big", "0", "0px", "-3", "inf", "nan", "1e999"})
      QTest::newRow(v) << QString(v) << 0.0;
  }
  void fontSizes() {
    QFETCH(QString, value);
    QFETCH(double, size);
    QCOMPARE(tableRunFontSize(value).value_or(0), size);
  }

  // Comparing the whole style with the base shows more than a single field would: the refused
  // attribute has changed nothing at all.
  void attributeStyles() {
    TableTextStyle base;
    base.family = "Base Sans";
    base.size = 20;
    base.color = Qt::black;
    const QColor link(0, 0, 200);
    const auto s = [&](const char* a) { return tableRunTextStyle(attrs(a), base, link); };
    QCOMPARE(s("{'bold':true}").weight, 700);
    QVERIFY(s("{'italic':true}").italic);
    QVERIFY(s("{'underline':true,'strike':true}").strike);
    QCOMPARE(s("{'bold':'yes'}"), base);  // not exactly true
    const auto linked = s("{'link':'https://example.com'}");
    QVERIFY(linked.underline);
    QCOMPARE(linked.color, link);
    // A colour of the run's own wins over the link colour, but the underline stays, so the link
    // can still be recognised.
    const auto coloured = s("{'link':'https://example.com','color':'#00ff00'}");
    QVERIFY(coloured.underline);
    QCOMPARE(coloured.color, QColor(0, 255, 0));
    // This scheme is not accepted as a link, so the run gets neither the underline nor the link
    // colour.
    QCOMPARE(s("{'link':'javascript:alert(1)'}"), base);
    QCOMPARE(s("{'font':' Serif ','size':'large'}").family, QString("Serif"));
    QCOMPARE(s("{'size':'large'}").size, 24.0);
    // A refused size leaves the base size of 20 in force instead of making the text vanish.
    QCOMPARE(s("{'size':'0px'}").size, 20.0);
    QCOMPARE(*s("{'background':'rgb(1,2,3)'}").background, QColor(1, 2, 3));
    // Code: the base family stays, monospace is the fallback, #ECEFF1 unless a background is set.
    const auto code = s("{'code':true}");
    QCOMPARE(code.family, std::optional<QString>("Base Sans"));
    QCOMPARE(code.fallback, QStringList{"monospace"});
    QCOMPARE(*code.background, QColor(0xEC, 0xEF, 0xF1));
    QCOMPARE(*s("{'code':true,'background':'#000001'}").background, QColor(0, 0, 1));
    TableTextStyle plain = base;
    // With no base family to keep, monospace becomes the family itself and not just the fallback.
    plain.family.reset();
    QCOMPARE(tableRunTextStyle(attrs("{'code':true}"), plain, link).family,
             std::optional<QString>("monospace"));
  }

  // At a base size of 20 a script is drawn at 15. A superscript moves up by 7 and a subscript down
  // by 3, since y grows downwards. Spaces around the value are ignored, and an unknown value
  // changes neither size nor position.
  void scriptsAreSmallerAndMovedWhenPainted_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("offset");
    QTest::newRow("super") << "super" << -7.0;
    QTest::newRow("sub") << "sub" << 3.0;
    QTest::newRow("padded super") << " super " << -7.0;
    QTest::newRow("other") << "middle" << 0.0;
  }
  void scriptsAreSmallerAndMovedWhenPainted() {
    QFETCH(QString, script);
    QFETCH(double, offset);
    TableRunContext context = documentOptions().cells;
    context.style.size = 20;
    Json a = Json::object();
    a["script"] = script.toStdString();
    TableTextRunView view("2", a, context);
    QCOMPARE(view.paintOffset(), offset);
    // A zero offset marks the row with the unknown script, the only one that keeps the full size
    // of 20.
    QCOMPARE(view.textStyle().size, offset == 0 ? 20.0 : 15.0);
  }

  // The unknown command makes typesetting fail, so the source text is shown instead. Repeated
  // twelve times it is far too long for a width of 100 and is cut to the allowed lines, with an
  // ellipsis at the end of the last.
  void refusedFormulasShowTheirLatexCut_data() {
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("lines");
    QTest::newRow("inline: two lines") << false << 2;
    QTest::newRow("display: four lines") << true << 4;
  }
  void refusedFormulasShowTheirLatexCut() {
    QFETCH(bool, display);
    QFETCH(int, lines);
    const QString latex = QString(R"(\unknown x + y )").repeated(12);
    TableFormulaRunView view(latex, display, documentOptions().cells.style, std::nullopt);
    QVERIFY(!view.typeset());
    const QStringList shown = view.fallbackLines(100);
    QCOMPARE(shown.size(), lines);
    QVERIFY(shown.back().endsWith(QStringLiteral("…")));
    // The height is that of the lines kept, rounded up to whole pixels so that the last line is
    // not clipped.
    QCOMPARE(view.heightForWidth(100),
             int(std::ceil(lines * QFontMetricsF(documentOptions().cells.style.font()).height())));
    // Short LaTeX is shown whole.
    TableFormulaRunView shortOne(R"(\unknown)", display, documentOptions().cells.style, std::nullopt);
    QCOMPARE(shortOne.fallbackLines(100), QStringList{R"(\unknown)"});
  }

  // The limit of 50 shrinks the long formula until it fits. A limit of 500 does not enlarge the
  // short one, and without a limit the long formula keeps its natural size.
  void formulasScaleDownToTheLargestWidthOnly() {
    const auto style = documentOptions().cells.style;
    TableFormulaRunView wide(R"(a + b + c + d + e + f + g + h + i + j)", false, style, 50.0);
    QVERIFY(wide.typeset());
    QVERIFY(wide.scale() < 1);
    QVERIFY(wide.sizeHint().width() <= 50);
    TableFormulaRunView small("x", false, style, 500.0);
    QCOMPARE(small.scale(), 1.0);
    TableFormulaRunView unlimited(R"(a + b + c + d + e + f + g + h + i + j)", false, style, std::nullopt);
    QCOMPARE(unlimited.scale(), 1.0);
  }

  // The first usable field decides: the alt text, then a source or data URI that cannot be shown,
  // then an upload still pending. The first row sets all four fields to show that the alt text
  // wins.
  void imagePlaceholders_data() {
    QTest::addColumn<int>("fields");  // bits: alt, source, dataUri, embedUuid
    QTest::addColumn<QString>("text");
    QTest::newRow("alt") << 0b1111 << "[图片: 示意]";
    QTest::newRow("source") << 0b0110 << "[图片无法显示]";
    QTest::newRow("data") << 0b0010 << "[图片无法显示]";
    QTest::newRow("pending upload") << 0b0001 << "[图片待同步]";
    QTest::newRow("nothing usable") << 0 << "[图片]";
  }
  void imagePlaceholders() {
    // The fields are read from the highest bit down, so 0b0110 sets both the source and the data
    // URI.
    QFETCH(int, fields);
    QFETCH(QString, text);
    TableImageRun run;
    if (fields & 8) run.alt = "示意";
    if (fields & 4) run.source = "https://example.com/a.png";
    if (fields & 2) run.dataUri = "data:image/png;base64,AAAA";
    if (fields & 1) run.embedUuid = "0f0e";
    QCOMPARE(tableImagePlaceholderText(run), text);
  }

  // Without a factory an image run becomes a text view in the muted colour. Once a factory is
  // installed, the same call returns its widget and passes the run on to it.
  void imageViewsComeFromTheInstalledFactory() {
    TableRunContext context = documentOptions().cells;
    TableImageRun run{.source = QString("cos://owner/key")};
    QWidget* placeholder = createTableRunView(run, context, nullptr);
    QVERIFY(qobject_cast<TableTextRunView*>(placeholder));
    QCOMPARE(qobject_cast<TableTextRunView*>(placeholder)->textStyle().color, QColor(Qt::gray));
    // The view was created without a parent, so the test has to delete it.
    delete placeholder;
    QString seen;
    // The factory captures a local variable by reference and stays installed beyond this call, so
    // it has to be removed before the function returns.
    setTableImageRunViewFactory([&](const TableImageRunRequest& r, QWidget* parent) {
      seen = *r.run.source;
      auto* w = new QWidget(parent);
      w->setObjectName("installed");
      return w;
    });
    QWidget* installed = createTableRunView(run, context, nullptr);
    QCOMPARE(installed->objectName(), QString("installed"));
    QCOMPARE(seen, QString("cos://owner/key"));
    delete installed;
    setTableImageRunViewFactory(nullptr);
  }
};

QTEST_MAIN(TableRenderingTest)
#include "test_table_rendering.moc"
