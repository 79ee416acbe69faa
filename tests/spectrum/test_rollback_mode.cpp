// Rollback mode through the workspace: the 回溯 button after a sync, the map's diff colours and ghosts
// with the two switches, the compare page of a node with its three tabs, taking a version back and
// restoring a deleted branch.
#include <QtTest>

#include "frame/views/kit_button.h"
#include "frame/views/modal_overlay.h"
#include "node/sessions/rollback_state.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/rollback_actions.h"
#include "spectrum/workspace/rollback_switches.h"
#include "spectrum/workspace/snapshot_compare_page.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "stand_in_problems.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using namespace Qt::StringLiterals;
using test::nodeTitled;
using workspace::NodeDiffStatus;

namespace {

// Light and dark runs of one test give their images different names, so neither overwrites the
// other.
QString shotName(const QString& name, bool dark) {
  return name + (dark ? u"-dark"_s : u"-light"_s);
}

// One insert that ends in a newline, as a delta document must. The text is put into the JSON as it
// is, so it must not hold quotes or backslashes.
QString delta(const QString& text) {
  return QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text);
}

// A question's text with a formula in it.
const QString kFormulaContent = QStringLiteral(
    "[{\"insert\":\"新题干 \"},{\"insert\":{\"custom\":\"{\\\"math\\\":\\\"x^2+1\\\"}\"}},"
    "{\"insert\":\"\\n\"}]");

// The read-only editors a tab draws its contents in, once they are there (content and answer of each
// question, or the lecture body), top to bottom.
QList<richtext::editor::RichTextEditor*> shownEditors(QWidget* layer) {
  QList<richtext::editor::RichTextEditor*> editors;
  (void)QTest::qWaitFor([&] {
    // The list is built again at each poll, so editors that were replaced while waiting do not
    // stay in it.
    editors.clear();
    for (auto* editor : layer->findChildren<richtext::editor::RichTextEditor*>()) {
      const QString name = editor->objectName();
      if (name == u"problem-preview-content" || name == u"problem-preview-answer" ||
          name == u"lecture-preview-body")
        editors << editor;
    }
    // Ends the wait at the first editor found. If none comes in time the result is an empty list,
    // and the size check of the caller fails.
    return !editors.isEmpty();
  });
  // findChildren follows the object tree and not the screen. Sorting by the height within the
  // layer makes index 0 the question's text and index 1 its answer, which the tests rely on.
  std::sort(editors.begin(), editors.end(), [layer](QWidget* a, QWidget* b) {
    return a->mapTo(layer, QPoint()).y() < b->mapTo(layer, QPoint()).y();
  });
  return editors;
}

// Every formula of the editor is laid out as a box of its own, not as text.
bool formulasDrawn(richtext::editor::RichTextEditor* editor) {
  const richtext::editor::DocumentModel& model = editor->controller()->model();
  int formulas = 0;
  // Asks for the leaf at every position of the document and passes over plain text and embeds
  // whose data does not mention "math".
  for (qint64 at = 0; at < model.length(); ++at) {
    const auto hit = model.leafAt(at);
    if (!hit || !hit.leaf->isEmbed() || !QString::fromStdString(hit.leaf->embed().dump()).contains(u"math"))
      continue;
    ++formulas;
    const auto box = editor->embedBoxOf(hit.leaf);
    // A formula without a box, or with one less than 4 wide, counts as not drawn.
    if (!box || box->width() < 4) return false;
  }
  // A document without a formula fails too, so a formula lost on the way cannot pass as drawn.
  return formulas > 0;
}

// Gives a pointer into the server's own list, so writing through it changes what the app will
// load. It holds until nodes are added to that list.
ServerNode* storedNode(test::StandInHost& host, const QString& title) {
  for (ServerNode& node : host.stored(1).nodes) {
    if (node.title.contains(title)) return &node;
  }
  return nullptr;
}

