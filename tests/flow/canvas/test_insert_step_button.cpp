// The insert actions of the canvas header against the stand-in: a new author's first click of "插入下一步"
// opens the step-type help by itself and closing it completes the guide there; later clicks, "添加并列环节",
// a signed-out run and a failed guide query open only the choice; a press is single-flight and a button
// gone during the guide query opens nothing.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "../../frame/app_state/signed_in_world.h"
#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/insert_step_button.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/modal_overlay.h"
#include "screenshots.h"
#include "social/user_guide_controller.h"
#include "stand_in_guides.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace vorlen::test;

namespace {

// Drives the button, its step-type help and the canvas header in a themed window over a signed-in
// world whose server counts calls and keeps guide state in memory. A press asks the server about
// the guide when the button carries the guide marker, then opens the choice, and choosing a kind
// calls back into an Inserted record the test reads. Answers arrive through the event loop, so
// expected results are waited for, while a check that something did not open first lets pending
// timers run. Server data and records are declared before the window, so they are destroyed after
// it.
const QString kGuide = QString::fromUtf8(social::kSolutionFlowInsertNextGuide);
const Uuid kSelected = Uuid::fromText(u"00000000-0000-4000-8000-00000000000a"_qs);

// What the last insert callback received, plus how many came in all. The callback holds it by
// reference, so it must outlive the button's use of it.
struct Inserted {
  std::optional<Uuid> selected;
  bool parallel = false;
  bool logical = false;
  int count = 0;
};

// Inputs of an enabled button. The parallel flag picks the label and also switches the guide
// marker off, so only the "next" variant can ask for the guide.
InsertStepButtonInputs inputsFor(Inserted& inserted, bool parallel) {
  return {.onInsert =
              [&inserted](const std::optional<Uuid>& selected, bool p, bool logical) {
                // The braces are evaluated before the assignment, so the old count is read first:
                // a second insert replaces the other fields and turns 1 into 2.
                inserted = {selected, p, logical, inserted.count + 1};
              },
          .parallel = parallel,
          .selectedSegmentId = kSelected,
          .label = parallel ? u"添加并列环节"_qs : u"插入下一步"_qs,
          .tooltip = u"说明"_qs,
          .guideMarker = !parallel};
}

// Lets the zero timers started so far run (the help opens itself after the frame).
void flushFrames() {
  // More than one round, because a zero timer may start another when it fires; that one gets its
  // turn in the next round.
  for (int round = 0; round < 3; ++round) {
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 5000);
  }
}

// Null while no help is open in this window, so it serves for both the positive and the negative
// checks.
QWidget* helpPopover(QWidget& window) {
  return window.findChild<QWidget*>(u"help-popover"_qs);
}

int queries(SignedInWorld& world) {
  return world.server.callCount(u"userGuide"_qs, u"queryGuideStates"_qs);
}

}  // namespace

