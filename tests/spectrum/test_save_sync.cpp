// Editing, saving and syncing the working document against the stand-in, and what a restart finds.
#include <QtTest>

#include "frame/helpers/app_log.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/sync_coordinator.h"
#include "spectrum_world.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::blankNode;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

namespace {

// Builds the title as rich-text Delta JSON: one insert that ends in a newline. The text goes in
// unescaped, so `title` must hold no quote, backslash or line break. The id and all other fields
// stay, which makes the result an edit of the same node.
ServerNode retitled(const ServerNode& node, const QString& title) {
  ServerNode copy = node;
  copy.title = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(title);
  return copy;
}

// Searches the raw title JSON of spectrum 1 as the server holds it, by substring. "运动" would also
// match "运动学", so callers must look for text that only the edited title contains.
bool storedHasTitle(StandInHost& host, const QString& title) {
  for (const ServerNode& node : host.stored(1).nodes) {
    if (node.title.contains(title)) return true;
  }
  return false;
}

// Adds a child under "最值" and renames "运动".
void editTree(AuthorApp& app) {
  const ServerNode* parent = nodeTitled(app.state(), QStringLiteral("最值"));
  app.mindmap().insertChildNode(9, blankNode(QStringLiteral("新精讲")), parent->id);
  // Copied by value because the commit below replaces the document this node is read from.
  const ServerNode moving = *nodeTitled(app.state(), QStringLiteral("运动"));
  // QVERIFY returns from this helper only. The slot that called it runs on after a failure here,
  // so a later assertion may fail as a consequence.
  QVERIFY(
      test::run(app.service().commitNodeEdit(retitled(moving, QStringLiteral("运动学")), {}, nullptr))->done);
}

// One open editor whose node could not be rebuilt from its fields.
class UnreadableEditor : public NodeDraftSessions {
 public:
  // Set by the test once a document is open, because the node's id isn't known when the editor is
  // handed to the app.
  Uuid nodeId;
  // Counts requests to drop drafts; a refused save must leave it at 0.
  int cleared = 0;
  // A pending draft with an empty `node` says that there is something to save but it can't be
  // turned into a node. Without `hasPendingDraft` the session would not claim any unsaved input.
  std::vector<SessionDraft> openSessions() const override {
    return {SessionDraft{.nodeId = nodeId, .node = std::nullopt, .hasPendingDraft = true}};
  }
  void clearScope(const Uuid&) override { ++cleared; }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for its
// namesake. Slots share no state: those that need a server build their own. `host` is declared
// before `app` because the app works on `host.server` and must be destroyed first.
class TestSaveSync : public QObject {
  Q_OBJECT

 private slots:
  void editsAreStepsOfTheHistory() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode* parent = nodeTitled(app.state(), QStringLiteral("最值"));
    app.mindmap().insertChildNode(1, blankNode(QStringLiteral("新精讲")), parent->id);
    EditMindmapState s = app.state();
    QVERIFY(s.canUndo && s.hasUnsavedChanges && !s.savedLocally && !s.syncedToCloud);
    // One insertion counts as one pending node, although the parent's list of children changes
    // with it.
    QCOMPARE(s.document->pendingNodeIds.size(), size_t(1));
    app.mindmap().undo();
    s = app.state();
    QVERIFY(!nodeTitled(s, QStringLiteral("新精讲")));
    // Back at the opened document, the flags read saved and synced again: they depend on where the
    // history stands, not on whether an edit was ever made.
    QVERIFY(s.savedLocally && !s.hasUnsavedChanges && s.syncedToCloud && s.canRedo);
    app.mindmap().redo();
    QVERIFY(nodeTitled(app.state(), QStringLiteral("新精讲")));
    app.mindmap().redo();  // at the last entry: nothing happens
    // The opened document and the insertion make two entries. Neither undo nor redo adds one.
    QCOMPARE(app.state().historyLength, 2);
  }

