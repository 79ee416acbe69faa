// An image put into a question's content in the workspace pane, "确定" and "同步" against the stand-in:
// after the sync that uploaded it no node shows a draft it does not have, the bar says "已同步" and
// leaving the map asks nothing.
#include <QtTest>

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/session_drafts_port.h"
#include "node_edit_page_world.h"
#include "spectrum/workspace/exit_confirm.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/workspace_bars.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

// The world started as the app starts: the drafts of the open editors count.
void startAsTheApp(MediaPageWorld& world) {
  world.w.reset();
  world.app.stop();
  world.app.start({node_editor::gatedMediaPickProvider.overrideWithValue(queuedPicks(world.picks)),
                   media::pendingMediaCacheFileProvider.overrideWithValue(
                       std::make_shared<media::PendingMediaCacheFile>(world.pendingFolder.path())),
                   node_sessions::pendingMediaStoreOverride(), node_sessions::stackDraftSessionsOverride()});
  world.w = std::make_unique<WorkspaceWindow>(world.app);
}

}  // namespace

class TestPaneUploadSync : public QObject {
  Q_OBJECT
 private slots:
  void noDraftIsLeftAfterTheUpload() {
    MediaPageWorld world(questionSeed());
    startAsTheApp(world);
    QVERIFY(world.w->page());
    const Uuid node = nodeTitled(world.app.state(), QStringLiteral("运动"))->id;
    QVERIFY(world.w->clickNode(node));
    workspace::PanelEntryView* entry = world.w->paneEntry();
    QVERIFY(entry);
    node_editor::ProblemEditorView* editor = paneQuestionOf(entry);
    QVERIFY(editor);
    editor->contentEditor()->setFocus();
    QVERIFY(waitFor([editor] { return editor->richToolbar() != nullptr; }));
    editor->contentEditor()->controller()->updateSelection(richtext::editor::TextSelection::collapsed(2));
    world.picks->push_back(picked(media::PendingMediaKind::image,
                                  test::pngBytes({64, 40}, QColor(40, 120, 200)), "image/png", "小车.png"));
    auto* image =
        editor->richToolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"));
    QVERIFY(image);
    QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    QVERIFY(world.w->confirmInPane(entry));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);

    workspace::SaveSyncBar* bar = world.w->page()->saveBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->syncButton()->isEnabled(), 5000);
    QTest::mouseClick(bar->syncButton(), Qt::LeftButton);
    QVERIFY(waitFor([&] { return world.media().state().empty() && world.app.state().syncedToCloud; }, 15000));
    QCOMPARE(world.host.server.callCount("cos", "putSpectrumContentSignedUrl"), 1);

    const auto drafts = [&] {
      const auto* ids = world.app.container->peek(node_sessions::pendingDraftNodeIdsProvider);
      return ids ? *ids : spectrum::IdSet{};
    };
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("已同步"), 5000);
    // The uploaded image's address reaches the open editor; the node is no draft for it.
    QTRY_VERIFY_WITH_TIMEOUT(drafts().empty(), 5000);
    QVERIFY(!world.app.container->notifier(spectrum::editMindmapProvider).hasPendingNodeDrafts());
    QVERIFY(!workspace::exitLosesChanges(*world.app.container));
    QCOMPARE(bar->statusLabel()->text(), QStringLiteral("已同步"));
  }
};

QTEST_MAIN(TestPaneUploadSync)
#include "test_pane_upload_sync.moc"
