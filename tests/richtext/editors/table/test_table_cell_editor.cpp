// The chosen cell's editor inside the table dialog: a field per text item that keeps its caret across the
// dialog's rebuilds, formula chips with their LaTeX dialog, images kept, the empty field; the draft edits by
// ordinal; the synced field on its own; screenshots light and dark.
#include <QAbstractButton>
#include <QTextEdit>

#include "table_cell_editor.h"
#include "table_cell_views.h"
#include "table_dialog_host.h"
#include "table_dialogs.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;
using test::click;
using test::TableDialogHost;

namespace {

using Run = std::shared_ptr<test::Outcome<TableEditDialogResult>>;

// Builds a table of one row: the given runs in the first cell and an empty second cell, which a
// test can choose to leave the first. An empty argument makes the first cell empty too.
TableEmbedData oneCell(const char* runs) {
  // The temporary byte array lives until the end of the full expression, so the pointer stays
  // valid while tableFrom reads it.
  return test::tableFrom((QStringLiteral("{'id':'t','rows':[{'cells':[{'runs':[%1]},{'runs':[]}]}]}")
                              .arg(QString::fromUtf8(runs)))
                             .toUtf8()
                             .constData());
}

// What a test needs while the table dialog is open. A null dialog stands for a failed opening,
// whichever step failed; the node is held here as well, so it lives at least as long as this
// value.
struct Opened {
  Run run;
  TableEditDialog* dialog = nullptr;
  std::shared_ptr<test::FakeNode> node;
};

// The dialog on the table, its first cell chosen.
Opened openOnFirstCell(TableDialogHost& h, const TableEmbedData& table) {
  Opened o;
  o.node = h.addTable(table);
  o.run = test::start(openTableEmbedEditor(h.page, h.doc, o.node));
  // On a timeout the dialog pointer is still null, and the caller's check reports it.
  if (!QTest::qWaitFor([&] { return (o.dialog = h.scope->findChild<TableEditDialog*>()) != nullptr; }))
    return o;
  QTest::mouseClick(h.find("table-edit-cell-0-0"), Qt::LeftButton, {}, QPoint(4, 4));
  // Choosing a cell gives it an editor, possibly some events after the click, so this waits for
  // it. If none comes, the dialog is set back to null and the caller needs just one check for both
  // steps.
  if (!QTest::qWaitFor([&] { return o.dialog->grid()->cellAt(0, 0)->editor() != nullptr; }))
    o.dialog = nullptr;
  return o;
}

// Tests call this anew after each step instead of holding on to the result, so they read the draft
// as it is at that moment.
const TableCellDraft& firstDraft(const Opened& o) {
  return o.dialog->state().drafts()[0][0];
}

// An index past the end or an item of another kind gives a marker text, so a comparison fails with
// a readable value where std::get would throw.
QString textAt(const TableCellDraft& d, size_t i) {
  return i < d.runs.size() && std::holds_alternative<TableTextRunDraft>(d.runs[i])
             ? std::get<TableTextRunDraft>(d.runs[i]).text
             : QStringLiteral("<not text>");
}

// Opens the LaTeX dialog of a chip and answers it: "confirm" after replacing the text, "enter" likewise by
// the Return key, "cancel" or "barrier".
bool answerLatex(TableDialogHost& h, const QString& chip, const QString& answer, const QString& text,
                 QString* title = nullptr, QString* shown = nullptr) {
  QTest::mouseClick(h.find(chip), Qt::LeftButton);
  // Two overlays mean the table dialog with the LaTeX dialog over it; overlay() then gives the
  // upper one, where the field is looked up.
  if (!QTest::qWaitFor([&] {
        return h.openOverlays() == 2 && h.overlay()->findChild<QTextEdit*>("table-edit-latex-field");
      }))
    return false;
  auto* field = h.overlay()->findChild<QTextEdit*>("table-edit-latex-field");
  // Title and text are read before answering, because the dialog closes with the answer.
  if (title) *title = h.overlay()->findChild<QLabel*>("title")->text();
  if (shown) *shown = field->toPlainText();
  // Waits for the focus first, so that the selection and the keys that follow reach a field ready
  // for input.
  if (!QTest::qWaitFor([&] { return field->hasFocus(); })) return false;
  if (answer == u"confirm" || answer == u"enter") {
    field->selectAll();
    test::typeText(field, text);
    if (answer == u"enter")
      QTest::keyClick(field, Qt::Key_Return);
    else
      QTest::mouseClick(h.overlay()->findChild<QAbstractButton*>("table-edit-latex-confirm"), Qt::LeftButton);
  } else if (answer == u"cancel") {
    QTest::mouseClick(h.overlay()->findChild<QAbstractButton*>("table-edit-latex-cancel"), Qt::LeftButton);
  } else {
    // Two pixels from the overlay's corner is outside the dialog itself, so this counts as a tap
    // on the barrier.
    QTest::mouseClick(h.overlay(), Qt::LeftButton, {}, QPoint(2, 2));
  }
  // Done when the table dialog is the one overlay left. The new LaTeX may reach the draft a little
  // later, which is why callers poll the draft afterwards.
  return QTest::qWaitFor([&] { return h.openOverlays() == 1; });
}

}  // namespace