  // 最值 is the node being moved in each row. 配方 is its child, so that move would close a circle; 函数
  // lists it already, so that move would list it twice. Those two cases share one message, while
  // self-reference has its own.
  void aRefusedPlacementIsToldAndNotRecorded_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under itself") << "最值"
                                  << "非法操作|不可以让节点指向自身";
    QTest::newRow("under its own child") << "配方"
                                         << "非法操作|存在循环引用或重复子节点";
    QTest::newRow("under the parent that lists it") << "函数"
                                                    << "非法操作|存在循环引用或重复子节点";
  }
  void aRefusedPlacementIsToldAndNotRecorded() {
    QFETCH(QString, parent);
    QFETCH(QString, shown);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const EditMindmapState before = app.state();
    const ServerNode moving = *nodeTitled(before, QStringLiteral("最值"));
    // A value in the result means the placement was refused; an accepted one would come back
    // empty.
    QVERIFY(app.mindmap().placeNode(nodeTitled(before, parent)->id, moving, 1).has_value());
    QCOMPARE(app.toasts->shown, QStringList{shown});
    const EditMindmapState after = app.state();
    QCOMPARE(after.historyLength, before.historyLength);
    QVERIFY(!after.canUndo && !after.hasUnsavedChanges);
    // `document` is a pointer, so this asks for the very same document. An equal copy put in its
    // place would fail here.
    QVERIFY(after.document == before.document);
  }

