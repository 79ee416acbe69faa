// The table edit dialog driven by mouse and keyboard through its keys: inserting and discarding, saving
// in place in the embed's own form, deleting, rows and columns with their confirmations, column widths,
// the structure targets, the hints; screenshots light and dark.
#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>

#include "runtime/uuid.h"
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

// Plain cells of text, without styles.
const char* kPlainTable =
    "{'id':'p','version':3,'colWidths':[2,1],'tableBorders':{'insideH':{'color':'#000000'}},'rows':["
    "{'cells':[{'runs':[{'type':'text','text':'A'}]},{'runs':[]}]},"
    "{'cells':[{'runs':[]},{'runs':[]}]}]}";

// Row 1 holds only a formula, column 1 only an image.
const char* kContentTable =
    "{'id':'c','version':1,'rows':["
    "{'cells':[{'runs':[]},{'runs':[{'type':'image','alt':'图'}]},{'runs':[]}]},"
    "{'cells':[{'runs':[{'type':'latexInline','latex':'x'}]},{'runs':[]},{'runs':[]}]},"
    "{'cells':[{'runs':[]},{'runs':[]},{'runs':[]}]}]}";

// The smallest table: neither its row nor its column may be deleted, and there is no boundary
// between columns to drag until a second column is inserted.
const char* kOneByOne = "{'id':'one','version':1,'rows':[{'cells':[{'runs':[]}]}]}";

// Two equal rows of n default cells, so the grid is rectangular. No column widths are set here,
// which leaves the widths to the layout: the width tests rely on that.
TableEmbedData tableOfColumns(int n) {
  TableEmbedData t;
  t.id = QStringLiteral("wide");
  t.rows = {TableEmbedRow{std::vector<TableEmbedCell>(size_t(n))},
            TableEmbedRow{std::vector<TableEmbedCell>(size_t(n))}};
  return t;
}

// A dialog under test together with the task that opened it. The dialog pointer is borrowed from
// the widget tree and stays null if no dialog appeared, so tests check it before anything else and
// read the dialog's state only while the run is unfinished.
struct Opened {
  Run run;
  TableEditDialog* dialog = nullptr;
};

// Starts the task without waiting for its result, which comes only when the dialog closes, then
// runs the event loop until the dialog is found in the scope. A timeout is not reported here:
// QVERIFY returns without a value and can't be used in a function that returns one, so the caller
// sees a null dialog.
Opened openEditor(TableDialogHost& h, const std::shared_ptr<test::FakeNode>& node) {
  Opened o{test::start(openTableEmbedEditor(h.page, h.doc, node))};
  (void)QTest::qWaitFor([&] { return (o.dialog = h.scope->findChild<TableEditDialog*>()) != nullptr; });
  return o;
}

// As openEditor, but without a node: the place of the new table comes from the document's
// selection.
Opened openInsert(TableDialogHost& h) {
  Opened o{test::start(openTableInsertDialog(h.page, h.doc))};
  (void)QTest::qWaitFor([&] { return (o.dialog = h.scope->findChild<TableEditDialog*>()) != nullptr; });
  return o;
}

// Answers the confirmation that opens next: "confirm", "cancel" or "barrier".
bool answerConfirmation(TableDialogHost& h, const QString& answer, QString* title = nullptr,
                        QString* text = nullptr) {
  // The edit dialog is the first overlay and its confirmation the second, so this works only while
  // exactly the edit dialog is open. False means that the question never opened or never closed.
  if (!QTest::qWaitFor([&] { return h.openOverlays() == 2; })) return false;
  // Searched in the overlay, not the whole scope, because the edit dialog below has a label named
  // "title" too. If the label is missing the caller's string stays as it was, and the comparison
  // there fails.
  if (title)
    if (auto* t = h.overlay()->findChild<QLabel*>(QStringLiteral("title"))) *title = t->text();
  if (text)
    if (auto* t = h.overlay()->findChild<QLabel*>(QStringLiteral("table-edit-confirm-text")))
      *text = t->text();
  // The point (2, 2) is in the overlay's corner, outside the panel, so the click lands on the
  // barrier.
  if (answer == u"barrier")
    QTest::mouseClick(h.overlay(), Qt::LeftButton, {}, QPoint(2, 2));
  else
    QTest::mouseClick(h.overlay()->findChild<QAbstractButton*>(
                          answer == u"confirm" ? "table-edit-confirm" : "table-edit-confirm-cancel"),
                      Qt::LeftButton);
  // Waits for the question to go, so that a following click reaches the edit dialog and not the
  // closing overlay.
  return QTest::qWaitFor([&] { return h.openOverlays() == 1; });
}

