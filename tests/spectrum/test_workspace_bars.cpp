// The controls around the canvas and the node actions: the save and sync bar's states, the toolbar,
// errata readiness, the moderation banner, the add-root sheet with a new question node, the order
// select, and a save for a node that has gone.
#include <QtTest>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/state/state_error.h"
#include "frame/views/kit_button.h"
#include "library/author_spectrum_index.h"
#include "spectrum/workspace/errata_readiness.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_order_select.h"
#include "spectrum/workspace/placement_sheet.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "stand_in_author_index.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::workspace;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

QStringList childTitles(const spectrum::EditMindmapState& state, const QString& parent) {
  QStringList out;
  for (const Uuid& id : nodeTitled(state, parent)->childrenIds) out << plainTitleOf(*state.nodeById(id));
  return out;
}

}  // namespace

class TestWorkspaceBars : public QObject {
  Q_OBJECT

 private slots:
  void theBarsStatus_data() {
    QTest::addColumn<bool>("draft");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<bool>("rollback");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<bool>("canSync");
    QTest::newRow("synced") << false << false << false << false << false << "已同步" << false << false;
    QTest::newRow("saved, not synced")
        << false << false << true << false << false << "已保存（未同步）" << false << true;
    QTest::newRow("unsaved") << false << true << true << false << false << "未保存" << true << true;
    QTest::newRow("a draft wins") << true << false << false << false << false << "有待确认草稿" << false
                                  << false;
    QTest::newRow("syncing: save follows the plan")
        << false << true << true << true << false << "未保存" << true << false;
    QTest::newRow("rollback: nothing")
        << false << true << true << false << true << "未保存" << false << false;
  }
  void theBarsStatus() {
    QFETCH(bool, draft);
    QFETCH(bool, local);
    QFETCH(bool, remote);
    QFETCH(bool, syncing);
    QFETCH(bool, rollback);
    const spectrum::NodeSyncStatus plan{
        .hasPendingDraft = draft, .needsLocalSave = local, .needsRemoteSync = remote};
    const SaveSyncStatus status = SaveSyncStatus::of(plan, syncing, rollback);
    QTEST(saveStatusText(status), "label");
    QTEST(status.canSave, "canSave");
    QTEST(status.canSync, "canSync");
    QCOMPARE(status.toMap().keys(),
             (QStringList{"canSave", "canSync", "hasUnsavedDraft", "needsLocalSave", "needsRemoteSync"}));
  }

  void errataReasons_data() {
    QTest::addColumn<int>("spectrum");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<bool>("drafts");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no spectrum") << 0 << 0 << true << true << true << "题谱尚未初始化，暂不可发布勘误";
    QTest::newRow("no product") << 1 << 0 << true << true << true << "勘误会话缺少题谱产品标识";
    QTest::newRow("syncing") << 1 << 7 << true << true << true << "发布准备中，请稍候";
    QTest::newRow("drafts") << 1 << 7 << false << true << true << "有待确认的节点草稿，请先确认后再发布勘误";
    QTest::newRow("unsaved") << 1 << 7 << false << false << true << "题谱有未保存修改，请先确认后再发布勘误";
    QTest::newRow("ready") << 1 << 7 << false << false << false << "";
  }
  void errataReasons() {
    QFETCH(int, spectrum);
    QFETCH(int, product);
    ErrataReadinessInputs in{.isSyncing = false, .historyLength = 1};
    if (spectrum) in.spectrumId = spectrum;
    if (product) in.productId = product;
    QFETCH(bool, syncing);
    QFETCH(bool, drafts);
    QFETCH(bool, unsaved);
    in.isSyncing = syncing;
    in.hasPendingDrafts = drafts;
    in.hasUnsavedChanges = unsaved;
    QTEST(errataBlockReason(in).value_or(QString()), "reason");
  }

