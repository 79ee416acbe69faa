// The caption dialog of tables with merged cells over their read-only preview, and the notice for tables
// whose rows do not line up; screenshots light and dark.
#include <QAbstractButton>
#include <QLineEdit>

#include "table_caption_dialog.h"
#include "table_dialog_host.h"
#include "table_dialogs.h"
#include "table_grid.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;
using test::click;
using test::TableDialogHost;

namespace {

using Run = std::shared_ptr<test::Outcome<TableEditDialogResult>>;

// Merged, without a caption; its second row's cell has a background.
const char* kMergedPlain =
    "{'id':'mp','version':2,'colWidths':[1,2,1],'rows':["
    "{'cells':[{'runs':[{'type':'text','text':'横跨'}],'colspan':2},{'runs':[]}]},"
    "{'cells':[{'runs':[]},{'runs':[]},{'runs':[],'background':'#FFF3E0'}]}]}";

// Six cells in its first row, one of them spanning two rows.
const char* kMergedWide =
    "{'id':'mw','rows':["
    "{'cells':[{'runs':[],'rowspan':2},{'runs':[]},{'runs':[]},{'runs':[]},{'runs':[]},{'runs':[]}]},"
    "{'cells':[{'runs':[]},{'runs':[]},{'runs':[]},{'runs':[]},{'runs':[]}]}]}";

// Merged cells that overlap: the grid cannot be placed.
const char* kMergedOverlap =
    "{'id':'mo','rows':["
    "{'cells':[{'runs':[],'rowspan':2},{'runs':[]}]},"
    "{'cells':[{'runs':[],'colspan':2}]}]}";

// A started editor and the dialog it opened. The run stays unfinished until the dialog closes; a
// null dialog means that none appeared in time.
struct Opened {
  Run run;
  TableCaptionDialog* dialog = nullptr;
};

// Starts the editor without waiting for its answer, since that comes only when the dialog closes,
// then polls until the dialog exists. The result of the wait is dropped because a timeout leaves
// the pointer null, which the tests check.
Opened openCaption(TableDialogHost& h, const std::shared_ptr<test::FakeNode>& node) {
  Opened o{test::start(openTableEmbedEditor(h.page, h.doc, node))};
  (void)QTest::qWaitFor([&] { return (o.dialog = h.scope->findChild<TableCaptionDialog*>()) != nullptr; });
  return o;
}

// Reads the table's JSON text straight from the document, so a test can look for a key in what was
// really stored.
QString storedText(const TableDialogHost& h) {
  return QString::fromStdString(h.doc->items[1].value["table"].get<std::string>());
}

}  // namespace

class TableCaptionDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void aMergedTableOpensTheCaptionDialog() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(test::kMergedTable));
    auto o = openCaption(h, node);
    QVERIFY(o.dialog);
    // The full table editor must not open as well: merged cells lead to the caption dialog alone.
    QVERIFY(!h.scope->findChild<TableEditDialog*>());
    QCOMPARE(h.find<QLabel>("title")->text(), QStringLiteral("编辑表题"));
    QVERIFY(!h.find("table-edit-delete-table"));
    QCOMPARE(h.find<QLineEdit>("merge-table-edit-caption")->text(), QStringLiteral("合并单元格"));
    QCOMPARE(
        h.find<QLabel>("merge-table-edit-content-notice")->text(),
        QStringLiteral("此表含合并单元格：表格结构与格内内容暂不支持编辑，仅可修改表题；下方为只读预览。"));
    QVERIFY(h.find("merge-table-edit-toolbar-group-readonly"));
    // The preview shows cells only, fitted to the area, and takes no input.
    TableEmbedView* preview = o.dialog->preview();
    QVERIFY(preview);
    QCOMPARE(preview->layoutKind(), TableLayoutKind::merged);
    QVERIFY(preview->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(preview->width(), int(o.dialog->gridArea()->offeredWidth()));
    // Its title cell is centred: alignment is a cell style, kept as it is.
    QVERIFY(h.find("merge-table-edit-readonly-style-notice")->isVisible());
    QVERIFY(!h.find("table-edit-wide-table-hint")->isVisible());
    click(h.find("table-edit-cancel"));
    QTRY_VERIFY(o.run->done);
    // Cancelling gives its own answer and leaves the document's change count at zero.
    QCOMPARE(o.run->get(), TableEditDialogResult::cancelled);
    QCOMPARE(h.doc->changes, 0);
  }

  void onlyTheCaptionChanges_data() {
    QTest::addColumn<QString>("typed");  // after clearing the field; "-" leaves it as it opened
    QTest::addColumn<QString>("caption");
    QTest::newRow("untouched, none before") << "-"
                                            << "";
    QTest::newRow("trimmed") << "  表 3  "
                             << "表 3";
    QTest::newRow("spaces only") << "   "
                                 << "";
  }
  void onlyTheCaptionChanges() {
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    TableDialogHost h;
    QVERIFY(h.exposed);
    // Kept for the comparison after the save, where the caption is the one field allowed to
    // differ.
    const TableEmbedData stored = test::tableFrom(kMergedPlain);
    auto node = h.addTable(stored, true);
    auto o = openCaption(h, node);
    QVERIFY(o.dialog);
    auto* field = h.find<QLineEdit>("merge-table-edit-caption");
    QCOMPARE(field->text(), QString());
    // The "-" row types nothing, so it covers a save with the field as it opened; that still
    // answers saved.
    if (typed != u"-") test::typeText(field, typed);
    // Cell styles are read only, and kept.
    QVERIFY(h.find("merge-table-edit-readonly-style-notice")->isVisible());
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    QCOMPARE(o.run->get(), TableEditDialogResult::saved);
    // The embed's value holds a "custom" key beside the table, and saving a new table text must
    // not drop it.
    QVERIFY(h.doc->items[1].value.contains("custom"));
    const auto saved = h.tableAt(1);
    QVERIFY(saved);
    TableEmbedData expected = stored;
    // A blank caption is stored as none, not as an empty string: three spaces give no caption,
    // while "  表 3  " gives "表 3".
    expected.caption = caption.isEmpty() ? std::nullopt : std::optional(caption);
    // Comparing whole tables also catches a lost width, span or cell background.
    QCOMPARE(*saved, expected);
  }

  void clearingACaptionRemovesItsKey() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(test::kMergedTable));
    auto o = openCaption(h, node);
    QVERIFY(o.dialog);
    h.find<QLineEdit>("merge-table-edit-caption")->clear();
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    // Looks at the raw text because the key itself has to go; an empty caption left in the JSON
    // would fail here.
    QVERIFY(!storedText(h).contains(u"caption"));
    QCOMPARE(h.tableAt(1)->rows, test::tableFrom(test::kMergedTable).rows);
  }

  void aLostEmbedKeepsTheTypedCaption() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(test::kMergedTable));
    auto o = openCaption(h, node);
    QVERIFY(o.dialog);
    test::typeText(h.find<QLineEdit>("merge-table-edit-caption"), "新");
    // Changes the document under the open dialog, so that the save no longer finds the table it
    // was opened for.
    h.doc->replace(1, 1, std::nullopt, 1);
    click(h.find("table-edit-save"));
    QCoreApplication::processEvents();
    QCOMPARE(h.message(), QStringLiteral("无法定位要操作的表格"));
    // A save that cannot find its table leaves the dialog open and the run unfinished. The field
    // still holds the old caption with the typed character after it, and the dialog can then be
    // cancelled as usual.
    QVERIFY(!o.run->done);
    QCOMPARE(h.find<QLineEdit>("merge-table-edit-caption")->text(), QStringLiteral("合并单元格新"));
    click(h.find("table-edit-cancel"));
    QTRY_VERIFY(o.run->done);
  }

  void aWideMergedTableSaysItScrolls() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kMergedWide));
    auto o = openCaption(h, node);
    QVERIFY(o.dialog);
    // Six columns bring up the hint, which stays hidden for the three columns of the other merged
    // fixture.
    QVERIFY(h.find("table-edit-wide-table-hint")->isVisible());
  }

  void overlappingMergedCellsCannotBeSaved() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    const TableEmbedData table = test::tableFrom(kMergedOverlap);
    // Makes sure the fixture really is one that cannot be placed. The first cell reaches down into
    // column 0 of the second row, which leaves one free column for a cell two wide.
    QVERIFY(!tableGridError(table).isEmpty());
    auto o = openCaption(h, h.addTable(table));
    TableCaptionDialog* dialog = o.dialog;
    QVERIFY(dialog);
    // The label shows the grid error after a fixed prefix, so both places give the same reason.
    QCOMPARE(h.find<QLabel>("table-edit-structure-error")->text(),
             QStringLiteral("表格结构异常：") + tableGridError(table));
    QVERIFY(!dialog->saveAllowed());
    QVERIFY(!h.find<QAbstractButton>("table-edit-save")->isEnabled());
    // Without a placed grid the preview cannot use the merged layout and takes the fallback one.
    QCOMPARE(dialog->preview()->layoutKind(), TableLayoutKind::fallback);
    // Calls the save directly, past the disabled button: the dialog itself has to refuse, and the
    // document stays unchanged.
    dialog->save();
    QCOMPARE(h.doc->changes, 0);
    click(h.find("table-edit-cancel"));
    QTRY_VERIFY(o.run->done);
  }

  void canSaveCaptionOnlyNeedsPlacedMergedCells_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("merged") << kMergedPlain << true;
    QTest::newRow("overlapping") << kMergedOverlap << false;
    QTest::newRow("nothing merged") << "{'id':'n','rows':[{'cells':[{'runs':[]}]}]}" << false;
  }
  // Two conditions must hold together: the table has merged cells and its grid can be placed. The
  // overlapping table fails the second, the single plain cell the first.
  void canSaveCaptionOnlyNeedsPlacedMergedCells() {
    QFETCH(QString, table);
    QFETCH(bool, allowed);
    QCOMPARE(canSaveCaptionOnly(test::tableFrom(table.toUtf8().constData())), allowed);
  }

  void anIrregularTableGetsTheNotice() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(test::kBrokenTable));
    // Started without openCaption, as an irregular table brings up a notice and there is no
    // caption dialog to wait for.
    auto run = test::start(openTableEmbedEditor(h.page, h.doc, node));
    QTRY_VERIFY(h.find("table-blocked-notice"));
    QCOMPARE(h.overlay()->findChild<QLabel*>("title")->text(), QStringLiteral("无法编辑表格"));
    // Gathers the text of all labels in the overlay, so the check does not depend on which of them
    // carries the message.
    QStringList texts;
    for (auto* l : h.overlay()->findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("该表格行列结构不规则，暂不支持整表编辑。")));
    auto* ok = h.find<QAbstractButton>("table-blocked-ok");
    QCOMPARE(ok->text(), QStringLiteral("知道了"));
    click(ok);
    QTRY_VERIFY(run->done);
    // The notice answers dismissed, not cancelled, so a caller can tell it from a caption dialog
    // that was given up.
    QCOMPARE(run->get(), TableEditDialogResult::dismissed);
    QCOMPARE(h.doc->changes, 0);
  }

  void screenshots() {
    // Each view gets a host of its own in its own block, so the first window is gone before the
    // second one opens.
    for (bool dark : {false, true}) {
      const QString mode = dark ? "dark" : "light";
      {
        TableDialogHost h(dark);
        QVERIFY(h.exposed);
        auto node = h.addTable(test::tableFrom(test::kMergedTable));
        auto o = openCaption(h, node);
        QVERIFY(o.dialog);
        VORLEN_CHECK_VIEW(h.scope.get(), "table_caption_dialog_" + mode);
      }
      {
        TableDialogHost h(dark);
        QVERIFY(h.exposed);
        auto node = h.addTable(test::tableFrom(test::kBrokenTable));
        auto run = test::start(openTableEmbedEditor(h.page, h.doc, node));
        QTRY_VERIFY(h.find("table-blocked-notice"));
        VORLEN_CHECK_VIEW(h.scope.get(), "table_blocked_notice_" + mode);
        // Closes the notice and lets its run finish before the host is destroyed at the end of the
        // block.
        click(h.find("table-blocked-ok"));
        QTRY_VERIFY(run->done);
      }
    }
  }
};

QTEST_MAIN(TableCaptionDialogTest)
#include "test_table_caption_dialog.moc"