class TableCellEditorTest : public QObject {
  Q_OBJECT
 private slots:
  // The ordinal counts items of one kind, not positions in the cell. Each function returns a
  // changed copy, so every call below starts from the same five items.
  void draftEditsByOrdinal() {
    TableCellDraft d;
    // Texts sit at positions 0 and 2, the inline formula at 1, display formulas at 3 and 4.
    d.runs = {TableTextRunDraft{"a", Json{{"bold", true}}}, TableInlineFormulaDraft{"x"},
              TableTextRunDraft{"b", nullptr}, TableDisplayFormulaDraft{"y"}, TableDisplayFormulaDraft{"z"}};
    d.background = QStringLiteral("#FFFFFF");

    // Text ordinal 1 skips the formula between and lands on position 2.
    const TableCellDraft second = replaceTextSegment(d, 1, "B");
    QCOMPARE(textAt(second, 0), QStringLiteral("a"));
    QCOMPARE(textAt(second, 2), QStringLiteral("B"));
    QCOMPARE(second.background, d.background);
    const TableCellDraft bold = replaceTextSegment(d, 0, "A");
    // Replacing the text leaves the item's attributes alone.
    QCOMPARE(std::get<TableTextRunDraft>(bold.runs[0]).attributes, Json({{"bold", true}}));
    // A text item that is not there yet: appended for a text, nothing for an empty one.
    QCOMPARE(replaceTextSegment(d, 2, "").runs.size(), d.runs.size());
    const TableCellDraft appended = replaceTextSegment(d, 2, "c");
    // Two texts exist, so ordinal 2 is one past the last: the new text goes to the end of the
    // cell, at position 5.
    QCOMPARE(appended.runs.size(), d.runs.size() + 1);
    QCOMPARE(textAt(appended, 5), QStringLiteral("c"));

    // Display ordinal 1 is position 4; the equal-looking neighbour at position 3 keeps its "y".
    const TableCellDraft display = replaceDisplayFormula(d, 1, "w");
    QCOMPARE(std::get<TableDisplayFormulaDraft>(display.runs[3]).latex, QStringLiteral("y"));
    QCOMPARE(std::get<TableDisplayFormulaDraft>(display.runs[4]).latex, QStringLiteral("w"));
    QCOMPARE(std::get<TableInlineFormulaDraft>(replaceInlineFormula(d, 0, "q").runs[1]).latex,
             QStringLiteral("q"));
    // A formula ordinal that does not exist changes nothing, unlike a text, which would be
    // appended.
    QCOMPARE(replaceInlineFormula(d, 1, "q").runs.size(), d.runs.size());
  }