  void theSaveBarFollowsTheDocument_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theSaveBarFollowsTheDocument() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    SaveSyncBar* bar = w.page()->saveBar();
    QCOMPARE(bar->statusLabel()->text(), QStringLiteral("已同步"));
    QCOMPARE(bar->helpButton()->content().title, QStringLiteral("保存与同步说明"));
    WorkspaceToolbar* toolbar = w.page()->canvas()->toolbar();
    QVERIFY(!toolbar->undoButton()->isEnabled());
    app.mindmap().insertRootNode(test::blankNode("新根"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("未保存"), 2000);
    QVERIFY(bar->saveButton()->isEnabled());
    QVERIFY(toolbar->undoButton()->isEnabled());
    QVERIFY(!toolbar->redoButton()->isEnabled());
    VORLEN_CHECK_VIEW(
        &w.window, dark ? QStringLiteral("save-bar-unsaved-dark") : QStringLiteral("save-bar-unsaved-light"));
    QTest::mouseClick(toolbar->undoButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->redoButton()->isEnabled(), 2000);
    QTest::mouseClick(toolbar->redoButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!toolbar->redoButton()->isEnabled(), 2000);
    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(bar->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
    QVERIFY(!bar->saveButton()->isEnabled());
    QVERIFY(bar->syncButton()->isEnabled());
    VORLEN_CHECK_VIEW(&w.window,
                      dark ? QStringLiteral("save-bar-saved-dark") : QStringLiteral("save-bar-saved-light"));

    // The add-root button tells a failed document.
    toolbar->showState({.loaded = false, .error = std::make_exception_ptr(state::StateError("加载失败"))});
    QVERIFY(!toolbar->addRootButton()->isEnabled());
    QCOMPARE(toolbar->addRootButton()->toolTip(), QStringLiteral("Error: 加载失败"));
  }

  void rollbackModeLeavesNothingToSaveOrSync() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    app.stop();
    app.start({rollbackModeEnabledProvider.overrideWithValue(true)});
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    app.mindmap().insertRootNode(test::blankNode("新根"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->saveBar()->statusLabel()->text(), QStringLiteral("未保存"), 2000);
    QVERIFY(!w.page()->saveBar()->saveButton()->isEnabled());
    QVERIFY(!w.page()->saveBar()->syncButton()->isEnabled());
    w.key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!app.toasts->shown.contains(QStringLiteral("已保存到本地")));
  }