  void saveConfirmsTheDraftsAndWritesTheCache() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QVERIFY(app.toasts->shown.contains(QStringLiteral("已保存到本地")));
    const EditMindmapState s = app.state();
    // Saving folds the history into a single entry, so the edits made before it can no longer be
    // undone.
    QCOMPARE(s.historyLength, 1);
    QVERIFY(s.document->pendingNodeIds.empty());
    QVERIFY(s.savedLocally && !s.syncedToCloud);
    const auto entry = test::run(app.cache().read(1))->get();
    QVERIFY(entry);
    QVERIFY(entry->pendingNodeIds().empty());
    // The cache entry itself remembers that the server lacks these edits. That is what lets a
    // later start know there is still something to sync.
    QVERIFY(entry->hasUnsyncedChanges());
    QVERIFY(!storedHasTitle(host, QStringLiteral("运动学")));
  }

  void syncHandsTheTreeToTheServerAndTakesItsView() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    // The question starts with a temporary id, no content id and `needUpdate` set. After the sync
    // the server's view must have replaced this: a content id is present and the flag is cleared.
    const ServerNode* parent = nodeTitled(app.state(), QStringLiteral("函数"));
    ServerNode question = blankNode(QStringLiteral("新题"), ServerNodeKind::problem);
    question.problems.push_back(
        Problem{.content = ProblemContent{.content = QStringLiteral("[{\"insert\":\"\\n\"}]"),
                                          .answer = QStringLiteral("[{\"insert\":\"\\n\"}]"),
                                          .tempId = Uuid::generate().text()},
                .needUpdate = true});
    app.mindmap().insertChildNode(1, question, parent->id);
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步成功"));
    QVERIFY(storedHasTitle(host, QStringLiteral("运动学")));
    QVERIFY(storedHasTitle(host, QStringLiteral("新精讲")));
    QCOMPARE(host.server.spectra()[1].version, qint64(4));
    // The sync ends with the document being loaded anew, so the state is read only once that has
    // finished.
    QVERIFY(app.waitForDocument());
    const EditMindmapState s = app.state();
    QCOMPARE(s.spectrum->spectrumVersion, std::optional<qint64>(4));
    QVERIFY(s.syncedToCloud && s.savedLocally && !s.isSyncing);
    QCOMPARE(s.historyLength, 1);
    // The new question got its content id from the server.
    const ServerNode* synced = nodeTitled(s, QStringLiteral("新题"));
    QVERIFY(synced && synced->problems[0].contentId);
    QVERIFY(!synced->problems[0].needUpdate);
    const auto entry = test::run(app.cache().read(1))->get();
    QCOMPARE(entry->spectrumVersion, std::optional<qint64>(4));
    QVERIFY(!entry->hasUnsyncedChanges());
  }

  void theSessionAfterASyncCarriesTheVersionItReplaced() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    // Taken before any edit, as the yardstick for the `previousNodes` the new session must carry.
    const std::vector<ServerNode> before = host.stored(1).nodes;
    editTree(app);
    // 单调 leaves the tree: 函数 lists it no more and it is gone from the nodes.
    const Uuid gone = nodeTitled(app.state(), QStringLiteral("单调"))->id;
    // Removes the node in one patch from both places that know it: the node list and its parent's
    // `childrenIds`. Dropping it from the list alone would leave 函数 pointing at a node that no
    // longer exists. Nodes are shared between documents, so each is copied before its children are
    // changed.
    QVERIFY(app.mindmap().applyPatch([&](const EditMindmapState& state) {
      MindmapDocumentPatch patch;
      NodeList nodes;
      for (const NodePtr& node : state.document->nodes) {
        if (node->id == gone) continue;
        ServerNode copy = *node;
        std::erase(copy.childrenIds, gone);
        nodes.push_back(shareNode(std::move(copy)));
      }
      patch.nodes = std::move(nodes);
      // Starts from the ids already marked, so the edits of `editTree` stay marked. The removed id
      // has to be added by hand, as no node in the new list stands for it.
      IdSet changed = state.document->changedNodeIds;
      changed.insert(gone);
      patch.changedNodeIds = changed;
      return std::optional<MindmapDocumentPatch>(patch);
    }));
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步成功"));
    QVERIFY(app.waitForDocument());
    const auto& session = app.container->read(editMindmapInitProvider);
    QVERIFY(session.valueOrNull());
    const EditSpectrum& edit = (*session.valueOrNull())->editSpectrum;
    QVERIFY(edit.previousNodes && edit.previousRootOrder && edit.previousSolutionFlows && edit.syncDiff);
    QCOMPARE(edit.previousNodes->size(), before.size());
    QVERIFY(std::any_of(edit.previousNodes->begin(), edit.previousNodes->end(),
                        [&](const ServerNode& n) { return n.id == gone; }));
    const SyncDiffSummary& diff = *edit.syncDiff;
    const EditMindmapState s = app.state();
    QCOMPARE(diff.removedNodeIds, std::vector<Uuid>{gone});
    QCOMPARE(diff.addedNodeIds, std::vector<Uuid>{nodeTitled(s, QStringLiteral("新精讲"))->id});
    // Compared as sets, since the order of the edited ids is not part of what is tested.
    const std::set<Uuid> edited(diff.editedNodeIds.begin(), diff.editedNodeIds.end());
    // 运动学 was renamed, 最值 gained a child and 函数 lost one. A change in the child list alone thus
    // counts as an edit, while the added and the removed node appear only in their own lists.
    const std::set<Uuid> expected{nodeTitled(s, QStringLiteral("运动学"))->id,
                                  nodeTitled(s, QStringLiteral("最值"))->id,
                                  nodeTitled(s, QStringLiteral("函数"))->id};
    QCOMPARE(edited, expected);
  }

  void aRestartFindsEverySavedEdit() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    QVERIFY(test::run(app.service().save(nullptr))->done);
    app.restart();
    QVERIFY(app.open(1));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("运动学")));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("新精讲")));
    // Still the one download of the first open: the second open was served from the cache.
    QCOMPARE(host.server.callCount("spectrum", "findEditSpectrumNodes"), 1);
    // The sync reads the server's copy once more (it carries the version it replaced); restarted, the
    // cache holds the server's version and nothing is downloaded.
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QCOMPARE(host.server.callCount("spectrum", "findEditSpectrumNodes"), 2);
    app.restart();
    QVERIFY(app.open(1));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("运动学")));
    QVERIFY(app.state().syncedToCloud);
    // With no further download, the diff can only have come from the cache, so it must be stored
    // along with the document.
    QVERIFY(app.container->read(editMindmapInitProvider).valueOrNull()->get()->editSpectrum.syncDiff);
    QCOMPARE(host.server.callCount("spectrum", "findEditSpectrumNodes"), 2);
  }

  // `sent` tells who refuses: 0 means the app stops before calling `node.sync`, 1 means the call
  // went out and the server turned it down.
  void syncRefusals_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("sent");
    QTest::newRow("a newer server version")
        << "stale"
        << "检测到快照已过期、编辑会话失效，或存在不合法子节点引用（服务端版本 "
           "9），请刷新并修复后重试同步"
        << 0;
    QTest::newRow("a root that names no node") << "brokenRoot"
                                               << "根节点顺序引用了不存在的节点，请修复结构后重试。" << 0;
    QTest::newRow("the server refuses the tags") << "invalidTagFormat"
                                                 << "同步失败，题谱数据校验未通过，请刷新后重试" << 1;
    QTest::newRow("the server finds the data broken") << "invalidSpectrumData"
                                                      << "题谱存在结构或引用异常，请修复后重试同步" << 1;
    QTest::newRow("too little balance") << "insufficientBalance"
                                        << "余额不足（需 12.50 积分），同步已中断" << 1;
    QTest::newRow("an unknown verdict") << "unknown"
                                        << "同步失败: Bad state: 同步失败：SyncErrorCode.unknown" << 1;
    QTest::newRow("the lock went to another session")
        << "lockLost"
        << "检测到快照已过期、编辑会话失效，或存在不合法子节点引用（服务端版本 "
           "3），请刷新并修复后重试同步"
        << 1;
  }
  void syncRefusals() {
    QFETCH(QString, cause);
    QFETCH(QString, toast);
    QFETCH(int, sent);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    // Changed after the open, so the app still works from the version it loaded and the toast
    // names the server's 9. The lost lock leaves the version alone, which is why that row shows 3.
    if (cause == u"stale") host.server.spectra()[1].version = 9;
    if (cause == u"lockLost") host.server.spectra()[1].lockHolder = QStringLiteral("another-session");
    if (cause == u"brokenRoot") {
      // A copy of the edited document with one root id that matches no node. It keeps the rename,
      // which the last check of this test looks for.
      auto broken = std::make_shared<MindmapDocument>(*app.state().document);
      broken->rootNodeOrder.push_back(Uuid::generate());
      app.mindmap().resetHistory({broken}, false);
    }
    const std::map<QString, SyncErrorCode> codes{{"invalidTagFormat", SyncErrorCode::invalidTagFormat},
                                                 {"invalidSpectrumData", SyncErrorCode::invalidSpectrumData},
                                                 {"insufficientBalance", SyncErrorCode::insufficientBalance},
                                                 {"unknown", SyncErrorCode::unknown}};
    // Only the rows listed in `codes` need a prepared verdict; the other three are refused because
    // of the state set up above.
    if (codes.count(cause)) host.documents().nextSyncError = codes.at(cause);
    host.documents().nextRequiredPoints = 1250;
    // A real page is passed because the balance message depends on it: without one, the author
    // gets a text that names no amount.
    QWidget page;
    const auto run = test::run(app.service().sync(&page));
    QVERIFY(run->done);
    QCOMPARE(app.toasts->last(), toast);
    QCOMPARE(host.server.callCount("node", "sync"), sent);
    QVERIFY(!app.state().isSyncing);
    QVERIFY(!storedHasTitle(host, QStringLiteral("运动学")));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("运动学")));
  }

  void nothingToSync() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    QVERIFY(!app.service().syncEnabled());
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QCOMPARE(app.toasts->shown, QStringList{QStringLiteral("暂无需要同步的内容")});
    QVERIFY(!app.state().isSyncing);
    // The second argument makes the sync run although nothing has changed.
    QVERIFY(test::run(app.service().sync(nullptr, true))->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步成功"));
  }

  void aFailedCacheWriteIsShownAndNothingIsMarkedSaved() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    // A directory under the name of the cache's temporary file makes the write fail.
    QVERIFY(QDir().mkpath(app.cache().fileFor(1) + QStringLiteral(".tmp")));
    // The save still finishes normally: a failed write is reported by toast and by the flags, not
    // by an exception.
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QVERIFY(app.toasts->last().startsWith(QStringLiteral("保存到本地失败：")));
    QVERIFY(!app.state().savedLocally);
    QVERIFY(app.service().saveEnabled());
  }

  void anEditorWhoseNodeCannotBeRebuiltStopsTheSave() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    auto editor = std::make_shared<UnreadableEditor>();
    app.stop();
    // The app is started again with the editor in place of its own draft sessions. The test keeps
    // a pointer to it, so the node id can be filled in after the open.
    app.start({nodeDraftSessionsProvider.overrideWithValue(editor)});
    QVERIFY(app.open(1));
    editor->nodeId = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    app.mindmap().insertChildNode(1, blankNode(QStringLiteral("新精讲")),
                                  nodeTitled(app.state(), QStringLiteral("最值"))->id);
    const auto before = test::run(app.cache().read(1))->get();
    QVERIFY(before);
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QCOMPARE(app.toasts->last(),
             QStringLiteral("Vorlen存在须修复项，无法保存：节点“运动”的编辑内容无法读取"));
    // The editor keeps its draft and nothing is confirmed or written.
    QCOMPARE(editor->cleared, 0);
    QVERIFY(!app.state().savedLocally);
    QVERIFY(!app.state().document->pendingNodeIds.empty());
    // Had the save gone through, the cached copy would hold one node more, the inserted 新精讲.
    QCOMPARE(test::run(app.cache().read(1))->get()->copy.editSpectrum.spectrum->nodes.size(),
             before->copy.editSpectrum.spectrum->nodes.size());
  }

  void aLocalSaveFailingAfterTheSyncIsToldApartAndRetried() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    QVERIFY(test::run(app.service().save(nullptr))->done);
    // Shortened so that the retry falls well within the wait at the end.
    app.service().saveRetryDelayMs = 50;
    const QString blocker = app.cache().fileFor(1) + QStringLiteral(".tmp");
    QVERIFY(QDir().mkpath(blocker));
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QVERIFY(storedHasTitle(host, QStringLiteral("运动学")));
    QVERIFY(app.toasts->shown.filter(QStringLiteral("同步成功，但写入本地缓存失败")).size() == 1);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步成功"));
    // Clears the way for the retry. No further save or sync is requested, so version 4 can reach
    // the cache only through the scheduled retry.
    QVERIFY(QDir(blocker).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(
        test::run(app.cache().read(1))->get()->spectrumVersion == std::optional<qint64>(4), 5000);
  }

  void editsDuringASyncAreRefused() {
    StandInHost host;
    host.documents().syncDelayMs = 300;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    auto syncing = test::start(app.service().sync(nullptr));
    // `test::start` doesn't wait for the sync, so this holds the test until the call is at the
    // server. The 300 ms delay then leaves time to try an edit.
    QTRY_VERIFY_WITH_TIMEOUT(host.server.callCount("node", "sync") == 1, 5000);
    QVERIFY(app.state().isSyncing);
    const ServerNode node = *nodeTitled(app.state(), QStringLiteral("单调"));
    QVERIFY(test::run(app.service().commitNodeEdit(retitled(node, QStringLiteral("迟到的修改")), {}, nullptr))
                ->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步进行中，请稍候"));
    QVERIFY(test::waitDone(*syncing));
    // Checked after the sync has ended, so an edit merely put off until then would be caught too.
    QVERIFY(!nodeTitled(app.state(), QStringLiteral("迟到的修改")));
  }

  void aKillWithTheSyncInFlightLosesNoSavedEdit() {
    StandInHost host;
    host.documents().syncDelayMs = 2000;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    // No `save()` comes first, so the edits must already be in the cache by the time the sync call
    // reaches the server. The long delay keeps that call unanswered while the app restarts.
    auto syncing = test::start(app.service().sync(nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(host.server.callCount("node", "sync") == 1, 5000);
    app.restart();
    QVERIFY(app.open(1));
    // The server took the snapshot meanwhile; the local copy holds the edits and the conflict is raised.
    QVERIFY(nodeTitled(app.state(), QStringLiteral("运动学")));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("新精讲")));
    QVERIFY(app.container->read(mindmapVersionConflictProvider).has_value());
    // Lets the interrupted sync run out before the app and the server it uses are destroyed.
    QVERIFY(test::waitDone(*syncing));
  }

  void tooLittleBalanceWithoutAPage() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    editTree(app);
    host.documents().nextSyncError = SyncErrorCode::insufficientBalance;
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("余额不足，请充值后重试同步"));
  }

  // Points are counted in hundredths: 1250 gives 12.50, and 7 is padded to 0.07. With 0 the amount
  // is left out of the message altogether.
  void balanceMessagesWriteHundredths() {
    QCOMPARE(syncBalanceInterruptedMessage(1250), QStringLiteral("余额不足（需 12.50 积分），同步已中断"));
    QCOMPARE(syncBalanceInterruptedMessage(0), QStringLiteral("余额不足，同步已中断"));
    QCOMPARE(mediaBalanceInsufficientMessage(7), QStringLiteral("媒体上传余额不足（需 0.07 积分）"));
  }
};

QTEST_MAIN(TestSaveSync)
#include "test_save_sync.moc"
