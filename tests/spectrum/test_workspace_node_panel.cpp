// The workspace's node editor pane: going back to a node finds its editor as left, "确定" commits and
// the next sync sends it; the version rules; the lock while an undo removed the node, a recycled node
// refused; preview keeps the editors; a page and the pane on one node; locating issues; the prompt, the
// missing spectrum and a failing load; the pending-issue badge; the way back to the preview.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "dialogs.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_button.h"
#include "frame/views/tab_strip.h"
#include "node/edit_page/node_edit_host.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/fields/pending_issue_row.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_editor_dirty_controller.h"
#include "node/sessions/node_save_payload.h"
#include "node/sessions/pending_draft.h"
#include "node/sessions/session_drafts_port.h"
#include "richtext/plain_text.h"
#include "spectrum/workspace/editor_session_pool.h"
#include "spectrum/workspace/exit_confirm.h"
#include "spectrum/workspace/node_editor_header.h"
#include "spectrum/workspace/node_panel_views.h"
#include "two_question_seed.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using feature_holders::issueLocateTargetProvider;
using feature_holders::WorkspaceRightPaneMode;
using feature_holders::workspaceRightPaneModeProvider;
using richtext::editor::RichTextController;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::runTask;
using vorlen::test::StandInHost;
using workspace::PanelEntryView;

namespace {

const char* kSecond = test::kSecondQuestion;

// "运动" holds two questions, the second with a moderation finding in its content.
Json paneSeed() {
  Json seed = test::twoQuestionSeed();
  seed["spectra"][0]["violationMarkers"] = Json::array({Json{{"nodeTitle", "运动"},
                                                             {"problemContentId", kSecond},
                                                             {"field", "content"},
                                                             {"label", "广告"},
                                                             {"keywords", Json::array({"微信"})}}});
  return seed;
}

QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson).trimmed() : QString();
}

QString textOf(RichTextController* controller) {
  return controller->plainTextOf(controller->document()).trimmed();
}

bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Runs the posted events and the deferred work they leave until none is left.
bool settle() {
  frame::FramePhase& phase = frame::FramePhase::instance();
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::processEvents();
    if (phase.idle()) return true;
    phase.pump();
  }
  return false;
}

struct Desk {
  StandInHost host;
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<test::WorkspaceWindow> w;
  explicit Desk(bool dark = false, int height = 760, const Json& seed = paneSeed(),
                std::vector<state::Override> more = {})
      : host(seed) {
    if (!more.empty()) {
      app.stop();
      app.start(std::move(more));
    }
    w = std::make_unique<test::WorkspaceWindow>(app, dark, 1400);
    w->window.resize(1400, height);
  }
  state::StateContainer& c() { return *app.container; }
  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  // Also while a page covers the workspace.
  workspace::NodeEditorWorkspacePanel* panel() {
    return w->route->page()->findChild<workspace::NodeEditorWorkspacePanel*>();
  }
  // Taps the node's card and waits for its editor in the pane.
  PanelEntryView* select(const QString& title) {
    const Uuid id = node(title).id;
    if (!w->page() || !w->clickNode(id)) return nullptr;
    if (!waitFor([&] { return panel()->currentEntry() && panel()->currentEntry()->nodeId() == id; }))
      return nullptr;
    return w->paneEntry();
  }
  void setTarget(values::ModerationIssueLocateTarget target) {
    c().notifier(issueLocateTargetProvider).set(std::move(target));
  }
  // A newer version of the spectrum arrives in the working document.
  void bringVersion(qint64 version) {
    EditMindmapState state = *app.mindmap().current();
    auto newer = std::make_shared<Spectrum>(*state.spectrum);
    newer->spectrumVersion = version;
    state.spectrum = newer;
    app.mindmap().replaceState(state);
  }
  // A lecture added under "函数" (one step of the history), selected, its body typed into.
  PanelEntryView* typeIntoNewLecture(const QString& text) {
    app.mindmap().insertChildNode(99, test::blankNode(u"新增精讲"_qs), node(u"函数"_qs).id);
    PanelEntryView* entry = select(u"新增精讲"_qs);
    if (!entry) return nullptr;
    RichTextController* body = entry->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, text);
    return waitFor([&] { return paneDirty(entry); }) ? entry : nullptr;
  }
  bool paneDirty(PanelEntryView* entry) {
    return entry->body()->confirmDecision().press ==
           node_sessions::NodeEditorConfirmPressSemantics::commitSave;
  }
};

}  // namespace

class TestWorkspaceNodePanel : public QObject {
  Q_OBJECT

 private slots:
  // Equal versions change nothing, pending drafts wait while editors belong to a version, otherwise the
  // version applies; the first one applies whatever is pending.
  void versionRules_data() {
    QTest::addColumn<bool>("hasActive");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("expected");
    QTest::newRow("equal") << true << 3 << 3 << true << int(workspace::VersionSwitch::noop);
    QTest::newRow("newer, drafts pending") << true << 3 << 4 << true << int(workspace::VersionSwitch::defer);
    QTest::newRow("newer, no draft") << true << 3 << 4 << false << int(workspace::VersionSwitch::apply);
    QTest::newRow("first, drafts pending") << false << 0 << 3 << true << int(workspace::VersionSwitch::apply);
  }
  void versionRules() {
    QFETCH(bool, hasActive);
    QFETCH(int, active);
    QFETCH(int, next);
    QFETCH(bool, pending);
    QFETCH(int, expected);
    const std::optional<std::optional<qint64>> current =
        hasActive ? std::optional<std::optional<qint64>>(active) : std::nullopt;
    QCOMPARE(int(workspace::decideVersionSwitch(current, next, pending)), expected);
  }

