// Locating moderation findings from the workspace: the issue list, a row that opens the node edit page at
// its node and question with the locate event (the title shows the quoted passage), the wide split that
// selects the node instead, targets that cannot be resolved or belong elsewhere, one target set twice,
// and saving a located node that was deleted meanwhile.
#include <QLabel>
#include <QTest>

#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/views/tab_strip.h"
#include "library/fix_issues_dialog.h"
#include "node/editor/question_tabs_editor.h"
#include "spectrum/workspace/issue_locate.h"
#include "spectrum/workspace/local_marks.h"
#include "spectrum/workspace/node_editor_panel.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/node_editor_top_bar.h"
#include "spectrum/workspace/node_sheet.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "tree_fixture.h"
#include "two_question_seed.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using feature_holders::issueLocateTargetProvider;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

namespace {

const char* kSecond = test::kSecondQuestion;

// "运动" holds two questions; the findings point at its second question, its title, the whole spectrum
// and the tags.
Json locateSeed() {
  Json seed = test::twoQuestionSeed();
  seed["spectra"][0]["violationMarkers"] = Json::array({
      Json{{"nodeTitle", "运动"},
           {"problemContentId", kSecond},
           {"field", "content"},
           {"label", "广告"},
           {"fieldLabel", "题干"},
           {"keywords", Json::array({"微信"})},
           {"confidence", "exact"}},
      Json{{"nodeTitle", "运动"},
           {"field", "title"},
           {"label", "标题"},
           {"quote", "运动"},
           {"confidence", "nodeOnly"}},
      Json{{"field", "description"}, {"label", "描述"}},
      Json{{"field", "tags"}, {"label", "标签"}},
  });
  return seed;
}

QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

struct Desk {
  StandInHost host{locateSeed()};
  MemoryPreferences preferences;
  std::unique_ptr<AuthorApp> app;
  explicit Desk(const char* layout = "dual") {
    preferences.setValue(QString::fromLatin1(feature_holders::kWorkspaceLayoutKey),
                         QString::fromLatin1(layout));
    app = std::make_unique<AuthorApp>(host.server, host.folder.path());
    app->stop();
    app->start({feature_holders::workspacePreferencesProvider.overrideWithValue(&preferences)});
  }
  const std::optional<values::ModerationIssueLocateTarget>& target() {
    return app->container->read(issueLocateTargetProvider);
  }
  void setTarget(values::ModerationIssueLocateTarget target) {
    app->container->notifier(issueLocateTargetProvider).set(std::move(target));
  }
};

std::vector<library::IssueLocateRow*> openList(test::WorkspaceWindow& w) {
  workspace::ModerationIssueCard* card = w.page()->canvas()->moderationCard();
  if (!card || !QTest::qWaitFor([&] { return card->isVisible(); }, 5000)) return {};
  QTest::mouseClick(card->findChild<QPushButton*>(u"moderationLocateButton"_qs), Qt::LeftButton);
  if (!w.waitForOverlay()) return {};
  if (!QTest::qWaitFor([&] { return !w.overlay()->findChildren<library::IssueLocateRow*>().isEmpty(); },
                       5000))
    return {};
  std::vector<library::IssueLocateRow*> rows;
  for (auto* row : w.overlay()->findChildren<library::IssueLocateRow*>()) rows.push_back(row);
  return rows;
}

QString textOf(QWidget* row, const char* name) {
  auto* label = row->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

}  // namespace

class TestWorkspaceIssueLocate : public QObject {
  Q_OBJECT