  void errataReadinessLooks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void errataReadinessLooks() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QWidget window;
    theme::ThemeScope* theme;
    state::StateScope* scope;
    QVBoxLayout* column = test::themedScope(window, app, dark, theme, scope);
    auto* readiness = new ErrataPublishReadiness(*app.container);
    column->addWidget(readiness);
    window.resize(320, 120);
    window.show();
    readiness->showInputs({.spectrumId = 1, .productId = 7, .historyLength = 1});
    QVERIFY(readiness->publishButton()->isEnabled());
    QCOMPARE(readiness->publishButton()->variant(), views::ButtonVariant::outline);
    QCOMPARE(readiness->reasonLabel()->text(), QStringLiteral("仅提交内容级修订，并重新走审核"));
    readiness->showInputs({.spectrumId = 1, .productId = 7, .historyLength = 3});
    QCOMPARE(readiness->publishButton()->variant(), views::ButtonVariant::primary);
    QCOMPARE(readiness->reasonLabel()->text(), QStringLiteral("已保存待提交"));
    VORLEN_CHECK_VIEW(
        &window, dark ? QStringLiteral("errata-readiness-dark") : QStringLiteral("errata-readiness-light"));
    readiness->showInputs({.spectrumId = 1, .productId = 7, .historyLength = 3, .hasUnsavedChanges = true});
    QVERIFY(!readiness->publishButton()->isEnabled());
    QCOMPARE(readiness->publishButton()->variant(), views::ButtonVariant::outline);
  }

  void theBannerShowsWhileThePublicationIsModerated_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theBannerShowsWhileThePublicationIsModerated() {
    QFETCH(bool, dark);
    StandInHost host;
    standin::authorIndexDataOf(host.server).publishTasks[1] = SpectrumPublishTaskStatus::moderating;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark, 900);
    QVERIFY(w.page());
    PublishInModerationBanner* banner = w.page()->moderationBanner();
    QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), 5000);
    VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("moderation-banner-dark")
                                      : QStringLiteral("moderation-banner-light"));
    standin::authorIndexDataOf(host.server).publishTasks[1] = SpectrumPublishTaskStatus::published;
    app.container->notifier(library::authorSpectrumIndexProvider).refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), 5000);
  }

  // The sheet's new question node holds one empty question marked for an update and is in the local
  // cache before its edit page opens.
  void aNewQuestionNodeIsSavedBeforeItsEditorOpens() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QTest::mouseClick(w.page()->canvas()->toolbar()->addRootButton(), Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    auto* sheet = w.overlay()->findChild<NodePlacementSheet*>();
    QCOMPARE(sheet->property("routeName").toString(), QStringLiteral("AddRootNodeBottomSheet"));
    QCOMPARE(sheet->findChild<shell::HelpPopoverButton*>()->content().title,
             QStringLiteral("三类节点分别适合做什么？"));
    QVERIFY(w.pickKind(QStringLiteral("problem")));
    QVERIFY(w.editPage());
    const spectrum::EditMindmapState s = app.state();
    const ServerNode* created = s.nodeById(s.document->rootNodeOrder.back());
    QCOMPARE(created->problems.size(), size_t(1));
    QVERIFY(created->problems[0].needUpdate);
    QVERIFY(!created->problems[0].contentId);
    const auto cached = test::run(app.cache().read(1))->get();
    QVERIFY(cached);
    QVERIFY(std::any_of(cached->copy.editSpectrum.spectrum->nodes.begin(),
                        cached->copy.editSpectrum.spectrum->nodes.end(),
                        [&](const ServerNode& n) { return n.id == created->id; }));
  }

  void theOrderSelectMovesInOneStep_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theOrderSelectMovesInOneStep() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    const Uuid parent = nodeTitled(app.state(), QStringLiteral("函数"))->id;
    for (const char* title : {"三", "四", "五"}) {
      app.mindmap().insertChildNode(99, test::blankNode(QString::fromUtf8(title)), parent);
    }
    QCOMPARE(childTitles(app.state(), "函数"), (QStringList{"最值", "单调", "三", "四", "五"}));
    const int steps = app.state().historyLength;
    QTRY_VERIFY_WITH_TIMEOUT(w.clickNode(nodeTitled(app.state(), QStringLiteral("三"))->id), 2000);
    workspace::PanelEntryView* entry = w.paneEntry();
    QVERIFY(entry);
    NodeOrderSelect* order = entry->orderSelect();
    QTRY_VERIFY_WITH_TIMEOUT(order->isVisible(), 2000);
    QCOMPARE(order->label()->text(), QStringLiteral("更改排序（当前 3）"));
    VORLEN_CHECK_VIEW(&w.window,
                      dark ? QStringLiteral("order-select-dark") : QStringLiteral("order-select-light"));
    emit order->select()->activated(2);  // the current place
    emit order->select()->activated(9);  // out of range
    QCOMPARE(app.state().historyLength, steps);
    emit order->select()->activated(0);
    QCOMPARE(childTitles(app.state(), "函数"), (QStringList{"三", "最值", "单调", "四", "五"}));
    QCOMPARE(app.state().historyLength, steps + 1);
    app.mindmap().undo();
    QCOMPARE(childTitles(app.state(), "函数"), (QStringList{"最值", "单调", "三", "四", "五"}));
    // An only child has nothing to change.
    order->setTarget(NodeTarget{nodeTitled(app.state(), QStringLiteral("配方"))->id,
                                nodeTitled(app.state(), QStringLiteral("最值"))->id});
    QVERIFY(order->isHidden());
  }

  void aGoneNodeIsNotSaved() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const Uuid gone = Uuid::generate();
    QVERIFY(!isNodeSavable(*app.container, gone));
    auto actions = std::make_shared<NodeActions>(*app.container, nullptr);
    test::run(actions->renameTo({gone, std::nullopt}, QStringLiteral("新标题")))->get();
    QCOMPARE(
        app.toasts->last(),
        QStringLiteral("无法保存该节点|该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"));
  }
};

QTEST_MAIN(TestWorkspaceBars)
#include "test_workspace_bars.moc"