  void anEmptyCellTakesTextInItsOneField() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell(""));
    QVERIFY(o.dialog);
    // The cell has no runs at all, yet the editor offers one field to type into.
    auto* field = h.find<TableCellTextField>("table-edit-cell-text-0");
    QVERIFY(field);
    QCOMPARE(field->placeholder(), QStringLiteral("单元格文本"));
    QVERIFY(field->hasFocus());  // the tap gave it the caret
    QTest::keyClicks(field, "x");
    QCOMPARE(firstDraft(o).runs.size(), size_t(1));
    QCOMPARE(textAt(firstDraft(o), 0), QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Deleting the last character leaves an empty text item in the draft instead of removing the
    // item.
    QCOMPARE(firstDraft(o).runs.size(), size_t(1));
    QCOMPARE(textAt(firstDraft(o), 0), QString());
    // Same pointer as before: the field survived the rebuilds after each edit. A new widget in its
    // place would have lost the focus and the caret.
    QCOMPARE(h.find<TableCellTextField>("table-edit-cell-text-0"), field);
  }

  void typingKeepsTheCaretWhereItIs() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'text','text':'abc'}"));
    QVERIFY(o.dialog);
    auto* field = h.find<TableCellTextField>("table-edit-cell-text-0");
    QTextCursor cursor = field->textCursor();
    // With the caret after the "a", typing two letters gives aXYbc and leaves the caret at 1 + 2 =
    // 3. A field that reset its text on a rebuild would move it.
    cursor.setPosition(1);
    field->setTextCursor(cursor);
    QTest::keyClicks(field, "XY");
    QCOMPARE(textAt(firstDraft(o), 0), QStringLiteral("aXYbc"));
    QCOMPARE(field->textCursor().position(), 3);
    QCOMPARE(h.find<TableCellTextField>("table-edit-cell-text-0"), field);
    // The cell outside the editor shows it too once another cell is chosen.
    click(h.find("table-edit-cell-0-1"));
    // Once another cell is chosen, the first one gives up its editor.
    QTRY_VERIFY(!o.dialog->grid()->cellAt(0, 0)->editor());
  }

  void runsOfDifferentStylesEditAsOneField() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'text','text':'ab','attributes':{'bold':true}},"
                                        "{'type':'text','text':'cd','attributes':{'italic':true}}"));
    QVERIFY(o.dialog);
    // Neighbouring texts are joined when the draft is made, so there is no second field even
    // though the styles differ.
    QVERIFY(!h.find("table-edit-cell-text-1"));
    auto* field = h.find<TableCellTextField>("table-edit-cell-text-0");
    QCOMPARE(field->toPlainText(), QStringLiteral("abcd"));
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, "e");
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    const auto runs = h.tableAt(1)->rows[0].cells[0].runs;
    QCOMPARE(runs.size(), size_t(1));
    // The joined text takes the attributes of its first run: after an edit the whole of "abcde" is
    // bold, and the italic of "cd" is gone.
    QCOMPARE(std::get<TableTextRun>(runs[0]), (TableTextRun{"abcde", Json{{"bold", true}}}));
  }

  void textFormulaAndTextEachHaveTheirView() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'text','text':'前'},{'type':'latexInline','latex':'x^2'},"
                                        "{'type':'text','text':'后'}"));
    QVERIFY(o.dialog);
    QWidget* views[] = {h.find("table-edit-cell-text-0"), h.find("table-edit-inline-formula-0"),
                        h.find("table-edit-cell-text-1")};
    for (QWidget* v : views) QVERIFY(v);
    // The views stand one below the other in the order of the cell's items.
    QVERIFY(views[0]->y() < views[1]->y() && views[1]->y() < views[2]->y());
    auto* second = static_cast<TableCellTextField*>(views[2]);
    second->moveCursor(QTextCursor::End);
    QTest::keyClicks(second, "!");
    QCOMPARE(textAt(firstDraft(o), 0), QStringLiteral("前"));
    // The second field writes to the second text, at position 2 behind the formula; the first text
    // stays as it was.
    QCOMPARE(textAt(firstDraft(o), 2), QStringLiteral("后!"));
  }

  void anImageIsKeptAndTextGoesAfterIt() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o =
        openOnFirstCell(h, oneCell("{'type':'image','alt':'示意图','source':'https://example.org/a.png'}"));
    QVERIFY(o.dialog);
    auto* editor = o.dialog->grid()->cellAt(0, 0)->editor();
    QWidget* image = editor->itemView("kept-0");
    // The cell holds no text item, so the editor adds an empty field, placed below the image.
    auto* field = h.find<TableCellTextField>("table-edit-cell-text-0");
    QVERIFY(image && field);
    QVERIFY(image->y() < field->y());
    QTest::keyClicks(field, "ok");
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    const auto runs = h.tableAt(1)->rows[0].cells[0].runs;
    // The image comes back with its description, and the typed text follows it as a second run.
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(std::get<TableImageRun>(runs[0]).alt, std::optional<QString>(QStringLiteral("示意图")));
    QCOMPARE(std::get<TableTextRun>(runs[1]).text, QStringLiteral("ok"));
  }

  // Two ways to accept and two ways to leave; the latter keep the stored formula although the
  // dialog was open.
  void aFormulaChipEditsItsLatex_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("确定") << "confirm"
                          << "\\frac{a}{b} ";
    QTest::newRow("Return") << "enter"
                            << "\\frac{a}{b} ";
    QTest::newRow("取消") << "cancel"
                          << "x^2";
    QTest::newRow("tap outside") << "barrier"
                                 << "x^2";
  }
  void aFormulaChipEditsItsLatex() {
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'latexInline','latex':'x^2'}"));
    QVERIFY(o.dialog);
    QString title, shown;
    QVERIFY(answerLatex(h, "table-edit-inline-formula-0", answer, "\\frac{a}{b} ", &title, &shown));
    QCOMPARE(title, QStringLiteral("编辑行内公式"));
    QCOMPARE(shown, QStringLiteral("x^2"));
    // Answered as typed, not trimmed.
    QTRY_COMPARE(std::get<TableInlineFormulaDraft>(firstDraft(o).runs[0]).latex, expected);
    // Looked up again after the answer, since the rebuild may have replaced the chip; it has to be
    // typeset with the LaTeX it now holds.
    auto* chip = h.find<TableCellFormulaChip>("table-edit-inline-formula-0");
    QVERIFY(chip && chip->typeset());
  }

  void onlyTheChosenDisplayFormulaChanges() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(
        h, oneCell("{'type':'latexDisplay','latex':'a'},{'type':'latexDisplay','latex':'b'}"));
    QVERIFY(o.dialog);
    QString title;
    // The number in the chip's name counts display formulas, so 1 is the second of the two.
    QVERIFY(answerLatex(h, "table-edit-display-formula-1", "confirm", "c", &title));
    QCOMPARE(title, QStringLiteral("编辑块级公式"));
    QTRY_COMPARE(std::get<TableDisplayFormulaDraft>(firstDraft(o).runs[1]).latex, QStringLiteral("c"));
    QCOMPARE(std::get<TableDisplayFormulaDraft>(firstDraft(o).runs[0]).latex, QStringLiteral("a"));
  }

  void anEmptiedFormulaIsLeftOutOnSave() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'text','text':'v='},{'type':'latexInline','latex':'at'}"));
    QVERIFY(o.dialog);
    QVERIFY(answerLatex(h, "table-edit-inline-formula-0", "confirm", "  "));
    // Still a chip while editing; gone from what is saved.
    QTRY_COMPARE(std::get<TableInlineFormulaDraft>(firstDraft(o).runs[1]).latex, QStringLiteral("  "));
    QVERIFY(h.find("table-edit-inline-formula-0"));
    click(h.find("table-edit-save"));
    QTRY_VERIFY(o.run->done);
    const auto runs = h.tableAt(1)->rows[0].cells[0].runs;
    // Of the two stored runs only the text remains, because a formula of nothing but spaces is
    // blank once trimmed.
    QCOMPARE(runs.size(), size_t(1));
    QCOMPARE(std::get<TableTextRun>(runs[0]).text, QStringLiteral("v="));
  }

  void anAnswerAfterTheCellWasLeftIsDropped() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    auto o = openOnFirstCell(h, oneCell("{'type':'latexInline','latex':'x'}"));
    QVERIFY(o.dialog);
    QTest::mouseClick(h.find("table-edit-inline-formula-0"), Qt::LeftButton);
    QTRY_COMPARE(h.openOverlays(), 2);
    // Kept before the other overlay is dismissed, so the answer further down goes to this very
    // dialog.
    views::ModalOverlay* latex = h.overlay();
    // The table dialog goes while its LaTeX dialog is open.
    for (auto* overlay : h.scope->findChildren<views::ModalOverlay*>())
      if (overlay != latex) overlay->dismiss();
    // The table dialog's run ends on its own, without waiting for the LaTeX dialog above it.
    QTRY_VERIFY(o.run->done);
    // Confirms when there is no cell editor left to take the formula. The dialog must still close,
    // and neither the run's result nor the document may change.
    QTest::mouseClick(latex->findChild<QAbstractButton*>("table-edit-latex-confirm"), Qt::LeftButton);
    QTRY_COMPARE(h.openOverlays(), 0);
    QCOMPARE(o.run->get(), TableEditDialogResult::dismissed);
    QCOMPARE(h.doc->changes, 0);
  }

  void theEditorScrollsPastTwoFifthsOfTheWindow() {
    TableDialogHost h;
    QVERIFY(h.exposed);
    QString lines;
    // The two backslashes leave \n as two characters in the text, which JSON reads as a line
    // break; a raw line break is not allowed inside a JSON string.
    for (int i = 0; i < 60; ++i) lines += QStringLiteral("第 %1 行\\n").arg(i);
    auto o = openOnFirstCell(h, oneCell(("{'type':'text','text':'" + lines + "'}").toUtf8().constData()));
    QVERIFY(o.dialog);
    auto* editor = o.dialog->grid()->cellAt(0, 0)->editor();
    // The lower bound waits for the layout, as an editor not yet laid out would meet the upper
    // bound trivially.
    QTRY_VERIFY(editor->height() > 100);
    // Slightly more than two fifths, to leave room for rounding: a window 1000 high allows 410.
    QVERIFY(editor->height() <= int(0.41 * h.scope->height()));
  }

  void theSyncedFieldReportsEditsButNotOutsideChanges() {
    // No dialog here: the field needs just a theme scope around it, and the callbacks collect what
    // it reports.
    theme::ThemeScope scope(test::tableTheme(false));
    QStringList reported;
    auto* field = new TableCellTextField(
        "f", "ab", {}, [&](const QString& t) { reported << t; }, &scope);
    scope.resize(300, 100);
    scope.show();
    // The same text again, or the text it already holds: nothing.
    field->reconfigure("ab", {}, [&](const QString& t) { reported << t; });
    QVERIFY(reported.isEmpty());
    // A new text from outside: taken with the caret at its end, not reported back.
    field->reconfigure("xyz", {}, [&](const QString& t) { reported << t; });
    QCOMPARE(field->toPlainText(), QStringLiteral("xyz"));
    // The caret goes to the end of the new text, position 3 in "xyz".
    QCOMPARE(field->textCursor().position(), 3);
    QVERIFY(reported.isEmpty());
    // The current callback hears every edit and caret move.
    QStringList later;
    // Same text but another callback: the field has to switch to it, as the earlier one may belong
    // to a state that no longer applies.
    field->reconfigure("xyz", {}, [&](const QString& t) { later << t; });
    // Moves the caret from 3 to 2. This alone reports the unchanged "xyz", and the next key then
    // gives "xy!z".
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, "!");
    // The list of the replaced callback stays empty through both keys.
    QVERIFY(reported.isEmpty());
    QVERIFY(later.contains(QStringLiteral("xyz")) && later.contains(QStringLiteral("xy!z")));
  }

  void screenshots() {
    for (bool dark : {false, true}) {
      const QString mode = dark ? "dark" : "light";
      TableDialogHost h(dark);
      QVERIFY(h.exposed);
      auto o = openOnFirstCell(h, test::tableFrom(test::kUniformTable));
      QVERIFY(o.dialog);
      // This cell holds a text followed by an inline formula, so the picture shows a field and a
      // chip together.
      click(h.find("table-edit-cell-1-0"));
      QTRY_VERIFY(h.find("table-edit-inline-formula-0"));
      QStringList faint;
      // Collects the names of the structure buttons, which the view check is told to exempt.
      for (auto* b : o.dialog->findChildren<TableStructureButton*>()) faint << b->objectName();
      VORLEN_CHECK_VIEW(h.scope.get(), "table_cell_formula_chip_" + mode, {.exempt = faint});
      QTest::mouseClick(h.find("table-edit-inline-formula-0"), Qt::LeftButton);
      QTRY_COMPARE(h.openOverlays(), 2);
      VORLEN_CHECK_VIEW(h.scope.get(), "table_cell_latex_dialog_" + mode);
      QTest::mouseClick(h.overlay()->findChild<QAbstractButton*>("table-edit-latex-cancel"), Qt::LeftButton);
      // The LaTeX dialog is closed again before the host goes at the end of the round.
      QTRY_COMPARE(h.openOverlays(), 1);
    }
  }
};

QTEST_MAIN(TableCellEditorTest)
#include "test_table_cell_editor.moc"