class InsertStepButtonTest : public QObject {
  Q_OBJECT
 private slots:
  void theFirstClickOpensTheHelpAndItsCloseCompletesTheGuide() {
    // Each theme gets its own world, so the second pass again starts with a guide that is not
    // completed.
    for (const bool dark : {false, true}) {
      SignedInWorld world;
      Inserted inserted;
      auto* button = new InsertStepButton(inputsFor(inserted, false));
      ThemedHost host(*world.container, button, dark, 520, 420);
      QVERIFY(QTest::qWaitForWindowExposed(&host.window));
      button->button()->click();
      QTRY_VERIFY(button->popover());
      QWidget* popover = nullptr;
      QTRY_VERIFY((popover = helpPopover(host.window)));
      QVERIFY(button->stepTypeHelp()->marksOnClose());
      // The guide flag has already dropped while the help is still armed, so completion on close
      // does not depend on the flag staying up.
      QVERIFY(!button->guideActive());
      QCOMPARE(popover->findChild<QLabel*>(u"title"_qs)->text(), u"逻辑环节和叙述环节怎么选？"_qs);
      QCOMPARE(popover->property("topicKey").toString(), u"solution_flow.step_type"_qs);
      VORLEN_CHECK_VIEW(&host.window,
                        dark ? u"insert-next-first-click-dark"_qs : u"insert-next-first-click-light"_qs);
      // Showing the help must not complete the guide; only the close below does.
      QVERIFY(!standin::guideDataOf(world.server).completed[kMe].contains(kGuide));
      popover->findChild<QPushButton*>(u"close"_qs)->click();
      QTRY_VERIFY(standin::guideDataOf(world.server).completed[kMe].contains(kGuide));
      // Later clicks open only the choice.
      QTRY_VERIFY(!host.window.findChild<views::ModalOverlay*>());
      // The choice may still be open after the help closes, and a click on the button toggles it.
      // Closing it first makes the next click an opening one.
      if (button->popover()) button->button()->click();
      QTRY_VERIFY(!button->popover());
      button->button()->click();
      QTRY_VERIFY(button->popover());
      flushFrames();
      QVERIFY(!helpPopover(host.window));
      QVERIFY(!button->stepTypeHelp()->marksOnClose());
      VORLEN_CHECK_VIEW(&host.window, dark ? u"insert-step-choice-dark"_qs : u"insert-step-choice-light"_qs);
      // A choice inserts that kind after the selected step and closes the choice.
      button->choose(1);
      QVERIFY(!button->popover());
      // Opening and closing the choice several times inserted nothing; only choosing did.
      QCOMPARE(inserted.count, 1);
      QCOMPARE(inserted.selected, std::optional(kSelected));
      QVERIFY(!inserted.parallel);
      // Index 1 arrives as not logical; index 0, chosen in the test below, arrives as logical.
      QVERIFY(!inserted.logical);
    }
  }

  // Whoever is asked: nothing opens by itself.
  void noHelpOpensByItself_data() {
    QTest::addColumn<bool>("parallel");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("queryFails");
    QTest::addColumn<int>("queriesSent");
    QTest::newRow("parallel") << true << true << false << 0;
    QTest::newRow("signed out") << false << false << false << 0;
    // The count tells this row from the other two: the question is sent once and fails, whereas
    // they never send it.
    QTest::newRow("the query fails") << false << true << true << 1;
  }
  void noHelpOpensByItself() {
    QFETCH(bool, parallel);
    QFETCH(bool, signedIn);
    QFETCH(bool, queryFails);
    QFETCH(int, queriesSent);
    SignedInWorld world(signedIn);
    if (queryFails) standin::guideDataOf(world.server).failing << u"queryGuideStates"_qs;
    Inserted inserted;
    auto* button = new InsertStepButton(inputsFor(inserted, parallel));
    ThemedHost host(*world.container, button, false, 520, 420);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // The press is run to its end here, so the choice must be open on the next line without
    // waiting.
    runTask(button->press());
    QVERIFY(button->popover());
    flushFrames();
    QVERIFY(!helpPopover(host.window));
    QCOMPARE(queries(world), queriesSent);
    button->choose(0);
    QCOMPARE(inserted.count, 1);
    QCOMPARE(inserted.parallel, parallel);
    QVERIFY(inserted.logical);
  }

  void withoutSelectionOrCallbackItIsDisabled() {
    Inserted inserted;
    InsertStepButtonInputs inputs = inputsFor(inserted, false);
    inputs.selectedSegmentId.reset();
    InsertStepButton button(inputs);
    QVERIFY(!button.button()->isEnabled());
    // Starts again from complete inputs, so the missing callback alone must disable the button.
    inputs = inputsFor(inserted, false);
    inputs.onInsert = nullptr;
    button.setInputs(inputs);
    QVERIFY(!button.button()->isEnabled());
    button.setInputs(inputsFor(inserted, false));
    QVERIFY(button.button()->isEnabled());
  }

  void aSecondPressWaitsForTheFirst() {
    SignedInWorld world;
    Inserted inserted;
    auto* button = new InsertStepButton(inputsFor(inserted, false));
    ThemedHost host(*world.container, button, false, 520, 420);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QSignalSpy shown(button, &InsertStepButton::popoverShown);
    auto first = button->press();
    auto second = button->press();
    // The later press is awaited first. Had it returned at once instead of waiting for the first,
    // the choice would not be open yet.
    runTask(std::move(second));
    QVERIFY(button->popover());
    runTask(std::move(first));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(queries(world), 1);
    QTRY_VERIFY(helpPopover(host.window));
  }

