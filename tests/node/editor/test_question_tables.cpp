// Tables in the question editor against the stand-in's seeded question with a whole, a merged and an
// irregular table: their blocks over the text, a tap that edits them in place through the dialogs (and
// undo that takes it back), inserting a table at the caret; the looks light and dark.
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include "await_task.h"
#include "frame/views/modal_overlay.h"
#include "question_page_window.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/builders/table_embed_builder.h"
#include "richtext/editor/rich_text_editor.h"
#include "screenshots.h"
#include "table_caption_dialog.h"
#include "table_cell_editor.h"
#include "table_dialogs.h"
#include "table_embed_block.h"
#include "view_checks.h"

using namespace vorlen;
using richtext::TableEmbedData;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::table::TableEmbedBlockView;
using test::kTableQuestion;
using test::PageWindow;
using test::SignedInWorld;

namespace {

// The table blocks of an editor, top to bottom.
std::vector<TableEmbedBlockView*> blocksOf(RichTextEditor* editor) {
  std::vector<TableEmbedBlockView*> out;
  for (auto* b : editor->viewport()->findChildren<TableEmbedBlockView*>())
    if (b->isVisible()) out.push_back(b);
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  return out;
}

// The table embeds of a document: offset and table.
std::vector<std::pair<qint64, TableEmbedData>> tablesOf(const richtext::Delta& document) {
  std::vector<std::pair<qint64, TableEmbedData>> out;
  qint64 at = 0;
  for (const auto& op : document.ops()) {
    if (op.isEmbedInsert())
      if (auto json = richtext::tableJsonFromInsert(op.embed()))
        if (auto t = TableEmbedData::tryParse(*json)) out.emplace_back(at, *t);
    at += op.length();
  }
  return out;
}

// A tap on the table itself.
void tapTable(TableEmbedBlockView* block) {
  QWidget* table = block->tableView();
  QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(table->width() / 4, table->height() / 2));
}

struct Shown {
  SignedInWorld world;
  std::unique_ptr<PageWindow> window;
  RichTextEditor* content = nullptr;
  explicit Shown(bool dark = false, QSize size = {900, 760}) {
    test::seed(world);
    window = std::make_unique<PageWindow>(world, kTableQuestion, dark);
    window->window.resize(size);
    if (window->waitForEditors()) content = window->page->contentEditor();
    // The blocks are laid over the text once it is laid out.
    (void)QTest::qWaitFor([this] { return content && blocksOf(content).size() == 3; });
  }
  QWidget* find(const QString& key) const { return window->window.findChild<QWidget*>(key); }
};

}  // namespace

class QuestionTablesTest : public QObject {
  Q_OBJECT
 private slots:
  void theThreeTablesShowAsBlocks() {
    Shown s;
    QVERIFY(s.content);
    const auto blocks = blocksOf(s.content);
    QCOMPARE(blocks.size(), size_t(3));
    QCOMPARE(blocks[0]->editAccess(), TableEmbedBlockView::EditAccess::wholeTable);
    QCOMPARE(blocks[0]->hint()->text(), QStringLiteral("点击编辑表格"));
    QCOMPARE(blocks[0]->caption()->text(), QStringLiteral("表 1 运动学公式"));
    QCOMPARE(blocks[1]->editAccess(), TableEmbedBlockView::EditAccess::captionOnly);
    QCOMPARE(blocks[1]->hint()->text(), QStringLiteral("点击编辑表题"));
    QCOMPARE(blocks[2]->editAccess(), TableEmbedBlockView::EditAccess::none);
    QVERIFY(blocks[2]->warning()->text().startsWith(QStringLiteral("表格结构异常：")));
    // Each block sits in its own line, as wide as the text and as tall as it needs.
    for (auto* b : blocks) {
      QVERIFY(b->width() > s.content->viewport()->width() / 2);
      QCOMPARE(b->height(), b->heightForWidth(b->width()));
    }
    QVERIFY(blocks[0]->geometry().bottom() <= blocks[1]->y());
    // The formula cells are typeset.
    QVERIFY(!blocks[0]->tableView()->findChildren<richtext::table::TableFormulaRunView*>().isEmpty());
    for (auto* f : blocks[0]->tableView()->findChildren<richtext::table::TableFormulaRunView*>())
      QVERIFY(f->typeset());
  }