// The server's spectrum after a sync: 运动 was added and holds a question whose content replaced an
// older one, 最值 was edited, and "旧节点" under 函数 was removed.
struct RollbackDesk {
  // Declared before the app, so it is destroyed after it; the app works on this host's server and
  // folder.
  test::StandInHost host;
  // Held by pointer because it is built at the end of the constructor, when the server's data is
  // in place.
  std::unique_ptr<test::AuthorApp> app;
  Uuid oldContent = Uuid::generate();
  Uuid newContent = Uuid::generate();
  // Kept apart because idOf searches the working document, where the removed node does not occur.
  Uuid removedId;

  RollbackDesk() {
    standin::ProblemData& contents = standin::problemDataOf(host.server);
    auto content = [](const Uuid& id, const QString& text) {
      return ProblemContent{.id = id, .content = delta(text), .answer = delta(u"答案"_s)};
    };
    // Both versions of the question's content belong to spectrum 1, so the compare page can fetch
    // either of them by id.
    contents.owned[oldContent] = {.spectrumId = 1, .content = content(oldContent, u"旧题干"_s)};
    ProblemContent withFormula = content(newContent, u"新题干"_s);
    withFormula.content = kFormulaContent;
    contents.owned[newContent] = {.spectrumId = 1, .content = withFormula};
    ServerNode* motion = storedNode(host, u"运动"_s);
    // The question shows the new content and names the old one as its predecessor; that link is
    // how the compare page gets from 新题干 back to 旧题干.
    motion->problems = {
        Problem{.content = withFormula, .contentId = newContent, .previousContentId = oldContent}};
    standin::StoredSpectrum& doc = host.stored(1);
    // Starts as a copy of the current nodes, so 运动 and 最值 are in the earlier version as well. That
    // they count as added and edited is said by the diff summary below, not by a difference
    // between the two lists.
    std::vector<ServerNode> previous = doc.nodes;
    ServerNode removed = test::blankNode(u"旧节点"_s);
    removed.introBody = delta(u"旧讲义"_s);
    removedId = removed.id;
    for (ServerNode& node : previous) {
      // The removed node becomes the last child of 函数 in the earlier version alone. A restore is
      // expected to put it back at that same place, the end of the children.
      if (node.title.contains(u"函数"_s)) node.childrenIds.push_back(removed.id);
    }
    // It has to stay the last entry: the test with the staging library takes it from there with
    // back().
    previous.push_back(removed);
    doc.lastSync =
        standin::SyncHistory{.previousNodes = previous,
                             .previousRootOrder = doc.rootNodeOrder,
                             .previousSolutionFlows = {},
                             .syncDiff = SyncDiffSummary{.addedNodeIds = {motion->id},
                                                         .removedNodeIds = {removed.id},
                                                         .editedNodeIds = {storedNode(host, u"最值"_s)->id}}};
    app = std::make_unique<test::AuthorApp>(host.server, host.folder.path());
  }
  // Reads the app's current state, so the title must be in the working document at the time of the
  // call, and a spectrum must be open.
  Uuid idOf(const QString& title) { return nodeTitled(app->state(), title)->id; }
};

// The page shows a skeleton until its contents arrive; with withData set the wait goes on past it.
// An error also ends the wait, since its body is no skeleton, so a caller that expects contents
// still has to check them. Null after five seconds.
workspace::SnapshotComparePage* comparePage(test::WorkspaceWindow& w, bool withData = true) {
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    auto* page = qobject_cast<workspace::SnapshotComparePage*>(w.navigator->currentWidget());
    if (page && (!withData || page->body()->objectName() != u"snapshot-diff-skeleton"_s)) return page;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return nullptr;
}

