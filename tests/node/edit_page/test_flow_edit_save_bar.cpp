// The workspace's save bar after a question's flow was edited from its node page, against the stand-in:
// it tells the state the edit left, "保存" is enabled only with work to do, and pressed it does it and
// says so.
#include <QtTest>

#include "frame/views/kit_button.h"
#include "node/sessions/session_drafts_port.h"
#include "node_flow_world.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/workspace_bars.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

namespace {

// The world started as the app starts: the save sees the open editors' drafts.
void startAsTheApp(FlowWorld& world) {
  world.w.reset();
  world.app.stop();
  world.app.start(
      {node_editor::gatedMediaPickProvider.overrideWithValue(test::node_edit_page::queuedPicks(world.picks)),
       media::pendingMediaCacheFileProvider.overrideWithValue(
           std::make_shared<media::PendingMediaCacheFile>(world.pendingFolder.path())),
       node_sessions::pendingMediaStoreOverride(), node_sessions::stackDraftSessionsOverride(),
       spectrum::mindmapToastsProvider.overrideWithValue(
           std::static_pointer_cast<spectrum::MindmapToasts>(world.toasts))});
  world.w = std::make_unique<WorkspaceWindow>(world.app);
}

// Also while the node's page covers the workspace.
workspace::SaveSyncBar* barOf(FlowWorld& world) {
  return world.w->route->page() ? world.w->route->page()->saveBar() : nullptr;
}

// Types into the stored step of the question's flow and goes back to the node page.
bool editTheStep(FlowWorld& world, node_editor::ProblemEditorView* editor, const QString& text) {
  SolutionFlowEditorPage* page = world.editFlow(editor);
  if (!page || page->fields().empty()) return false;
  typeInto(page->fields()[0], text);
  return world.leave(page, "flow-editor-back");
}

QString storedStepText(FlowWorld& world) {
  const auto state = world.app.container->notifier(spectrum::editMindmapProvider).current();
  const SolutionFlow* flow = state ? richtext::findSolutionFlowForScope(state->document->solutionFlows,
                                                                        SolutionFlowScopeKind::problem,
                                                                        QString::fromLatin1(kContentId))
                                   : nullptr;
  return flow && flow->segments.size() > 1 ? plainOf(flow->segments[1].derivationDelta) : QString();
}

}  // namespace

class TestFlowEditSaveBar : public QObject {
  Q_OBJECT
 private slots:
  // Step edited, back, "确定": the edit is in the local cache, the bar says so and "保存" waits for work;
  // a new start before any "保存" finds the edit.
  void afterConfirmTheBarTellsTheSavedState() {
    FlowWorld world;
    startAsTheApp(world);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    QVERIFY(editTheStep(world, editor, QStringLiteral("受力分析")));
    QVERIFY(pressConfirmOnceChanged(world.w->editPage()));
    QVERIFY(saveDespiteHints(*world.w));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    QCOMPARE(storedStepText(world), QStringLiteral("受力分析"));

    workspace::SaveSyncBar* bar = barOf(world);
    QVERIFY(bar);
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
    QVERIFY(!bar->saveButton()->isEnabled());
    QVERIFY(bar->syncButton()->isEnabled());

    startAsTheApp(world);
    QVERIFY(world.w->page());
    QTRY_COMPARE_WITH_TIMEOUT(storedStepText(world), QStringLiteral("受力分析"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(barOf(world)->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
  }

  // The same from the workspace pane, whose editor stays open after its "确定".
  void afterConfirmInThePaneTheBarTellsTheSavedState() {
    FlowWorld world;
    startAsTheApp(world);
    QVERIFY(world.w->page());
    QVERIFY(world.w->clickNode(world.node(QStringLiteral("运动")).id));
    workspace::PanelEntryView* entry = world.w->paneEntry();
    QVERIFY(entry);
    node_editor::ProblemEditorView* editor = test::node_edit_page::paneQuestionOf(entry);
    QVERIFY(editor && editor->flowSection());
    QVERIFY(editTheStep(world, editor, QStringLiteral("受力分析")));
    QVERIFY(world.w->confirmInPane(entry));
    QVERIFY(saveDespiteHints(*world.w));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    // The working copy the save wrote comes back to the editor's state a turn of the loop later.
    QTRY_COMPARE_WITH_TIMEOUT(storedStepText(world), QStringLiteral("受力分析"), 5000);
    workspace::SaveSyncBar* bar = barOf(world);
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
    QVERIFY(!bar->saveButton()->isEnabled());
    QVERIFY(bar->syncButton()->isEnabled());
  }

  // A flow edit not yet confirmed is work for "保存", which takes it and says so.
  void aDraftIsSavedByTheBarsSave() {
    FlowWorld world;
    startAsTheApp(world);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    QVERIFY(editTheStep(world, editor, QStringLiteral("列方程")));
    workspace::SaveSyncBar* bar = barOf(world);
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->saveButton()->isEnabled(), 5000);
    world.toasts->texts.clear();
    bar->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(world.toasts->texts, QStringList{QStringLiteral("已保存到本地/")}, 5000);
    QCOMPARE(storedStepText(world), QStringLiteral("列方程"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
  }
};

QTEST_MAIN(TestFlowEditSaveBar)
#include "test_flow_edit_save_bar.moc"
