// A question's flow from the node edit page against the stand-in, as the author types the question: the
// flow works on the stem as its field holds it before "确定", and a question made in this run gets its
// flow once it was confirmed, saved and synced under the id the server gives it.
#include <QtTest>

#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/step_workspace.h"
#include "node/editor/question_tabs_editor.h"
#include "node_flow_world.h"
#include "plain_text.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;
using richtext::editor::RichTextController;

namespace {

QString plainStem(const std::optional<QString>& stem) {
  return richtext::deltaPlainTextWithPlaceholders(stem.value_or(QString()));
}

bool clickNamed(QWidget& root, const QString& name) {
  QAbstractButton* button = nullptr;
  if (!waitFor([&] {
        for (auto* each : root.findChildren<QAbstractButton*>(name))
          if (each->isVisible() && each->isEnabled()) button = each;
        return button != nullptr;
      }))
    return false;
  button->click();
  return true;
}

// Types at the end of the field, key by key.
void typeAtEnd(richtext::editor::RichTextEditor* field, const QString& text) {
  field->setFocus();
  field->controller()->updateSelection(
      richtext::editor::TextSelection::collapsed(field->controller()->length() - 1));
  QTest::keyClicks(field, text);
}

}  // namespace

class TestNodeFlowQuestionText : public QObject {
  Q_OBJECT
 private slots:
  // Typed into "题目内容", not confirmed: the stem step, the canvas's stem card and "提取为线索" take the
  // text as the field holds it.
  void theFlowWorksOnTheStemAsTheFieldHoldsIt() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    typeAtEnd(editor->contentEditor(), QStringLiteral(" t=5s"));
    QVERIFY(editor->contentEditor()
                ->controller()
                ->plainTextOf(editor->contentEditor()->controller()->document())
                .contains(QStringLiteral("t=5s")));
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    QVERIFY(plainStem(page->canvas()->inputs().stemDocument).contains(QStringLiteral("小车加速 t=5s")));
    page->select(page->model()->flow().segments.front().id);
    RichTextController* stem = nullptr;
    QVERIFY(waitFor([&] { return (stem = page->workspace()->stemController()) != nullptr; }));
    const QString shown = stem->plainTextOf(stem->document());
    QVERIFY(shown.contains(QStringLiteral("t=5s")));
    const qint64 at = shown.indexOf(QStringLiteral("t=5s"));
    stem->updateSelection({at, at + 4});
    QVERIFY(clickNamed(world.w->window, QStringLiteral("stem-extract-proposition")));
    QVERIFY(waitFor([&] { return page->model()->pendingClueDraft().has_value(); }));
    QCOMPARE(*page->model()->pendingClueDraft(), QStringLiteral("t=5s"));
  }

  // A question made in the run, typed and confirmed, opened again: "进入Vorlen编辑器" is there; its flow is
  // saved with the node and synced under the question's server id.
  void aNewQuestionGetsItsFlowAfterConfirm() {
    FlowWorld world;
    QVERIFY(world.w->page());
    // On the map: "运动" selected, Tab, "题型".
    QVERIFY(world.w->clickNode(world.node(QStringLiteral("运动")).id));
    world.w->key(Qt::Key_Tab);
    QVERIFY(world.w->pickKind(QStringLiteral("problem")));
    NodeEditPage* childPage = nullptr;
    QVERIFY(waitFor([&] { return (childPage = world.w->editPage()) != nullptr; }));
    const Uuid added = childPage->body()->nodeId().value_or(Uuid());
    RichTextController* title = childPage->body()->editors().titleController.get();
    title->replaceText(0, title->length() - 1, QStringLiteral("匀速直线"));
    node_editor::ProblemEditorView* fresh = nullptr;
    QVERIFY(waitFor([&] { return (fresh = world.question(childPage)) != nullptr; }));
    typeAtEnd(fresh->contentEditor(), QStringLiteral("v=2m/s"));
    QVERIFY(pressConfirmOnceChanged(childPage));
    // The save may ask about the question's hints first ("继续保存").
    QVERIFY(waitFor([&] {
      for (auto* button : world.w->window.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("继续保存")) button->click();
      const spectrum::EditMindmapState now = world.app.state();
      const ServerNode* node = now.nodeById(added);
      return node && node->title.contains(QStringLiteral("匀速直线"));
    }));

    // Back on the map, the new question opened again.
    while (world.w->editPage()) {
      world.w->navigator->close(world.w->editPage());
      world.w->waitForEditPageGone();
    }
    NodeEditPage* again = world.open(QStringLiteral("匀速直线"));
    QVERIFY(again);
    node_editor::ProblemEditorView* reopened = nullptr;
    QVERIFY(waitFor([&] { return (reopened = world.question(again)) != nullptr; }));
    QVERIFY(waitFor([&] { return reopened->flowSection() != nullptr; }));
    QVERIFY(!reopened->flowSection()->findChild<QWidget*>(QStringLiteral("problem-flow-unsaved")));
    auto* edit = reopened->flowSection()->findChild<QAbstractButton*>(QStringLiteral("flow-preview-edit"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("进入Vorlen编辑器"));
    edit->click();
    QVERIFY(waitFor([&] { return world.flowPage() != nullptr; }));
    SolutionFlowEditorPage* page = world.flowPage();
    QVERIFY(waitFor([&] { return !page->fields().empty(); }));
    typeInto(page->fields().back(), QStringLiteral("匀速运动，位移等于速度乘时间"));
    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(pressConfirmOnceChanged(world.w->editPage()));
    QVERIFY(saveDespiteHints(*world.w));

    world.w->key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitFor([&] { return world.app.state().savedLocally; }, 10000));
    world.w->key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(waitFor(
        [&] {
          return world.app.state().syncedToCloud && !world.app.state().isSyncing &&
                 world.toasts->texts.contains(QStringLiteral("同步成功/"));
        },
        15000));
    const spectrum::EditMindmapState state = world.app.state();
    const ServerNode* synced = state.nodeById(added);
    QVERIFY(synced && !synced->problems.empty() && synced->problems.front().contentId);
    const SolutionFlow* stored =
        richtext::findSolutionFlowForScope(world.host.stored(1).flows, SolutionFlowScopeKind::problem,
                                           synced->problems.front().contentId->text());
    QVERIFY(stored);
    QStringList texts;
    for (const SolutionSegment& segment : stored->segments)
      texts << plainOf(segment.derivationDelta) << plainOf(segment.narrativeDelta);
    QVERIFY(texts.join(u'|').contains(QStringLiteral("位移等于速度乘时间")));
  }
};

QTEST_MAIN(TestNodeFlowQuestionText)
#include "test_node_flow_question_text.moc"
