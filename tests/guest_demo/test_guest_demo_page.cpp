// The demo page against the stand-in, signed out, in a themed window: the three walks through the page's
// own buttons, a page opened again on the same device, the failure and broken-walk screens, a refresh
// under a walk, and the structure sheet.
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "await_task.h"
#include "client/api_client.h"
#include "demo_page_driver.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/wiring/app_providers.h"
#include "guest_demo/guest_demo_picker.h"
#include "guest_demo/guest_demo_review_dialog.h"
#include "guest_demo/guest_demo_structure_sheet.h"
#include "stand_in_guest_demo.h"
#include "stand_in_server.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;
using guest_demo::GuestDemoPage;

namespace {

const QString kLinear = QStringLiteral("linear-relation-demo");
const QString kQuadratic = QStringLiteral("quadratic-discriminant-demo");
// The walks meet these nodes in two orders. Learning goes children first: first, second,
// composite, plain. A challenge goes top down: composite, plain, and then first and second if the
// composite needs more practice.
const QString kDirectory = linearDemoNode(1), kComposite = linearDemoNode(2), kFirst = linearDemoNode(3),
              kSecond = linearDemoNode(4), kPlain = linearDemoNode(5);

// One device with its server, and the page opened on it as often as a test likes. Preferences and
// server data outlive a call to open(); the container and the window do not, so whatever a second
// run still knows must have come from the former two.
struct World {
  standin::Server server;
  std::unique_ptr<ApiClient> client;
  MemoryPreferences prefs;
  std::unique_ptr<state::StateContainer> container;
  std::unique_ptr<QWidget> window;
  // A callable and not a pointer, because open() replaces the window. It captures this, which
  // stays valid: the unique_ptr members and the declared destructor leave a World neither copyable
  // nor movable.
  DemoPageDriver driver{[this] { return window.get(); }};

  World() {
    server.setLogging(false);
    // qFatal ends the program. A failed QVERIFY would merely return from the constructor, and the
    // test would go on with a null client.
    if (!server.listen()) qFatal("stand-in did not listen");
    client = std::make_unique<ApiClient>(server.url());
  }
  // Closes before the members are destroyed, so that the widgets, the container and any deletions
  // still queued go while the client, the preferences and the server exist.
  ~World() { close(); }
  // Opens the page as a new run does: a fresh container over the same device.
  void open(const QString& key = kLinear, int width = 900, bool dark = false) {
    close();
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{clientProvider.overrideWithValue(client.get()),
                                     guestDemoPreferencesProvider.overrideWithValue(&prefs)});
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The nested layouts have no margins, so the page gets the full width asked for. The stem
    // toggle test relies on this when it compares its width with 420.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* theme = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light),
        window.get());
    layout->addWidget(theme);
    auto* inner = new QVBoxLayout(theme);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(container.get(), theme);
    inner->addWidget(scope);
    auto* scoped = new QVBoxLayout(scope);
    scoped->setContentsMargins(0, 0, 0, 0);
    // The page is created without a parent; addWidget() makes it a child of the scope, so deleting
    // the window deletes the page too.
    scoped->addWidget(new GuestDemoPage(*container, key));
    window->resize(width, 720);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window goes first, because the page in it was given the container by reference.
  // sendPostedEvents() then carries out deleteLater() calls still in the queue, for any receiver,
  // instead of leaving them to a later event loop. With nothing open both resets do nothing, so
  // open() can call this the first time too.
  void close() {
    window.reset();
    container.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Returns the server's live data. A change made before open() is in the first answer the page
  // gets; a later one reaches it through a refresh, a reload or a retry.
  standin::GuestDemoData& data() { return standin::guestDemoDataOf(server); }
  GuestDemoProgressStore store() { return GuestDemoProgressStore(prefs, kLinear); }
  GuestDemoSnapshot& holder() { return container->notifier(guestDemoSnapshotProvider(kLinear)); }
  GuestDemoPage* page() const { return driver.page(); }
};

}  // namespace

// Each test that needs a page builds its own World, so neither stored progress nor changed server
// data passes from one test or data row to the next.
class TestGuestDemoPage : public QObject {
  Q_OBJECT