 private slots:
  void aRowOpensTheEditPageAtItsQuestion() {
    for (const bool dark : {false, true}) {
      Desk desk;
      test::WorkspaceWindow w(*desk.app, dark, 900);
      QVERIFY(w.page() && w.page()->isCompact());
      QCOMPARE(w.page()->canvas()->moderationCard()->rowCount(), 3);
      const std::vector<library::IssueLocateRow*> rows = openList(w);
      QCOMPARE(rows.size(), size_t(3));
      QVERIFY(w.overlay()->findChild<QLabel*>(u"fix-issues-intro"_qs));
      QCOMPARE(textOf(rows[0], "issue-locate-title"), u"节点：运动"_qs);
      QCOMPARE(textOf(rows[0], "issue-locate-detail"), u"题目 2 · 题干"_qs);
      QCOMPARE(textOf(rows[0], "issue-locate-confidence"), u"已定位到相关字段"_qs);
      QCOMPARE(textOf(rows[1], "issue-locate-confidence"), u"仅定位到节点"_qs);
      QCOMPARE(textOf(rows[2], "issue-locate-title"), u"题谱级审核问题"_qs);
      QCOMPARE(textOf(rows[2], "issue-locate-confidence"), u"未返回具体位置"_qs);
      QVERIFY(rows[0]->isEnabled() && rows[1]->isEnabled());
      QVERIFY(!rows[2]->isEnabled());
      VORLEN_CHECK_VIEW(&w.window, shotName(u"moderation-issue-list"_qs, dark));

      QTest::mouseClick(rows[0], Qt::LeftButton);
      node_edit::NodeEditPage* page = w.editPage();
      QVERIFY(page);
      QCOMPARE(page->inputs().context.node->id, nodeTitled(desk.app->state(), u"运动"_qs)->id);
      QCOMPARE(page->inputs().context.problemIndex, 1);
      QVERIFY(page->inputs().locateEvent);
      QCOMPARE(page->inputs().locateEvent->problemIndex, 1);
      QCOMPARE(page->inputs().locateEvent->fieldPath, std::optional(u"content"_qs));
      QCOMPARE(page->inputs().locateEvent->locator->keywords, std::vector<QString>{u"微信"_qs});
      // The list's mailbox is empty again.
      QVERIFY(!desk.target());
      page->handleBack();
      QVERIFY(w.waitForEditPageGone());
    }
  }

  void theTitleShowsTheQuotedPassage() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const std::vector<library::IssueLocateRow*> rows = openList(w);
    QCOMPARE(rows.size(), size_t(3));
    // The keyboard locates as well.
    rows[1]->setFocus();
    QTest::keyClick(rows[1], Qt::Key_Return);
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    richtext::editor::RichTextController* title = page->body()->editors().titleController.get();
    QTRY_COMPARE(title->selection().start(), 0);
    QTRY_COMPARE(title->selection().end(), 2);
    QVERIFY(desk.app->toasts->shown.isEmpty());
  }

  void theWideSplitSelectsTheNodeInstead() {
    Desk desk("single");
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    const std::vector<library::IssueLocateRow*> rows = openList(w);
    QCOMPARE(rows.size(), size_t(3));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // A wide window goes to two panes, whose editor pane takes the target.
    QTRY_COMPARE(desk.app->container->read(feature_holders::workspaceLayoutProvider).layout,
                 feature_holders::WorkspaceLayout::dual);
    const Uuid node = nodeTitled(desk.app->state(), u"运动"_qs)->id;
    QTRY_VERIFY(desk.app->container->read(workspaceSelectedNodeProvider).has_value());
    QCOMPARE(desk.app->container->read(workspaceSelectedNodeProvider)->nodeId, node);
    QVERIFY(!desk.target());
    // The pane's editor opens at the finding's question.
    auto* panel = w.page()->findChild<workspace::NodeEditorWorkspacePanel*>();
    QTRY_VERIFY(panel->currentEntry() && panel->currentEntry()->nodeId() == node);
    node_editor::QuestionTabsEditor* tabs = nullptr;
    QTRY_VERIFY((tabs = panel->currentEntry()->body()->findChild<node_editor::QuestionTabsEditor*>()));
    QTRY_COMPARE(tabs->tabs()->currentIndex(), 1);
    QVERIFY(!w.editPage(300));
    // The pane's top bar carries the node's local marks.
    auto* bar = panel->currentEntry()->findChild<workspace::NodeEditorTopBar*>();
    QTRY_VERIFY(bar && bar->isVisible());
    QVERIFY(bar->marks());
  }

