// "插入表格" pressed in a field's toolbar as the author presses it opens its dialog every time: on a new
// question's page, in the workspace pane and in a lecture body, also after the title's formula dialog was
// opened and cancelled and after a formula went into the field; its "保存" puts the table into the field.
#include <QtTest>

#include <QPlainTextEdit>

#include "node_edit_page_world.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/table/table_edit_dialog.h"
#include "richtext/table_embed.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

// A press and release on the button's middle, as a mouse does it.
bool pressButton(QWidget* root, const QString& name) {
  QAbstractButton* button = nullptr;
  if (!waitFor([&] {
        button = nullptr;
        for (auto* found : root->findChildren<QAbstractButton*>(name))
          if (found->isVisible()) button = found;
        return button != nullptr;
      }))
    return false;
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  return true;
}

// The shown widget of that name anywhere in the window now, or null.
QWidget* shownNow(WorkspaceWindow& w, const QString& name) {
  for (auto* widget : w.window.findChildren<QWidget*>(name))
    if (widget->isVisible()) return widget;
  return nullptr;
}

// The same once it shows; null after the bound.
QWidget* shownIn(WorkspaceWindow& w, const QString& name) {
  QWidget* found = nullptr;
  (void)waitFor([&] { return (found = shownNow(w, name)) != nullptr; });
  return found;
}

int tablesIn(RichTextController* controller) {
  int count = 0;
  for (const auto& op : controller->document().ops())
    if (op.isEmbedInsert() && richtext::tableJsonFromInsert(op.embed())) ++count;
  return count;
}

// The title's Σ opened and cancelled, a formula typed into the field from its own toolbar, then
// "插入表格" and the dialog's "保存": true once the table is in the field.
bool insertTableAfterFormulas(WorkspaceWindow& w, QWidget* page, QWidget* field, QWidget* toolbarHost,
                              RichTextController* controller) {
  if (!pressButton(page, QStringLiteral("node-title-formula"))) return false;
  if (!shownIn(w, QStringLiteral("math-input-dialog"))) return false;
  if (!pressButton(&w.window, QStringLiteral("math-input-cancel"))) return false;
  if (!waitFor([&] { return !shownNow(w, QStringLiteral("math-input-dialog")); })) return false;

  field->window()->activateWindow();
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, 8));
  if (!pressButton(toolbarHost, QStringLiteral("node-rich-toolbar-formula"))) return false;
  auto* dialog = qobject_cast<formula::MathInputDialog*>(shownIn(w, QStringLiteral("math-input-dialog")));
  if (!dialog) return false;
  QAbstractButton* custom = dialog->modeButton(formula::MathInputMode::custom);
  QTest::mouseClick(custom, Qt::LeftButton, {}, custom->rect().center());
  auto* code = qobject_cast<QPlainTextEdit*>(shownIn(w, QStringLiteral("math-code-field")));
  if (!code) return false;
  QTest::keyClicks(code, QStringLiteral("x^2"));
  if (!pressButton(&w.window, QStringLiteral("math-input-submit"))) return false;
  if (!waitFor([&] { return !shownNow(w, QStringLiteral("math-input-dialog")); })) return false;

  // Back into the field, after the formula.
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 12, field->height() - 8));
  const int before = tablesIn(controller);
  if (!pressButton(toolbarHost, QStringLiteral("node-rich-toolbar-insert-table"))) return false;
  if (!waitFor([&] { return w.window.findChild<richtext::table::TableEditDialog*>() != nullptr; }))
    return false;
  if (!pressButton(&w.window, QStringLiteral("table-edit-save"))) return false;
  return waitFor([&] { return tablesIn(controller) == before + 1; });
}

}  // namespace

class TestTableInsertPress : public QObject {
  Q_OBJECT
 private slots:
  // As the app's start-up does: the toolbars' formula and symbol buttons work.
  void initTestCase() { formula::installFormulaAndSymbolInputs(); }
  // A question node just made from the toolbar: its page's content field.
  void onANewQuestionsPage() {
    PageWorld world;
    QVERIFY(world.w->page());
    QTest::mouseClick(world.w->page()->canvas()->toolbar()->addRootButton(), Qt::LeftButton);
    QVERIFY(world.w->pickKind(QStringLiteral("problem")));
    NodeEditPage* page = world.w->editPage();
    QVERIFY(page);
    node_editor::ProblemEditorView* editor = nullptr;
    QVERIFY(waitFor([&] { return (editor = editorOf(page)) != nullptr; }));
    QVERIFY(insertTableAfterFormulas(*world.w, page, editor->contentEditor(), editor,
                                     editor->contentEditor()->controller()));
    // A second press opens it again.
    QVERIFY(pressButton(editor, QStringLiteral("node-rich-toolbar-insert-table")));
    QVERIFY(
        waitFor([&] { return world.w->window.findChild<richtext::table::TableEditDialog*>() != nullptr; }));
  }

  // The selected question's editor in the workspace pane.
  void inThePane() {
    PageWorld world;
    QVERIFY(world.w->page());
    QVERIFY(world.w->clickNode(world.node(QStringLiteral("最值")).id));
    workspace::PanelEntryView* entry = world.w->paneEntry();
    QVERIFY(entry);
    node_editor::ProblemEditorView* editor = paneQuestionOf(entry);
    QVERIFY(editor);
    QVERIFY(insertTableAfterFormulas(*world.w, entry, editor->contentEditor(), editor,
                                     editor->contentEditor()->controller()));
  }

  // A lecture's body on its page.
  void inALectureBody() {
    PageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    QVERIFY(body);
    QVERIFY(insertTableAfterFormulas(*world.w, page, body->editor(), body, bodyOf(page)));
  }
};

QTEST_MAIN(TestTableInsertPress)
#include "test_table_insert_press.moc"