// Names of the edge buttons now in the dialog, for the exemptions of the view check. They are
// collected from the live widgets because their number follows the table's rows and columns.
QStringList structureButtonKeys(QWidget* root) {
  QStringList keys;
  for (auto* b : root->findChildren<TableStructureButton*>()) keys << b->objectName();
  return keys;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row. Tests build their own host, so no document or
// overlay carries over from one to another. Widgets are found by object name, which makes those
// names part of what is tested.
class TableEditDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void insertSavesATwoByTwoTableAtTheSelection() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    h.doc->addText("ab\n");
    // Position 1 lies between "a" and "b"; the checks below look for the new table at the same
    // index.
    h.doc->selected = {1, 1};
    auto o = openInsert(h);
    QVERIFY(o.dialog);
    QCOMPARE(h.find<QLabel>("title")->text(), QStringLiteral("插入表格"));
    QCOMPARE(h.find<QAbstractButton>("table-edit-delete-table")->text(), QStringLiteral("放弃插入"));
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    QCOMPARE(o.run->get(), TableEditDialogResult::saved);
    const auto table = h.tableAt(1);
    QVERIFY(table);
    QCOMPARE(table->rows.size(), size_t(2));
    for (const auto& row : table->rows) {
      QCOMPARE(row.cells.size(), size_t(2));
      for (const auto& cell : row.cells) QVERIFY(cell.runs.empty());
    }
    // A new table starts at version 1, and the caption and widths are absent, not empty. The id is
    // generated, so only its form can be checked.
    QCOMPARE(table->version, 1);
    QVERIFY(!table->caption && !table->colWidths);
    QVERIFY(Uuid::parse(table->id));
    QVERIFY(h.doc->items[1].value.contains("table"));  // the bare form
  }

  // Only "confirm" ends the run. The other two answers close the question and leave the insert
  // dialog open.
  void discardingAnInsertAsksFirst_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("放弃") << "confirm" << true;
    QTest::newRow("取消") << "cancel" << false;
    QTest::newRow("tap outside") << "barrier" << false;
  }
  void discardingAnInsertAsksFirst() {
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    TableDialogHost h;
    QVERIFY(h.exposed);
    h.doc->addText("\n");
    auto o = openInsert(h);
    QVERIFY(o.dialog);
    click(h.find("table-edit-delete-table"));
    QString title, text;
    QVERIFY(answerConfirmation(h, answer, &title, &text));
    QCOMPARE(title, QStringLiteral("确认放弃"));
    QCOMPARE(text, QStringLiteral("放弃后不会插入此表格。"));
    // A discarded insert reports the same result as a deleted table, while the dialog's own cancel
    // button reports cancelled without asking.
    if (closes) {
      QTRY_VERIFY(o.run->done);
      QCOMPARE(o.run->get(), TableEditDialogResult::deleted);
    } else {
      // Lets pending events run first. Without this, the check that the run is still open could
      // pass merely because a wrong close had not been handled yet.
      QCoreApplication::processEvents();
      QVERIFY(!o.run->done);
      click(h.find("table-edit-cancel"));
      QTRY_VERIFY(o.run->done);
      QCOMPARE(o.run->get(), TableEditDialogResult::cancelled);
    }
    // Holds for all three answers: an insert touches the document only when saved.
    QCOMPARE(h.doc->changes, 0);
  }

  // An embed's value holds the table either directly or inside "custom"; saving must write back
  // the form it found.
  void savingInPlaceKeepsTheEmbedsForm_data() {
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("bare") << false;
    QTest::newRow("custom") << true;
  }
  void savingInPlaceKeepsTheEmbedsForm() {
    QFETCH(bool, wrapped);
    TableDialogHost h;
    QVERIFY(h.exposed);
    // Kept apart from the node, so that the saved table can be compared field by field with what
    // was there before.
    const TableEmbedData stored = test::tableFrom(kPlainTable);
    auto node = h.addTable(stored, wrapped);
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    QCOMPARE(h.find<QLabel>("title")->text(), QStringLiteral("编辑表格"));
    auto* caption = h.find<QLineEdit>("table-edit-caption");
    caption->setFocus();
    // The spaces around the text are there to be trimmed: "  表 2  " is saved as "表 2".
    test::typeText(caption, "  表 2  ");
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    QCOMPARE(o.run->get(), TableEditDialogResult::saved);
    QCOMPARE(h.doc->items[1].value.contains("custom"), wrapped);
    const auto saved = h.tableAt(1);
    QVERIFY(saved);
    QCOMPARE(saved->caption, std::optional<QString>(QStringLiteral("表 2")));
    QCOMPARE(saved->id, stored.id);
    // Stays 3 as stored: saving an edit neither raises the version nor resets it to the 1 of a new
    // table. Apart from the caption, all the fields compared here must come back unchanged,
    // borders and widths included, though the dialog was only used for the caption.
    QCOMPARE(saved->version, stored.version);
    QCOMPARE(saved->rows, stored.rows);
    QCOMPARE(saved->tableBorders, stored.tableBorders);
    QCOMPARE(saved->colWidths, stored.colWidths);
  }

  void aCaptionOfSpacesIsNoCaption() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom("{'id':'s','caption':'旧','rows':[{'cells':[{'runs':[]}]}]}"));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    auto* caption = h.find<QLineEdit>("table-edit-caption");
    // Selecting first makes the typed spaces replace the old caption. Appended to it they would be
    // trimmed away and "旧" would be saved again.
    caption->selectAll();
    QTest::keyClicks(caption, "   ");
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    QVERIFY(!h.tableAt(1)->caption);
    // The embed holds the table as JSON text. Searching that text shows that the key itself is
    // gone, which the parsed table alone could not tell from a key with an empty value.
    QVERIFY(h.doc->items[1].value["table"].get<std::string>().find("caption") == std::string::npos);
  }

  void aLostEmbedKeepsTheDialogAndItsEdits() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    test::typeText(h.find<QLineEdit>("table-edit-caption"), "新");
    click(h.find("table-edit-insert-row-0"));
    // Two stored rows and the inserted one. Together with the typed caption this is the unsaved
    // work that must survive the failed save.
    QTRY_COMPARE(o.dialog->state().rowCount(), 3);
    h.doc->replace(1, 1, std::nullopt, 1);  // someone else removed the table
    // Read after the removal, so that only a write made by the save would change the count.
    const int changes = h.doc->changes;
    click(h.find("table-edit-save"));
    QCoreApplication::processEvents();
    QCOMPARE(h.message(), QStringLiteral("无法定位要操作的表格"));
    // A failed save must not finish the run: the message is shown, and the dialog stays open with
    // its three rows and its caption until the user cancels.
    QVERIFY(!o.run->done);
    QCOMPARE(h.doc->changes, changes);
    QCOMPARE(o.dialog->state().rowCount(), 3);
    QCOMPARE(h.find<QLineEdit>("table-edit-caption")->text(), QStringLiteral("新"));
    click(h.find("table-edit-cancel"));
    QTRY_VERIFY(o.run->done);
  }

  void deletingTheTable_data() {
    QTest::addColumn<bool>("lost");
    QTest::newRow("in the document") << false;
    QTest::newRow("gone meanwhile") << true;
  }
  void deletingTheTable() {
    QFETCH(bool, lost);
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    click(h.find("table-edit-delete-table"));
    // The question must be open before the table is taken away, so that the loss falls between
    // asking and answering.
    QTRY_COMPARE(h.openOverlays(), 2);
    if (lost) h.doc->replace(1, 1, std::nullopt, 1);
    const QString before = QString::fromStdString(Json(h.doc->inserts().size()).dump());
    QString title, text;
    QVERIFY(answerConfirmation(h, "confirm", &title, &text));
    QCOMPARE(title, QStringLiteral("确认删除表格"));
    QCOMPARE(text, QStringLiteral("删除后将从当前内容中移除此表格。"));
    QTRY_VERIFY(o.run->done);
    // The result is deleted in both cases, since the table is gone either way; only the message
    // tells whether the dialog removed it or could not find it.
    QCOMPARE(o.run->get(), TableEditDialogResult::deleted);
    QCOMPARE(h.doc->length(), 3);  // "a", "b", "\n"
    QCOMPARE(h.message(), lost ? QStringLiteral("无法定位要操作的表格") : QStringLiteral("已删除表格"));
  }

  void aDismissedDeletionChangesNothing() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    // Both answers are given in the same dialog, so the second round also shows that the first one
    // left it usable.
    for (const char* answer : {"cancel", "barrier"}) {
      click(h.find("table-edit-delete-table"));
      QVERIFY(answerConfirmation(h, answer));
    }
    QCoreApplication::processEvents();
    QVERIFY(!o.run->done);
    QCOMPARE(h.doc->changes, 0);
  }

  void rowsAndColumnsInsertWithoutAsking() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    // An insert key names the index the new line will get. With rows 0 and 1, key 2 therefore
    // appends.
    click(h.find("table-edit-insert-row-2"));  // after the last row
    QTRY_COMPARE(o.dialog->state().rowCount(), 3);
    // Column 0 is the other end: the stored columns 0 and 1 become 1 and 2.
    click(h.find("table-edit-insert-col-0"));
    QTRY_COMPARE(o.dialog->state().columnCount(), 3);
    // One overlay is the edit dialog alone: no question was opened.
    QCOMPARE(h.openOverlays(), 1);
    // The old first cell moved right; the new row is last.
    QVERIFY(o.dialog->state().drafts()[0][1].hasContent());
    QVERIFY(!o.dialog->state().drafts()[2][1].hasContent());
    // Three rows and three columns now, so the last cell is at (2, 2) and must have a widget of
    // its own.
    QVERIFY(h.find("table-edit-cell-2-2"));
  }

  // The table is 3 by 3, so a deletion leaves 2. A formula or an image counts as content just as
  // text does, and an empty line goes without a question.
  void deletingALineWithContentAsks_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("question");  // empty: deleted without asking
    QTest::newRow("empty row") << "table-edit-delete-row-2"
                               << "";
    QTest::newRow("row with a formula") << "table-edit-delete-row-1"
                                        << "该行含内容，确定删除？";
    QTest::newRow("row with an image") << "table-edit-delete-row-0"
                                       << "该行含内容，确定删除？";
    QTest::newRow("empty column") << "table-edit-delete-col-2"
                                  << "";
    QTest::newRow("column with an image") << "table-edit-delete-col-1"
                                          << "该列含内容，确定删除？";
  }
  void deletingALineWithContentAsks() {
    QFETCH(QString, key);
    QFETCH(QString, question);
    // Column keys say "col", so "row" in the key is enough to choose which count to watch.
    const bool row = key.contains(u"row");
    // A new host for each answer, because a confirmed deletion would change the table for the next
    // round.
    for (const char* answer : {"cancel", "confirm"}) {
      TableDialogHost h;
      QVERIFY(h.exposed);
      auto node = h.addTable(test::tableFrom(kContentTable));
      auto o = openEditor(h, node);
      QVERIFY(o.dialog);
      const auto count = [&] { return row ? o.dialog->state().rowCount() : o.dialog->state().columnCount(); };
      click(h.find(key));
      // Without a question there is nothing to answer: the line is gone after the click and one
      // overlay remains.
      if (question.isEmpty()) {
        QTRY_COMPARE(count(), 2);
        QCOMPARE(h.openOverlays(), 1);
        continue;
      }
      QString title, text;
      QVERIFY(answerConfirmation(h, answer, &title, &text));
      QCOMPARE(title, QStringLiteral("确认删除"));
      QCOMPARE(text, question);
      // Gives a deletion wrongly made after "cancel" the chance to show before the count is read.
      QCoreApplication::processEvents();
      QCOMPARE(count(), QLatin1String(answer) == u"confirm" ? 2 : 3);
    }
  }

  void theLastRowAndColumnCannotGo() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kOneByOne));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    auto* row = h.find<TableStructureButton>("table-edit-delete-row-0");
    auto* column = h.find<TableStructureButton>("table-edit-delete-col-0");
    for (auto* minus : {row, column}) {
      // Disabled but still present: the buttons are found, and drawn at 30 % of the muted colour's
      // opacity.
      QVERIFY(minus && !minus->isEnabled());
      QVERIFY(qAbs(minus->restingColor().alphaF() -
                   theme::ThemeScope::themeOf(minus).colors.mutedForeground.alphaF() * 0.30) < 0.01);
      click(minus);
    }
    // The row's strip: its middle is the "-".
    auto* strip = h.find("table-edit-structure-hit-overlay-row-0");
    // The strip is a second way to the same action, as it passes a click on to the nearest target.
    // It must respect the disabled "-" as well, or the last row could be deleted beside the
    // button.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(14, strip->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(o.dialog->state().rowCount(), 1);
    QCOMPARE(o.dialog->state().columnCount(), 1);
    QCOMPARE(h.openOverlays(), 1);
  }

  // The nearest target wins: 70 is 10 from the "+" at 80 but 30 from the "-" at 40. On a tie the
  // earlier target wins, so 20 goes to the "+" at 0 and 60 to the "-" at 40.
  void structureTargetsAlongTheAxis_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("expected");
    // A row 80 px tall: "+" at 0, "-" at 40, "+" of the next row at 80.
    QTest::newRow("top") << 3.0 << "insertRow 0";
    QTest::newRow("middle") << 38.0 << "deleteRow 0";
    QTest::newRow("lower quarter") << 70.0 << "insertRow 1";
    QTest::newRow("halfway between + and -") << 20.0 << "insertRow 0";
    QTest::newRow("halfway between - and +") << 60.0 << "deleteRow 0";
  }
  void structureTargetsAlongTheAxis() {
    QFETCH(double, y);
    QFETCH(QString, expected);
    // The x of 500 is far from any target on purpose: along the vertical axis only y counts. The
    // targets are those of row 0 in a table of two rows, 80 px tall.
    const auto hit = nearestStructureTarget(Qt::Vertical, {500, y}, rowStructureTargets(2, 0, 80));
    QVERIFY(hit);
    // textForm puts the type's name and a dot before the value; the part after the dot is
    // compared.
    const QString name = textForm(hit->kind).section(u'.', 1) + u' ' + QString::number(hit->index);
    QCOMPARE(name, expected);
    // No targets give no hit, even at the origin.
    QVERIFY(!nearestStructureTarget(Qt::Vertical, {0, 0}, {}));
  }

  void structureLabels() {
    // One row, its index 0, 56 px tall. Labels count from 1 while indexes count from 0, and the
    // "-" is disabled because this is the only row.
    const auto rows = rowStructureTargets(1, 0, 56);
    QCOMPARE(rows[0].label, QStringLiteral("插入第 1 行位置"));
    QCOMPARE(rows[1].label, QStringLiteral("删除第 1 行"));
    QCOMPARE(rows[2].label, QStringLiteral("插入第 2 行位置"));
    QVERIFY(!rows[1].enabled);
    // n columns give 2n + 1 targets, "+" and "-" in turn. Widths 100 and 60 put them at x = 0, 50,
    // 100, 130 and 160: boundaries for "+", middles for "-".
    const auto columns = columnStructureTargets({100, 60});
    QCOMPARE(columns.size(), size_t(5));
    QCOMPARE(columns[1].label, QStringLiteral("删除第 1 列"));
    QCOMPARE(columns[1].position, QPointF(50, 14));
    QCOMPARE(columns[2].position, QPointF(100, 14));
    QCOMPARE(columns[4].label, QStringLiteral("插入第 3 列位置"));
    QCOMPARE(columns[4].position, QPointF(160, 14));
  }

  void hoveringTheLowerQuarterLightsTheNextRowsPlus() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    auto* strip = h.find("table-edit-structure-hit-overlay-row-0");
    // Nearer the row's bottom than its middle, beside the buttons.
    const QPoint lower(14, strip->height() * 4 / 5);
    test::hover(strip, lower);
    auto* plus = h.find<TableStructureButton>("table-edit-insert-row-1");
    // The pointer is over row 0's strip, yet the button that lights up belongs to the boundary
    // shared with row 1. The "+" above row 0 must stay unlit.
    QTRY_VERIFY(plus->hovered());
    QCOMPARE(plus->toolTip(), QStringLiteral("插入第 2 行位置"));
    QCOMPARE(plus->accessibleName(), QStringLiteral("插入第 2 行位置"));
    QVERIFY(h.find("table-edit-insert-row-hover-1"));
    QCOMPARE(strip->cursor().shape(), Qt::PointingHandCursor);
    QTRY_COMPARE(plus->currentColor().rgba(), theme::ThemeScope::themeOf(plus).colors.primary.rgba());
    QVERIFY(!h.find<TableStructureButton>("table-edit-insert-row-0")->hovered());
    // The tap inserts there.
    QTest::mouseClick(strip, Qt::LeftButton, {}, lower);
    QTRY_COMPARE(o.dialog->state().rowCount(), 3);
    // Had the row gone in above row 0, the "A" would now be in row 1.
    QVERIFY(!o.dialog->state().drafts()[1][0].hasContent());
  }

  // Each column keeps at least 48 px and the sum stays the same. From 100 and 100, a move of 80
  // would leave 20 on the right, so the left stops at 200 - 48 = 152. Two columns of 40 have 80
  // together, less than the 96 needed, so there is no result at all.
  void columnBoundaryDrags_data() {
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("moved");
    QTest::addColumn<double>("newLeft");  // < 0: nothing moves
    QTest::newRow("48 right") << 100.0 << 100.0 << 48.0 << 148.0;
    QTest::newRow("80 right stops at 48") << 100.0 << 100.0 << 80.0 << 152.0;
    QTest::newRow("far left stops at 48") << 100.0 << 100.0 << -300.0 << 48.0;
    QTest::newRow("too narrow together") << 40.0 << 40.0 << 10.0 << -1.0;
  }
  void columnBoundaryDrags() {
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, moved);
    QFETCH(double, newLeft);
    const auto pair = resizedColumnPair(left, right, moved);
    QCOMPARE(pair.has_value(), newLeft >= 0);
    // The right column takes what the left one leaves: 148 on the left means 52 on the right.
    if (pair) QCOMPARE(*pair, std::pair(newLeft, left + right - newLeft));
  }

  void draggingAHandleResizesTwoColumns() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kOneByOne));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    // The only column has no boundary with another, so a second one is inserted to get handle 0.
    click(h.find("table-edit-insert-col-1"));
    QTRY_COMPARE(o.dialog->state().columnCount(), 2);
    auto* grid = o.dialog->grid();
    // Taken before the drag: it is the fixed total that the two columns share.
    const double sum = grid->columnPixelWidths()[0] + grid->columnPixelWidths()[1];
    auto* handle = grid->resizeHandle(0);
    QVERIFY(handle);
    QCOMPARE(handle->cursor().shape(), Qt::SplitHCursor);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QVERIFY(handle->active());
    // Far to the right: the right column keeps its 48 px.
    QMouseEvent move(QEvent::MouseMove, QPointF(start) + QPointF(2000, 0),
                     handle->mapToGlobal(QPointF(start)) + QPointF(2000, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTRY_COMPARE(grid->columnPixelWidths()[1], 48.0);
    QCOMPARE(grid->columnPixelWidths()[0] + grid->columnPixelWidths()[1], sum);
    // Released back at the start point, yet the widths checked below are still those of the last
    // move.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start);
    QVERIFY(!handle->active());
    // Stored as fractions, and saved with the table.
    const auto widths = *o.dialog->state().columnWidths();
    QCOMPARE(widths.size(), size_t(2));
    // The fraction is the column's pixels over the total, so it holds at any dialog width.
    QVERIFY(qAbs(widths[1] - 48.0 / sum) < 1e-9);
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    QCOMPARE(h.tableAt(1)->colWidths->size(), size_t(2));
  }

  // The column widths share what is left after 28 px for the edge controls: (600 - 28) / 2 = 286.
  // For eight columns (500 - 28) / 8 = 59 is below the minimum, so each gets 88 and the grid grows
  // wider than offered.
  void gridWidths_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("offered");
    QTest::addColumn<double>("each");
    QTest::newRow("2 at 600: fitted") << 2 << 600.0 << 286.0;
    QTest::newRow("8 at 500: at least 88") << 8 << 500.0 << 88.0;
  }
  void gridWidths() {
    QFETCH(int, columns);
    QFETCH(double, offered);
    QFETCH(double, each);
    for (double w : tableEditColumnWidths(tableOfColumns(columns), columns, offered)) QCOMPARE(w, each);
  }

  // Five columns need at least 28 + 5 * 88 = 468 px and six need 556. The hint must show for six
  // and not for five.
  void theGridFillsItsAreaAndWideTablesSayTheyScroll_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("hint");
    QTest::newRow("5 columns") << 5 << false;
    QTest::newRow("6 columns") << 6 << true;
  }
  void theGridFillsItsAreaAndWideTablesSayTheyScroll() {
    QFETCH(int, columns);
    QFETCH(bool, hint);
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(tableOfColumns(columns));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    QCOMPARE(h.find("table-edit-wide-table-hint")->isVisible(), hint);
    auto* grid = o.dialog->grid();
    const double offered = o.dialog->gridArea()->offeredWidth();
    // The larger of the offered width and the columns' minimum; the offer is cut to whole pixels
    // because widget widths are integers.
    QCOMPARE(grid->width(), std::max(int(offered), 28 + 88 * columns));
    QCOMPARE(h.find<QScrollArea>("table-edit-horizontal-scroll")->horizontalScrollBarPolicy(),
             Qt::ScrollBarAlwaysOn);
    // Every row at least 56 px; an empty cell is a row's height.
    for (double r : grid->rowHeights()) QCOMPARE(r, 56.0);
    QCOMPARE(grid->cellAt(1, 0)->height(), 56);
  }

  void hints() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(test::kUniformTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    auto* hint = h.find<QLabel>("table-edit-cell-hint");
    QCOMPARE(hint->text(), QStringLiteral("点击单元格编辑；用表格边缘 +/- 增删行列"));
    QVERIFY(hint->width() <= 260);
    // Keys count cells from 0 and the hint counts from 1, so cell 2-1 is announced as (3, 2).
    click(h.find("table-edit-cell-2-1"));
    QTRY_COMPARE(hint->text(), QStringLiteral("格 (3, 2) · 可直编"));
    // The stored table has a cell background: styles are kept, not edited.
    QVERIFY(h.find("table-edit-readonly-style-notice")->isVisible());
    QCOMPARE(h.find<QLabel>("table-edit-readonly-style-notice")->text(),
             QStringLiteral("格底色/边框/对齐只读，保存原样保留"));
    // The error label exists in a sound table too and is merely hidden. The style notice differs:
    // for a table without styles it is not created at all.
    QVERIFY(!h.find("table-edit-structure-error")->isVisible());
  }

  // The limit is on the toolbar's own width, 480 px, not the window's: a window of 520 already
  // leaves the toolbar less than that.
  void theToolbarSaysItScrollsWhenNarrow_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("hint");
    QTest::newRow("wide window") << 1000 << false;
    QTest::newRow("narrow window") << 520 << true;
  }
  void theToolbarSaysItScrollsWhenNarrow() {
    QFETCH(int, window);
    QFETCH(bool, hint);
    TableDialogHost h(false, {window, 700});
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kOneByOne));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    auto* toolbar = o.dialog->surface()->toolbar();
    QTRY_COMPARE(h.find("table-edit-toolbar-scroll-hint")->isVisible(), hint);
    QCOMPARE(toolbar->width() < 480, hint);
    QVERIFY(!h.find("table-edit-readonly-style-notice"));
  }

  void aTableWhoseGridFailsCannotBeSaved() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    // Reached only through a table that got past the edit access: the dialog guards itself.
    TableEditDialog::Inputs in;
    in.document = h.doc;
    in.table = test::tableFrom(
        "{'id':'g','rows':[{'cells':[{'runs':[],'colspan':2},{'runs':[]}]},{'cells':[{'runs':[]},{'runs':[]}]"
        "}]}");
    // The inputs are captured by value, so the factory has its own copy whenever it is called.
    auto run = test::start(
        views::showScopedDialog<TableEditDialogResult>(h.page, [in] { return new TableEditDialog(in); }));
    TableEditDialog* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = h.scope->findChild<TableEditDialog*>()) != nullptr; }));
    auto* error = h.find<QLabel>("table-edit-structure-error");
    QVERIFY(error->isVisible());
    // The expected text is made with tableGridError, so the test follows its wording; the next
    // check makes sure that there is a reason to show.
    QCOMPARE(error->text(), QStringLiteral("表格结构异常：") + tableGridError(in.table));
    QVERIFY(!tableGridError(in.table).isEmpty());
    QVERIFY(!h.find<QAbstractButton>("table-edit-save")->isEnabled());
    // Called directly, past the disabled button: save itself must refuse too and leave the run
    // open.
    dialog->save();
    QVERIFY(!run->done);
    click(h.find("table-edit-cancel"));
    QTRY_VERIFY(run->done);
  }

  void aNodeWithoutATableOpensNothing() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    h.doc->addText("\n");
    // Nothing is set on this table, so the node has no usable one to offer.
    TableEmbedData broken;
    auto node = std::make_shared<test::FakeNode>(*h.doc, 1, broken, false);
    // run instead of start: no dialog is expected to keep the task open, so its result is read at
    // once.
    auto run = test::run(openTableEmbedEditor(h.page, h.doc, node));
    QCOMPARE(run->get(), TableEditDialogResult::dismissed);
    QCOMPARE(h.openOverlays(), 0);
  }

  // A click outside gives dismissed, which callers can tell from the cancelled of the cancel
  // button. Unlike deleting, it asks nothing.
  void tappingOutsideDismisses() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto node = h.addTable(test::tableFrom(kPlainTable));
    auto o = openEditor(h, node);
    QVERIFY(o.dialog);
    QTest::mouseClick(h.overlay(), Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(o.run->done);
    QCOMPARE(o.run->get(), TableEditDialogResult::dismissed);
    QCOMPARE(textForm(o.run->get()), QStringLiteral("TableEditDialogResult.dismissed"));
  }

  void screenshots() {
    for (bool dark : {false, true}) {
      // Part of the screenshot's name, so light and dark have separate images.
      const QString mode = dark ? "dark" : "light";
      {
        TableDialogHost h(dark);
        QVERIFY(h.exposed);
        h.doc->addText("\n");
        auto o = openInsert(h);
        QVERIFY(o.dialog);
        // The edge controls are faint by design until hovered.
        VORLEN_CHECK_VIEW(h.scope.get(), "table_insert_dialog_" + mode,
                          {.exempt = structureButtonKeys(o.dialog)});
      }
      {
        TableDialogHost h(dark);
        QVERIFY(h.exposed);
        // Eight columns need at least 28 + 8 * 88 = 732 px, which puts the view well past the six
        // columns where the scroll hint begins.
        auto node = h.addTable(tableOfColumns(8));
        auto o = openEditor(h, node);
        QVERIFY(o.dialog);
        VORLEN_CHECK_VIEW(h.scope.get(), "table_wide_dialog_" + mode,
                          {.exempt = structureButtonKeys(o.dialog)});
      }
    }
  }
};

// Creates the QApplication that widgets need and runs the slots. The include after it is required
// because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(TableEditDialogTest)
#include "test_table_edit_dialog.moc"