 private slots:
  // Two runs in one World. The first takes kFirst through study and self-test, the second rates it
  // mastered straight away, and the toast is expected in the second alone.
  void learnWalkGoesThroughItsPhases() {
    World w;
    const DemoPageDriver& d = w.driver;
    w.open();
    d.choose(0);
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    d.click(QStringLiteral("guest-demo-directory-start"));
    QCOMPARE(w.store().loadPresentedDirectories(), GuestDemoIdSet{kDirectory});
    // Children before their parent; the flow only while studying.
    d.waitNode(kFirst);
    d.action(QStringLiteral("核对答案"));
    d.waitActions({QStringLiteral("没掌握"), QStringLiteral("掌握了")});
    d.action(QStringLiteral("没掌握"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    QVERIFY(d.visibleButton(QStringLiteral("guest-demo-stem-toggle")));
    d.action(QStringLiteral("我看懂了，独立做一遍"));
    d.waitActions({QStringLiteral("核对答案")});
    QVERIFY(!d.shown(QStringLiteral("guest-demo-flow-pane")));
    d.action(QStringLiteral("核对答案"));
    d.action(QStringLiteral("掌握了"));
    d.waitNode(kSecond);
    // Mastered in the self-test: no toast.
    QVERIFY(!w.window->findChild<QWidget*>(QStringLiteral("mastered-path-toast")));
    QCOMPARE(w.page()->learnSession()->progress.doneIds, GuestDemoIdSet{kFirst});
    QCOMPARE(w.store().loadLearn()->currentNodeId, kSecond);

    // Opened again the walk starts afresh, without the acknowledged intro.
    w.open();
    d.choose(0);
    d.waitNode(kFirst);
    d.action(QStringLiteral("核对答案"));
    d.action(QStringLiteral("掌握了"));
    // Mastered on rating a problem with a flow: the toast offers the flow.
    QTRY_VERIFY_WITH_TIMEOUT(w.window->findChild<QWidget*>(QStringLiteral("mastered-path-toast")),
                             kDemoBound);
    for (const QString& id : {kSecond, kComposite, kPlain}) {
      d.waitNode(id);
      d.action(QStringLiteral("核对答案"));
      d.action(QStringLiteral("掌握了"));
    }
    d.waitText(QStringLiteral("本机示例学习已走完"));
    QVERIFY(!d.visibleButton(QStringLiteral("guest-demo-back")));
    // Again starts the next learn walk directly. In the review walk the same button leads back to
    // the choice instead.
    d.click(QStringLiteral("guest-demo-again"));
    // The restart forgets the intros.
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    QVERIFY(w.store().loadPresentedDirectories().empty());
  }

  // The flow pane's cards count the edges as the demo stores them: a repeated edge again, an edge to a
  // step that is not there at its known end.
  void theFlowPaneCountsEveryStoredEdge() {
    World w;
    GuestDemoProblemEntry* entry = nullptr;
    // The pointer goes into the server's own vector and stays valid because nothing is added to or
    // removed from it before the flow is written back.
    for (GuestDemoProblemEntry& e : w.data().snapshots.at(kLinear).problems)
      if (e.nodeId == kFirst) entry = &e;
    QVERIFY(entry && entry->answerFlow && entry->answerFlow->segments.size() == 1);
    SolutionFlow flow = *entry->answerFlow;
    const Uuid head = flow.segments[0].id;
    SolutionSegment next = flow.segments[0];
    next.id = Uuid::generate();
    flow.segments.push_back(next);
    const auto edge = [](const Uuid& from, const Uuid& to) {
      return SolutionSegmentEdge{
          .fromSegmentId = from, .toSegmentId = to, .edgeType = SolutionSegmentEdgeType::next};
    };
    // Head to next is stored twice and next to an unknown step once. Head therefore has 0 edges in
    // and 2 out, next has 2 in and 1 out. Dropping the repeat would turn both twos into ones, and
    // dropping the dangling edge would leave next with 0 out.
    flow.edges = {edge(head, next.id), edge(head, next.id), edge(next.id, Uuid::generate())};
    entry->answerFlow = flow;

    const DemoPageDriver& d = w.driver;
    w.store().savePresentedDirectories({kDirectory});
    w.open();
    d.choose(0);
    d.waitNode(kFirst);
    d.action(QStringLiteral("核对答案"));
    d.action(QStringLiteral("没掌握"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    auto* pane = w.window->findChild<QWidget*>(QStringLiteral("guest-demo-flow-pane"));
    auto* canvas = pane->findChild<flow_canvas::SolutionFlowCanvas*>();
    QVERIFY(canvas);
    const flow_canvas::SolutionFlowCanvasInputs& in = canvas->inputs();
    // The fallback of -1 tells a missing entry from a real 0, so head must be listed even though
    // no edge leads to it.
    QCOMPARE(in.inDegrees.value(head.text(), -1), 0);
    QCOMPARE(in.outDegrees.value(head.text(), -1), 2);
    QCOMPARE(in.inDegrees.value(next.id.text(), -1), 2);
    QCOMPARE(in.outDegrees.value(next.id.text(), -1), 1);
  }

  // The first run stops on kSecond unrated. That leaves a mixed state for the second: two nodes
  // passed, the composite practised but not passed, and one not answered.
  void challengeWalksBreadthFirstAndKeepsWhatPassed() {
    World w;
    const DemoPageDriver& d = w.driver;
    w.store().savePresentedDirectories({kDirectory});
    w.open();
    d.choose(2);
    d.waitNode(kComposite);
    d.action(QStringLiteral("还要再练"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    d.action(QStringLiteral("继续练习"));
    // Practising the composite reaches what is below it. The plain problem has two questions.
    d.waitNode(kPlain);
    d.action(QStringLiteral("过了"));
    d.waitActions({QStringLiteral("下一题")});
    d.action(QStringLiteral("下一题"));
    d.waitActions({QStringLiteral("过了"), QStringLiteral("还要再练")});
    // The index counts from 0, so 1 is the second question. After the first question the button
    // reads 下一题, after the last one 下一题型.
    QCOMPARE(w.page()->challengeQuestionIndex(), 1);
    d.action(QStringLiteral("过了"));
    d.action(QStringLiteral("下一题型"));
    d.waitNode(kFirst);
    d.action(QStringLiteral("过了"));
    d.action(QStringLiteral("下一题型"));
    d.waitNode(kSecond);
    QCOMPARE(w.store().loadDoneIds(), (GuestDemoIdSet{kPlain, kFirst}));

    // A later walk goes on after what passed; the composite, skipped only for that walk, comes first.
    w.open();
    d.choose(2);
    d.waitNode(kComposite);
    d.action(QStringLiteral("过了"));
    d.action(QStringLiteral("下一题型"));
    // The walk is complete although kSecond was not passed: passing the composite leaves its
    // sub-problems out, so the stored set has three ids and not four.
    d.waitText(QStringLiteral("本机示例挑战已走完"));
    QCOMPARE(w.store().loadDoneIds(), (GuestDemoIdSet{kComposite, kPlain, kFirst}));
    d.click(QStringLiteral("guest-demo-again"));
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    QVERIFY(w.store().loadDoneIds().empty());
    QTRY_VERIFY_WITH_TIMEOUT(d.visibleButton(QStringLiteral("guest-demo-back")), kDemoBound);
  }

  // The first run is cut off in the middle of a drill, so resuming has to bring back the position
  // below the composite and not just the composite.
  void reviewWalkDrillsDownAndResumes() {
    World w;
    const DemoPageDriver& d = w.driver;
    w.open();
    d.choose(1);
    // Closing the dialog leaves the choice.
    d.waitShown(QStringLiteral("guest-demo-review-dialog"));
    QTest::keyClick(d.shown(QStringLiteral("guest-demo-review-dialog")), Qt::Key_Escape);
    QVERIFY(dialogsSettled());
    QCOMPARE(w.page()->stage(), GuestDemoPage::Stage::selection);
    d.choose(1);
    d.click(QStringLiteral("guest-demo-review-start"));
    d.waitNode(kComposite);
    d.action(QStringLiteral("核对答案"));
    d.waitActions({QStringLiteral("掌握了"), QStringLiteral("不太熟练"), QStringLiteral("没掌握")});
    d.action(QStringLiteral("不太熟练"));
    d.waitNode(kFirst);

    w.open();
    d.choose(1);
    d.click(QStringLiteral("guest-demo-review-resume"));
    d.waitNode(kFirst);
    d.action(QStringLiteral("核对答案"));
    d.action(QStringLiteral("掌握了"));
    d.waitNode(kSecond);
    d.action(QStringLiteral("核对答案"));
    // A miss on a sub-problem does not drill further but waits for 继续复习. As kSecond is the last
    // sub-problem, the walk then returns to the composite and asks whether it is passed or needs
    // more practice.
    d.action(QStringLiteral("没掌握"));
    d.waitActions({QStringLiteral("继续复习")});
    d.action(QStringLiteral("继续复习"));
    d.waitNode(kComposite);
    d.waitActions({QStringLiteral("过了"), QStringLiteral("还要再练")});
    d.action(QStringLiteral("过了"));
    d.waitActions({QStringLiteral("下一题型")});
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    d.action(QStringLiteral("下一题型"));
    d.waitNode(kPlain);
    d.action(QStringLiteral("核对答案"));
    d.action(QStringLiteral("掌握了"));
    d.waitText(QStringLiteral("本机示例复习已走完"));
    QVERIFY(w.store().loadReview()->complete);
    // Once complete, the dialog offers only a new start.
    d.click(QStringLiteral("guest-demo-again"));
    QTRY_VERIFY_WITH_TIMEOUT(d.visibleButton(QStringLiteral("guest-demo-review-start")), kDemoBound);
    QVERIFY(!d.visibleButton(QStringLiteral("guest-demo-review-resume")));
    QCOMPARE(w.page()->stage(), GuestDemoPage::Stage::selection);
  }

  void startingOverDropsTheStoredReview() {
    World w;
    GuestDemoReviewProgress stored;
    stored.currentNodeId = kSecond;
    w.store().saveReview(stored);
    w.open();
    w.driver.choose(1);
    w.driver.click(QStringLiteral("guest-demo-review-over"));
    // The start button appears once the dialog has changed to its form without a stored review;
    // the store is read after that.
    QTRY_VERIFY_WITH_TIMEOUT(w.driver.visibleButton(QStringLiteral("guest-demo-review-start")), kDemoBound);
    QVERIFY(!w.store().loadReview());
  }

  void aResumedWalkWhoseNodeLeftTheTreeIsBroken() {
    World w;
    GuestDemoReviewProgress stored;
    // A well-formed id that no node of the tree carries. The stored review is still offered for
    // resuming, and the break shows when the walk is taken up.
    stored.currentNodeId = QStringLiteral("1e000000-0000-4000-8000-0000000000ff");
    w.store().saveReview(stored);
    w.open();
    w.driver.choose(1);
    w.driver.click(QStringLiteral("guest-demo-review-resume"));
    w.driver.waitText(QStringLiteral("这题的Vorlen还指不到小题"));
    // On the broken screen retry gives up the walk and returns to the choice. On the failure
    // screens the same button loads again and carries on with the chosen walk.
    w.driver.click(QStringLiteral("guest-demo-retry"));
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->stage(), GuestDemoPage::Stage::selection, kDemoBound);
  }

  void aRefreshKeepsTheWalkOrBreaksIt() {
    World w;
    const DemoPageDriver& d = w.driver;
    w.store().savePresentedDirectories({kDirectory});
    w.open();
    d.choose(0);
    d.waitNode(kFirst);
    d.action(QStringLiteral("核对答案"));
    auto& snapshot = w.data().snapshots.at(kLinear);
    snapshot.treeNodes[0].title = QStringLiteral(R"([{"insert":"新标题\n"}])");
    QVERIFY(run(w.holder().refresh(), kDemoBound)->done);
    // Waits for the session and not just the holder, because the walk has a snapshot of its own to
    // renew. The new title with the phase still at rate shows that the tree was replaced without a
    // restart.
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->learnSession()->snapshot.treeNodes[0].title,
                              snapshot.treeNodes[0].title, kDemoBound);
    QCOMPARE(w.page()->learnSession()->progress.phase, GuestDemoLearnPhase::rate);
    d.waitActions({QStringLiteral("没掌握"), QStringLiteral("掌握了")});
    // Without the walk's node the walk is broken; "重试" goes back to the choice.
    std::erase_if(snapshot.treeNodes, [](const GuestDemoPublicTreeNode& n) { return n.nodeId == kFirst; });
    QVERIFY(run(w.holder().refresh(), kDemoBound)->done);
    d.waitText(QStringLiteral("这题的Vorlen还指不到小题"));
    QTRY_VERIFY_WITH_TIMEOUT(w.page()->isWalkBroken(), kDemoBound);
    d.click(QStringLiteral("guest-demo-retry"));
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->stage(), GuestDemoPage::Stage::selection, kDemoBound);
    QVERIFY(!w.page()->isWalkBroken());
  }

  void aCompositeWhoseFlowMissesItsSubProblemsBreaksTheWalk() {
    World w;
    // No intro has been acknowledged, yet the broken screen comes in its place: the missing flow
    // breaks the walk at its start and not when the composite's turn comes.
    w.data().snapshots.at(kLinear).problems[0].answerFlow = nullptr;
    w.open();
    w.driver.choose(0);
    w.driver.waitText(QStringLiteral("这题的Vorlen还指不到小题"));
    QVERIFY(w.page()->isWalkBroken());
  }

  void failuresShowTheirTextsAndRetry_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("unpublished");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offersLinear");
    QTest::newRow("quadratic not published") << kQuadratic << true << "本示例暂未开放"
                                             << "即将开放，可先查看匀速直线运动。" << true;
    QTest::newRow("linear not published") << kLinear << true << "本示例暂未开放"
                                          << "即将开放，可先查看匀速直线运动。" << false;
    QTest::newRow("quadratic fails") << kQuadratic << false << "示例暂时打不开"
                                     << "请重试或稍后再打开。" << true;
  }
  void failuresShowTheirTextsAndRetry() {
    QFETCH(QString, key);
    QFETCH(bool, unpublished);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, offersLinear);
    World w;
    (unpublished ? w.data().unpublished : w.data().failing).insert(key);
    w.open(key);
    // The choice shows at once; the failure only once a walk is chosen.
    QVERIFY(w.driver.shown(QStringLiteral("guest-demo-entry-chooser")));
    w.driver.choose(2);
    w.driver.waitText(title);
    QVERIFY(w.driver.visibleText().contains(text));
    QCOMPARE(bool(w.driver.visibleButton(QStringLiteral("guest-demo-open-linear"))), offersLinear);
    QCOMPARE(w.driver.shown<guest_demo::GuestDemoPicker>(QStringLiteral("guest-demo-picker"))->selectedKey(),
             key);
    // Clearing both sets makes the next load succeed whichever one the row filled. Retry then
    // leads on to the intro without a second choose(2), so the chosen walk has been remembered.
    w.data().unpublished.clear();
    w.data().failing.clear();
    w.driver.click(QStringLiteral("guest-demo-retry"));
    w.driver.waitShown(QStringLiteral("guest-demo-directory-intro"));
  }

  void aNodeWithoutAnEntryShowsNoCanvas() {
    World w;
    auto& problems = w.data().snapshots.at(kLinear).problems;
    std::erase_if(problems, [](const GuestDemoProblemEntry& e) { return e.nodeId == kPlain; });
    // With the composite passed and the intro seen, the challenge opens directly on kPlain, the
    // node whose entry was removed.
    w.store().saveDoneIds({kComposite});
    w.store().savePresentedDirectories({kDirectory});
    w.open();
    w.driver.choose(2);
    w.driver.waitNode(kPlain);
    w.driver.waitShown(QStringLiteral("guest-demo-no-canvas"));
  }

  void theStemToggleNeedsRoomAndAVisibleFlow_data() {
    QTest::addColumn<int>("width");
    // 600 and 400 lie on either side of the 420 from which the toggle is expected.
    QTest::newRow("roomy") << 600;
    QTest::newRow("narrow") << 400;
  }
  void theStemToggleNeedsRoomAndAVisibleFlow() {
    QFETCH(int, width);
    World w;
    const DemoPageDriver& d = w.driver;
    w.store().savePresentedDirectories({kDirectory});
    w.open(kLinear, width);
    d.choose(2);
    d.waitNode(kComposite);
    QVERIFY(!d.visibleButton(QStringLiteral("guest-demo-stem-toggle")));
    QVERIFY(d.visibleButton(QStringLiteral("guest-demo-tree-outline-button")));
    d.action(QStringLiteral("过了"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    QCOMPARE(bool(d.visibleButton(QStringLiteral("guest-demo-stem-toggle"))), width >= 420);
    if (width < 420) return;
    // Collapsed here, the problem comes back when the next node's flow shows.
    d.click(QStringLiteral("guest-demo-stem-toggle"));
    QTRY_VERIFY_WITH_TIMEOUT(!d.shown(QStringLiteral("guest-demo-stem-scroll")), kDemoBound);
    d.action(QStringLiteral("下一题型"));
    d.waitNode(kPlain);
    d.action(QStringLiteral("过了"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    QVERIFY(d.shown(QStringLiteral("guest-demo-stem-scroll")));
  }

  void theSheetMarksWhereTheGuestStands() {
    World w;
    const DemoPageDriver& d = w.driver;
    w.open();
    d.choose(2);
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    d.click(QStringLiteral("guest-demo-tree-outline-button"));
    QWidget* row = nullptr;
    // The assignment inside the condition is meant: the lookup is repeated until the row exists,
    // and row keeps the pointer that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(row = openDialogNamed(QStringLiteral("guest-demo-tree-row-") + kDirectory),
                             kDemoBound);
    QVERIFY(static_cast<guest_demo::GuestDemoStructureRow*>(row)->isHighlighted());
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("guest-demo-tree-row-marker"))->text(),
             QStringLiteral("当前位置（导学）"));
  }

  void thePickerIgnoresASecondChoiceWhileItSlides() {
    World w;
    w.open();
    // Chosen while the snapshot still loads: the load that ends meanwhile does not stop the slide.
    auto* picker = w.driver.shown<guest_demo::GuestDemoPicker>(QStringLiteral("guest-demo-picker"));
    QSignalSpy navigated(picker, &guest_demo::GuestDemoPicker::navigated);
    // Option 0 is the demo already open, so no slide starts. Option 1 starts one, and the click on
    // option 0 during it must change neither the selection nor the target.
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QVERIFY(!picker->isNavigating());
    QTest::mouseClick(picker->option(1), Qt::LeftButton);
    QVERIFY(picker->isNavigating());
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QCOMPARE(picker->selectedKey(), kQuadratic);
    // wait() sees emissions from here on, so it also proves that the signal does not come within
    // the click that started the slide.
    QVERIFY(navigated.wait(kDemoBound));
    QCOMPARE(navigated.count(), 1);
    QCOMPARE(navigated.at(0).at(0).toString(), QStringLiteral("/guest/demo/") + kQuadratic);
  }

  // Every screen by eye, light and dark, wide and narrow (VORLEN_SCREENSHOT_DIR keeps the pictures).
  void screens_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    for (bool dark : {false, true})
      for (int width : {1280, 400}) QTest::addRow("%s-%d", dark ? "dark" : "light", width) << dark << width;
  }
  // One long run per row, since the later screens build on the state left by the earlier ones:
  // moving a step changes what the following pictures show.
  void screens() {
    QFETCH(bool, dark);
    QFETCH(int, width);
    World w;
    const DemoPageDriver& d = w.driver;
    const auto check = [&](const QString& name) {
      QCoreApplication::processEvents();
      VORLEN_CHECK_VIEW(w.window.get(),
                        QStringLiteral("guest-demo-%1-%2-%3").arg(name, dark ? "dark" : "light").arg(width));
    };
    w.open(kLinear, width, dark);
    check(QStringLiteral("selection"));
    d.choose(2);
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    check(QStringLiteral("directory-intro"));
    d.click(QStringLiteral("guest-demo-tree-outline-button"));
    d.waitShown(QStringLiteral("guest-demo-structure"));
    check(QStringLiteral("structure-sheet"));
    QTest::keyClick(openDialogNamed(QStringLiteral("guest-demo-structure")), Qt::Key_Escape);
    QVERIFY(dialogsSettled());
    d.click(QStringLiteral("guest-demo-directory-start"));
    d.waitNode(kComposite);
    check(QStringLiteral("walk"));
    d.action(QStringLiteral("过了"));
    d.waitShown(QStringLiteral("guest-demo-flow-pane"));
    check(QStringLiteral("walk-flow"));
    d.action(QStringLiteral("下一题型"));
    d.waitNode(kPlain);
    // kPlain has two questions: passing the first offers 下一题, passing the second 下一题型.
    for (const QString& next : {QStringLiteral("下一题"), QStringLiteral("下一题型")}) {
      d.action(QStringLiteral("过了"));
      d.action(next);
    }
    d.waitText(QStringLiteral("本机示例挑战已走完"));
    check(QStringLiteral("completion"));

    // A reload passes through loading.
    auto reloading = start(w.holder().reload());
    d.waitShown(QStringLiteral("guest-demo-loading"));
    check(QStringLiteral("loading"));
    QVERIFY(waitDone(*reloading, kDemoBound));
    d.waitShown(QStringLiteral("guest-demo-completion"));

    d.click(QStringLiteral("guest-demo-again"));
    d.waitShown(QStringLiteral("guest-demo-directory-intro"));
    d.click(QStringLiteral("guest-demo-back"));
    d.choose(1);
    d.click(QStringLiteral("guest-demo-review-more"));
    auto* card = static_cast<guest_demo::ReviewSessionEntryCard*>(
        openDialogNamed(QStringLiteral("guest-demo-review-dialog")));
    QTRY_VERIFY_WITH_TIMEOUT(card->isExpanded() && !card->isAnimating(), kDemoBound);
    check(QStringLiteral("review-dialog"));
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(dialogsSettled());

    w.data().unpublished.insert(kLinear);
    QVERIFY(waitDone(*start(w.holder().reload()), kDemoBound));
    d.choose(2);
    d.waitText(QStringLiteral("本示例暂未开放"));
    check(QStringLiteral("failure-not-published"));
    w.data().unpublished.clear();
    w.data().failing.insert(kLinear);
    d.click(QStringLiteral("guest-demo-retry"));
    d.waitText(QStringLiteral("示例暂时打不开"));
    check(QStringLiteral("failure"));
  }

  void structureRows() {
    // D → C → Q, R; R is also listed under D; a root id the tree lacks; a later node with C's id wins.
    GuestDemoPublicSnapshot s;
    // Appends to s.treeNodes in call order, which matters here because C is added twice.
    auto node = [&](const QString& id, ServerNodeKind kind, std::vector<QString> children,
                    const QString& title) {
      GuestDemoPublicTreeNode n;
      n.nodeId = id;
      n.kind = kind;
      n.childNodeIds = std::move(children);
      n.title = title;
      s.treeNodes.push_back(n);
    };
    node("D", ServerNodeKind::directory, {"C", "R"}, "D");
    node("C", ServerNodeKind::problem, {}, "old");
    node("Q", ServerNodeKind::problem, {}, "  ");
    node("R", ServerNodeKind::section, {}, "R");
    node("C", ServerNodeKind::problem, {"Q", "R"}, "C");
    s.rootNodeIds = {"missing", "D"};
    // Q is the current node, D the current directory and C is done; the last argument says whether
    // the walk stands at the directory.
    const auto rows =
        guest_demo::guestDemoStructureRows(s, QStringLiteral("Q"), QStringLiteral("D"), {"C"}, false);
    QStringList seen;
    // Each row becomes one text with a blank per level. R comes out at depth 2, under C: going
    // depth first, the listing meets it there before D's own list reaches it, and it is listed
    // once.
    for (const auto& r : rows)
      seen << QStringLiteral("%1%2:%3%4%5")
                  .arg(QString(r.depth, u' '), r.node.nodeId, guest_demo::guestDemoNodeKindLabel(r.node.kind),
                       r.done ? QStringLiteral(" done") : QString(),
                       r.highlighted ? QStringLiteral(" here") : QString());
    QCOMPARE(seen, (QStringList{"D:导学", " C:题型 done", "  Q:题型 here", "  R:精讲"}));
    // At a directory the directory's row is the one marked.
    const auto atDirectory =
        guest_demo::guestDemoStructureRows(s, QStringLiteral("Q"), QStringLiteral("D"), {}, true);
    QVERIFY(atDirectory[0].highlighted && !atDirectory[2].highlighted);
    QVERIFY(guest_demo::guestDemoStructureRows(GuestDemoPublicSnapshot{}, {}, {}, {}, false).empty());
  }
};

// QTEST_MAIN sets up a QApplication, which the widgets need. The .moc include follows because the
// class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestGuestDemoPage)
#include "test_guest_demo_page.moc"