// Turns rollback mode on with the save bar's "回溯" and taps the node on the map: its compare page once it
// shows its contents; null when a step did not come.
workspace::SnapshotComparePage* openCompare(test::WorkspaceWindow& w, const Uuid& node) {
  workspace::WorkspacePage* page = w.page();
  if (!page) return nullptr;
  // The button appears once the spectrum is loaded and turns out to have a diff from its last
  // sync.
  if (!QTest::qWaitFor([&] { return page->saveBar()->rollbackButton()->isVisible(); }, 3000)) return nullptr;
  // The button switches the mode over, so rollback mode has to be off when this is called; a
  // second call would turn it off again.
  QTest::mouseClick(page->saveBar()->rollbackButton(), Qt::LeftButton);
  // The map is laid out anew for the mode, and a ghost has no card before that, so the click waits
  // until the node's card is there.
  if (!QTest::qWaitFor([&] { return page->tree()->layout().cardOf(node) != nullptr; }, 3000)) return nullptr;
  if (!w.clickNode(node)) return nullptr;
  return comparePage(w);
}

// Leaving the page takes a while after the click, so this polls for up to five seconds until
// another page is on top.
bool compareGone(test::WorkspaceWindow& w) {
  QDeadlineTimer deadline(5000);
  while (qobject_cast<workspace::SnapshotComparePage*>(w.navigator->currentWidget())) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Takes the labels that would show if the root did, so texts of hidden parts stay out. They are
// joined with line breaks, which lets a test look for one sentence or compare the whole.
QString labelsOf(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (label->isVisibleTo(root)) texts << label->text();
  }
  return texts.join(u'\n');
}

// The button is found by object name. The result is true once the dialog has gone again, so what
// follows does not run into an overlay that still covers the page.
bool answerDialog(test::WorkspaceWindow& w, const QString& button) {
  if (!w.waitForOverlay()) return false;
  auto* pressed = w.overlay()->findChild<QPushButton*>(button);
  if (!pressed) return false;
  QTest::mouseClick(pressed, Qt::LeftButton);
  return w.waitForOverlay(false);
}

}  // namespace

// The tests build their own server data and window, most of them through RollbackDesk. They go the
// user's way, by button, map and compare page, and then check the document, its history and the
// messages shown.
class TestRollbackMode : public QObject {
  Q_OBJECT

