// The shell widgets: the orientation guard, the controls over a video, the help button.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <stdexcept>

#include "await_task.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/shell/media_player.h"
#include "frame/shell/orientation_guard_overlay.h"
#include "frame/shell/seek_slider.h"
#include "frame/shell/shell_style.h"
#include "frame/shell/video_control_buttons.h"
#include "frame/shell/video_controls_overlay.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_tap_target.h"
#include "frame/views/kit_button.h"
#include "frame/views/landscape_required_gate.h"
#include "frame/views/modal_overlay.h"
#include "view_checks.h"

using namespace vorlen::shell;
using vorlen::Duration;
using vorlen::app_state::FirstUseManifestoFlag;
using vorlen::views::AppIcon;
using vorlen::views::LandscapeRequiredGate;

namespace {

Duration ms(qint64 value) {
  return Duration::fromMilliseconds(value);
}

// Lets every zero timer started so far run (timers of the same interval fire in the order started).
void flushFrames() {
  // The second round is for zero timers that callbacks of the first round start: a handler that
  // defers its work once more is still covered when this returns. A longer chain of deferrals
  // would need another call.
  for (int round = 0; round < 2; ++round) {
    bool fired = false;
    QTimer sentinel;
    sentinel.setSingleShot(true);
    QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
    sentinel.start(0);
    // The deadline keeps a stalled event loop from hanging the run. Running out of time is not
    // reported here; the caller's own comparisons then fail.
    QDeadlineTimer deadline(5000);
    while (!fired && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
}

// A player that records the commands and answers them the way a real one reports back.
class FakePlayer : public MediaPlayer {
 public:
  QStringList commands;
  // When set, pause() throws after recording the command and before reporting playingChanged, so a
  // test can tell a pause that was tried from one that took effect.
  bool failPause = false;

  QCoro::Task<void> open(QString) override { co_return; }
  void play() override { commands << QStringLiteral("play"); }
  void setVolume(int) override {}
  // The getters return constants because the fake keeps no playback state. Whatever an overlay
  // shows beyond its initial values must therefore have come through the signals.
  bool isPlaying() const override { return false; }
  Duration position() const override { return {}; }
  Duration duration() const override { return {}; }
  void pause() override {
    commands << QStringLiteral("pause");
    if (failPause) throw std::runtime_error("pause failed");
    emit playingChanged(false);
  }
  // The report goes out inside the call, so an overlay connected on the same thread has the new
  // position before seek() returns. The tests rely on this when they compare positions right after
  // a click without waiting.
  void seek(Duration position) override {
    commands << QStringLiteral("seek:%1").arg(position.milliseconds());
    emit positionChanged(position);
  }
};

// A one-shot latch an exit action can wait on.
class Latch : public QObject {
  Q_OBJECT
 signals:
  // The signal leaves no trace: emitted before the action has reached its co_await, it is lost and
  // the action waits on. The tests start the exit first and release afterwards.
  void released();
};

// A window holding the widget under test, shown so that clicks and tooltips reach it.
struct Window {
  // Becomes the parent of the content and deletes it, so the content must come from the heap.
  // Deleting the content earlier is fine, since a QObject leaves its parent when destroyed.
  // Counters and players that the content refers to are declared before the Window, so they
  // outlive it.
  QWidget window;
  explicit Window(QWidget* content) {
    window.resize(800, 600);
    content->setParent(&window);
    // There is no layout: the content gets the window's size once and would not follow a later
    // resize.
    content->resize(window.size());
    window.show();
    // Kept as a result instead of checked here, because QVERIFY returns only from the function it
    // stands in and could not end the test from a constructor. Each test that depends on exposure
    // checks the field itself.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  bool exposed = false;
  // Looks the toast up anew at each call and gives null while there is none, so it can be polled
  // with QTRY_VERIFY or used to show that nothing was reported.
  QWidget* toast() const { return window.findChild<QWidget*>(QStringLiteral("AppErrorToast")); }
};

// The answer of the check is captured by value and stays fixed for the overlay's life. A test that
// needs to flip it builds the overlay itself and captures a variable by reference. The caller must
// hand the result to a Window or delete it.
OrientationGuardOverlay* guardOver(QWidget* child, bool applies, OrientationGuardOverlay::ExitAction onExit,
                                   bool keepChildBehind = true) {
  auto* overlay = new OrientationGuardOverlay(child, std::move(onExit), QStringLiteral("退出演示"),
                                              keepChildBehind, true);
  overlay->setUprightMobileWebCheck([applies] { return applies; });
  return overlay;
}

// `runs` is raised before the wait, so it counts exits started, not exits finished. The latch and
// the counter are held by reference and must outlive the action.
OrientationGuardOverlay::ExitAction exitAwaiting(Latch& latch, int& runs, bool fail = false) {
  return [&latch, &runs, fail]() -> QCoro::Task<void> {
    ++runs;
    co_await qCoro(&latch, &Latch::released);
    if (fail) throw std::runtime_error("exit failed");
  };
}

// The tests compare the title, text, topic key and tooltip with the same literals written out
// again, so a change here has to be repeated there.
HelpButtonContent helpContent() {
  return {QStringLiteral("题型节点编辑页做什么？"), QStringLiteral("在这里编辑题目、答案和解题流程。"),
          QStringLiteral("node_editor.problem_editor"), QStringLiteral("不熟悉这里？点开看说明"), 16};
}

// The second argument is light in both cases, so the mode alone decides between the two themes.
vorlen::theme::ThemeScope* themedScope(bool dark) {
  return new vorlen::theme::ThemeScope(vorlen::theme::themeFor(
      {.mode = dark ? vorlen::theme::AppThemeModeOption::dark : vorlen::theme::AppThemeModeOption::light},
      vorlen::theme::Brightness::light));
}

// The replay counter starts at 0, which asks for no hint, so a test decides when the first one
// comes. adjustSize() gives the button its size before it is shown; callers use its height to
// place neighbouring labels.
HelpPopoverButton* helpButtonAt(QWidget* parent, QPoint at) {
  auto* button = new HelpPopoverButton(helpContent(), {0, {}, {}}, parent);
  button->move(at);
  button->adjustSize();
  return button;
}

}  // namespace

// Each slot builds its own widgets and drives them through clicks, player signals or counters.
// Where a reaction may be deferred it is awaited with QTRY_ macros or flushFrames(); where a plain
// QVERIFY follows the action, the reaction has to be synchronous, and making it deferred would
// break the test. The one state shared between slots is the manifesto flag, which cleanup()
// resets. A slot ending in _data supplies the rows for the slot of the same name, and its column
// names must match the QFETCH names.
class TestShellWidgets : public QObject {
  Q_OBJECT
 private slots:
  // Runs after each test function and each data row, also after a failed one. The flag is a
  // process-wide instance: a test that stopped while it was still set would hold back hints and
  // popovers in the tests after it.
  void cleanup() { FirstUseManifestoFlag::instance().setVisible(false); }

  // --- Orientation guard ---

  void desktopOverlayIsItsChild_data() {
    QTest::addColumn<bool>("keepChildBehind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("presentation, landscape") << true << QSize(800, 400);
    QTest::newRow("presentation, portrait") << true << QSize(400, 800);
    QTest::newRow("editor, portrait") << false << QSize(400, 800);
  }
  void desktopOverlayIsItsChild() {
    QFETCH(bool, keepChildBehind);
    QFETCH(QSize, size);
    auto* child = new QLineEdit;
    // No check is installed here, so the overlay's own default decides. The portrait rows show
    // that an upright shape alone does not bring up the notice on a desktop.
    OrientationGuardOverlay overlay(
        child, []() -> QCoro::Task<void> { co_return; }, QStringLiteral("退出演示"), keepChildBehind, true);
    overlay.resize(size);
    overlay.show();
    QVERIFY(!overlay.guardApplies());
    QVERIFY(!overlay.gate());
    // The notice must not exist at all, not merely be hidden. The next comparison is stricter
    // still: the child is the only direct child, with no wrapper around it.
    QVERIFY(!overlay.findChild<LandscapeRequiredGate*>());
    QCOMPARE(overlay.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{child});
    QCOMPARE(child->geometry(), overlay.rect());
    QVERIFY(child->isVisible());
    QVERIFY(child->isEnabled());
  }

  void guardCoversChildWhileItApplies_data() {
    QTest::addColumn<bool>("keepChildBehind");
    QTest::newRow("kept behind") << true;
    QTest::newRow("notice alone") << false;
  }
  void guardCoversChildWhileItApplies() {
    QFETCH(bool, keepChildBehind);
    auto* child = new QLineEdit;
    bool applies = false;
    auto* overlay = new OrientationGuardOverlay(
        child, []() -> QCoro::Task<void> { co_return; }, QStringLiteral("退出演示"), keepChildBehind, true);
    // Captured by reference so the test can flip the answer during the overlay's life. The
    // variable announces nothing by itself, hence the refresh() after each change.
    overlay->setUprightMobileWebCheck([&applies] { return applies; });
    Window w(overlay);
    QVERIFY(w.exposed);
    // The child gets the focus first, otherwise losing it later would prove nothing. The wait is
    // needed because window activation arrives through the event loop.
    child->setFocus();
    QTRY_VERIFY(child->hasFocus());

    applies = true;
    overlay->refresh();
    LandscapeRequiredGate* gate = overlay->gate();
    QVERIFY(gate);
    QCOMPARE(gate->geometry(), overlay->rect());
    QCOMPARE(gate->exitButton()->text(), QStringLiteral("退出演示"));
    QCOMPARE(gate->findChild<QLabel*>(QStringLiteral("title"))->text(),
             QStringLiteral("当前编辑功能需要横屏使用"));
    // The two modes differ only in visibility: kept behind, the child still shows under the
    // notice; with the notice alone it is hidden. It is disabled in both.
    QCOMPARE(child->isVisible(), keepChildBehind);
    // The page under the notice takes neither focus nor input; the notice is what the pointer meets.
    QVERIFY(!child->isEnabled());
    QTRY_VERIFY(!child->hasFocus());
    // childAt() returns the innermost widget at the point, which may be a label inside the gate,
    // so a descendant of the gate counts as well.
    QWidget* atCentre = overlay->childAt(overlay->rect().center());
    QVERIFY(atCentre == gate || gate->isAncestorOf(atCentre));

    applies = false;
    overlay->refresh();
    // Lifting the guard has to undo both effects, hiding and disabling, whichever mode was used.
    QVERIFY(!overlay->gate());
    QVERIFY(child->isVisible());
    QVERIFY(child->isEnabled());
  }

  // The last constructor argument switches the guard off, and that wins over a check that answers
  // true.
  void disabledGuardNeverApplies() {
    OrientationGuardOverlay overlay(
        new QWidget, []() -> QCoro::Task<void> { co_return; }, QStringLiteral("退出编辑"), false, false);
    overlay.setUprightMobileWebCheck([] { return true; });
    QVERIFY(!overlay.guardApplies());
    QVERIFY(!overlay.gate());
  }

  void twoQuickExitTapsRunExitOnce() {
    Latch latch;
    int runs = 0;
    auto* overlay = guardOver(new QWidget, true, exitAwaiting(latch, runs));
    Window w(overlay);
    QVERIFY(w.exposed);
    // The same pointer is used again after the exit has finished, so the test also requires the
    // gate to keep its button throughout instead of building a new one.
    vorlen::views::KitButton* button = overlay->gate()->exitButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Calling exit() directly goes around the disabled button. It has to complete at once without
    // starting the action, which shows that the overlay itself refuses a second exit and does not
    // depend on the button for that.
    auto direct = vorlen::test::start(overlay->exit());
    QVERIFY(direct->done);
    QCOMPARE(runs, 1);
    QVERIFY(overlay->exiting());
    QCOMPARE(button->text(), QStringLiteral("正在退出…"));
    QVERIFY(!button->isEnabled());

    // The action resumes, ends normally and leaves the overlay in place, so the label and the
    // button have to return to their idle state.
    emit latch.released();
    QTRY_VERIFY(!overlay->exiting());
    QCOMPARE(button->text(), QStringLiteral("退出演示"));
    QVERIFY(button->isEnabled());
  }

  void failingExitClearsExitingAndPassesTheFailure_data() {
    // The two rows reach the failure by different paths. QCoro tasks start running when called, so
    // without a suspension the throw happens inside the call to exit(); with one, it happens after
    // control has gone back to the event loop.
    QTest::addColumn<bool>("suspends");
    QTest::newRow("fails at once") << false;
    QTest::newRow("fails after waiting") << true;
  }
  void failingExitClearsExitingAndPassesTheFailure() {
    QFETCH(bool, suspends);
    int runs = 0;
    auto onExit = [&runs, suspends]() -> QCoro::Task<void> {
      ++runs;
      if (suspends) {
        auto later = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(later);
      }
      throw std::runtime_error("exit failed");
    };
    OrientationGuardOverlay overlay(new QWidget, onExit, QStringLiteral("退出演示"), true, true);
    overlay.setUprightMobileWebCheck([] { return true; });
    auto outcome = vorlen::test::run(overlay.exit(), 5000);
    QVERIFY(outcome->done);
    // The original exception has to come through with its type and message intact, so that a
    // caller awaiting exit() can react to it.
    const auto* failure = vorlen::test::failureAs<std::runtime_error>(*outcome);
    QVERIFY(failure);
    QCOMPARE(QString::fromUtf8(failure->what()), QStringLiteral("exit failed"));
    QVERIFY(!overlay.exiting());
    QVERIFY(overlay.gate()->exitButton()->isEnabled());
    // Ready for another attempt.
    vorlen::test::run(overlay.exit(), 5000);
    // The count of 2 depends on the exiting state having been cleared: an overlay still marked as
    // exiting would have returned without running the action and left the count at 1.
    QCOMPARE(runs, 2);
  }

  void failedExitTapIsReportedToTheUser() {
    Latch latch;
    int runs = 0;
    auto* overlay = guardOver(new QWidget, true, exitAwaiting(latch, runs, true));
    Window w(overlay);
    QVERIFY(w.exposed);
    // The click runs the action as far as its co_await, so the release that follows finds it
    // waiting. No caller awaits the task of a tap, so here the failure shows up as a toast,
    // whereas a direct exit() passes it on to its caller.
    QTest::mouseClick(overlay->gate()->exitButton(), Qt::LeftButton);
    emit latch.released();
    QTRY_VERIFY(w.toast());
    QVERIFY(!overlay->exiting());
  }

  void overlayGoneDuringExitDropsTheOutcome_data() {
    QTest::addColumn<bool>("fail");
    QTest::newRow("exit succeeds") << false;
    QTest::newRow("exit fails") << true;
  }
  void overlayGoneDuringExitDropsTheOutcome() {
    QFETCH(bool, fail);
    Latch latch;
    int runs = 0;
    auto* overlay = guardOver(new QWidget, true, exitAwaiting(latch, runs, fail));
    auto outcome = vorlen::test::start(overlay->exit());
    // The overlay goes while its exit() is suspended at the latch. The coroutine outlives the
    // widget and, once resumed, must finish without touching it.
    delete overlay;
    emit latch.released();
    QVERIFY(vorlen::test::waitDone(*outcome, 5000));
    // Holds for the failing row too: with the overlay gone, the exception is dropped instead of
    // being handed to whoever awaited exit().
    QVERIFY(!outcome->error);
  }

  // The host leaves the page inside its own exit action, from the notice's button: nothing of the
  // overlay is touched afterwards (the sanitizer run catches a rebuild of a deleted notice) and a
  // failure after leaving is not reported.
  void hostLeavingInsideItsExitEndsQuietly_data() {
    QTest::addColumn<bool>("suspends");
    QTest::addColumn<bool>("fail");
    QTest::newRow("leaves at once") << false << false;
    QTest::newRow("leaves after waiting") << true << false;
    QTest::newRow("leaves, then fails") << false << true;
    QTest::newRow("waits, leaves, then fails") << true << true;
  }
  void hostLeavingInsideItsExitEndsQuietly() {
    QFETCH(bool, suspends);
    QFETCH(bool, fail);
    // Declared before the action because the action captures it by reference; it is filled in only
    // once the overlay exists. Being a QPointer, it also turns null on deletion, which the test
    // checks later.
    QPointer<OrientationGuardOverlay> overlay;
    int runs = 0;
    bool finished = false;
    auto onExit = [&]() -> QCoro::Task<void> {
      ++runs;
      if (suspends) {
        auto later = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(later);
      }
      // In the rows without a wait this runs while the button's click is still on the call stack,
      // so the overlay and its button disappear beneath their own handlers.
      delete overlay.data();
      // Set before the throw, so the wait below also ends in the failing rows.
      finished = true;
      if (fail) throw std::runtime_error("exit failed");
    };
    overlay = guardOver(new QWidget, true, onExit);
    Window w(overlay);
    QVERIFY(w.exposed);
    QPointer<vorlen::views::KitButton> button = overlay->gate()->exitButton();
    QCOMPARE(button->objectName(), QStringLiteral("mobile-web-landscape-gate-exit-button"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(finished);
    QVERIFY(!overlay);
    // The button belonged to the overlay's notice and has to go with it; nothing may keep it alive
    // for the rest of the click.
    QVERIFY(!button);
    QCOMPARE(runs, 1);
    // Let any deferred work of the click run; none may report the dropped failure.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletions are sent by name just before this, because processEvents() does not carry
    // them out by itself.
    QCoreApplication::processEvents();
    QVERIFY(!w.toast());
  }

  // --- Video controls ---

  void sliderValue_data() {
    QTest::addColumn<qint64>("positionUs");
    QTest::addColumn<qint64>("durationUs");
    QTest::addColumn<double>("value");
    // With a duration of zero there is nothing to divide by, so the slider rests at the start
    // whatever the position is.
    QTest::newRow("duration unknown") << qint64(3000000) << qint64(0) << 0.0;
    // Both times are cut to whole milliseconds first: 400 and 900 microseconds become 0 and 0,
    // which counts as an unknown duration and not as a ratio of 0.44.
    QTest::newRow("below a millisecond") << qint64(400) << qint64(900) << 0.0;
    QTest::newRow("half way") << qint64(5000000) << qint64(10000000) << 0.5;
    // 1999 microseconds count as 1 ms and 4000 as 4 ms, giving 1 / 4 = 0.25; dividing the
    // microseconds would give almost 0.5.
    QTest::newRow("whole milliseconds only") << qint64(1999) << qint64(4000) << 0.25;
    // 12 s of 10 s would be 1.2, and the next row's position is negative; the result is held
    // within 0 to 1.
    QTest::newRow("past the end") << qint64(12000000) << qint64(10000000) << 1.0;
    QTest::newRow("before the start") << qint64(-5000) << qint64(10000000) << 0.0;
  }
  void sliderValue() {
    QFETCH(qint64, positionUs);
    QFETCH(qint64, durationUs);
    QFETCH(double, value);
    QCOMPARE(seekSliderValue(Duration::fromMicroseconds(positionUs), Duration::fromMicroseconds(durationUs)),
             value);
  }

  void seekTarget_data() {
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("targetMs");
    QTest::newRow("start") << qint64(60000) << 0.0 << qint64(0);
    QTest::newRow("end") << qint64(60000) << 1.0 << qint64(60000);
    // 10001 * 0.25 = 2500.25 gives 2500, while in the next row 10003 * 0.25 = 2500.75 gives 2501:
    // the target is the nearest millisecond, not a truncated one.
    QTest::newRow("rounds down") << qint64(10001) << 0.25 << qint64(2500);
    QTest::newRow("rounds up") << qint64(10003) << 0.25 << qint64(2501);
  }
  void seekTarget() {
    QFETCH(qint64, durationMs);
    QFETCH(double, value);
    QFETCH(qint64, targetMs);
    // Qualified because the test slot bears the same name and would hide the free function inside
    // this class.
    QCOMPARE(vorlen::shell::seekTarget(ms(durationMs), value).milliseconds(), targetMs);
  }

  void sliderWaitsForTheDuration() {
    FakePlayer player;
    VideoControlsOverlay overlay(&player, false, {});
    overlay.resize(640, 360);
    overlay.show();
    // The position arrives before the duration. The overlay has to keep it without showing it,
    // because 3000 ms of an unknown length has no place on the slider.
    emit player.positionChanged(ms(3000));
    QCOMPARE(overlay.slider()->value(), 0.0);
    QVERIFY(!overlay.slider()->isEnabled());
    // A disabled slider does not seek.
    QTest::mouseClick(overlay.slider(), Qt::LeftButton);
    QVERIFY(player.commands.isEmpty());

    emit player.durationChanged(ms(6000));
    // The position is not sent again: the remembered 3000 ms over 6000 ms gives 0.5 as soon as the
    // duration is known.
    QCOMPARE(overlay.slider()->value(), 0.5);
    QVERIFY(overlay.slider()->isEnabled());
  }

  void movingTheSliderSeeks() {
    FakePlayer player;
    auto* overlay = new VideoControlsOverlay(&player, false, {});
    Window w(overlay);
    QVERIFY(w.exposed);
    emit player.durationChanged(ms(10000));
    SeekSlider* slider = overlay->slider();
    // A quarter of the width, so the target is clearly neither the start nor the middle and a
    // wrong mapping shows up.
    const QPoint at(slider->width() / 4, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, {}, at);
    // The expected time comes from the slider's own valueAt(), since the value at a pixel need not
    // be exactly x / width. The range check below keeps this from proving itself: a click at a
    // quarter of 10 s must land between 0 and 5 s.
    const qint64 expected = vorlen::shell::seekTarget(ms(10000), slider->valueAt(at.x())).milliseconds();
    QVERIFY(expected > 0 && expected < 5000);
    // Exactly one seek for the whole click: press and release must not each send one.
    QCOMPARE(player.commands, QStringList{QStringLiteral("seek:%1").arg(expected)});
    // The thumb shows what the player reports.
    QCOMPARE(overlay->position(), ms(expected));
  }

  void videoEndPausesAtTheStart() {
    FakePlayer player;
    VideoControlsOverlay overlay(&player, true, {});
    emit player.durationChanged(ms(8000));
    emit player.playingChanged(true);
    // Moves to the very end first, so that the later return to zero is a visible change.
    emit player.positionChanged(ms(8000));
    QCOMPARE(overlay.playPauseButton()->glyph(), AppIcon::pause);

    // The signal carries a state, and only true means that the video has ended; false must send no
    // command.
    emit player.completedChanged(false);
    QVERIFY(player.commands.isEmpty());
    emit player.completedChanged(true);
    // The order matters: playback is paused before the jump to the start. The state checked below
    // follows from what the fake reports in answer to these two commands.
    QCOMPARE(player.commands, (QStringList{QStringLiteral("pause"), QStringLiteral("seek:0")}));
    QVERIFY(!overlay.playing());
    QCOMPARE(overlay.position(), Duration());
    QCOMPARE(overlay.slider()->value(), 0.0);
    QCOMPARE(overlay.playPauseButton()->glyph(), AppIcon::play);
  }

  void playPauseStartsOrPauses() {
    FakePlayer player;
    int starts = 0;
    VideoControlsOverlay overlay(&player, true, [&starts] { ++starts; });
    overlay.resize(640, 360);
    overlay.show();
    QVERIFY(overlay.startButton()->isVisible());
    overlay.startButton()->click();
    QCOMPARE(starts, 1);
    // While nothing plays, the play button does the same as the start button and runs the
    // callback. The overlay never calls play() on the player itself, which the empty command list
    // confirms.
    overlay.playPauseButton()->click();
    QCOMPARE(starts, 2);
    QVERIFY(player.commands.isEmpty());

    emit player.playingChanged(true);
    // Once the player has reported that it is playing, the same button pauses instead and leaves
    // the callback alone.
    overlay.playPauseButton()->click();
    QCOMPARE(starts, 2);
    QCOMPARE(player.commands, QStringList{QStringLiteral("pause")});
    QCOMPARE(overlay.playPauseButton()->glyph(), AppIcon::play);

    overlay.setShowStartButton(false);
    QVERIFY(!overlay.startButton()->isVisible());
  }

  void startMayRemoveTheOverlay_data() {
    QTest::addColumn<bool>("fromStartButton");
    QTest::newRow("start button") << true;
    QTest::newRow("play button") << false;
  }
  void startMayRemoveTheOverlay() {
    QFETCH(bool, fromStartButton);
    FakePlayer player;
    // Declared separately so the callback can capture it by reference before the overlay exists,
    // and can delete the overlay through it.
    QPointer<VideoControlsOverlay> overlay;
    // Restarting playback rebuilds the video view, and the overlay with it.
    overlay = new VideoControlsOverlay(&player, true, [&overlay] { delete overlay.data(); });
    // The casts give both branches of the conditional one common type.
    QAbstractButton* button = fromStartButton ? static_cast<QAbstractButton*>(overlay->startButton())
                                              : static_cast<QAbstractButton*>(overlay->playPauseButton());
    // click() runs the callback before it returns, so the overlay is destroyed in the middle of
    // its own handler. After calling the callback, that handler must not use any member of the
    // overlay.
    button->click();
    QVERIFY(!overlay);
  }

  void followsOnlyItsCurrentPlayer() {
    FakePlayer first;
    FakePlayer second;
    auto* overlay = new VideoControlsOverlay(&first, false, {});
    // Switching players has to cut the connections to the first one. Otherwise its
    // completedChanged below would pause a player the overlay no longer controls, and its 5000 ms
    // would replace the unknown duration.
    overlay->setPlayer(&second);
    emit first.durationChanged(ms(5000));
    emit first.completedChanged(true);
    QCOMPARE(overlay->duration(), Duration());
    QVERIFY(first.commands.isEmpty());
    emit second.durationChanged(ms(7000));
    QCOMPARE(overlay->duration(), ms(7000));

    // The player outlives the overlay here; signals it sends afterwards must reach no handler and
    // cause no command.
    delete overlay;
    emit second.positionChanged(ms(1000));
    emit second.completedChanged(true);
    QVERIFY(second.commands.isEmpty());
  }

  void failingActionsAreReportedNotThrown() {
    FakePlayer player;
    player.failPause = true;
    auto* overlay = new VideoControlsOverlay(&player, true, [] { throw std::runtime_error("start failed"); });
    Window w(overlay);
    QVERIFY(w.exposed);
    // Background work fails silently.
    emit player.completedChanged(true);
    // The failing pause ends the sequence, so no seek follows. The exception must not get out of
    // the slot, as Qt does not support exceptions passing through a signal emission.
    QCOMPARE(player.commands, QStringList{QStringLiteral("pause")});
    QVERIFY(!w.toast());
    // A tap's failure reaches the user.
    overlay->startButton()->click();
    QTRY_VERIFY(w.toast());
  }

  // --- Help button ---

  void helpButtonIsAButtonNamedByItsTooltip() {
    HelpPopoverButton button(helpContent());
    QCOMPARE(button.toolTip(), QStringLiteral("不熟悉这里？点开看说明"));
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("不熟悉这里？点开看说明"));
  }

  void tapOpensTheHelpPopover() {
    auto* button = new HelpPopoverButton(helpContent());
    Window w(button);
    QVERIFY(w.exposed);
    // The click goes to the inner tap target, the widget that receives the pointer, and not to the
    // surrounding button.
    QTest::mouseClick(button->tapTarget(), Qt::LeftButton);
    QWidget* popover = nullptr;
    // The assignment sits inside the condition so that each poll searches again and the last hit
    // stays in `popover`. The doubled parentheses mark it as intended.
    QTRY_VERIFY((popover = w.window.findChild<QWidget*>(QStringLiteral("help-popover"))));
    QCOMPARE(popover->findChild<QLabel*>(QStringLiteral("title"))->text(),
             QStringLiteral("题型节点编辑页做什么？"));
    QCOMPARE(popover->findChild<QLabel*>(QStringLiteral("text"))->text(),
             QStringLiteral("在这里编辑题目、答案和解题流程。"));
    QCOMPARE(popover->property("topicKey").toString(), QStringLiteral("node_editor.problem_editor"));
    popover->findChild<QPushButton*>(QStringLiteral("close"))->click();
    QTRY_VERIFY(!w.window.findChild<vorlen::views::ModalOverlay*>());
  }

  // A positive counter opens the popover once, after the manifesto; closing it (by hand or after it
  // opened itself) calls the close action; the hint replay stays apart.
  void autoOpenOpensOncePerPositiveCounter() {
    // Set before the counter is raised, so the request has to wait; the flag being cleared is what
    // releases it later.
    FirstUseManifestoFlag::instance().setVisible(true);
    auto* button = new HelpPopoverButton(helpContent());
    int consumed = 0;
    int closes = 0;
    // Plays the part of a host that takes its request back once it is used. The reset happens
    // inside the callback, so the button must cope with its counter changing while it is opening
    // the popover.
    button->setOnAutoOpenConsumed([&consumed, button] {
      ++consumed;
      button->setAutoOpenCounter(-1);
    });
    button->setOnClose([&closes] { ++closes; });
    Window w(button);
    QVERIFY(w.exposed);
    button->setAutoOpenCounter(1);
    flushFrames();
    QVERIFY(!w.window.findChild<QWidget*>(QStringLiteral("help-popover")));
    FirstUseManifestoFlag::instance().setVisible(false);
    QWidget* popover = nullptr;
    QTRY_VERIFY((popover = w.window.findChild<QWidget*>(QStringLiteral("help-popover"))));
    QCOMPARE(consumed, 1);
    QVERIFY(button->isPopoverOpen());
    // Opening by itself must not bring up the hint as well; the hint depends on the replay
    // counter, which this test leaves alone.
    QVERIFY(!button->hint());
    // Opening has used up the counter but closed nothing: consumption is counted at opening, the
    // close action only when the popover goes.
    QCOMPARE(closes, 0);
    popover->findChild<QPushButton*>(QStringLiteral("close"))->click();
    QTRY_COMPARE(closes, 1);
    QVERIFY(!button->isPopoverOpen());
    // Consumed: nothing opens again until a new positive value.
    flushFrames();
    QVERIFY(!w.window.findChild<vorlen::views::ModalOverlay*>());
    button->setAutoOpenCounter(2);
    QTRY_VERIFY((popover = w.window.findChild<QWidget*>(QStringLiteral("help-popover"))));
    QCOMPARE(consumed, 2);
    popover->findChild<QPushButton*>(QStringLiteral("close"))->click();
    QTRY_COMPARE(closes, 2);
    // A tap opens it as well and its close counts the same.
    button->tap();
    QTRY_VERIFY((popover = w.window.findChild<QWidget*>(QStringLiteral("help-popover"))));
    popover->findChild<QPushButton*>(QStringLiteral("close"))->click();
    QTRY_COMPARE(closes, 3);
    // A tap opens the popover without using up a counter, so this stays at 2 while the closes go
    // up to 3.
    QCOMPARE(consumed, 2);
  }

  // The button going while its counter waits for the frame opens nothing and consumes nothing.
  void aButtonGoneBeforeTheFrameOpensNothing() {
    auto* button = new HelpPopoverButton(helpContent());
    int consumed = 0;
    button->setOnAutoOpenConsumed([&consumed] { ++consumed; });
    Window w(button);
    button->setAutoOpenCounter(1);
    // No event has been processed since the counter was set, so the opening is still pending when
    // the button goes.
    delete button;
    flushFrames();
    QCOMPARE(consumed, 0);
    QVERIFY(!w.window.findChild<vorlen::views::ModalOverlay*>());
  }

  void replayHintsOncePerCounterValue_data() {
    QTest::addColumn<QList<int>>("counters");
    // Running totals expected after each counter value, not hints per step.
    QTest::addColumn<QList<int>>("hints");
    QTest::newRow("no guide") << QList<int>{0} << QList<int>{0};
    QTest::newRow("negative") << QList<int>{-1} << QList<int>{0};
    // The button is created with 2 and gives one hint, then 3 gives another, hence 1 and 2. In the
    // last row a fall from 1 to 0 adds nothing, so the total stays at 1.
    QTest::newRow("created raised, raised again") << QList<int>{2, 3} << QList<int>{1, 2};
    QTest::newRow("same value again") << QList<int>{0, 3, 3} << QList<int>{0, 1, 1};
    QTest::newRow("back to zero") << QList<int>{1, 0} << QList<int>{1, 1};
  }
  void replayHintsOncePerCounterValue() {
    QFETCH(QList<int>, counters);
    QFETCH(QList<int>, hints);
    int handled = 0;
    int shown = 0;
    auto* page = new QWidget;
    auto* button = new HelpPopoverButton(
        helpContent(), {counters.first(), [&handled] { ++handled; }, [&shown] { ++shown; }}, page);
    button->move(100, 100);
    Window w(page);
    QVERIFY(w.exposed);
    for (qsizetype i = 0; i < counters.size(); ++i) {
      // In the first pass this repeats the value the button was created with, so each row also
      // checks that setting the same value again gives no second hint.
      button->setReplayCounter(counters[i]);
      flushFrames();
      QCOMPARE(shown, hints[i]);
      QCOMPARE(handled, hints[i]);
      // A bubble is expected only when the total has risen in this step; for the first step the
      // comparison is with 0.
      if (hints[i] > (i > 0 ? hints[i - 1] : 0)) {
        QVERIFY(button->hint());
        QVERIFY(button->hint()->isVisible());
        QCOMPARE(button->hint()->text(), QStringLiteral("不熟悉这里？点开看说明"));
        // Removed by hand so that the next step cannot mistake this bubble for a new one.
        delete button->hint();
      }
    }
    // The last replay is the highest value seen, not the latest: for the counters 1, 0 it stays 1.
    // Rows without a hint are left out.
    if (shown > 0) QCOMPARE(button->lastReplay(), *std::max_element(counters.begin(), counters.end()));
  }

  // The tip points at its button from the first side that covers no text, never over a dialog opened
  // later, and not while its button is scrolled out of sight.
  void theHintCoversNoTextAndStaysUnderDialogs() {
    auto* scope = themedScope(true);
    HelpPopoverButton* button = helpButtonAt(scope, {300, 200});
    // A row title right under the button and one right over it.
    auto* under = new QLabel(QStringLiteral("更改排序"), scope);
    // Leaves a gap of 2 pixels below the button. The label above starts 26 pixels higher than the
    // button and is 24 high, which gives the same gap. Both span x from 250 to 320, across the
    // button's left edge at 300, so a bubble above or below would cover text and the right side is
    // left.
    under->setGeometry(250, 200 + button->height() + 2, 70, 24);
    auto* over = new QLabel(QStringLiteral("节点标题"), scope);
    over->setGeometry(250, 200 - 26, 70, 24);
    Window w(scope);
    QVERIFY(w.exposed);
    button->setReplayCounter(1);
    flushFrames();
    QPointer<HelpHintBubble> hint(button->hint());
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->side(), HelpHintBubble::Side::right);
    for (QLabel* text : {under, over}) {
      // Mapped into the scope's coordinates, so that the labels and the button are measured in the
      // same system as the bubble.
      const QRect r(text->mapTo(scope, QPoint(0, 0)), text->size());
      QVERIFY(!hint->geometry().intersects(r));
    }
    // It points at the button: level with it, just right of it.
    const QRect b(button->mapTo(scope, QPoint(0, 0)), button->size());
    // One pixel of tolerance, because the centre of a rectangle is rounded to whole pixels.
    QVERIFY(qAbs(hint->geometry().center().y() - b.center().y()) <= 1);
    QVERIFY(hint->x() > b.right() && hint->x() - b.right() < 20);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("help-hint-beside-dark"));
    // A dialog opened now covers the tip with its barrier.
    auto* overlay = new vorlen::views::ModalOverlay(button, new QLabel(QStringLiteral("确认离开？")),
                                                    vorlen::views::ModalOverlay::Placement::center, true);
    QCOMPARE(hint->parentWidget(), overlay->parentWidget());
    const QObjectList& order = scope->children();
    // Qt stacks siblings in the order of the parent's child list, so a later index means that the
    // dialog is painted above the bubble.
    QVERIFY(order.indexOf(overlay) > order.indexOf(hint.data()));
    // Removed so that the check after the next replay concerns a new bubble and not this one.
    delete hint.data();
    // A replay while the dialog is open shows no tip over it.
    button->setReplayCounter(2);
    flushFrames();
    QVERIFY(!button->hint() || !button->hint()->isVisible());
    overlay->dismiss();
  }

  // Rows that arrive after the tip (a list loaded late) push it to a free side; its text fits one line.
  void aHintMakesRoomForRowsThatArriveLater() {
    auto* scope = themedScope(false);
    HelpPopoverButton* button = helpButtonAt(scope, {300, 200});
    Window w(scope);
    QVERIFY(w.exposed);
    button->setReplayCounter(1);
    flushFrames();
    QPointer<HelpHintBubble> hint(button->hint());
    QVERIFY(hint && hint->isVisible());
    // With nothing around the button, below is the side chosen first; the previous test arrives at
    // the right side only because that place is taken.
    QCOMPARE(hint->side(), HelpHintBubble::Side::below);
    // Short enough for one line: as high as one line and its padding.
    QVERIFY(hint->height() < 2 * hint->fontMetrics().lineSpacing() + 2 * style::kHintPadding);
    auto* row = new QLabel(QStringLiteral("函数"), scope);
    // Laid exactly over the bubble and 10 pixels wider on each side, so the bubble cannot stay
    // where it is without covering the row.
    row->setGeometry(hint->geometry().adjusted(-10, 0, 10, 0));
    row->show();
    QTRY_VERIFY_WITH_TIMEOUT(!hint->geometry().intersects(row->geometry()), 2000);
    // The bubble must make room by moving; hiding would also end the overlap, but does not count.
    QVERIFY(hint->isVisible());
    QVERIFY(hint->side() != HelpHintBubble::Side::below);
  }

  void aHintWhoseButtonIsScrolledAwayWaits() {
    auto* scroll = new QScrollArea;
    auto* content = new QWidget;
    content->resize(600, 2000);
    auto* button = new HelpPopoverButton(helpContent(), {0, {}, {}}, content);
    button->move(100, 100);
    scroll->setWidget(content);
    Window w(scroll);
    QVERIFY(w.exposed);
    button->setReplayCounter(1);
    flushFrames();
    QPointer<HelpHintBubble> hint(button->hint());
    QVERIFY(hint && hint->isVisible());
    // The button sits at y = 100 in the content, so scrolling by 1000 puts it 900 pixels above the
    // visible area. The check that follows does not wait: the bubble has to hide within the scroll
    // itself.
    scroll->verticalScrollBar()->setValue(1000);
    QVERIFY(!hint->isVisible());
    scroll->verticalScrollBar()->setValue(0);
    // The same bubble comes back. Scrolling away only hides it; had it been deleted, the QPointer
    // would be null here.
    QVERIFY(hint->isVisible());
  }

  void theHintGoesWithItsButtonsPage() {
    auto* page = new QWidget;
    auto* button = new HelpPopoverButton(helpContent(), {0, {}, {}}, page);
    Window w(page);
    QVERIFY(w.exposed);
    button->setReplayCounter(1);
    flushFrames();
    // The QPointer turns null when the bubble is destroyed, so the wait below asks for its removal
    // and not just for it being hidden.
    QPointer<QLabel> hint(button->hint());
    QVERIFY(hint && hint->isVisible());
    // Another page covers the button's: the hint, a child of the window, must not stay above it.
    page->hide();
    // Well before the hint's own time is up.
    QTRY_VERIFY_WITH_TIMEOUT(!hint, vorlen::shell::style::kHintDurationMs / 4);
  }

  void quickRaisesHintOnceForTheLatestValue() {
    int shown = 0;
    auto* button = new HelpPopoverButton(helpContent(), {0, {}, [&shown] { ++shown; }});
    Window w(button);
    QVERIFY(w.exposed);
    button->setReplayCounter(2);
    // Raised again before the event loop has run, so the request for 2 is still pending. The two
    // have to merge into one hint that is recorded under 3.
    button->setReplayCounter(3);
    flushFrames();
    QCOMPARE(shown, 1);
    QCOMPARE(button->lastReplay(), 3);
  }

  void replayWaitsForTheManifesto() {
    FirstUseManifestoFlag::instance().setVisible(true);
    int handled = 0;
    int shown = 0;
    auto* button =
        new HelpPopoverButton(helpContent(), {1, [&handled] { ++handled; }, [&shown] { ++shown; }});
    Window w(button);
    QVERIFY(w.exposed);
    // Gives the replay requested at construction the chance to run, so that the zeros below show
    // it being held back and not merely being late.
    flushFrames();
    QCOMPARE(handled, 0);
    QCOMPARE(shown, 0);
    FirstUseManifestoFlag::instance().setVisible(false);
    QTRY_COMPARE(shown, 1);
    QCOMPARE(handled, 1);
  }

  void replayOfAGoneButtonIsHandledWithoutHint() {
    int handled = 0;
    int shown = 0;
    auto* button =
        new HelpPopoverButton(helpContent(), {1, [&handled] { ++handled; }, [&shown] { ++shown; }});
    // Deleted before the deferred replay has run. The request still counts as handled although no
    // hint was shown, unlike an auto-open counter, which is not consumed when its button goes.
    delete button;
    flushFrames();
    QCOMPARE(handled, 1);
    QCOMPARE(shown, 0);
  }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because Latch and the test class declare Q_OBJECT in a source file, and the generated code needs
// their full definitions.
QTEST_MAIN(TestShellWidgets)
#include "test_shell_widgets.moc"
