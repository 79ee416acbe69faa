// The role switch: its tap, its knob and the tooltip's press / hover / linger steps, where a step that
// was overtaken by a newer one does nothing.
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

#include "frame/hub/hub_style.h"
#include "frame/hub/role_switch.h"

using namespace vorlen::hub;

namespace {

// sendEvent delivers the event before it returns, so the tooltip can be checked on the next line,
// and the event may live on the stack.
void enter(RoleSwitch& s) {
  QEnterEvent event(QPointF(5, 5), QPointF(5, 5), s.mapToGlobal(QPointF(5, 5)));
  QCoreApplication::sendEvent(&s, &event);
}

void leave(RoleSwitch& s) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(&s, &event);
}

// Straight to the switch: a press through the window would also make the pointer enter it.
void mouse(RoleSwitch& s, QEvent::Type type) {
  const QPointF at(5, 5);
  // The last button argument is the state after the event: the left button is down after a press,
  // and no button is down after a release.
  QMouseEvent event(type, at, s.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &event);
}
void press(RoleSwitch& s) {
  mouse(s, QEvent::MouseButtonPress);
}
void release(RoleSwitch& s) {
  mouse(s, QEvent::MouseButtonRelease);
}

}  // namespace

class TestRoleSwitch : public QObject {
  Q_OBJECT
 private slots:
  // Windows open under the pointer would have it enter them; the steps here say when it does.
  void initTestCase() { QCursor::setPos(-1000, -1000); }

  void tapReportsTheOtherSideAndTheOwnerMovesTheKnob() {
    std::vector<bool> changes;
    RoleSwitch s(true, [&](bool v) { changes.push_back(v); });
    s.show();
    QCOMPARE(s.size(), QSize(vorlen::hub::style::kRoleSwitchWidth, vorlen::hub::style::kRoleSwitchHeight));
    // The knob runs from 0.0 for false to 1.0 for true. It starts at its place without a move,
    // whereas a later setValue takes time, which is why the check after it has to wait.
    QCOMPARE(s.knobPosition(), 1.0);
    press(s);
    release(s);
    QCOMPARE(changes, std::vector<bool>{false});
    QVERIFY(s.value());  // the owner decides
    s.setValue(false);
    QTRY_COMPARE_WITH_TIMEOUT(s.knobPosition(), 0.0, 2000);
    press(s);
    release(s);
    QCOMPARE(changes, (std::vector<bool>{false, true}));
  }

  void aFailingOwnerIsReported() {
    RoleSwitch s(true, [](bool) { throw std::runtime_error("holder gone"); });
    s.show();
    // Must come before the tap. It also makes the test fail if the message never appears, so it
    // checks the report as well as silencing it.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(R"(^\[RoleSwitch\.onChanged\] \[AppError\].*holder gone)"));
    press(s);
    release(s);
    // The owner's exception does not leave the release handler, and the switch does not stay stuck
    // in its pressed state.
    QVERIFY(!s.pressed());
  }

  void pressShowsTheTooltipAfterTheDelay() {
    RoleSwitch s(true, {});
    s.show();
    QElapsedTimer clock;
    // Started before the press, so the measured time includes the whole delay and cannot come out
    // too short because of the test itself.
    clock.start();
    press(s);
    QVERIFY(!s.tooltipShown());
    QTRY_VERIFY_WITH_TIMEOUT(s.tooltipShown(), 3000);
    // Coarse timers may fire a few percent early.
    QVERIFY2(clock.elapsed() >= style::kRoleTooltipDelayMs * 95 / 100,
             qPrintable(QString::number(clock.elapsed())));
    release(s);
    QVERIFY(!s.tooltipShown());
  }

  // Each step, then whether the tooltip shows after it: "wait" waits for the next delayed step to come due.
  void tooltipSteps_data() {
    // The shown column has one digit per step. In "press held", "01" means hidden right after the
    // press and shown once the delay is over.
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hover on the author side") << true << QStringList{"enter"} << "1";
    QTest::newRow("reader side: hover and press show nothing")
        << false << QStringList{"enter", "press", "release"} << "000";
    QTest::newRow("reader side ignores a show request") << false << QStringList{"show"} << "0";
    QTest::newRow("author side takes a show request") << true << QStringList{"show", "hide"} << "10";
    QTest::newRow("press held") << true << QStringList{"press", "wait"} << "01";
    // The press's step still comes due after the release, and "wait" relies on that. It finds
    // itself overtaken and shows nothing, hence the last 0.
    QTest::newRow("released before the delay") << true << QStringList{"press", "release", "wait"} << "000";
    QTest::newRow("release hides at once") << true << QStringList{"enter", "press", "release"} << "110";
    QTest::newRow("leave lingers, then hides") << true << QStringList{"enter", "leave", "wait"} << "110";
    QTest::newRow("coming back cancels the hide")
        << true << QStringList{"enter", "leave", "enter", "wait"} << "1111";
    QTest::newRow("turning to the reader side hides at once")
        << true << QStringList{"enter", "value:0"} << "10";
    // What counts is the side when the step comes due, not the side at the press. The new value
    // alone shows nothing, and the pending step then does: "001".
    QTest::newRow("turned to the author side while pressed")
        << false << QStringList{"press", "value:1", "wait"} << "001";
    QTest::newRow("turned to the reader side before the delay")
        << true << QStringList{"press", "value:0", "wait"} << "000";
    QTest::newRow("a new value on the same side schedules nothing")
        << true << QStringList{"press", "value:1", "wait"} << "001";
  }
  void tooltipSteps() {
    QFETCH(bool, value);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    RoleSwitch s(value, {});
    s.show();
    // Watches from before the first step, so a delayed step that runs early is still recorded for
    // a later "wait".
    QSignalSpy due(&s, &RoleSwitch::delayedStepRan);
    QString seen;
    for (const QString& step : steps) {
      if (step == "enter") {
        enter(s);
      } else if (step == "leave") {
        leave(s);
      } else if (step == "press") {
        press(s);
      } else if (step == "release") {
        release(s);
      } else if (step == "show" || step == "hide") {
        s.requestTooltip(step == "show");
      } else if (step.startsWith("value:")) {
        s.setValue(step.endsWith('1'));
      } else if (step == "wait") {
        // A step that has already come due is used at once, without waiting for another that may
        // never follow. Taking it out of the spy makes each "wait" stand for one delayed step.
        if (due.isEmpty()) QVERIFY(due.wait(3000));
        due.takeFirst();
      }
      seen += s.tooltipShown() ? '1' : '0';
    }
    QCOMPARE(seen, shown);
  }

  void aSwitchThatIsGoneRunsNoStep() {
    auto* s = new RoleSwitch(true, {});
    s->show();
    QSignalSpy due(s, &RoleSwitch::delayedStepRan);
    press(*s);
    // Deletes the switch while its tooltip step is pending. If that step still ran, it would work
    // on a destroyed object.
    delete s;
    // A second switch's step comes due after the first one's would have.
    RoleSwitch later(true, {});
    later.show();
    QSignalSpy laterDue(&later, &RoleSwitch::delayedStepRan);
    press(later);
    QVERIFY(laterDue.wait(3000));
    // The first spy outlives its switch and can still be asked. The later switch was pressed
    // afterwards, so by the time its step has come due the first one's time has passed too.
    QCOMPARE(due.count(), 0);
  }
};

// Needs the full widget application, because the tests show real widgets.
QTEST_MAIN(TestRoleSwitch)
#include "test_role_switch.moc"
