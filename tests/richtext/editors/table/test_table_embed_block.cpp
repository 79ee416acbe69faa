// The table block of documents: unreadable data, caption, structure warning, the edit hints of the three
// access cases, taps that await the edit handler, horizontal scrolling; screenshots light and dark.
#include <qcoro/qcorosignal.h>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "screenshots.h"
#include "table_embed_block.h"
#include "table_fixtures.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;

namespace {

// Finishes the pending edit when told to.
class Gate : public QObject {
  Q_OBJECT
 signals:
  // A handler that waits on this signal stays suspended until a test emits it, which lets the test
  // look at the block in the middle of an edit.
  void open();
};

// The embed's value is a JSON string that contains the table's JSON text, not a JSON object, so
// the text is wrapped once more here.
Json tableData(const char* fixture) {
  return Json(test::tableFrom(fixture).toJsonText().toStdString());
}

// The layout makes the block a child of the scope, so the scope deletes it. The raw pointer is
// valid only while this object lives.
struct Shown {
  std::unique_ptr<theme::ThemeScope> scope;
  TableEmbedBlockView* block = nullptr;
};

// Builds the block inside a themed window and returns it laid out and visible, so that tests can
// measure, click and grab it at once.
Shown show(const QString& type, const Json& data, TableEmbedBlockView::Options options, bool dark = false,
           int width = 480) {
  Shown s{std::make_unique<theme::ThemeScope>(test::tableTheme(dark))};
  auto* layout = new QVBoxLayout(s.scope.get());
  layout->setContentsMargins(12, 12, 12, 12);
  // Without this the layout would impose its minimum size on the window, and a wide table could
  // push it past the requested width.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  s.block = new TableEmbedBlockView(type, data, std::move(options));
  layout->addWidget(s.block);
  layout->addStretch();
  s.scope->resize(width, 400);
  s.scope->show();
  // Delivers the pending show and layout events, since sizes read before that would not be final.
  QCoreApplication::processEvents();
  return s;
}

// Options for an editable block whose handler counts its calls and, given a gate, stays pending
// until the gate opens. Both pointers are kept in the handler, so the counter and the gate must
// outlive the block.
TableEmbedBlockView::Options editable(int* taps = nullptr, Gate* gate = nullptr) {
  TableEmbedBlockView::Options o;
  o.readOnly = false;
  // The captures belong to the closure and not to the coroutine's frame. Both are read before the
  // body suspends, and nothing after the wait uses them.
  o.editHandler = [taps, gate]() -> QCoro::Task<void> {
    if (taps) ++*taps;
    if (gate) co_await qCoro(gate, &Gate::open);
  };
  return o;
}

// QLabel paints its text in the WindowText role, so this is the colour on screen as long as no
// style sheet overrides it.
QColor textColour(QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

}  // namespace

class TableEmbedBlockTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows fail at different stages: the text does not parse, the table has no rows, the custom
  // embed holds something else, or the embed's type is not one for tables even though its data has
  // a table's shape.
  void unreadableDataShowsTheRenderError_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::newRow("not JSON") << "table"
                              << "{";
    QTest::newRow("no rows") << "table"
                             << R"({"id":"t","rows":[]})";
    QTest::newRow("custom without a table") << "custom"
                                            << R"({"math":"x"})";
    QTest::newRow("another type") << "image"
                                  << R"({"id":"t","rows":[{"cells":[{"runs":[]}]}]})";
  }
  void unreadableDataShowsTheRenderError() {
    QFETCH(QString, type);
    QFETCH(QString, data);
    auto s = show(type, Json(data.toStdString()), editable());
    QVERIFY(s.block->error());
    QCOMPARE(s.block->error()->text(), QStringLiteral("表格渲染错误：无法解析表格数据"));
    QCOMPARE(textColour(s.block->error()), test::tableTheme(false).colors.destructive);
    QVERIFY(!s.block->tableView());
    // The options allow editing, yet a table that cannot be read offers no access, as there is
    // nothing to edit.
    QCOMPARE(s.block->editAccess(), TableEmbedBlockView::EditAccess::none);
  }

  // A sound table with a caption shows no warning. The broken one shows the warning with the place
  // of the gap and is still drawn, in the fallback layout.
  void captionAndStructureWarning() {
    const auto colors = test::tableTheme(false).colors;
    auto s = show("table", tableData(test::kUniformTable), {});
    QVERIFY(s.block->caption());
    QCOMPARE(s.block->caption()->text(), QStringLiteral("表 1 运动学公式"));
    QCOMPARE(s.block->caption()->font().weight(), QFont::Weight(600));
    QCOMPARE(textColour(s.block->caption()), colors.mutedForeground);
    QVERIFY(!s.block->warning());

    auto broken = show("table", tableData(test::kBrokenTable), {});
    QVERIFY(!broken.block->caption());
    QVERIFY(broken.block->warning());
    QCOMPARE(broken.block->warning()->text(),
             QStringLiteral("表格结构异常：第 2 行第 2 列为空，表格网格不完整"));
    QVERIFY(broken.block->warning()->font().italic());
    QCOMPARE(textColour(broken.block->warning()), colors.mutedForeground);
    QCOMPARE(broken.block->tableView()->layoutKind(), TableLayoutKind::fallback);
  }

  // Family and colour come from the surrounding text, but its size of 30 is replaced by 14. The
  // colour is checked down in the first run of the first cell, to show that the style passes
  // through all the levels.
  void theSurroundingTextStyleAppliesAtSize14() {
    auto s = show("table", tableData(test::kUniformTable), {});
    TableTextStyle serif;
    serif.family = "DejaVu Serif";
    serif.size = 30;
    serif.color = QColor(10, 20, 30);
    s.block->setTextStyle(serif);
    QCOMPARE(s.block->caption()->font().family(), QString("DejaVu Serif"));
    QCOMPARE(s.block->caption()->font().pixelSize(), 14);
    auto* frame = s.block->tableView()->cellFrames()[0];
    auto* content = qobject_cast<TableCellContentView*>(frame->child());
    QCOMPARE(qobject_cast<TableTextRunView*>(content->runViews()[0])->textStyle().color, QColor(10, 20, 30));
  }

  // The data is the text of an object whose "table" is itself JSON text, so two rounds of parsing
  // are needed before the merged table appears.
  void customFormTablesAreReadToo() {
    Json inner = Json::object();
    inner["table"] = tableData(test::kMergedTable);
    auto s = show("custom", Json(inner.dump()), editable());
    QVERIFY(s.block->tableView());
    QCOMPARE(s.block->tableView()->layoutKind(), TableLayoutKind::merged);
  }

  // The hint depends on three things together: the table's structure, the read-only flag and
  // whether a handler exists. An empty hint in a row means that no hint label may exist at all.
  void hintsFollowTheThreeAccessCases_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("hint");
    QTest::newRow("whole table") << "uniform" << false << true << "点击编辑表格";
    QTest::newRow("merged cells: caption only") << "merged" << false << true << "点击编辑表题";
    QTest::newRow("grid fault: none") << "broken" << false << true << "";
    QTest::newRow("read-only: none") << "uniform" << true << true << "";
    QTest::newRow("read-only merged: none") << "merged" << true << true << "";
    QTest::newRow("no edit handler: none") << "uniform" << false << false << "";
  }
  void hintsFollowTheThreeAccessCases() {
    QFETCH(QString, fixture);
    QFETCH(bool, readOnly);
    QFETCH(bool, handler);
    QFETCH(QString, hint);
    const char* table = fixture == u"uniform"  ? test::kUniformTable
                        : fixture == u"merged" ? test::kMergedTable
                                               : test::kBrokenTable;
    auto options = editable();
    options.readOnly = readOnly;
    if (!handler) options.editHandler = nullptr;
    auto s = show("table", tableData(table), options);
    if (hint.isEmpty()) {
      QVERIFY(!s.block->hint());
      // The pointing hand would promise an action, so a table that cannot be edited keeps the
      // arrow.
      QCOMPARE(s.block->tableView()->cursor().shape(), Qt::ArrowCursor);
      return;
    }
    QVERIFY(s.block->hint());
    QCOMPARE(s.block->hint()->text(), hint);
    QCOMPARE(s.block->hint()->font().pixelSize(), 12);
    QCOMPARE(textColour(s.block->hint()), test::tableTheme(false).colors.mutedForeground);
    QCOMPARE(s.block->tableView()->cursor().shape(), Qt::PointingHandCursor);
  }

  // The handler runs at once up to its wait, so the first click counts immediately and leaves the
  // block in its editing state. A click during that time must not start a second edit.
  void aTapAwaitsTheEditHandlerOnceAtATime() {
    int taps = 0;
    Gate gate;
    auto s = show("table", tableData(test::kUniformTable), editable(&taps, &gate));
    TableEmbedView* table = s.block->tableView();
    QTest::mouseClick(table, Qt::LeftButton, {}, table->rect().center());
    QCOMPARE(taps, 1);
    QVERIFY(s.block->editing());
    // The caption is a tap target too, but the first edit is still pending, so the count stays at
    // 1.
    QTest::mouseClick(s.block->caption(), Qt::LeftButton);
    QCOMPARE(taps, 1);
    emit gate.open();
    // The end of the edit may arrive through the event loop, so the state is polled instead of
    // read once.
    QTRY_VERIFY(!s.block->editing());
    // Shows two things: the hint starts an edit as well, and the block accepts taps again after
    // the first edit has finished.
    QTest::mouseClick(s.block->hint(), Qt::LeftButton);
    QCOMPARE(taps, 2);
    emit gate.open();
    QTRY_VERIFY(!s.block->editing());
  }

  void readOnlyAndFaultyTablesIgnoreTaps_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("read-only") << true << "uniform";
    QTest::newRow("grid fault") << false << "broken";
  }
  // The handler is set in both rows, so a count of 0 shows that the block itself turned the tap
  // down.
  void readOnlyAndFaultyTablesIgnoreTaps() {
    QFETCH(bool, readOnly);
    QFETCH(QString, fixture);
    int taps = 0;
    auto options = editable(&taps);
    options.readOnly = readOnly;
    auto s =
        show("table", tableData(fixture == u"uniform" ? test::kUniformTable : test::kBrokenTable), options);
    QTest::mouseClick(s.block->tableView(), Qt::LeftButton, {}, s.block->tableView()->rect().center());
    QCOMPARE(taps, 0);
    QVERIFY(!s.block->editing());
  }

  // Ten columns of 120 make 1200, while a window of 320 with margins of 12 on each side leaves
  // 296. The table keeps its full width and the scroll area takes up the difference.
  void wideTablesScrollSideways() {
    QString wide = "{'id':'w','rows':[{'cells':[";
    for (int i = 0; i < 10; ++i)
      wide += QString("%1{'runs':[{'type':'text','text':'%2'}]}").arg(i ? "," : "").arg(i);
    wide += "]}]}";
    auto s = show("table", tableData(wide.toUtf8().constData()), {}, false, 320);
    QCOMPARE(s.block->tableView()->width(), 1200);
    QScrollBar* bar = s.block->scrollArea()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The scroll area is at least as tall as the table, so only sideways scrolling is needed to
    // see everything.
    QVERIFY(s.block->scrollArea()->height() >= s.block->tableView()->height());
    QVERIFY(s.block->width() <= 320);
  }

  // Makes no comparisons. It writes one picture for each table in each theme, six in all.
  void screenshots() {
    for (bool dark : {false, true}) {
      for (auto [name, fixture] :
           {std::pair{"uniform", test::kUniformTable}, std::pair{"merged", test::kMergedTable},
            std::pair{"broken", test::kBrokenTable}}) {
        auto s = show("table", tableData(fixture), editable(), dark);
        test::screenshot(s.scope.get(), QString("table_%1_%2").arg(name, dark ? "dark" : "light"));
      }
    }
  }
};

QTEST_MAIN(TableEmbedBlockTest)
#include "test_table_embed_block.moc"
