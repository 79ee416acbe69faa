// The workspace page around the mind map against the stand-in: the split on a wide window with its
// kept shares, the compact page on a narrow one, redraws only on change, the lock hint and conflict
// notice, the drawer of quick actions, the moderation card, the syncing layer, leaving with changes
// and the version conflict dialog.
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolTip>
#include <QtTest>

#include "await_task.h"
#include "client_errors.h"
#include "conflict_fixture.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/views/page_navigator.h"
#include "media/deferred_media_uploader.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/workflow_marks.h"
#include "spectrum/workspace/edit_lock_views.h"
#include "spectrum/workspace/mindmap_drawer.h"
#include "spectrum/workspace/mindmap_tree_accessible.h"
#include "spectrum/workspace/mindmap_tree_style.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_card_feeds.h"
#include "spectrum/workspace/version_conflict_dialog.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "spectrum/workspace/workspace_split_view.h"
#include "stand_in_media.h"
#include "stand_in_workspace.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using feature_holders::WorkspaceLayout;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

// Lets the failure rows below travel through QVariant, which QTest::addColumn and QFETCH use. The
// macro specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// What the neighbours' fakes were asked.
struct NeighbourLog {
  // One entry per call of showFixIssues, holding the rows that call was given, so the outer size
  // counts how often the list was opened.
  std::vector<std::vector<workspace::ModerationIssueRow>> fixIssues;
  // Counts the offers made, whatever the answer to them was.
  int subscriptionOffers = 0;
  // The answer the fake gives to an offer. It is read when the offer is made, so a test may set it
  // after the app has started; left at false, the author declines.
  bool subscribes = false;
};

// Takes the default neighbours and swaps two of them for fakes that write to the log and open
// nothing. Each fake holds the log by shared pointer, so the log lives as long as the neighbours,
// and a test reads the same object through Desk::log.
std::shared_ptr<const workspace::WorkspaceNeighbours> recordingNeighbours(std::shared_ptr<NeighbourLog> log) {
  workspace::WorkspaceNeighbours n = workspace::defaultWorkspaceNeighbours();
  n.showFixIssues = [log](QPointer<QWidget>,
                          std::vector<workspace::ModerationIssueRow> rows) -> QCoro::Task<void> {
    log->fixIssues.push_back(std::move(rows));
    co_return;
  };
  // The count goes up before the answer is given, so a declined offer is counted too.
  n.activateAuthorSubscription = [log](QPointer<QWidget>, QString) -> QCoro::Task<bool> {
    ++log->subscriptionOffers;
    co_return log->subscribes;
  };
  return std::make_shared<const workspace::WorkspaceNeighbours>(std::move(n));
}

// Reads and presses of the window's open dialog or sheet.
template <class W = QWidget>
W* inOverlay(test::WorkspaceWindow& w, const QString& name) {
  // Null when no overlay is open and also when the open one has no child of that type and name.
  // Tests that use the result straight away wait for the overlay first.
  return w.overlay() ? w.overlay()->findChild<W*>(name) : nullptr;
}
// Joins the text of the labels with line breaks. Without an overlay the result is an empty string,
// so a search for a phrase simply fails. Button captions are not part of it, as QLabel is the type
// gathered.
QString overlayText(test::WorkspaceWindow& w) {
  QStringList texts;
  if (views::ModalOverlay* o = w.overlay()) {
    for (QLabel* label : o->findChildren<QLabel*>()) texts << label->text();
  }
  return texts.join(u'\n');
}
// The title is looked up in the state at the moment of the click, so it has to be the node's
// current one: after a rename the old title no longer leads to the node.
bool clickTitled(test::WorkspaceWindow& w, AuthorApp& app, const QString& title) {
  return w.clickNode(nodeTitled(app.state(), title)->id);
}
QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

struct Desk {
  StandInHost host;
  MemoryPreferences preferences;
  QTemporaryDir pendingMediaFolder;
  std::shared_ptr<NeighbourLog> log = std::make_shared<NeighbourLog>();
  std::unique_ptr<AuthorApp> app;
  explicit Desk(const Json& seed = test::spectrumSeed()) : host(seed) {
    app = std::make_unique<AuthorApp>(host.server, host.folder.path());
    start();
  }
  // Can be called again to restart the app on the same host, preferences and folder. Tests that
  // seed a preference write it first and then call this, so the restarted app finds the value in
  // place.
  void start() {
    app->stop();
    // The preferences are handed over as a pointer without ownership, so Desk keeps them. The
    // media cache file is placed in this desk's temporary folder, which keeps one test's pending
    // uploads from reaching another.
    app->start({feature_holders::workspacePreferencesProvider.overrideWithValue(&preferences),
                workspace::workspaceNeighboursProvider.overrideWithValue(recordingNeighbours(log)),
                media::pendingMediaCacheFileProvider.overrideWithValue(
                    std::make_shared<media::PendingMediaCacheFile>(pendingMediaFolder.path()))});
  }
  // Asks the current container on each call, so it still gives the right holder after a restart
  // has replaced the container.
  media::PendingMedia& pendingMedia() { return app->container->notifier(media::pendingMediaProvider); }
};