  void aTapEditsTheWholeTableInPlaceAndUndoTakesItBack() {
    Shown s;
    QVERIFY(s.content);
    RichTextController* controller = s.content->controller();
    const auto before = tablesOf(controller->document());
    QCOMPARE(before.size(), size_t(3));
    tapTable(blocksOf(s.content)[0]);
    richtext::table::TableEditDialog* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
      return (dialog = s.window->window.findChild<richtext::table::TableEditDialog*>()) != nullptr;
    }));
    QTest::mouseClick(s.find("table-edit-cell-1-0"), Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(s.find("table-edit-cell-text-0"));
    auto* field = static_cast<QTextEdit*>(s.find("table-edit-cell-text-0"));
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, "v");
    QTest::mouseClick(s.find("table-edit-save"), Qt::LeftButton);
    QTRY_VERIFY(!s.window->window.findChild<richtext::table::TableEditDialog*>());
    const auto after = tablesOf(controller->document());
    QCOMPARE(after.size(), size_t(3));
    QCOMPARE(after[0].first, before[0].first);
    QCOMPARE(std::get<richtext::TableTextRun>(after[0].second.rows[1].cells[0].runs[0]).text,
             QStringLiteral("速度v"));
    QCOMPARE(after[0].second.id, before[0].second.id);
    QCOMPARE(after[1].second, before[1].second);
    // The new block shows the new text.
    QTRY_COMPARE(blocksOf(s.content).size(), size_t(3));
    QVERIFY(controller->undo());
    QCOMPARE(tablesOf(controller->document())[0].second, before[0].second);
  }

  void aTapOnAMergedTableEditsItsCaptionKeepingItsForm() {
    Shown s;
    QVERIFY(s.content);
    RichTextController* controller = s.content->controller();
    const auto before = tablesOf(controller->document());
    tapTable(blocksOf(s.content)[1]);
    QTRY_VERIFY(s.window->window.findChild<richtext::table::TableCaptionDialog*>());
    auto* caption = static_cast<QLineEdit*>(s.find("merge-table-edit-caption"));
    QCOMPARE(caption->text(), QStringLiteral("表 2 测量记录"));
    caption->setText(QStringLiteral("表 2 小车 A 的记录"));
    QTest::mouseClick(s.find("table-edit-save"), Qt::LeftButton);
    QTRY_VERIFY(!s.window->window.findChild<richtext::table::TableCaptionDialog*>());
    const auto after = tablesOf(controller->document());
    TableEmbedData expected = before[1].second;
    expected.caption = QStringLiteral("表 2 小车 A 的记录");
    QCOMPARE(after[1].second, expected);
    // The irregular table was stored custom-wrapped; the others bare, and they stay so.
    const auto& ops = controller->document().ops();
    int tables = 0;
    for (const auto& op : ops)
      if (op.isEmbedInsert() && richtext::tableJsonFromInsert(op.embed()))
        QCOMPARE(op.embed().contains("custom"), ++tables == 3);
  }

  void anIrregularTableOpensNothing() {
    Shown s;
    QVERIFY(s.content);
    tapTable(blocksOf(s.content)[2]);
    QCoreApplication::processEvents();
    QVERIFY(!s.window->window.findChild<views::ModalOverlay*>());
  }

  void aReadOnlyViewShowsTablesWithoutEditing() {
    RichTextController readonly(
        richtext::documentFromStoredText(test::storedField(kTableQuestion, "content")));
    readonly.setReadOnly(true);
    theme::ThemeScope themed(theme::themeFor({}, theme::Brightness::light));
    auto* layout = new QVBoxLayout(&themed);
    auto* view =
        new RichTextEditor(&readonly, {richtext::builders::readonlyEmbedBuilders(), std::nullopt, {}});
    layout->addWidget(view);
    themed.resize(700, 900);
    themed.show();
    QTRY_COMPARE(blocksOf(view).size(), size_t(3));
    for (auto* b : blocksOf(view)) {
      QCOMPARE(b->editAccess(), TableEmbedBlockView::EditAccess::none);
      QVERIFY(!b->hint());
    }
    tapTable(blocksOf(view)[0]);
    QCoreApplication::processEvents();
    QVERIFY(!themed.findChild<views::ModalOverlay*>());
  }

  void aNewTableGoesInAtTheCaret() {
    Shown s;
    QVERIFY(s.content);
    RichTextController* controller = s.content->controller();
    controller->updateSelection(richtext::editor::TextSelection::collapsed(2));
    auto document = std::make_shared<richtext::builders::ControllerTableDocument>(controller);
    auto run = test::start(richtext::table::openTableInsertDialog(s.window->page, document));
    QTRY_VERIFY(s.find("table-edit-save"));
    QTest::mouseClick(s.find("table-edit-save"), Qt::LeftButton);
    QTRY_VERIFY(run->done);
    QCOMPARE(run->get(), richtext::table::TableEditDialogResult::saved);
    const auto tables = tablesOf(controller->document());
    QCOMPARE(tables.size(), size_t(4));
    QCOMPARE(tables[0].first, 2);
    QCOMPARE(controller->selection(), richtext::editor::TextSelection::collapsed(3));
    QTRY_COMPARE(blocksOf(s.content).size(), size_t(4));
  }

  void looksInLightAndDark() {
    for (const bool dark : {false, true}) {
      const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
      Shown s(dark, {900, 1180});
      QVERIFY(s.content);
      test::screenshot(&s.window->window, QStringLiteral("question-tables-") + mode);
      tapTable(blocksOf(s.content)[0]);
      QTRY_VERIFY(s.find("table-edit-surface"));
      QTest::mouseClick(s.find("table-edit-cell-2-1"), Qt::LeftButton, {}, QPoint(4, 4));
      QTRY_VERIFY(s.find("table-edit-display-formula-0"));
      test::screenshot(&s.window->window, QStringLiteral("question-table-dialog-") + mode);
      QTest::mouseClick(s.find("table-edit-cancel"), Qt::LeftButton);
      QTRY_VERIFY(!s.find("table-edit-surface"));
    }
  }
};

QTEST_MAIN(QuestionTablesTest)
#include "test_question_tables.moc"