  // An entry of the same generation is kept (its context only while its editor holds nothing unsaved);
  // another generation replaces it with a new view; no entry is ever evicted for the number of them.
  void thePoolKeepsEveryVisitedEditor() {
    QList<Uuid> evicted;
    workspace::EditorSessionPool pool([&](const Uuid& id) { evicted << id; });
    std::vector<Uuid> ids;
    for (int i = 0; i < 8; ++i) {
      ids.push_back(Uuid::generate());
      node_sessions::NodeEmbedContext embed;
      embed.spectrumId = i;
      auto touched = pool.touchOrCreate(embed, ids.back(), std::nullopt, 3, false);
      QVERIFY(touched.created);
      touched.entry->view = new QWidget;
    }
    QCOMPARE(pool.entries().size(), size_t(8));
    QPointer<QWidget> first = pool.find(ids[0])->view;
    node_sessions::NodeEmbedContext other;
    other.spectrumId = 99;
    auto again = pool.touchOrCreate(other, ids[0], Uuid::generate(), 3, true);
    QVERIFY(!again.created);
    QCOMPARE(again.entry->embed.spectrumId, 0);
    QVERIFY(again.entry->parentId);
    QCOMPARE(again.entry->view, first);
    QCOMPARE(pool.touchOrCreate(other, ids[0], std::nullopt, 3, false).entry->embed.spectrumId, 99);
    auto replaced = pool.touchOrCreate(other, ids[0], std::nullopt, 4, false);
    QVERIFY(replaced.created);
    QCOMPARE(evicted, QList<Uuid>{ids[0]});
    QTRY_VERIFY(!first);
    pool.clear(true);
    QVERIFY(pool.entries().empty());
    QCOMPARE(pool.clock(), quint64(0));
  }