// QList::value answers 0 for an index out of range, so a missing pane counts as having no width
// and the comparison fails without a crash.
int paneWidth(workspace::WorkspacePage* page, int index) {
  return page->splitView()->sizes().value(index);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. Tests build their own app and window, and the loops over dark do so for each
// theme, so nothing carries over between them.
class TestWorkspaceCanvas : public QObject {
  Q_OBJECT

 private slots:
  void aWideWindowSplitsWithTheKeptShares() {
    for (const bool dark : {false, true}) {
      Desk desk;
      // Shares of 3 and 1 mean three quarters and one quarter of the width. The value is in the
      // preferences before the restart on the next line.
      desk.preferences.setValue(QString::fromLatin1(feature_holders::kWorkspaceSplitRatiosKey), u"[3,1]"_qs);
      desk.start();
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page && !page->isCompact());
      QCOMPARE(page->splitView()->objectName(), u"author-workspace-dual"_qs);
      const int total = paneWidth(page, 0) + paneWidth(page, 1);
      // The sizes leave out the divider, so the total is the two panes alone. With a total of 1200
      // the left pane must lie between 898 and 902; the two pixels allow for rounding.
      QVERIFY2(qAbs(paneWidth(page, 0) - total * 3 / 4) <= 2,
               qPrintable(QString::number(paneWidth(page, 0))));
      auto* prompt = page->findChild<QWidget*>(u"nodeEditorPrompt"_qs);
      QVERIFY(prompt->isVisible());
      const QList<QLabel*> labels = prompt->findChildren<QLabel*>();
      // The prompt may hold several labels, so it is enough that one of them carries the sentence.
      QVERIFY(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* label) { return label->text() == u"请选择一个节点开始编辑"_qs; }));
      // A selected node fills the right pane with its editor; its title saves from there.
      QVERIFY(clickTitled(w, *desk.app, u"运动"_qs));
      workspace::PanelEntryView* entry = w.paneEntry();
      QVERIFY(entry);
      // The controller is a plain pointer into the entry's editors and is used only while that
      // entry is open in the pane.
      richtext::editor::RichTextController* title = entry->body()->editors().titleController.get();
      QCOMPARE(title->plainTextOf(title->document()).trimmed(), u"运动"_qs);
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-dual"_qs, dark));
      // Replaces everything except the document's last character, which is why the length is
      // reduced by one.
      title->replaceText(0, title->length() - 1, u"匀速运动"_qs);
      QVERIFY(w.confirmInPane(entry));
      // The new title is awaited in the app's state, not in the editor, so this passes only once
      // the edit has left the pane.
      QTRY_VERIFY_WITH_TIMEOUT(nodeTitled(desk.app->state(), u"匀速运动"_qs), 5000);
      // The divider is checked in the light round alone; the dark round is there for the picture
      // and the save.
      if (dark) continue;
      // The divider's move is stored normalised and laid out again after a restart.
      page->splitView()->setSizes({total / 2, total - total / 2});
      // QSplitter does not send splitterMoved for setSizes, only for a moved handle, so the signal
      // is sent by hand to stand for a drag.
      emit page->splitView()->splitterMoved(total / 2, 1);
      const auto stored = feature_holders::parseSplitRatios(
          desk.preferences.getString(QString::fromLatin1(feature_holders::kWorkspaceSplitRatiosKey)));
      // Halves of the width have to come back as shares of about 0.5. The seeded pair would give 3
      // as its first number, so a value that was never rewritten fails here.
      QVERIFY(stored && stored->size() == 2 && qAbs((*stored)[0] - 0.5) < 0.01);
    }
  }

  void theSingleLayoutShowsTheMapAlone() {
    for (const bool dark : {false, true}) {
      Desk desk;
      desk.preferences.setValue(QString::fromLatin1(feature_holders::kWorkspaceLayoutKey), u"single"_qs);
      desk.start();
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      QCOMPARE(page->splitView()->objectName(), u"author-workspace-single"_qs);
      // The editor panel still exists in the single layout and is only hidden; findChild has to
      // find it for this line to work.
      QVERIFY(!page->findChild<QWidget*>(u"nodeEditorPanel"_qs)->isVisible());
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-single"_qs, dark));
      // The layout is switched through its provider, as no button is pressed here, and the open
      // page has to follow at once: the checks after it do not wait.
      desk.app->container->notifier(feature_holders::workspaceLayoutProvider).toggleLayout();
      QCOMPARE(page->splitView()->objectName(), u"author-workspace-dual"_qs);
      QVERIFY(page->findChild<QWidget*>(u"nodeEditorPanel"_qs)->isVisible());
    }
  }

  // A map larger than the window scrolls both ways; the floating index switch stays clear of both bars,
  // at the smallest window and when the window grows.
  void theIndexSwitchKeepsClearOfTheScrollBars() {
    Json seed = test::spectrumSeed();
    // Swaps the first spectrum's tree for a large one before the host is built from the seed, so
    // that the map overflows the window.
    seed["spectra"][0]["tree"] = test::largeTreeRoots();
    Desk desk(seed);
    test::WorkspaceWindow w(*desk.app, false, 800);
    w.window.resize(800, 600);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    workspace::MindmapTreeView* tree = page->tree();
    QWidget* toggle = page->findChild<QWidget*>(u"showNodeIndexToggle"_qs);
    QVERIFY(toggle);
    // Both rectangles are mapped to window coordinates, because the switch and the bars have
    // different parents. With bothBars a hidden bar is a failure; without it a hidden bar is
    // passed over. The last line also asks that the switch is visible, so a hidden one cannot pass
    // as clear.
    const auto clear = [&](bool bothBars) {
      const QRect at(toggle->mapTo(&w.window, QPoint(0, 0)), toggle->size());
      for (QScrollBar* bar : {tree->horizontalScrollBar(), tree->verticalScrollBar()}) {
        if (!bar->isVisible()) {
          if (bothBars) return false;
          continue;
        }
        if (QRect(bar->mapTo(&w.window, QPoint(0, 0)), bar->size()).intersects(at)) return false;
      }
      return toggle->isVisible();
    };
    // Polled, because the map first has to load and be laid out before its bars appear.
    QTRY_VERIFY_WITH_TIMEOUT(clear(true), 8000);
    VORLEN_CHECK_VIEW(&w.window, u"workspace-scrolled-800-light"_qs);
    w.window.resize(2560, 1440);
    // In a window this large the map may fit one way or both, so hidden bars are accepted here.
    QTRY_VERIFY_WITH_TIMEOUT(clear(false), 8000);
  }

  // While the first load runs the page and the empty map area carry their keys.
  void whileLoadingThePageAndItsMapAreKeyed() {
    // One width on each side of the 1100 used below, so both the wide and the compact page are
    // seen loading.
    for (const int width : {1200, 800}) {
      Desk desk;
      auto held = std::make_shared<standin::DeferredAnswer>();
      // Set before the window opens the page. The held answer is not released in this test, so the
      // load stays pending for all the checks, and the handler shares ownership of it.
      desk.host.server.onRaw(u"spectrum"_qs, u"findEditSpectrumNodes"_qs,
                             [held](const standin::Call&) { return standin::Response{.deferred = held}; });
      test::WorkspaceWindow w(*desk.app, false, width);
      const QString empty =
          width >= 1100 ? u"mindmap-panel-loading-empty"_qs : u"edit-mindmap-canvas-empty"_qs;
      // The widget is searched for again on each poll and checked for null first, since it may not
      // exist yet when polling starts.
      QTRY_VERIFY_WITH_TIMEOUT(
          w.window.findChild<QWidget*>(empty) && w.window.findChild<QWidget*>(empty)->isVisible(), 8000);
      // The compact page carries the shell's key while it loads.
      QCOMPARE(bool(w.window.findChild<QWidget*>(u"edit-mindmap-page-loading-shell"_qs)), width < 1100);
      VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-loading-%1-light").arg(width));
    }
  }

  // The painted cards, branch lines and guide axes answer by their keys, where they are on screen.
  void paintedItemsAnswerByTheirKeys() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    workspace::MindmapTreeView* tree = page->tree();
    // The accessible items are looked up after the layout has its cards; before that there would
    // be nothing to answer for a key.
    QTRY_VERIFY_WITH_TIMEOUT(!tree->layout().cards.empty(), 8000);
    // The state is kept in a local because the two node pointers found in it are used to the end
    // of the test.
    const spectrum::EditMindmapState state = desk.app->state();
    const ServerNode* guide = nodeTitled(state, u"函数"_qs);
    const ServerNode* question = nodeTitled(state, u"最值"_qs);
    // Keys are built from ids, not titles: a card is its prefix and its id, a branch line is the
    // parent's id, an arrow and the child's id.
    QAccessibleInterface* card =
        workspace::mindmapAccessibleItem(tree, u"mindmap_node:"_qs + question->id.text());
    QVERIFY(card);
    QCOMPARE(card->text(QAccessible::Name), u"最值"_qs);
    const QPoint centre = *tree->viewportCentreOf(question->id);
    // Accessible rectangles are in screen coordinates while the tree gives the centre in its
    // viewport's, so the point is mapped to global before the two are compared.
    QVERIFY(card->rect().contains(tree->viewport()->mapToGlobal(centre)));
    QAccessibleInterface* line = workspace::mindmapAccessibleItem(
        tree, u"mindmap_branch_line:"_qs + guide->id.text() + u"->"_qs + question->id.text());
    QVERIFY(line);
    QVERIFY(!line->rect().isEmpty());
    QAccessibleInterface* axis =
        workspace::mindmapAccessibleItem(tree, u"mindmap_directory_axis_connector:"_qs + guide->id.text());
    QVERIFY(axis);
    // The axis runs downwards, so its rectangle must be taller than it is wide.
    QVERIFY(axis->rect().height() > axis->rect().width());
    // An id that is not on the map gives null, not an empty item.
    QVERIFY(!workspace::mindmapAccessibleItem(tree, u"mindmap_node:nothing"_qs));
    // The ring of the selected card, where the card is.
    const QRect cardAt = card->rect();
    // A selection names the card and the parent it hangs under. The card's rectangle was read
    // before this line, so the comparison below also shows that selecting does not shift the card.
    tree->setSelection(workspace::TreeSelection{question->id, guide->id});
    QAccessibleInterface* ring = workspace::mindmapAccessibleItem(tree, u"node_button_outline"_qs);
    QVERIFY(ring);
    QCOMPARE(ring->rect(), cardAt);
  }

  void aNarrowWindowShowsTheCompactPage() {
    for (const bool dark : {false, true}) {
      Desk desk;
      test::WorkspaceWindow w(*desk.app, dark, 900);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page && page->isCompact());
      // The compact page has no splitter at all, so splitView gives null here and paneWidth must
      // not be used.
      QVERIFY(!page->splitView());
      QCOMPARE(page->findChild<QLabel*>(u"workspaceTitle"_qs)->text(), u"题谱 测试题谱"_qs);
      // Buttons only: the status line belongs to the wide page.
      QVERIFY(!page->statusLabel()->isVisible());
      QVERIFY(page->findChild<QPushButton*>(u"mindmap-sync-button"_qs)->isVisible());
      QVERIFY(page->findChild<QWidget*>(u"mindmapExitButton"_qs)->isVisible());
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-compact"_qs, dark));
      // The same page object has to change its layout when the window grows, which is why the test
      // keeps its pointer and does not fetch the page again.
      w.window.resize(1300, 760);
      QTRY_VERIFY(!page->isCompact());
      QVERIFY(page->statusLabel()->isVisible());
    }
  }

  // A failure the server described shows the server's words, never its record's dump.
  void aFailedStateIsShownInTheCompactPage_data() {
    // Each row pairs a failure with the words expected after the page's own prefix.
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the app's own") << std::make_exception_ptr(state::StateError(u"坏了"_qs)) << u"坏了"_qs;
    // The record is boxed inside a WireException and not thrown as itself, so the page reaches the
    // message only by unpacking the box.
    ServerException record;
    record.message = u"题谱加载失败"_qs;
    QTest::newRow("the server's record")
        << std::make_exception_ptr(WireException(Protocol::box(record))) << u"题谱加载失败"_qs;
  }
  void aFailedStateIsShownInTheCompactPage() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, shown);
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 900);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    // The failure is put straight into the holder after the page has opened, so the server takes
    // no part in this test.
    desk.app->mindmap().setState(state::AsyncValue<EditMindmapState>::failure(failure));
    QTRY_VERIFY(page->findChild<QLabel*>(u"compactEditorError"_qs)->isVisible());
    // An exact comparison: any type name or further field of the record added to the message would
    // fail it.
    QCOMPARE(page->findChild<QLabel*>(u"compactEditorError"_qs)->text(), u"错误: "_qs + shown);
    // In a failed state the warning takes the place of the save bar, so there is nothing to press
    // that would save.
    QVERIFY(page->findChild<QWidget*>(u"saveBarWarning"_qs)->isVisible());
    QVERIFY(!page->findChild<QWidget*>(u"saveSyncBar"_qs)->isVisible());
  }

  void theChromeAndTheTreeRedrawOnlyOnChange() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    // The counters are read once the page is up, and all later checks are differences from them,
    // so the number of builds during opening does not matter.
    const int chrome = page->chromeBuilds();
    const int tree = page->treeBuilds();
    // A new state object holding the same content.
    EditMindmapState same = desk.app->state();
    // Copies the document into a new object with equal content. A page that compared pointers
    // would redraw here; one that compares content does not, and that is what the two checks below
    // ask for.
    same.document = std::make_shared<MindmapDocument>(*same.document);
    desk.app->mindmap().replaceState(same);
    QCOMPARE(page->chromeBuilds(), chrome);
    QCOMPARE(page->treeBuilds(), tree);
    // A flag the bar shows: the chrome only.
    desk.app->mindmap().markUnsaved();
    QTRY_COMPARE(page->statusLabel()->text(), u"未保存"_qs);
    // Exactly one more build: the flag must not cause a second pass over the bar.
    QCOMPARE(page->chromeBuilds(), chrome + 1);
    // Read anew so that the insertion on the next line is measured alone.
    const int treeAfterFlag = page->treeBuilds();
    desk.app->mindmap().insertRootNode(test::blankNode(u"新根"_qs), 1);
    QCOMPARE(page->treeBuilds(), treeAfterFlag + 1);
    // The tree gives a centre only for a card it has laid out, so a value here shows that the new
    // root reached the map.
    QVERIFY(page->tree()->viewportCentreOf(nodeTitled(desk.app->state(), u"新根"_qs)->id));
  }

  void theLockHintWaitsHalfASecond() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    auto& heartbeat = desk.app->container->notifier(mindmapLockHeartbeatProvider);
    // Started before the status changes, so the measured time cannot come out shorter than the
    // real delay.
    QElapsedTimer clock;
    clock.start();
    heartbeat.setStatus(MindmapLockHeartbeatState::checking);
    QVERIFY(!page->lockHint()->hintVisible());
    QTRY_VERIFY_WITH_TIMEOUT(page->lockHint()->hintVisible(), 3000);
    // A coarse Qt timer may fire about 5 percent early, which is 475 ms for half a second; 450
    // leaves a little room below that.
    QVERIFY(clock.elapsed() >= 450);
    heartbeat.setStatus(MindmapLockHeartbeatState::healthy);
    // Hiding has no delay: the hint must be gone as soon as the status is healthy, so this line
    // does not poll.
    QVERIFY(!page->lockHint()->hintVisible());
  }

  // The hint is one line cut with an ellipsis: in the narrow window's header and the wide one's column the
  // save bar's "保存" and "同步" stay whole in view.
  void theLockHintKeepsTheSaveBarInView_data() {
    // Two sizes in two themes give four rows, and the size and theme go into the picture's name as
    // well.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    for (bool dark : {false, true}) {
      QTest::addRow("800x600 %s", dark ? "dark" : "light") << QSize(800, 600) << dark;
      QTest::addRow("1440x900 %s", dark ? "dark" : "light") << QSize(1440, 900) << dark;
    }
  }
  void theLockHintKeepsTheSaveBarInView() {
    QFETCH(QSize, size);
    QFETCH(bool, dark);
    Desk desk;
    test::WorkspaceWindow w(*desk.app, dark, size.width());
    // The constructor takes only the width; the resize sets the row's height too.
    w.window.resize(size);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    desk.app->container->notifier(mindmapLockHeartbeatProvider)
        .setStatus(MindmapLockHeartbeatState::checking);
    QTRY_VERIFY_WITH_TIMEOUT(page->lockHint()->hintVisible(), 3000);
    // Showing the hint can leave a layout request in the queue. It is handled here so that the
    // positions read below are the final ones.
    QCoreApplication::processEvents();
    auto* text = page->lockHint()->findChild<QWidget*>(u"editLockCheckingText"_qs);
    QVERIFY(text && text->isVisible());
    // Fewer than two line spacings means one line: with a spacing of 20 a height of 24 passes and
    // a wrapped 40 fails.
    QVERIFY2(text->height() < 2 * text->fontMetrics().lineSpacing(),
             qPrintable(QString::number(text->height())));
    const QRect window = w.window.rect();
    for (const QString& name : {u"mindmap-save-button"_qs, u"mindmap-sync-button"_qs}) {
      auto* button = w.window.findChild<QAbstractButton*>(name);
      QVERIFY(button && button->isVisible());
      // Button, text and window are compared in window coordinates. The button must lie wholly
      // inside the window and must not touch the hint's text.
      const QRect at(button->mapTo(&w.window, QPoint()), button->size());
      QVERIFY2(window.contains(at), qPrintable(name));
      QVERIFY2(!at.intersects(QRect(text->mapTo(&w.window, QPoint()), text->size())), qPrintable(name));
    }
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-lock-hint-%1x%2-%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? "dark" : "light"));
  }

  void theLockConflictIsToldOncePerEpisode() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    auto& heartbeat = desk.app->container->notifier(mindmapLockHeartbeatProvider);
    // Waits for the notice, presses its ok button and waits until it has closed. It is true only
    // when all of that happened, and it leaves the window free for the next step. Another dialog
    // is not pressed away.
    auto conflictShown = [&] {
      const bool open = w.waitForOverlay() && overlayText(w).contains(u"锁定冲突"_qs);
      if (open) QTest::mouseClick(inOverlay<QPushButton>(w, u"ok"_qs), Qt::LeftButton);
      return open && w.waitForOverlay(false);
    };
    heartbeat.setStatus(MindmapLockHeartbeatState::conflict);
    QVERIFY(conflictShown());
    // A network error between two conflicts does not end the episode, so the second conflict opens
    // no notice.
    heartbeat.setStatus(MindmapLockHeartbeatState::networkError);
    heartbeat.setStatus(MindmapLockHeartbeatState::conflict);
    QVERIFY(!w.overlay());
    // Only a healthy heartbeat in between makes the next conflict a new episode, which is told
    // again.
    heartbeat.setStatus(MindmapLockHeartbeatState::healthy);
    heartbeat.setStatus(MindmapLockHeartbeatState::conflict);
    QVERIFY(conflictShown());
  }

  void theDrawerOpensOnceWithItsGates() {
    for (const bool dark : {false, true}) {
      Desk desk;
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      // An unsaved change closes the gate of publishing while preview and presenting stay open, so
      // both outcomes show in one drawer.
      desk.app->mindmap().markUnsaved();
      auto* handle = page->findChild<QWidget*>(u"mindmap-drawer-visible"_qs);
      QCOMPARE(handle->toolTip(), u"展开侧边操作面板"_qs);
      // Two quick taps open one sheet.
      QTest::mouseClick(handle, Qt::LeftButton);
      QTest::mouseClick(handle, Qt::LeftButton);
      QVERIFY(w.waitForOverlay());
      QCOMPARE(w.window.findChildren<QWidget*>(u"MindmapDrawerSheet"_qs).size(), 1);
      QVERIFY(page->canvas()->drawer()->isOpen());
      QVERIFY(page->findChild<QWidget*>(u"mindmap-drawer-hidden"_qs)->isVisible());
      QVERIFY(overlayText(w).contains(u"快捷操作"_qs));
      QVERIFY(inOverlay<QPushButton>(w, u"drawer.pathPreview_button"_qs)->isEnabled());
      QVERIFY(inOverlay<QPushButton>(w, u"drawer.present_button"_qs)->isEnabled());
      QVERIFY(!inOverlay<QPushButton>(w, u"drawer.publish_button"_qs)->isEnabled());
      // The reason for the disabled button is in its accessible description, where a screen reader
      // finds it as well.
      QCOMPARE(inOverlay<QPushButton>(w, u"drawer.publish_button"_qs)->accessibleDescription(),
               u"题谱有未保存修改，请先保存并同步后再发布"_qs);
      QCOMPARE(inOverlay<QLabel>(w, u"drawer.seats"_qs)->text(),
               u"免费 2 人、小班 20 人、专业 120 人。体验券不加人数。学生 0 元。"_qs);
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-drawer"_qs, dark));
      // No subscription, and the author declines the offer: the drawer stays.
      standin::workspaceDataOf(desk.host.server).hasEffectiveSubscription = false;
      QTest::mouseClick(inOverlay<QPushButton>(w, u"drawer.present_button"_qs), Qt::LeftButton);
      // Polled because the app has to learn from the server that there is no subscription before
      // it makes the offer. The log's default answer declines it.
      QTRY_COMPARE(desk.log->subscriptionOffers, 1);
      QVERIFY(w.overlay() && inOverlay(w, u"MindmapDrawerSheet"_qs));
      QTest::mouseClick(inOverlay<QWidget>(w, u"drawerClose"_qs), Qt::LeftButton);
      QVERIFY(w.waitForOverlay(false));
      // The drawer's own flag may change a little after the overlay has gone, so it is awaited
      // separately.
      QTRY_VERIFY(!page->canvas()->drawer()->isOpen());
      QVERIFY(handle->isVisible());
    }
  }

  void aSubscriptionRequiredByTheServerIsOffered() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    // This error from the server is treated as a missing subscription, not as a failure: the offer
    // is made, and the accepted offer becomes the result.
    standin::workspaceDataOf(desk.host.server).subscriptionError =
        GrantAccessErrorCode::authorSubscriptionRequired;
    desk.log->subscribes = true;
    const auto allowed = test::run(workspace::ensureAuthorSubscription(w.page(), *desk.app->container));
    // The order matters: the value is read only after the task is known to be done without an
    // error.
    QVERIFY(allowed->done && !allowed->error && *allowed->value);
    QCOMPARE(desk.log->subscriptionOffers, 1);
    // Any other code, here invalidOperation, comes back as the task's error and brings no offer,
    // so the count stays at 1.
    standin::workspaceDataOf(desk.host.server).subscriptionError = GrantAccessErrorCode::invalidOperation;
    const auto refused = test::run(workspace::ensureAuthorSubscription(w.page(), *desk.app->container));
    QVERIFY(refused->error);
    QCOMPARE(desk.log->subscriptionOffers, 1);
  }

  void theModerationCardCountsTheSeededFindings() {
    Json seed = test::spectrumSeed();
    // Three markers are seeded, yet the card speaks of 2 places and hands over two rows: one for
    // the node named in the first marker and one for the spectrum as a whole.
    seed["spectra"][0]["violationMarkers"] = parseJson(R"([
      {"nodeTitle": "运动", "field": "title", "label": "标题", "decision": "reject"},
      {"field": "content", "label": "题目内容", "snippet": "整体说明"},
      {"field": "tags", "label": "标签"}])");
    for (const bool dark : {false, true}) {
      Desk desk(seed);
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      workspace::ModerationIssueCard* card = page->canvas()->moderationCard();
      QTRY_VERIFY(card->isVisible());
      QCOMPARE(card->findChild<QLabel*>(u"moderationIssueTitle"_qs)->text(), u"审核未通过 2 处"_qs);
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-moderation"_qs, dark));
      QTest::mouseClick(card->findChild<QPushButton*>(u"moderationLocateButton"_qs), Qt::LeftButton);
      // A new desk for each theme starts with an empty log, so one entry means that this click
      // opened the list once.
      QTRY_COMPARE(desk.log->fixIssues.size(), size_t(1));
      const auto& rows = desk.log->fixIssues.front();
      QCOMPARE(rows.size(), size_t(2));
      QCOMPARE(rows[0].title, u"节点：运动"_qs);
      QVERIFY(rows[0].target && rows[0].target->nodeId);
      // A finding of the whole spectrum still has its row, with nowhere to go.
      QCOMPARE(rows[1].title, u"题谱级审核问题"_qs);
      // The row does have a target object, but one that points nowhere; a caller has to ask
      // hasTarget and not just whether a target is set.
      QVERIFY(rows[1].target && !rows[1].target->hasTarget());
    }
  }

  void theSyncingLayerSwallowsEveryClick() {
    for (const bool dark : {false, true}) {
      Desk desk;
      // Slows the sync down so that the layer stays up long enough for the picture and the click.
      desk.host.documents().syncDelayMs = 800;
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      // Gives the sync something to send before the shortcut Ctrl+Shift+S starts it.
      desk.app->mindmap().insertRootNode(test::blankNode(u"待同步"_qs), 1);
      QTest::keyClick(page->tree(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      workspace::SyncingLayer* layer = page->canvas()->syncingLayer();
      QTRY_VERIFY_WITH_TIMEOUT(layer->isVisible(), 5000);
      // The layer has to cover the whole canvas, since any strip left free would still take
      // clicks.
      QCOMPARE(layer->geometry(), page->canvas()->rect());
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-syncing"_qs, dark));
      const auto before = page->tree()->selection();
      const auto at = page->tree()->viewportCentreOf(nodeTitled(desk.app->state(), u"运动"_qs)->id);
      QVERIFY(at);
      // The card's centre goes from viewport to global to layer coordinates, so the click lands on
      // the layer right above a card. An unchanged selection and no dialog show that nothing
      // passed through.
      QTest::mouseClick(layer, Qt::LeftButton, {},
                        layer->mapFromGlobal(page->tree()->viewport()->mapToGlobal(*at)));
      QCOMPARE(page->tree()->selection(), before);
      QVERIFY(!w.overlay());
      QTRY_VERIFY_WITH_TIMEOUT(!layer->isVisible(), 5000);
      QTRY_COMPARE_WITH_TIMEOUT(desk.app->toasts->last(), u"同步成功"_qs, 5000);
    }
  }

  void leavingAsksWhenSomethingWouldBeLost_data() {
    // The number picks what happens before leaving: 0 nothing, 1 an inserted root, 2 the unsaved
    // flag alone.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("asks");
    QTest::newRow("untouched") << 0 << false;
    QTest::newRow("a history step") << 1 << true;
    QTest::newRow("marked unsaved, history of one") << 2 << true;
  }
  void leavingAsksWhenSomethingWouldBeLost() {
    QFETCH(int, change);
    QFETCH(bool, asks);
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    if (change == 1) desk.app->mindmap().insertRootNode(test::blankNode(u"离开前"_qs), 1);
    if (change == 2) desk.app->mindmap().markUnsaved();
    // An untouched history has length 1 and an insertion makes it 2. The flag leaves it at 1, so
    // the third row shows that the question does not depend on the history alone.
    QCOMPARE(desk.app->state().historyLength, change == 1 ? 2 : 1);
    auto* exitButton = page->findChild<QPushButton*>(u"mindmapExitButton"_qs);
    if (asks) {
      QTest::mouseClick(exitButton, Qt::LeftButton);
      QVERIFY(w.waitForOverlay());
      QVERIFY(overlayText(w).contains(u"确认返回"_qs));
      QVERIFY(overlayText(w).contains(
          u"您有节点尚未保存，确定要退出吗？退出后未保存节点将无法找回，建议您先同步题谱或复制未保存节点。"_qs));
      if (change == 1) VORLEN_CHECK_VIEW(&w.window, u"workspace-exit-light"_qs);
      QTest::mouseClick(inOverlay<QPushButton>(w, u"cancel"_qs), Qt::LeftButton);
      QVERIFY(w.waitForOverlay(false));
      // Depth 2 is the workspace on top of the page it was opened from; cancelling keeps it there,
      // and leaving brings the depth to 1.
      QCOMPARE(w.navigator->depth(), 2);
      // Asks a second time, which shows that a cancelled question does not count as answered.
      QTest::mouseClick(exitButton, Qt::LeftButton);
      QVERIFY(w.waitForOverlay());
      QTest::mouseClick(inOverlay<QPushButton>(w, u"confirm"_qs), Qt::LeftButton);
    } else {
      QTest::mouseClick(exitButton, Qt::LeftButton);
      QVERIFY(!w.overlay());
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), 1, 5000);
  }

  // Leaving while an upload still runs asks first: the author stays, or leaves keeping or cancelling the
  // uploads counted, also when the upload fails while the question is open.
  void leavingWhileMediaUploadsAsks_data() {
    // The choice is the object name of the button to press, so it is used directly for the lookup
    // in the dialog.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("failsMeanwhile");
    QTest::newRow("leave and keep it") << "leaveAndKeep" << false;
    QTest::newRow("leave and cancel it") << "leaveAndDiscard" << false;
    QTest::newRow("it fails, leave and keep it") << "leaveAndKeep" << true;
    QTest::newRow("it fails, leave and cancel it") << "leaveAndDiscard" << true;
  }
  void leavingWhileMediaUploadsAsks() {
    QFETCH(QString, choice);
    QFETCH(bool, failsMeanwhile);
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    QVERIFY(w.page());
    standin::ObjectStore& store = standin::objectStoreOf(desk.host.server);
    // Set before the flush starts, so the upload reaches the store and then hangs there.
    store.holdPuts = true;
    media::PendingMediaUpload upload;
    // The embed's id is the key by which the pending list finds this upload again further down.
    upload.embedUuid = u"00000000-0000-4000-8000-000000000071"_qs;
    upload.node = nodeTitled(desk.app->state(), u"运动"_qs)->id;
    upload.spectrumId = 1;
    upload.problemContentId = Uuid::generate();
    upload.deltaType = DeltaType::problemContent;
    upload.kind = media::PendingMediaKind::image;
    upload.contentType = u"image/png"_qs;
    upload.fileName = u"a.png"_qs;
    upload.bytes = QByteArray(4096, 'p');
    upload.status = media::PendingMediaStatus::readyToUpload;
    desk.pendingMedia().registerUpload(upload);
    // Started without waiting for its end, because it cannot finish while the store holds the put.
    // The handle is kept so that the failing rows can wait for it later.
    auto flushing =
        test::start(desk.app->container->read(media::deferredMediaUploaderProvider)->flushPending());
    // One held put proves that the upload is really under way; pressing exit earlier could meet an
    // upload that is still only waiting.
    QTRY_COMPARE_WITH_TIMEOUT(store.heldPuts(), 1, 10000);

    auto* exitButton = w.page()->findChild<QPushButton*>(u"mindmapExitButton"_qs);
    QTest::mouseClick(exitButton, Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    QVERIFY(overlayText(w).contains(u"媒体仍在上传"_qs));
    QTest::mouseClick(inOverlay<QPushButton>(w, u"keepEditing"_qs), Qt::LeftButton);
    QVERIFY(w.waitForOverlay(false));
    QCOMPARE(w.navigator->depth(), 2);
    // Staying must not touch the upload, so its entry is still in the list.
    QVERIFY(desk.pendingMedia().entry(upload.embedUuid));

    QTest::mouseClick(exitButton, Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    if (failsMeanwhile) {
      // The failure comes while the question is open. The test waits for the flush to end and for
      // the entry to be marked failed, and then the same choice must still be on offer.
      store.failHeldPuts(500);
      QVERIFY(test::waitDone(*flushing));
      QTRY_COMPARE_WITH_TIMEOUT(desk.pendingMedia().entry(upload.embedUuid)->status,
                                media::PendingMediaStatus::failed, 10000);
      QVERIFY(inOverlay<QPushButton>(w, choice));
    }
    // In the rows without a failure the store still holds the put at this point, so leaving has to
    // work without waiting for the upload to end.
    QTest::mouseClick(inOverlay<QPushButton>(w, choice), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), 1, 5000);
    // Kept uploads stay in the list, cancelled ones leave it.
    QCOMPARE(desk.pendingMedia().entry(upload.embedUuid).has_value(), choice == u"leaveAndKeep");
  }

  void theExitDialogInTheDark() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, true, 1400);
    QVERIFY(w.page());
    // An inserted root is the change that makes the page ask; the light picture of the same dialog
    // is taken in the test of leaving above.
    desk.app->mindmap().insertRootNode(test::blankNode(u"离开前"_qs), 1);
    QTest::mouseClick(w.page()->findChild<QPushButton*>(u"mindmapExitButton"_qs), Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    VORLEN_CHECK_VIEW(&w.window, u"workspace-exit-dark"_qs);
  }

  void edgesMadeLocallyHangOnDashedLines() {
    for (const bool dark : {false, true}) {
      Desk desk;
      // The card of "运动" carries a to-do badge; "最值" is in the recycle bin yet still listed by its
      // parent, so its place is being destroyed.
      for (ServerNode& n : desk.host.stored(1).nodes) {
        // The stored spectrum is edited before the window opens it, so the badge count arrives
        // with the normal load.
        if (n.title.contains(u"运动"_qs)) n.todoCount = 12;
        if (n.title.contains(u"最值"_qs)) desk.host.stored(1).removedNodes.push_back(n.id);
      }
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      // Copied as a value, since the insertions below change the state the node was found in.
      const Uuid parent = nodeTitled(desk.app->state(), u"运动"_qs)->id;
      desk.app->mindmap().insertChildNode(1, test::blankNode(u"新加的讲解"_qs), parent);
      desk.app->mindmap().insertChildNode(2, test::blankNode(u"新加的题"_qs, ServerNodeKind::problem),
                                          parent);
      // Tells two cases apart: a connector without paint gives an empty optional, while a child
      // with no connector at all gives a default paint. A missing connector can therefore not pass
      // for one that is deliberately not drawn.
      const auto lineTo = [&](const QString& title) -> std::optional<BranchLinePaint> {
        const Uuid child = nodeTitled(desk.app->state(), title)->id;
        for (const workspace::ConnectorItem& c : page->tree()->layout().connectors) {
          if (c.childId == child) return c.paint;
        }
        return BranchLinePaint{};
      };
      QCOMPARE(lineTo(u"新加的讲解"_qs),
               (BranchLinePaint{BranchLineColour::lectureLine, MindmapBranchLineStyle::dashed, 1.5}));
      QCOMPARE(lineTo(u"新加的题"_qs),
               (BranchLinePaint{BranchLineColour::defaultLine, MindmapBranchLineStyle::dashed, 2}));
      // Synced edges keep their lines: a lecture child's is faded, a question child's the default.
      QCOMPARE(lineTo(u"配方"_qs),
               (BranchLinePaint{BranchLineColour::lectureLine, MindmapBranchLineStyle::solid, 1.5}));
      // The connector to the removed question is still in the layout, but no line is painted for
      // it.
      QCOMPARE(lineTo(u"最值"_qs), std::nullopt);
      // A title whose card is not laid out counts as not destructive, as the null check comes
      // first.
      const auto destructive = [&](const QString& title) {
        const workspace::CardItem* card =
            page->tree()->layout().cardOf(nodeTitled(desk.app->state(), title)->id);
        return card && card->destructive;
      };
      QVERIFY(destructive(u"最值"_qs));
      QVERIFY(!destructive(u"配方"_qs));
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-branch-lines"_qs, dark));
    }
  }

  void cardsShowFlagsWarningsAndACompare() {
    for (const bool dark : {false, true}) {
      Desk desk;
      // The check warns on "最值" (its hint is no blocking issue).
      workspace::NodeIssueCheck check = [](const EditMindmapState&, const ServerNode& node) {
        std::vector<flow::SolutionFlowIssue> issues;
        if (!node.title.contains(u"最值"_qs)) return issues;
        issues.push_back({.message = u"缺少解析"_qs, .severity = flow::IssueSeverity::warning});
        issues.push_back({.message = u"可补充图示"_qs, .severity = flow::IssueSeverity::hint});
        return issues;
      };
      // Started directly and not through Desk::start, because the check has to be among the
      // overrides given at the start.
      desk.app->stop();
      desk.app->start({feature_holders::workspacePreferencesProvider.overrideWithValue(&desk.preferences),
                       workspace::nodeIssueCheckProvider.overrideWithValue(check)});
      test::WorkspaceWindow w(*desk.app, dark, 1400);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      const auto idOf = [&](const QString& title) { return nodeTitled(desk.app->state(), title)->id; };
      // Looks the card up in the current layout each time. A redraw may replace the layout, so a
      // card pointer should not be kept across a change of state.
      const auto card = [&](const QString& title) { return page->tree()->layout().cardOf(idOf(title)); };
      // Measured before the remark is set, so that the growth by one line can be shown below.
      const double plainHeight = card(u"运动"_qs)->rect.height();
      // The author's device-local marks, through their holders.
      const qint64 spectrumId = *desk.app->state().spectrumId();
      // Flags and remarks are held per spectrum and keyed by the text of the node's id.
      desk.app->container->notifier(spectrum::workflowFlagsProvider(spectrumId))
          .toggle(idOf(u"函数"_qs).text());
      desk.app->container->notifier(spectrum::workflowRemarksProvider(spectrumId))
          .setRemark(idOf(u"运动"_qs).text(), u"先讲受力分析"_qs);
      QTRY_VERIFY_WITH_TIMEOUT(card(u"函数"_qs)->badges.flag, 3000);
      // The remark is a line under the title.
      QCOMPARE(card(u"运动"_qs)->text->remark.size(), size_t(1));
      QVERIFY(card(u"运动"_qs)->rect.height() > plainHeight);
      QVERIFY(card(u"最值"_qs)->badges.warning);
      // A remark is text on the card and not a badge, so this card has none.
      QVERIFY(!card(u"运动"_qs)->badges.any());
      // Only the warning's message is taken; the hint from the same check is left out.
      QCOMPARE(card(u"最值"_qs)->issueText, u"缺少解析"_qs);
      // The warning icon tells the issue on hover; the rest of the card tells its title.
      QFont titleFont = w.theme->theme().font(w.theme->theme().typography.body);
      // The badge positions depend on the title's font, so the font is built from the theme's body
      // font and the cards' title size before the rectangles are worked out.
      titleFont.setPixelSize(workspace::style::kTitlePixelSize);
      const workspace::CardItem* warned = card(u"最值"_qs);
      const QRectF icon =
          *workspace::nodeCardBadgeRects(warned->rect.right() - workspace::style::kCardPaddingX,
                                         warned->rect.center().y(), warned->badges, titleFont)
               .warning;
      // Turns a point of the map's content into one of the viewport: the boundary margin is added
      // and the scroll offset taken away. A content x of 100 with the bar at 30 lands at 70 plus
      // the margin.
      const auto hoverAt = [&](const QPointF& content) {
        const QPoint at =
            (content + QPointF(workspace::style::kBoundaryMargin, workspace::style::kBoundaryMargin) -
             QPointF(page->tree()->horizontalScrollBar()->value(),
                     page->tree()->verticalScrollBar()->value()))
                .toPoint();
        // Sending the help event directly spares the wait for a real hover, and QToolTip::text
        // then gives what the tree has just shown.
        QHelpEvent help(QEvent::ToolTip, at, page->tree()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(page->tree()->viewport(), &help);
        return QToolTip::text();
      };
      QCOMPARE(hoverAt(icon.center()), u"缺少解析"_qs);
      // A point just inside the card's top left corner, away from the icon, where the tooltip
      // begins with the title.
      QVERIFY(hoverAt(warned->rect.topLeft() + QPointF(14, 10)).startsWith(u"最值"_qs));
      QToolTip::hideText();
      // QToolTip::hideText takes the tip away after a short delay, so the picture waits until it
      // has gone.
      QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 3000);
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-card-marks"_qs, dark));

      // A compare: every diff fill, one ghost, no dashed lines, no selection, and taps wait.
      desk.app->mindmap().insertRootNode(test::blankNode(u"新增甲"_qs), 2);
      desk.app->mindmap().insertRootNode(test::blankNode(u"新增乙"_qs), 3);
      // Selects a card before the compare begins, so that both the hidden selection and the
      // ignored tap can be checked afterwards.
      page->tapNode({idOf(u"运动"_qs), std::nullopt});
      workspace::RollbackCompareMarks marks;
      // Six cards get one status each. The root added last is left out on purpose and serves as
      // the plain card for comparison.
      marks.mergedDiff = {{idOf(u"函数"_qs), workspace::NodeDiffStatus::addedBright},
                          {idOf(u"最值"_qs), workspace::NodeDiffStatus::editedBright},
                          {idOf(u"单调"_qs), workspace::NodeDiffStatus::removedBright},
                          {idOf(u"配方"_qs), workspace::NodeDiffStatus::addedDark},
                          {idOf(u"运动"_qs), workspace::NodeDiffStatus::editedDark},
                          {idOf(u"新增甲"_qs), workspace::NodeDiffStatus::removedDark}};
      // Being a ghost is a mark of its own, set beside the diff status: the edited card below has
      // a status and is no ghost.
      marks.ghostIds = {idOf(u"单调"_qs)};
      desk.app->container->notifier(workspace::rollbackCompareProvider).set(marks);
      QTRY_COMPARE_WITH_TIMEOUT(card(u"函数"_qs)->diffStatus, workspace::NodeDiffStatus::addedBright, 3000);
      // Filled cards are taller, at least 44 square.
      QVERIFY(card(u"函数"_qs)->rect.height() >= workspace::style::kDiffCardMinSide);
      QVERIFY(card(u"新增乙"_qs)->rect.height() < workspace::style::kDiffCardMinSide);
      QCOMPARE(card(u"新增乙"_qs)->diffStatus, workspace::NodeDiffStatus::unchanged);
      QVERIFY(card(u"单调"_qs)->ghost);
      QVERIFY(!card(u"最值"_qs)->ghost);
      for (const workspace::ConnectorItem& c : page->tree()->layout().connectors) QVERIFY(!c.paint);
      // The tree shows no selection during a compare, although the provider read two lines below
      // still holds the one made before it.
      QCOMPARE(page->tree()->selection(), std::nullopt);
      page->tapNode({idOf(u"函数"_qs), std::nullopt});
      // Still the card tapped before the compare: the tap on another card changed nothing, and the
      // compare itself did not clear the choice.
      QCOMPARE(desk.app->container->read(workspaceSelectedNodeProvider)->nodeId, idOf(u"运动"_qs));
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-card-compare"_qs, dark));
    }
  }

  void aCardTellsItsTitleAndSyncStateOnHover() {
    Desk desk;
    test::WorkspaceWindow w(*desk.app, false, 1400);
    workspace::WorkspacePage* page = w.page();
    QVERIFY(page);
    desk.app->mindmap().insertRootNode(test::blankNode(u"还没保存"_qs), 1);
    // A title whose card has no centre falls back to the viewport's corner, where the text would
    // not match, so the comparison fails and nothing crashes.
    const auto hover = [&](const QString& title) {
      const QPoint at =
          page->tree()->viewportCentreOf(nodeTitled(desk.app->state(), title)->id).value_or(QPoint());
      QHelpEvent help(QEvent::ToolTip, at, page->tree()->viewport()->mapToGlobal(at));
      QCoreApplication::sendEvent(page->tree()->viewport(), &help);
      return QToolTip::text();
    };
    // Three lines: the title, the sync state and a pointer to the context menu. Only the middle
    // one differs between a synced node and a local draft, apart from the title.
    QCOMPARE(hover(u"运动"_qs), u"运动\n已与云端同步\n右键可查看更多操作"_qs);
    QCOMPARE(hover(u"还没保存"_qs), u"还没保存\n存在未保存的草稿\n右键可查看更多操作"_qs);
  }

  void theVersionConflictDialogSettlesTheChoice() {
    for (const bool dark : {false, true}) {
      test::Conflicted c(false, false);
      test::WorkspaceWindow w(*c.app, dark, 1400);
      QVERIFY(w.page());
      // The dialog comes up by itself once the page is open; nothing is pressed for it.
      QVERIFY(w.waitForOverlay());
      QVERIFY(overlayText(w).contains(u"题谱已在云端升版"_qs));
      QVERIFY(
          overlayText(w).contains(u"「测试题谱」在云端已更新到版本 4，而本地仍保留版本 3 的未同步修改。"_qs));
      QVERIFY(overlayText(w).contains(u"请选择如何处理："_qs));
      VORLEN_CHECK_VIEW(&w.window, shotName(u"workspace-version-conflict"_qs, dark));
      // Neither Escape nor a click beside it closes it.
      QTest::keyClick(w.overlay(), Qt::Key_Escape);
      // A point near the overlay's corner, beside the dialog's own panel.
      QTest::mouseClick(w.overlay(), Qt::LeftButton, {}, QPoint(4, 4));
      QVERIFY(w.overlay());
      if (!dark) {
        // A failed choice is told, and the dialog stays for another.
        c.host.documents().nullAnswers.insert(u"findEditSpectrumNodes"_qs);
        QTest::mouseClick(inOverlay<QPushButton>(w, u"keepLocal"_qs), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(c.app->toasts->last(),
                                  u"处理失败：findEditSpectrumNodes returned null for spectrumId=1"_qs, 5000);
        // The button comes back once the failed choice has ended, and the next click has to wait
        // for that.
        QTRY_VERIFY(inOverlay<QPushButton>(w, u"keepLocal"_qs)->isEnabled());
        // Cleared first, so that the next failure comes from the refusal and not from the empty
        // answer.
        c.host.documents().nullAnswers.clear();
        // A refusal the server describes reads as its words.
        c.host.documents().refusals[u"findEditSpectrumNodes"_qs] = u"云端暂不可用"_qs;
        QTest::mouseClick(inOverlay<QPushButton>(w, u"keepLocal"_qs), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(c.app->toasts->last(), u"处理失败：云端暂不可用"_qs, 5000);
        QTRY_VERIFY(inOverlay<QPushButton>(w, u"keepLocal"_qs)->isEnabled());
        // From here on the server answers normally again, which the last choice needs in order to
        // succeed.
        c.host.documents().refusals.clear();
      }
      // Two quick taps archive once.
      QTest::mouseClick(inOverlay<QPushButton>(w, u"keepBoth"_qs), Qt::LeftButton);
      // The button is looked up in the overlay again, so the dialog is still open while the first
      // choice runs and must ignore this second press.
      QTest::mouseClick(inOverlay<QPushButton>(w, u"keepBoth"_qs), Qt::LeftButton);
      QVERIFY(w.waitForOverlay(false));
      QCOMPARE(standin::workspaceDataOf(c.host.server).copies.size(), size_t(1));
      QVERIFY(c.app->toasts->last().startsWith(u"已归档云端副本：测试题谱 升版前备份 "_qs));
      // The conflict has to be cleared from its provider too; closing the dialog alone would not
      // settle it.
      QTRY_VERIFY(!c.app->container->read(mindmapVersionConflictProvider));
      // After keeping both, the local title is the one in the open document, and the cloud's state
      // lives on in the archived copy.
      QTRY_VERIFY(nodeTitled(c.app->state(), test::kLocalTitle));
    }
  }
};

// Creates the QApplication that widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestWorkspaceCanvas)
#include "test_workspace_canvas.moc"