  void theBodyShowsTheQuotedPassage() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const Uuid node = nodeTitled(desk.app->state(), u"单调"_qs)->id;
    desk.setTarget({.spectrumId = 1,
                    .nodeId = node,
                    .fieldPath = u"intro"_qs,
                    .locator = values::ModerationHitLocator::of(u"intro"_qs, u"递减"_qs, {})});
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    richtext::editor::RichTextController* body = page->body()->editors().bodyController.get();
    QTRY_COMPARE(body->selection().start(), 11);
    QCOMPARE(body->selection().end(), 13);
  }

  void theNodeSheetHasTheMarksBlock() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const ServerNode node = *nodeTitled(desk.app->state(), u"运动"_qs);
    std::unique_ptr<QWidget> sheet(
        workspace::buildNodeSheet(*desk.app->container, nullptr, node, std::nullopt));
    auto* block = sheet->findChild<workspace::LocalMarksBlock*>();
    QVERIFY(block);
    QCOMPARE(block->row()->toggle()->objectName(), u"local-annotation-toggle"_qs);
  }

  void savingTheLocatedNodeCommitsIt() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const Uuid node = nodeTitled(desk.app->state(), u"单调"_qs)->id;
    desk.setTarget({.spectrumId = 1, .nodeId = node});
    QVERIFY(w.enterTitle(u"单调性"_qs));
    QTRY_VERIFY(desk.app->mindmap().requireState().nodeById(node)->title.contains(u"单调性"_qs));
  }

  void badTargetsAreToldOrLeft() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    // Another spectrum's target waits for its own editor.
    desk.setTarget({.spectrumId = 99, .nodeId = Uuid::generate()});
    QTest::qWait(50);
    QVERIFY(desk.target());
    QVERIFY(desk.app->toasts->shown.isEmpty());
    // A node that is gone: told, cleared, no page.
    desk.setTarget({.spectrumId = 1, .nodeId = Uuid::generate()});
    QTRY_VERIFY(!desk.target());
    QCOMPARE(desk.app->toasts->last(),
             u"未找到违规位置所在节点|该违规位置可能已被删除，或当前题谱版本尚未同步到最新状态。"_qs);
    QVERIFY(!w.editPage(200));
    // A target that points nowhere is cleared quietly.
    desk.app->toasts->shown.clear();
    desk.setTarget({.spectrumId = 1});
    QTRY_VERIFY(!desk.target());
    QVERIFY(desk.app->toasts->shown.isEmpty());
  }

  void oneTargetSetTwiceIsLocatedOnce() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const Uuid node = nodeTitled(desk.app->state(), u"最值"_qs)->id;
    const values::ModerationIssueLocateTarget target{.spectrumId = 1, .nodeId = node};
    const int before = w.navigator->depth();
    desk.setTarget(target);
    desk.setTarget(target);
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    QTest::qWait(50);
    QCOMPARE(w.navigator->depth(), before + 1);
  }

  void aLocatedNodeDeletedMeanwhileIsNotSaved() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    QVERIFY(w.page());
    const Uuid node = nodeTitled(desk.app->state(), u"单调"_qs)->id;
    desk.setTarget({.spectrumId = 1, .nodeId = node});
    QVERIFY(w.editPage());
    // Meanwhile the node went to the recycle bin.
    EditMindmapState state = desk.app->mindmap().requireState();
    MindmapDocument document = *state.document;
    document.removedNodeIds.push_back(node);
    desk.app->mindmap().replaceState(test::withDocument(state, document));
    QVERIFY(w.enterTitle(u"改过的标题"_qs));
    QTRY_COMPARE(desk.app->toasts->last(),
                 u"无法保存该节点|该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"_qs);
    QVERIFY(!desk.app->mindmap().requireState().nodeById(node)->title.contains(u"改过"_qs));
  }
};

QTEST_MAIN(TestWorkspaceIssueLocate)
#include "test_workspace_issue_locate.moc"