  // Select A, type, select B, back to A: its text, caret and scroll as left. "确定" commits, empties the
  // scope's buffers and selects A again; the next sync sends it.
  void goingBackFindsTheEditorAsLeft() {
    Desk desk(false, 420);
    QVERIFY(desk.w->page());
    QVERIFY(desk.w->page()->findChild<QWidget*>(u"nodeEditorPrompt"_qs)->isVisible());
    PanelEntryView* lecture = desk.select(u"单调"_qs);
    QVERIFY(lecture);
    RichTextController* body = lecture->body()->editors().bodyController.get();
    QString typed;
    for (int i = 0; i < 30; ++i) typed += QStringLiteral("\n第%1行").arg(i);
    body->replaceText(body->length() - 1, 0, typed);
    body->updateSelection(richtext::editor::TextSelection::collapsed(5));
    QScrollBar* scroll = lecture->scrollArea()->verticalScrollBar();
    QVERIFY2(waitFor([&] { return scroll->maximum() > 40; }), qPrintable(QString::number(scroll->maximum())));
    const int offset = scroll->maximum() / 2;
    scroll->setValue(offset);

    PanelEntryView* question = desk.select(u"运动"_qs);
    QVERIFY(question && question != lecture);
    QVERIFY(!lecture->isVisible());
    QVERIFY(desk.select(u"单调"_qs) == lecture);
    QCOMPARE(desk.panel()->pool().entries().size(), size_t(2));
    // Nested edits from the pane's fields work on the working copy.
    QVERIFY(
        desk.panel()->overlayHost()->container().read(node_edit::nodeEditHostProvider)->editsWorkingCopy());
    QVERIFY(textOf(body).endsWith(u"第29行"_qs));
    QCOMPARE(body->selection(), richtext::editor::TextSelection::collapsed(5));
    QCOMPARE(scroll->value(), offset);

    const Uuid id = lecture->nodeId();
    QVERIFY(desk.w->confirmInPane(lecture));
    QTRY_VERIFY_WITH_TIMEOUT(plainOf(desk.app.state().nodeById(id)->introBody).endsWith(u"第29行"_qs), 5000);
    QCOMPARE(desk.c().read(workspaceSelectedNodeProvider)->nodeId, id);
    QVERIFY(!lecture->body()->scope()->hasPending());
    // The pane stays on its editor, clean again.
    QVERIFY(waitFor([&] { return !desk.paneDirty(lecture); }));
    QCOMPARE(desk.panel()->currentEntry(), lecture);

    // The sync brings a newer version: with no draft pending every editor is built anew from the
    // document, and a previewing pane goes back to editing.
    QPointer<PanelEntryView> before(lecture);
    QCOMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(3));
    desk.c().notifier(workspaceRightPaneModeProvider).showPreview();
    runTask(desk.app.service().sync(nullptr));
    const ServerNode* theirs = nullptr;
    for (const ServerNode& n : desk.host.stored(1).nodes)
      if (n.id == id) theirs = &n;
    QVERIFY(theirs);
    QVERIFY(plainOf(theirs->introBody).endsWith(u"第29行"_qs));
    QTRY_COMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(4));
    QTRY_VERIFY(!before);
    QTRY_COMPARE(desk.c().read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
    PanelEntryView* rebuilt = desk.w->paneEntry();
    QVERIFY(rebuilt && rebuilt->nodeId() == id);
    QCOMPARE(desk.panel()->pool().entries().size(), size_t(1));
    QVERIFY(textOf(rebuilt->body()->editors().bodyController.get()).endsWith(u"第29行"_qs));
  }

  // An undo that removes the selected node locks its editor, which keeps what it holds; saving it is
  // refused; a redo frees it.
  void undoLocksTheEditorUntilRedo() {
    for (const bool dark : {false, true}) {
      Desk desk(dark);
      QVERIFY(desk.w->page());
      desk.app.mindmap().insertChildNode(99, test::blankNode(u"新增精讲"_qs), desk.node(u"函数"_qs).id);
      PanelEntryView* entry = desk.select(u"新增精讲"_qs);
      QVERIFY(entry);
      RichTextController* title = entry->body()->editors().titleController.get();
      title->replaceText(title->length() - 1, 0, u"二"_qs);
      QVERIFY(waitFor([&] { return desk.paneDirty(entry); }));
      desk.app.mindmap().undo();
      workspace::NodeLockedOverlay* locked = nullptr;
      QTRY_VERIFY((locked = desk.panel()->lockedOverlay()) && locked->isVisible());
      QCOMPARE(locked->findChild<QLabel*>(u"node-locked-title"_qs)->text(), u"当前快照暂无该节点"_qs);
      QCOMPARE(locked->findChild<QLabel*>(u"node-locked-text"_qs)->text(),
               u"右侧编辑已临时锁定。可通过重做恢复该节点后继续编辑与保存。"_qs);
      QCOMPARE(desk.panel()->currentEntry(), entry);
      // Underneath, the editor takes no input.
      QVERIFY(!entry->isEnabled());
      VORLEN_CHECK_VIEW(&desk.w->window, shotName(u"node-panel-locked"_qs, dark));
      if (!dark) {
        // "确定" reached another way is refused: the node is not in the document.
        entry->body()->confirm();
        QTRY_COMPARE(desk.app.toasts->last(),
                     u"无法保存该节点|该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"_qs);
        QVERIFY(!nodeTitled(desk.app.state(), u"新增精讲二"_qs));
      }
      desk.app.mindmap().redo();
      QTRY_VERIFY(!desk.panel()->lockedOverlay());
      QCOMPARE(desk.panel()->currentEntry(), entry);
      QVERIFY(textOf(title).endsWith(u"二"_qs));
    }
  }

  // Text typed in the pane survives an undo that removed its node: the redo brings the session back, so
  // a newer version waits for it, the header follows it, and "保存" and "同步" carry it to the server.
  void aRedoneNodeKeepsWhatThePaneHolds() {
    // The save reads the open editors from the session stack, as in the app.
    Desk desk(false, 760, paneSeed(), {node_sessions::stackDraftSessionsOverride()});
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.typeIntoNewLecture(u"撤销前输入"_qs);
    QVERIFY(entry);
    const Uuid id = entry->nodeId();
    const auto sessionOfNode = [&] {
      return desk.c().read(node_sessions::nodeEditSessionStackProvider).sessionFor(id) != nullptr;
    };
    QTRY_VERIFY(sessionOfNode());
    desk.app.mindmap().undo();
    QTRY_VERIFY(desk.panel()->lockedOverlay());
    QVERIFY(settle());
    QVERIFY(!sessionOfNode());
    desk.app.mindmap().redo();
    QTRY_VERIFY(!desk.panel()->lockedOverlay());
    QTRY_VERIFY(sessionOfNode());
    QTRY_VERIFY(desk.c().read(node_sessions::pendingDraftNodeIdsProvider).count(id));
    // The header reads the session's title again.
    QVERIFY(desk.c().read(node_sessions::sessionForNodeProvider(id)));
    // A newer version waits while the pane holds the draft.
    desk.bringVersion(9);
    QVERIFY(settle());
    QCOMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(3));
    QCOMPARE(desk.panel()->currentEntry(), entry);
    desk.bringVersion(3);
    QVERIFY(settle());

    runTask(desk.app.service().save(nullptr));
    QVERIFY(plainOf(desk.app.state().nodeById(id)->introBody).contains(u"撤销前输入"_qs));
    runTask(desk.app.service().sync(nullptr));
    const ServerNode* stored = nullptr;
    for (const ServerNode& n : desk.host.stored(1).nodes)
      if (n.id == id) stored = &n;
    QVERIFY(stored);
    QVERIFY(plainOf(stored->introBody).contains(u"撤销前输入"_qs));
  }

  // Synced while an undo had removed the pane's node, the server no longer has it; a redo brings it back
  // with the pane's session, and the next sync puts it on the server again with the text typed.
  void aRedoAfterTheServerLostTheNode() {
    Desk desk(false, 760, paneSeed(), {node_sessions::stackDraftSessionsOverride()});
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.typeIntoNewLecture(u"留在编辑器"_qs);
    QVERIFY(entry);
    const Uuid id = entry->nodeId();
    RichTextController* body = entry->body()->editors().bodyController.get();
    desk.app.mindmap().undo();
    QTRY_VERIFY(desk.panel()->lockedOverlay());
    runTask(desk.app.service().sync(nullptr));
    const auto storedNode = [&]() -> const ServerNode* {
      for (const ServerNode& n : desk.host.stored(1).nodes)
        if (n.id == id) return &n;
      return nullptr;
    };
    QVERIFY(!storedNode());
    desk.app.mindmap().redo();
    QTRY_VERIFY(!desk.panel()->lockedOverlay());
    QTRY_VERIFY(desk.c().read(node_sessions::pendingDraftNodeIdsProvider).count(id));
    QVERIFY(textOf(body).endsWith(u"留在编辑器"_qs));
    runTask(desk.app.service().sync(nullptr));
    QVERIFY(storedNode());
    QVERIFY(plainOf(storedNode()->introBody).contains(u"留在编辑器"_qs));
  }

  // A guide node whose body the server sent absent, only looked at in the pane, holds no draft: leaving
  // asks nothing, and a save changes nothing of it.
  void anUntouchedNodeHoldsNoDraft() {
    Desk desk(false, 760, paneSeed(), {node_sessions::stackDraftSessionsOverride()});
    QVERIFY(desk.w->page());
    const ServerNode guide = desk.node(u"函数"_qs);
    QVERIFY(!guide.introBody);
    PanelEntryView* entry = desk.select(u"函数"_qs);
    QVERIFY(entry);
    QTRY_VERIFY(desk.c().read(node_sessions::nodeEditSessionStackProvider).sessionFor(guide.id));
    QVERIFY(settle());
    QVERIFY(desk.c().read(node_sessions::pendingDraftNodeIdsProvider).empty());
    QVERIFY(!desk.c().read(node_sessions::pendingDraftForNodeProvider(guide.id)));
    QVERIFY(!workspace::exitLosesChanges(desk.c()));
    runTask(desk.app.service().save(nullptr));
    QVERIFY(!desk.app.state().nodeById(guide.id)->introBody);
    QVERIFY(!desk.app.state().document->changedNodeIds.count(guide.id));
  }

  // A redo that comes in the same turn as the undo, before the stale session's removal ran, keeps the
  // session too.
  void aRedoBeforeTheCleanupKeepsTheSession() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.typeIntoNewLecture(u"二"_qs);
    QVERIFY(entry);
    const Uuid id = entry->nodeId();
    QTRY_VERIFY(desk.c().read(node_sessions::nodeEditSessionStackProvider).sessionFor(id));
    desk.app.mindmap().undo();
    // The draft check sees the node gone and schedules the removal; the redo comes first.
    QVERIFY(!desk.c().read(node_sessions::pendingDraftNodeIdsProvider).count(id));
    desk.app.mindmap().redo();
    QVERIFY(settle());
    QVERIFY(desk.c().read(node_sessions::nodeEditSessionStackProvider).sessionFor(id));
    QTRY_VERIFY(desk.c().read(node_sessions::pendingDraftNodeIdsProvider).count(id));
  }

  // A redo puts the node back into the recycle bin while the pane holds its editor: the editor stays with
  // what it holds, and "确定" is refused with "无法保存该节点"; nothing is committed.
  void aRecycledNodeIsNotSaved() {
    Desk desk;
    QVERIFY(desk.w->page());
    const ServerNode lecture = desk.node(u"单调"_qs);
    const ServerNode parent = desk.node(u"函数"_qs);
    QVERIFY(desk.app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, lecture,
                                            parent.id));
    desk.app.mindmap().undo();
    PanelEntryView* entry = desk.select(u"单调"_qs);
    QVERIFY(entry);
    RichTextController* body = entry->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, u"回收"_qs);
    QVERIFY(waitFor([&] { return desk.paneDirty(entry); }));
    desk.app.mindmap().redo();
    QTRY_VERIFY(spectrum::containsId(desk.app.state().document->removedNodeIds, lecture.id));
    QVERIFY(settle());
    QCOMPARE(desk.panel()->currentEntry(), entry);
    const qsizetype toasts = desk.app.toasts->shown.size();
    entry->body()->confirm();
    QTRY_COMPARE(
        desk.app.toasts->shown.mid(toasts),
        QStringList{u"无法保存该节点|该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"_qs});
    QVERIFY(settle());
    QVERIFY(!plainOf(desk.app.state().nodeById(lecture.id)->introBody).contains(u"回收"_qs));
    QVERIFY(textOf(body).endsWith(u"回收"_qs));
  }

  // The drawer replaces the selected editor in preview; every editor, hidden or not, keeps what it holds.
  void previewKeepsTheEditorsAlive() {
    for (const bool dark : {false, true}) {
      Desk desk(dark);
      QVERIFY(desk.w->page());
      PanelEntryView* lecture = desk.select(u"单调"_qs);
      QVERIFY(lecture);
      RichTextController* body = lecture->body()->editors().bodyController.get();
      body->replaceText(body->length() - 1, 0, u"未保存"_qs);
      PanelEntryView* question = desk.select(u"运动"_qs);
      QVERIFY(question);
      VORLEN_CHECK_VIEW(&desk.w->window, shotName(u"node-panel-editing"_qs, dark));
      // "返回预览" from a changed editor asks first; the unchanged one goes straight.
      QTest::mouseClick(question->header()->row()->returnButton(), Qt::LeftButton);
      QTRY_COMPARE(desk.c().read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::preview);
      workspace::NodePreviewDrawer* drawer = nullptr;
      QTRY_VERIFY((drawer = question->drawer()) && drawer->isVisible());
      QCOMPARE(drawer->findChild<QLabel*>(u"node-preview-drawer-title"_qs)->text(), u"预览节点"_qs);
      QVERIFY(!lecture->drawer());
      QVERIFY(textOf(body).endsWith(u"未保存"_qs));
      VORLEN_CHECK_VIEW(&desk.w->window, shotName(u"node-panel-preview"_qs, dark));
      // Another node previews too, and its editor is the one it had.
      desk.c()
          .notifier(workspaceSelectedNodeProvider)
          .select(feature_holders::WorkspaceSelection{lecture->nodeId(), desk.node(u"函数"_qs).id});
      QTRY_VERIFY(lecture->drawer() && lecture->drawer()->isVisible());
      QCOMPARE(desk.panel()->entryFor(lecture->nodeId()), lecture);
      QTest::mouseClick(lecture->drawer()->closeButton(), Qt::LeftButton);
      QTRY_COMPARE(desk.c().read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
      QTRY_VERIFY(!lecture->drawer() && lecture->scrollArea()->isVisible());
      QVERIFY(textOf(body).endsWith(u"未保存"_qs));
    }
  }

  // A page and the pane on one node: each has its own baseline, and closing the page leaves the pane's
  // session and its unsaved work.
  void aPageAndThePaneOnOneNode() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.select(u"单调"_qs);
    QVERIFY(entry);
    RichTextController* body = entry->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, u"窗格"_qs);
    QVERIFY(waitFor([&] { return desk.paneDirty(entry); }));
    const Uuid id = entry->nodeId();

    QVERIFY(desk.w->clickNode(id, Qt::LeftButton, true));
    node_edit::NodeEditPage* page = desk.w->editPage();
    QVERIFY(page);
    // The page opened on what the pane holds: clean itself, while the pane still holds its change.
    QCOMPARE(page->body()->confirmDecision().press,
             node_sessions::NodeEditorConfirmPressSemantics::zeroWritePop);
    QVERIFY(desk.paneDirty(entry));
    auto& dirty = desk.c().notifier(node_sessions::nodeEditorSessionDirtyProvider(id));
    QVERIFY(dirty.state().dirty);
    QVERIFY(!dirty.stateOf(page->body()->editorScopeId()).dirty);
    QPointer<node_edit::NodeEditPage> pageAlive(page);
    page->findChild<views::HeaderBackButton*>()->click();
    // Once the page is gone the pane's editor is the node's session again, with its change.
    QTRY_VERIFY_WITH_TIMEOUT(!pageAlive, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const auto* view = desk.c().peek(node_sessions::sessionForNodeProvider(id));
          return view && *view && plainOf((*view)->buildCurrentNode().introBody).endsWith(u"窗格"_qs);
        }(),
        5000);
    QVERIFY(settle());
    const auto* view = desk.c().peek(node_sessions::sessionForNodeProvider(id));
    QVERIFY(view && *view);
    QVERIFY(desk.paneDirty(entry));
    QVERIFY(dirty.state().dirty);
  }

  // Locate: another spectrum's target is left alone; a node that is gone toasts and clears; a lecture
  // that the editor cannot highlight toasts "已定位到节点"; a question's content goes to its tab.
  void locatingTargets() {
    Desk desk;
    QVERIFY(desk.w->page());
    desk.c().notifier(feature_holders::workspaceLayoutProvider).toggleLayout();
    QCOMPARE(desk.c().read(feature_holders::workspaceLayoutProvider).layout,
             feature_holders::WorkspaceLayout::single);
    const Uuid lecture = desk.node(u"单调"_qs).id;
    desk.setTarget({.spectrumId = 2, .nodeId = lecture});
    QVERIFY(settle());
    QVERIFY(desk.c().read(issueLocateTargetProvider));
    QVERIFY(!desk.c().read(workspaceSelectedNodeProvider));

    desk.setTarget({.spectrumId = 1, .nodeId = Uuid::generate()});
    QTRY_VERIFY(!desk.c().read(issueLocateTargetProvider));
    QCOMPARE(desk.app.toasts->last(),
             u"无法保存该节点|该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"_qs);

    desk.setTarget({.spectrumId = 1, .nodeId = lecture});
    QTRY_VERIFY(!desk.c().read(issueLocateTargetProvider));
    QCOMPARE(desk.c().read(feature_holders::workspaceLayoutProvider).layout,
             feature_holders::WorkspaceLayout::dual);
    QCOMPARE(desk.c().read(workspaceSelectedNodeProvider)->nodeId, lecture);
    QTRY_COMPARE(desk.app.toasts->last(), u"已定位到节点"_qs);
    QTRY_VERIFY(desk.panel()->locateRequests().empty());

    const Uuid question = desk.node(u"运动"_qs).id;
    desk.setTarget({.spectrumId = 1, .problemContentId = Uuid::parse(QString::fromLatin1(kSecond))});
    QTRY_COMPARE(desk.c().read(workspaceSelectedNodeProvider)->nodeId, question);
    PanelEntryView* entry = desk.w->paneEntry();
    QVERIFY(entry);
    node_editor::QuestionTabsEditor* tabs = nullptr;
    QTRY_VERIFY((tabs = entry->body()->findChild<node_editor::QuestionTabsEditor*>()));
    QTRY_COMPARE(tabs->tabs()->currentIndex(), 1);
    QTRY_COMPARE(desk.app.toasts->last(), u"已定位到题目 2"_qs);
    QVERIFY(desk.w->editPage(200) == nullptr);
  }

  // The same target heard of twice before its first handling ran (the document changed in the same
  // turn) is carried out once: one selection, one toast.
  void aLocateUnderWayIsNotRepeated() {
    Desk desk;
    QVERIFY(desk.w->page());
    // The lecture's editor lives offstage, the question shows.
    PanelEntryView* entry = desk.select(u"单调"_qs);
    QVERIFY(entry && desk.select(u"运动"_qs));
    const Uuid lecture = entry->nodeId();
    int selections = 0;
    int handled = 0;
    QObject counting;
    QObject::connect(desk.c().watch(workspaceSelectedNodeProvider, &counting), &state::Subscription::changed,
                     &counting, [&] { ++selections; });
    QObject::connect(entry, &PanelEntryView::locateHandled, &counting, [&] { ++handled; });
    const qsizetype toasts = desk.app.toasts->shown.size();
    desk.setTarget({.spectrumId = 1, .nodeId = lecture});
    desk.app.mindmap().markUnsaved();
    QTRY_VERIFY(!desk.c().read(issueLocateTargetProvider));
    QTRY_VERIFY(desk.panel()->locateRequests().empty());
    QVERIFY(settle());
    QCOMPARE(desk.c().read(workspaceSelectedNodeProvider)->nodeId, lecture);
    QCOMPARE(selections, 1);
    QCOMPARE(handled, 1);
    QCOMPARE(desk.app.toasts->shown.mid(toasts), QStringList{u"已定位到节点"_qs});
  }

  // A badge row pressed again while its first press is still being carried out does nothing more; once
  // that one is done, pressing it again locates anew.
  void aPressedRowLocatesOnceThenAnew() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.select(u"运动"_qs);
    QVERIFY(entry);
    workspace::PendingIssueBadge* badge = nullptr;
    QTRY_VERIFY((badge = entry->badge()) && badge->isVisible());
    node_editor::QuestionTabsEditor* tabs = nullptr;
    QTRY_VERIFY((tabs = entry->body()->findChild<node_editor::QuestionTabsEditor*>()));
    QCOMPARE(tabs->tabs()->currentIndex(), 0);
    int handled = 0;
    QObject counting;
    QObject::connect(entry, &PanelEntryView::locateHandled, &counting, [&] { ++handled; });

    node_fields::PendingIssueRow* row = badge->rows().front();
    QTest::mouseClick(row, Qt::LeftButton);
    // Not carried out yet: it waits for the current event to end.
    QVERIFY(desk.panel()->locateRequests().empty());
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_COMPARE(tabs->tabs()->currentIndex(), 1);
    QTRY_VERIFY(desk.panel()->locateRequests().empty());
    QVERIFY(settle());
    QCOMPARE(handled, 1);

    // The author goes back to the first question, which takes up nothing of the handled event; the same
    // row takes the editor to the second again.
    QTest::mouseClick(tabs->tabs()->tabButton(0), Qt::LeftButton);
    QTRY_COMPARE(tabs->tabs()->currentIndex(), 0);
    QVERIFY(settle());
    QCOMPARE(handled, 1);
    QVERIFY(badge = entry->badge());
    QTest::mouseClick(badge->rows().front(), Qt::LeftButton);
    QTRY_COMPARE(tabs->tabs()->currentIndex(), 1);
    QTRY_COMPARE(handled, 2);
    QVERIFY(settle());
    QCOMPARE(handled, 2);
    QCOMPARE(desk.panel()->currentEntry(), entry);
  }

  // A document without its spectrum's id shows "题谱信息缺失" instead of an editor.
  void aDocumentWithoutItsSpectrum() {
    Desk desk;
    QVERIFY(desk.w->page());
    QVERIFY(desk.select(u"单调"_qs));
    auto* missing = desk.panel()->findChild<QLabel*>(u"node-editor-panel-missing-spectrum"_qs);
    QVERIFY(missing && !missing->isVisible());
    EditMindmapState state = *desk.app.mindmap().current();
    auto spectrum = std::make_shared<Spectrum>(*state.spectrum);
    spectrum->id.reset();
    state.spectrum = spectrum;
    desk.app.mindmap().replaceState(state);
    QTRY_VERIFY(missing->isVisible());
    QCOMPARE(missing->text(), u"题谱信息缺失"_qs);
    QVERIFY(!desk.panel()->currentEntry());
  }

  // The pane on its own over a document that loads and then fails (the editor route builds its page only
  // after a load, and a failing reload keeps the last document): with no selection only the prompt
  // shows, also while the document loads; with one, the load's failure.
  void aFailingLoad() {
    for (const bool dark : {false, true}) {
      StandInHost host{paneSeed()};
      AuthorApp app{host.server, host.folder.path()};
      QWidget window;
      window.resize(640, 560);
      theme::ThemeScope* theme = nullptr;
      state::StateScope* scope = nullptr;
      QVBoxLayout* column = test::themedScope(window, app, dark, theme, scope);
      auto actions = std::make_shared<workspace::NodeActions>(*app.container, &window);
      auto* panel = new workspace::NodeEditorWorkspacePanel(*app.container, actions);
      column->addWidget(panel);
      window.show();
      state::StateContainer& c = *app.container;
      c.notifier(routeEditorSessionIdProvider).set(Uuid::generate().text());
      c.notifier(routeSpectrumIdProvider).set(77);
      const auto* value = c.peek(editMindmapProvider);
      QVERIFY(value && value->isLoading());
      auto* prompt = panel->findChild<QWidget*>(u"nodeEditorPrompt"_qs);
      QVERIFY(prompt->isVisible());

      QVERIFY(app.waitForDocument());
      QVERIFY(app.loadError());
      QVERIFY(prompt->isVisible());
      QVERIFY(!panel->findChild<views::ErrorMessageView*>());
      c.notifier(workspaceSelectedNodeProvider).select(feature_holders::WorkspaceSelection{Uuid::generate()});
      views::ErrorMessageView* error = nullptr;
      QTRY_VERIFY((error = panel->findChild<views::ErrorMessageView*>()) && error->isVisible());
      QCOMPARE(error->message(), views::ErrorMessageView::textOf(app.loadError()));
      QVERIFY(!error->message().isEmpty());
      QVERIFY(!prompt->isVisible() && !panel->currentEntry());
      VORLEN_CHECK_VIEW(&window, shotName(u"node-panel-error"_qs, dark));
    }
  }

  // A newer version while the pane holds a draft waits: the editor and its text stay. Once "确定"
  // commits the draft the version applies and the editor is built anew with the committed text.
  void aNewerVersionWaitsForTheDrafts() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* lecture = desk.select(u"单调"_qs);
    QVERIFY(lecture);
    RichTextController* body = lecture->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, u"草稿"_qs);
    QVERIFY(waitFor([&] { return desk.paneDirty(lecture); }));
    QCOMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(3));

    desk.bringVersion(4);
    QTRY_VERIFY(desk.panel()->deferredVersion());
    QVERIFY(settle());
    QCOMPARE(*desk.panel()->deferredVersion(), std::optional<qint64>(4));
    QCOMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(3));
    QCOMPARE(desk.panel()->currentEntry(), lecture);
    QVERIFY(textOf(body).endsWith(u"草稿"_qs));

    QPointer<PanelEntryView> before(lecture);
    const Uuid id = lecture->nodeId();
    QVERIFY(desk.w->confirmInPane(lecture));
    QTRY_COMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(4));
    QVERIFY(!desk.panel()->deferredVersion());
    QTRY_VERIFY(!before);
    PanelEntryView* rebuilt = desk.w->paneEntry();
    QVERIFY(rebuilt && rebuilt->nodeId() == id);
    QVERIFY(textOf(rebuilt->body()->editors().bodyController.get()).endsWith(u"草稿"_qs));
  }

  // A draft on a node's page also holds a newer version back from the pane; the author leaves the page
  // dropping the draft, and the version applies: the pane's editor is built anew.
  void aNewerVersionWaitsForADraftOnAPage() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* question = desk.select(u"运动"_qs);
    QVERIFY(question);
    QMenu* menu = desk.w->openNodeMenu(desk.node(u"单调"_qs).id);
    QVERIFY(menu);
    test::menuAction(menu, u"node.edit"_qs)->trigger();
    node_edit::NodeEditPage* page = desk.w->editPage();
    QVERIFY(page);
    RichTextController* body = page->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, u"页面草稿"_qs);
    QTRY_VERIFY(!desk.c().read(node_sessions::pendingDraftNodeIdsProvider).empty());

    desk.bringVersion(4);
    QTRY_VERIFY(desk.panel()->deferredVersion());
    QVERIFY(settle());
    QCOMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(3));
    QCOMPARE(desk.panel()->entryFor(question->nodeId()), question);

    QPointer<PanelEntryView> before(question);
    page->findChild<views::HeaderBackButton*>()->click();
    QAbstractButton* leave = nullptr;
    QTRY_VERIFY((leave = test::buttonInOpenDialog(u"confirm"_qs)) && leave->isVisible());
    QTest::mouseClick(leave, Qt::LeftButton);
    QVERIFY(desk.w->waitForEditPageGone());
    QTRY_VERIFY(desk.c().read(node_sessions::pendingDraftNodeIdsProvider).empty());
    QTRY_COMPARE(*desk.panel()->activeVersion(), std::optional<qint64>(4));
    QVERIFY(!desk.panel()->deferredVersion());
    QTRY_VERIFY(!before);
    PanelEntryView* rebuilt = desk.w->paneEntry();
    QVERIFY(rebuilt && rebuilt->nodeId() == desk.node(u"运动"_qs).id);
    QVERIFY(!plainOf(desk.node(u"单调"_qs).introBody).contains(u"页面草稿"_qs));
  }

  // The question's finding lists under the header; its row takes the editor to the question.
  void theBadgeRowsLocateTheirTarget() {
    for (const bool dark : {false, true}) {
      Desk desk(dark);
      QVERIFY(desk.w->page());
      PanelEntryView* entry = desk.select(u"运动"_qs);
      QVERIFY(entry);
      workspace::PendingIssueBadge* badge = nullptr;
      QTRY_VERIFY((badge = entry->badge()) && badge->isVisible());
      QCOMPARE(badge->findChild<QLabel*>(u"pending-issue-badge-title"_qs)->text(),
               workspace::pendingIssueBadgeTitle(int(badge->rows().size())));
      node_fields::PendingIssueRow* row = badge->rows().front();
      QVERIFY(row->findChild<QLabel*>(u"pending-issue-label"_qs)->text().startsWith(u"题目 2："_qs));
      QVERIFY(row->locatable());
      VORLEN_CHECK_VIEW(&desk.w->window, shotName(u"node-panel-badge"_qs, dark));
      if (dark) continue;
      QTest::mouseClick(row, Qt::LeftButton);
      node_editor::QuestionTabsEditor* tabs = nullptr;
      QTRY_VERIFY((tabs = entry->body()->findChild<node_editor::QuestionTabsEditor*>()));
      QTRY_COMPARE(tabs->tabs()->currentIndex(), 1);
      QCOMPARE(desk.panel()->currentEntry(), entry);
    }
  }

  // A finding on the whole node names no field and points into no flow: its row names only the node it
  // sits on, so it has nowhere to go, and no question's flow is opened for it. A question without a flow
  // still takes the author to that flow.
  void aFindingOnTheNodeOpensNoFlow() {
    Json seed = paneSeed();
    seed["spectra"][0]["violationMarkers"] =
        Json::array({Json{{"nodeTitle", "运动"}, {"field", ""}, {"label", "违规图片"}}});
    Desk desk(false, 760, seed);
    QVERIFY(desk.w->page());
    PanelEntryView* entry = desk.select(u"运动"_qs);
    QVERIFY(entry);
    workspace::PendingIssueBadge* badge = nullptr;
    QTRY_VERIFY((badge = entry->badge()) && badge->isVisible());
    node_fields::PendingIssueRow* finding = nullptr;
    node_fields::PendingIssueRow* missingFlow = nullptr;
    for (node_fields::PendingIssueRow* row : badge->rows()) {
      const QString label = row->findChild<QLabel*>(u"pending-issue-label"_qs)->text();
      if (label == u"违规图片"_qs) finding = row;
      if (label.endsWith(u"未添加Vorlen"_qs) && !missingFlow) missingFlow = row;
    }
    QVERIFY(finding && missingFlow);
    QVERIFY(!finding->locatable());
    QVERIFY(missingFlow->locatable());
    QTest::mouseClick(finding, Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(desk.panel()->locateRequests().empty());
    QVERIFY(!desk.w->window.findChild<QWidget*>(u"SolutionFlowEditorPage"_qs));
  }

  // The header's first-use tip points at its help button and leaves the order select and the fields'
  // titles under it readable, in both looks.
  void theHeadersTipCoversNoLabel() {
    for (const bool dark : {false, true}) {
      Desk desk(dark);
      QVERIFY(desk.w->page());
      PanelEntryView* lecture = desk.select(u"单调"_qs);
      QVERIFY(lecture);
      shell::HelpPopoverButton* help = lecture->header()->help();
      QVERIFY(help);
      help->setReplayCounter(help->replayCounter() + 1);
      QTRY_VERIFY(help->hint() && help->hint()->isVisible());
      const QRect tip = help->hint()->geometry();
      QWidget* host = help->hint()->parentWidget();
      for (QLabel* label : desk.w->window.findChildren<QLabel*>()) {
        if (label == help->hint() || !label->isVisible() || label->text().isEmpty()) continue;
        const QRect at(label->mapTo(host, QPoint(0, 0)), label->size());
        QVERIFY2(!tip.intersects(at), qPrintable(label->text()));
      }
      VORLEN_CHECK_VIEW(&desk.w->window, shotName(u"node-panel-help-tip"_qs, dark));
    }
  }

  // Only the visible entry's header carries the help bubble; the title follows what is typed.
  void theHeaderFollowsTheEditor() {
    Desk desk;
    QVERIFY(desk.w->page());
    PanelEntryView* lecture = desk.select(u"单调"_qs);
    QVERIFY(lecture);
    QVERIFY(lecture->header()->help());
    PanelEntryView* question = desk.select(u"运动"_qs);
    QVERIFY(question);
    QTRY_VERIFY(!lecture->header()->help());
    QVERIFY(question->header()->help());
    QTRY_VERIFY(question->header()->titleIsLive());
    RichTextController* title = question->body()->editors().titleController.get();
    title->replaceText(title->length() - 1, 0, u"学"_qs);
    QTRY_VERIFY(plainOf(question->header()->titleItem()->context().node->title).endsWith(u"运动学"_qs));
    // A changed question asks with its kind's warning before the preview.
    QVERIFY(waitFor([&] { return desk.paneDirty(question); }));
    QCOMPARE(question->header()->leaveWarning(), u"返回将丢失题型节点的修改，是否确定？"_qs);
  }

  // A node just added waits for its first "确定": leaving for the preview asks even from an unchanged
  // editor, "取消" stays; its title follows what is typed. Once confirmed it is an ordinary node, and the
  // unchanged editor goes straight to the preview.
  void aNewNodeAsksBeforeThePreview() {
    Desk desk;
    QVERIFY(desk.w->page());
    desk.app.mindmap().insertChildNode(99, test::blankNode(u"新增导学"_qs, ServerNodeKind::directory),
                                       desk.node(u"函数"_qs).id);
    PanelEntryView* entry = desk.select(u"新增导学"_qs);
    QVERIFY(entry);
    QVERIFY(node_sessions::isPendingNode(desk.c(), entry->nodeId()));
    auto& dirty = desk.c().notifier(node_sessions::nodeEditorSessionDirtyProvider(entry->nodeId()));
    // The editor holds what it opened with.
    const auto unchanged = [&] {
      const auto own = dirty.stateOf(entry->body()->editorScopeId());
      return own.baselinePresent && !own.dirty;
    };
    QVERIFY(waitFor(unchanged));
    workspace::NodeEditorHeader* header = entry->header();
    QTest::mouseClick(header->row()->returnButton(), Qt::LeftButton);
    QAbstractButton* cancel = nullptr;
    QTRY_VERIFY((cancel = test::buttonInOpenDialog(u"cancel"_qs)) && cancel->isVisible());
    QCOMPARE(cancel->window()->findChild<QLabel*>(u"message"_qs)->text(),
             u"返回将丢失导学节点的修改，是否确定？"_qs);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(test::dialogsSettled());
    QCOMPARE(desk.c().read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
    QCOMPARE(desk.panel()->currentEntry(), entry);

    QTRY_VERIFY((header = entry->header()) && header->titleIsLive());
    RichTextController* title = entry->body()->editors().titleController.get();
    title->replaceText(title->length() - 1, 0, u"二"_qs);
    QTRY_VERIFY(plainOf(entry->header()->titleItem()->context().node->title) == u"新增导学二"_qs);

    const Uuid id = entry->nodeId();
    QVERIFY(desk.w->confirmInPane(entry));
    QTRY_VERIFY(!node_sessions::isPendingNode(desk.c(), id));
    // The editor takes the committed node as its new baseline.
    QVERIFY(waitFor(unchanged));
    QTest::mouseClick(entry->header()->row()->returnButton(), Qt::LeftButton);
    QTRY_COMPARE(desk.c().read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::preview);
    QVERIFY(!test::anyDialogOpen());
  }
};

QTEST_MAIN(TestWorkspaceNodePanel)
#include "test_workspace_node_panel.moc"