  // Two previews asking at once share one evaluation: one server query, one answer for both.
  void twoCallersShareOneQueryAndOneAnswer() {
    SignedInWorld world;
    auto* root = new QWidget;
    QPointer<QWidget> first(new QWidget(root));
    QPointer<QWidget> second(new QWidget(root));
    ThemedHost host(*world.container, root, false, 320, 240);
    auto one = shouldShowInsertNextGuide(first);
    auto other = shouldShowInsertNextGuide(second);
    // Awaited in reverse order, so neither answer may depend on which caller is served first.
    QVERIFY(runTask(std::move(other)));
    QVERIFY(runTask(std::move(one)));
    QCOMPARE(queries(world), 1);
  }

  void aButtonGoneDuringTheQueryOpensNothing() {
    SignedInWorld world;
    Inserted inserted;
    auto* button = new InsertStepButton(inputsFor(inserted, false));
    ThemedHost host(*world.container, button, false, 520, 420);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    auto pressing = button->press();
    delete button;
    // The query still reaches the server after the button is deleted, so the press resumes with
    // its widget gone, which is the case under test.
    QTRY_COMPARE(queries(world), 1);
    flushFrames();
    QVERIFY(!host.window.findChild<QWidget*>(u"solution_flow_segment_type_popover_panel"_qs));
    QVERIFY(!helpPopover(host.window));
  }

  // The help follows its guide flag: only a rise to active opens it again and arms the completion.
  void theStepTypeHelpOpensOnEachRiseOfTheGuide() {
    SignedInWorld world;
    auto* help = new StepTypeHelpButton(false, world.container.get());
    ThemedHost host(*world.container, help, false, 520, 520);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QCOMPARE(help->help()->objectName(), u"solution_flow_segment_type_popover_replay"_qs);
    flushFrames();
    QVERIFY(!helpPopover(host.window));
    QVERIFY(!help->marksOnClose());
    for (int round = 0; round < 2; ++round) {
      help->setGuideActive(true);
      QWidget* popover = nullptr;
      QTRY_VERIFY((popover = helpPopover(host.window)));
      QVERIFY(help->marksOnClose());
      // The guide opens the help without touching this counter, which stays 0 in both rounds.
      QCOMPARE(help->help()->autoOpenCounter(), 0);
      popover->findChild<QPushButton*>(u"close"_qs)->click();
      QTRY_VERIFY(!host.window.findChild<views::ModalOverlay*>());
      // Lowering the flag makes the next round's true a new rise; without it the second round
      // would change nothing.
      help->setGuideActive(false);
    }
    QTRY_VERIFY(standin::guideDataOf(world.server).completed[kMe].contains(kGuide));
  }

  void theHeaderOffersTheGuideOnlyOnInsertNext() {
    SignedInWorld world;
    FlowCanvasHeaderState state;
    state.selectedSegmentId = kSelected;
    state.parallelOffered = true;
    state.onInsert = [](const std::optional<Uuid>&, bool, bool) {};
    auto* header = new FlowCanvasHeader(state);
    ThemedHost host(*world.container, header, false, 520, 420);
    QVERIFY(header->insertNextAction()->inputs().guideMarker);
    QVERIFY(!header->insertParallelAction()->inputs().guideMarker);
    QVERIFY(header->insertNext() && header->insertParallel());
    QCOMPARE(header->insertNext()->toolTip(), u"用于有前后推导顺序的后续步骤"_qs);
    QCOMPARE(header->insertParallel()->toolTip(), u"用于同一步内互不依赖、都可由现有条件推导的环节"_qs);
    state.onInsert = nullptr;
    header->setState(state);
    // The marker needs a callback as well: with the same selection but no callback, it goes off
    // and the action is disabled.
    QVERIFY(!header->insertNextAction()->inputs().guideMarker);
    QVERIFY(!header->insertNext()->isEnabled());
  }
};

QTEST_MAIN(InsertStepButtonTest)
#include "test_insert_step_button.moc"