 private slots:
  void theMapComparesAndTheSwitchesRecolour_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theMapComparesAndTheSwitchesRecolour() {
    QFETCH(bool, dark);
    RollbackDesk desk;
    test::WorkspaceWindow w(*desk.app, dark, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    // Asks the layout anew at each call, because the map replaces its cards when the mode or a
    // switch changes; a card kept from before could be out of date.
    const auto card = [&](const Uuid& id) { return page->tree()->layout().cardOf(id); };
    views::KitButton* button = page->saveBar()->rollbackButton();
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 3000);
    QCOMPARE(button->variant(), views::ButtonVariant::outline);
    QVERIFY(!card(desk.removedId));
    // A local change made after the sync. It gives the map both kinds of difference: what the sync
    // brought and what has been done since.
    desk.app->mindmap().insertRootNode(test::blankNode(u"新根"_s), 3);
    // Selects a node first, so that the lost selection and the Delete key without effect further
    // down prove something.
    QVERIFY(w.clickNode(desk.idOf(u"单调"_s)));

    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(card(desk.removedId), 3000);
    QCOMPARE(button->variant(), views::ButtonVariant::primary);
    QVERIFY(card(desk.removedId)->ghost);
    // What the last sync added or edited is bright; the root inserted locally since then is dark.
    QCOMPARE(card(desk.idOf(u"运动"_s))->diffStatus, NodeDiffStatus::addedBright);
    QCOMPARE(card(desk.idOf(u"最值"_s))->diffStatus, NodeDiffStatus::editedBright);
    QCOMPARE(card(desk.idOf(u"新根"_s))->diffStatus, NodeDiffStatus::addedDark);
    // Every card reads as synced; no selection, no dashed lines, no save, sync or toolbar.
    QCOMPARE(card(desk.idOf(u"新根"_s))->syncState, NodeSyncVisualState::synced);
    for (const workspace::ConnectorItem& c : page->tree()->layout().connectors) QVERIFY(!c.paint);
    QCOMPARE(page->tree()->selection(), std::nullopt);
    QVERIFY(!page->saveBar()->saveButton()->isEnabled());
    QVERIFY(!page->saveBar()->syncButton()->isEnabled());
    QVERIFY(!page->canvas()->toolbar()->isVisible());
    workspace::RollbackSwitches* switches = page->canvas()->rollbackSwitches();
    QVERIFY(switches->isVisible());
    QVERIFY(switches->syncedSwitch()->isChecked() && switches->currentSwitch()->isChecked());
    VORLEN_CHECK_VIEW(&w.window, shotName(u"rollback-map-both"_s, dark));
    // The selected node's keys do nothing in a compare.
    w.key(Qt::Key_Delete);
    // Lets a confirmation come up if the key had asked for one; without this the check would pass
    // too early.
    QCoreApplication::processEvents();
    QVERIFY(!w.overlay());

    // "同步→当前" off: the local change loses its colour, the sync's stay; ghosts stay.
    QTest::mouseClick(switches->currentSwitch(), Qt::LeftButton);
    // The switch takes away the colour of 新根, the one change since the sync.
    QTRY_COMPARE_WITH_TIMEOUT(card(desk.idOf(u"新根"_s))->diffStatus, NodeDiffStatus::unchanged, 3000);
    QCOMPARE(card(desk.idOf(u"运动"_s))->diffStatus, NodeDiffStatus::addedBright);
    QVERIFY(card(desk.removedId)->ghost);
    VORLEN_CHECK_VIEW(&w.window, shotName(u"rollback-map-synced-only"_s, dark));
    // Both off: nothing coloured.
    QTest::mouseClick(switches->syncedSwitch(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(card(desk.idOf(u"运动"_s))->diffStatus, NodeDiffStatus::unchanged, 3000);

    // Off and on again: the switches are as they were.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!card(desk.removedId), 3000);
    QVERIFY(!switches->isVisible());
    QVERIFY(page->canvas()->toolbar()->isVisible());
    // The mode had blocked saving; leaving it lifts the block along with the hidden toolbar.
    QVERIFY(page->saveBar()->saveButton()->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The ghost comes back although both switches are off: ghosts depend on the mode, the colours
    // on the switches.
    QTRY_VERIFY_WITH_TIMEOUT(card(desk.removedId), 3000);
    QVERIFY(!switches->syncedSwitch()->isChecked() && !switches->currentSwitch()->isChecked());
    const node_sessions::RollbackState& state = desk.app->container->read(node_sessions::rollbackProvider);
    // The mode is on but neither comparison is wanted, so the merged diff is empty and no card
    // gets a colour.
    QVERIFY(state.enabled && !state.showSyncedDiff && !state.showCurrentDiff && state.mergedDiff.empty());
  }

  // Belongs to theComparePageTakesAVersionBack further down; Qt Test pairs the two by name, so the
  // slot between them runs once and without a row.
  void theComparePageTakesAVersionBack_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // While the node's contents are fetched the page shows its skeleton, its rows keyed by its own key.
  void theComparePageSkeletonRowsCarryItsKey() {
    RollbackDesk desk;
    // This answer is not given during the test, so the fetch stays open and the skeleton cannot be
    // replaced before it is examined.
    auto held = std::make_shared<standin::DeferredAnswer>();
    // Set before the window opens, so that the page's first request already meets the held answer.
    desk.host.server.onRaw(u"problem"_s, u"getOwnedProblemContents"_s,
                           [held](const standin::Call&) { return standin::Response{.deferred = held}; });
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->saveBar()->rollbackButton()->isVisible(), 3000);
    QTest::mouseClick(page->saveBar()->rollbackButton(), Qt::LeftButton);
    const Uuid motion = desk.idOf(u"运动"_s);
    QTRY_VERIFY_WITH_TIMEOUT(page->tree()->layout().cardOf(motion), 3000);
    QVERIFY(w.clickNode(motion));
    // Without the false this would wait for contents that do not come and end in null.
    workspace::SnapshotComparePage* compare = comparePage(w, false);
    QVERIFY(compare);
    QCOMPARE(compare->body()->objectName(), u"snapshot-diff-skeleton"_s);
    for (int i = 0; i < 6; ++i)
      QVERIFY(compare->body()->findChild<QWidget*>(u"snapshot-diff-skeleton-row-%1"_s.arg(i)));
  }

  void theComparePageTakesAVersionBack() {
    QFETCH(bool, dark);
    RollbackDesk desk;
    test::WorkspaceWindow w(*desk.app, dark, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->saveBar()->rollbackButton()->isVisible(), 3000);
    QTest::mouseClick(page->saveBar()->rollbackButton(), Qt::LeftButton);
    const Uuid motion = desk.idOf(u"运动"_s);
    QTRY_VERIFY_WITH_TIMEOUT(page->tree()->layout().cardOf(motion), 3000);
    // Counted before the click, since loading the spectrum may have asked for contents already.
    // The page then adds one call, so the old and the new content come in a single request.
    const int callsBefore = desk.host.server.callCount("problem", "getOwnedProblemContents");
    QVERIFY(w.clickNode(motion));
    workspace::SnapshotComparePage* compare = comparePage(w);
    QVERIFY(compare);
    QCOMPARE(desk.host.server.callCount("problem", "getOwnedProblemContents"), callsBefore + 1);
    QCOMPARE(compare->findChild<editor_views::InlineDeltaText*>(u"snapshotTitle"_s)->shownText(), u"运动"_s);
    // The node is in the working document, so there is nothing to restore.
    QVERIFY(!compare->restoreButton());
    // Each tab shows the question as its version holds it: text and answer read only, the formula typeset.
    const QStringList tabTexts{u"旧题干"_s, u"新题干"_s, u"新题干"_s};
    for (int tab = 0; tab < 3; ++tab) {
      QTest::mouseClick(compare->findChild<QPushButton*>(u"snapshotTab%1"_s.arg(tab)), Qt::LeftButton);
      QCOMPARE(compare->selectedTab(), tab);
      QWidget* layer = compare->findChild<QWidget*>(u"snapshotLayer%1"_s.arg(tab));
      const QList<richtext::editor::RichTextEditor*> editors = shownEditors(layer);
      QCOMPARE(editors.size(), 2);
      QVERIFY2(editors[0]->toPlainText().contains(tabTexts[tab]), qPrintable(editors[0]->toPlainText()));
      QVERIFY(editors[1]->toPlainText().contains(u"答案"_s));
      for (auto* editor : editors) QVERIFY(editor->isReadOnlyView());
      // The older content is plain text; the formula is in the new one, which tabs 1 and 2 show.
      if (tab > 0) QTRY_VERIFY(formulasDrawn(editors[0]));
      VORLEN_CHECK_VIEW(&w.window, shotName(u"rollback-compare-tab%1"_s.arg(tab), dark));
    }
    // The loop ends on tab 2. The steps below expect the version of the first tab to be taken, so
    // it is selected again.
    compare->selectTab(0);

    // A dismissed confirmation is "取消": nothing changes, the page stays.
    QTest::mouseClick(compare->inheritButton(), Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    QVERIFY(labelsOf(w.overlay()).contains(u"此操作不可撤销"_s));
    VORLEN_CHECK_VIEW(&w.window, shotName(u"rollback-confirm-inherit"_s, dark));
    w.overlay()->dismiss();
    QVERIFY(w.waitForOverlay(false));
    QVERIFY(comparePage(w));
    // The question still has its new text, so the content is replaced by the confirmation and not
    // by the first click.
    QVERIFY(nodeTitled(desk.app->state(), u"运动"_s)->problems[0].content->content.contains(u"新题干"_s));

    // "确定": the history's content in one undoable step that marks the node changed.
    const int steps = desk.app->state().historyLength;
    QTest::mouseClick(compare->inheritButton(), Qt::LeftButton);
    QVERIFY(answerDialog(w, u"snapshotConfirmOk"_s));
    QVERIFY(compareGone(w));
    // A copy that keeps the node pointer below valid while the document goes on changing.
    const EditMindmapState after = desk.app->state();
    const ServerNode* taken = after.nodeById(motion);
    QVERIFY(taken->problems[0].content->content.contains(u"旧题干"_s));
    // The old text is written into the question under its present id. The id does not go back to
    // oldContent, so this is an edit of the current content and not a change of reference.
    QCOMPARE(taken->problems[0].contentId, std::optional<Uuid>(desk.newContent));
    QVERIFY(after.document->changedNodeIds.count(motion));
    QCOMPARE(after.historyLength, steps + 1);
    // One undo is enough to bring the new text back, which fits the single step counted above.
    desk.app->mindmap().undo();
    QVERIFY(desk.app->state().nodeById(motion)->problems[0].content->content.contains(u"新题干"_s));
  }

  void aGhostIsRestoredAndCannotInherit_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void aGhostIsRestoredAndCannotInherit() {
    QFETCH(bool, dark);
    RollbackDesk desk;
    test::WorkspaceWindow w(*desk.app, dark, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->saveBar()->rollbackButton()->isVisible(), 3000);
    QTest::mouseClick(page->saveBar()->rollbackButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page->tree()->layout().cardOf(desk.removedId), 3000);
    QVERIFY(w.clickNode(desk.removedId));
    workspace::SnapshotComparePage* compare = comparePage(w);
    // A node missing from the working document gets the restore button. The inherit button is
    // there as well, but leads to a refusal.
    QVERIFY(compare && compare->restoreButton());
    // A lecture node without questions: its body on every tab, read only.
    for (int tab = 0; tab < 3; ++tab) {
      compare->selectTab(tab);
      const auto editors = shownEditors(compare->findChild<QWidget*>(u"snapshotLayer%1"_s.arg(tab)));
      // One editor, as a lecture has a body and no pair of question and answer.
      QCOMPARE(editors.size(), 1);
      QCOMPARE(editors[0]->objectName(), u"lecture-preview-body"_s);
      QVERIFY(editors[0]->toPlainText().contains(u"旧讲义"_s));
      QVERIFY(editors[0]->isReadOnlyView());
    }
    QTest::mouseClick(compare->inheritButton(), Qt::LeftButton);
    QVERIFY(answerDialog(w, u"snapshotConfirmOk"_s));
    QTRY_VERIFY_WITH_TIMEOUT(desk.app->toasts->shown.contains(u"已删除节点暂不支持继承快照"_s), 3000);
    // The page closes although nothing was taken over.
    QVERIFY(compareGone(w));

    // Rollback mode is still on and the ghost still on the map, so the page can be opened a second
    // time.
    QVERIFY(w.clickNode(desk.removedId));
    compare = comparePage(w);
    QVERIFY(compare);
    QTest::mouseClick(compare->restoreButton(), Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    QVERIFY(labelsOf(w.overlay()).contains(u"该节点会被重新加入当前题谱结构。"_s));
    VORLEN_CHECK_VIEW(&w.window, shotName(u"rollback-confirm-restore"_s, dark));
    QVERIFY(answerDialog(w, u"snapshotConfirmOk"_s));
    QVERIFY(compareGone(w));
    QTRY_VERIFY_WITH_TIMEOUT(desk.app->toasts->shown.contains(u"已恢复该节点分支"_s), 3000);
    const EditMindmapState s = desk.app->state();
    const ServerNode* parent = nodeTitled(s, u"函数"_s);
    // Put back at the end of its parent's children, where the earlier version had it.
    QCOMPARE(parent->childrenIds.back(), desk.removedId);
    // The restored node is marked as changed, so it counts as a local edit and not as something
    // the server already has.
    QVERIFY(s.document->changedNodeIds.count(desk.removedId));
    // Back in the working document it is no ghost any more.
    QTRY_VERIFY_WITH_TIMEOUT(!page->tree()->layout().cardOf(desk.removedId)->ghost, 3000);
    // A node that no version holds cannot be restored.
    const int steps = desk.app->state().historyLength;
    // The task finishes even when it finds nothing: a message is shown, and the history stays as
    // long as it was.
    QVERIFY(test::run(workspace::restoreDeletedBranch(*desk.app->container, page, test::blankNode(u"无处"_s)))
                ->done);
    QCOMPARE(desk.app->toasts->last(), u"未找到该节点的快照数据"_s);
    QCOMPARE(desk.app->state().historyLength, steps);
  }

  // A question node that holds no question says so on every tab.
  void aQuestionNodeWithoutQuestionsSaysSo() {
    RollbackDesk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    // 最值 was marked as edited but was given no question in the server data.
    workspace::SnapshotComparePage* compare = openCompare(w, desk.idOf(u"最值"_s));
    QVERIFY(compare);
    for (int tab = 0; tab < 3; ++tab) {
      compare->selectTab(tab);
      QWidget* layer = compare->findChild<QWidget*>(u"snapshotLayer%1"_s.arg(tab));
      // Compares all the visible text of the tab, so nothing else may stand beside the notice.
      QCOMPARE(labelsOf(layer), u"暂无题目"_s);
      QVERIFY(layer->findChildren<richtext::editor::RichTextEditor*>().isEmpty());
    }
  }

  void aRestoredBranchLeavesTheStagingLibrary() {
    RollbackDesk desk;
    // The removed node sits in the staging library of the working copy (and of the cloud).
    standin::StoredSpectrum& doc = desk.host.stored(1);
    // Puts the removed node among the server's current nodes without a parent, so that the staging
    // library is the one place that holds it. This has to happen before the window loads the
    // spectrum.
    doc.nodes.push_back(doc.lastSync->previousNodes.back());
    doc.pastedNodes = {desk.removedId};
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    QCOMPARE(desk.app->container->read(pasteBoardProvider).nodeIds, IdList{desk.removedId});
    QTRY_VERIFY_WITH_TIMEOUT(page->saveBar()->rollbackButton()->isVisible(), 3000);
    // Here the node can be taken from the working document, as a staged node has its record there;
    // it is merely not in the tree.
    QVERIFY(test::run(workspace::restoreDeletedBranch(*desk.app->container, page,
                                                      *desk.app->state().nodeById(desk.removedId)))
                ->done);
    QCOMPARE(desk.app->toasts->last(), u"已恢复该节点分支"_s);
    // The node moves: listed under 函数 again, it must leave the staging library, or it would be
    // held in both places.
    QVERIFY(desk.app->container->read(pasteBoardProvider).nodeIds.empty());
    QCOMPARE(nodeTitled(desk.app->state(), u"函数"_s)->childrenIds.back(), desk.removedId);
  }

  void aContentTheServerDoesNotReturnShowsTheError() {
    RollbackDesk desk;
    // The server answers the request but leaves the old content out, so the call itself succeeds
    // and the gap has to be noticed by comparing ids.
    standin::problemDataOf(desk.host.server).omittedFromAnswers.insert(desk.oldContent);
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    workspace::SnapshotComparePage* compare = openCompare(w, desk.idOf(u"运动"_s));
    QVERIFY(compare);
    QCOMPARE(compare->body()->objectName(), u"snapshotError"_s);
    QVERIFY(labelsOf(compare->body())
                .contains(u"getOwnedProblemContents did not return content for contentId="_s +
                          desk.oldContent.text()));
    // One missing content takes the place of the whole page: there are no tabs, not even for the
    // versions whose content did arrive.
    QVERIFY(!compare->findChild<QWidget*>(u"snapshotTab0"_s));
  }

  void withoutASyncDiffThereIsNoRollback() {
    // A plain host without the desk's sync history, so the spectrum has no diff to go back
    // through.
    test::StandInHost host;
    test::AuthorApp app(host.server, host.folder.path());
    test::WorkspaceWindow w(app, false, 1400);
    QVERIFY(w.page());
    // Gives the save bar a chance to show the button before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!w.page()->saveBar()->rollbackButton()->isVisible());
  }
};

// Supplies main for the widget tests; the moc output has to come after the class it describes.
QTEST_MAIN(TestRollbackMode)
#include "test_rollback_mode.moc"
