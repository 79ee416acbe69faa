// The growth dashboard in the whole app as the seed's admin: the seeded registrations and recharges, a
// pin that survives a restart, the custom window and what the server applied.
#include "admin/admin_widgets.h"
#include "admin/growth_dashboard.h"
#include "admin/growth_dashboard_page.h"
#include "admin_app.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Built from the page's own key, so the tests read and write the very entry the page uses.
const QString kPin = QString::fromLatin1(admin::kGrowthPinKey);

}  // namespace

// Most checks pair a widget with the last summary request: asked() is read before an action,
// waitSettled() waits for a newer request to finish, and lastArgs() then gives what was sent.
class TestGrowthDashboard : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  // Counts summary requests since the app was made. The count does not go back, so a test compares
  // it with an earlier reading.
  int asked() const {
    return app_->server.callCount(QStringLiteral("adminGrowthDashboard"),
                                  QStringLiteral("getGrowthDashboardSummary"));
  }
  // Searches from the newest call backwards and passes over calls of other methods. Without any
  // summary request the result is a null Json, and at() on it throws.
  Json lastArgs() const {
    for (auto it = app_->server.calls().rbegin(); it != app_->server.calls().rend(); ++it)
      if (it->method == u"getGrowthDashboardSummary") return parseJson(it->rawBody);
    return {};
  }
  admin::AdminGrowthDashboardPage* page() const { return app_->page<admin::AdminGrowthDashboardPage>(); }
  void openDashboard() {
    app_->open(QStringLiteral("/admin/growth"));
    QTRY_VERIFY_WITH_TIMEOUT(asked() > 0 && !page()->loading(), kBound);
  }
  // The value shown in a row of a card.
  QString figure(const QString& card, const QString& row) const {
    // Goes down by object name: card, row, then the label called "value". A missing step gives an
    // empty string, so a comparison fails instead of crashing.
    auto* box = app_->widget(card);
    auto* line = box ? box->findChild<QWidget*>(row) : nullptr;
    auto* value = line ? line->findChild<QLabel*>(QStringLiteral("value")) : nullptr;
    return value ? value->text() : QString();
  }
  QString pinnedLine() const {
    auto* line = app_->widget<QLabel>(QStringLiteral("admin.growthDashboard.pinnedLine"));
    return line && line->isVisibleTo(page()) ? line->text() : QString();
  }
  // Sets the index and then emits activated by hand, the signal that stands for a choice by the
  // user. Index 1 asks for last30Days and index 2 is the custom window.
  void choose(int preset) {
    auto* select = app_->widget<admin::Select>(QStringLiteral("admin.growthDashboard.windowPresetSelect"));
    select->setCurrentIndex(preset);
    emit select->activated(preset);
  }
  // previous has to be read before the action. Straight after a click loading() may still be
  // false, so the wait also asks for a newer request.
  void waitSettled(int previous) {
    QTRY_VERIFY_WITH_TIMEOUT(asked() > previous && !page()->loading(), kBound);
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->signInAsAdmin();
  }
  void cleanup() { app_.reset(); }

  void thePinSurvivesARestart_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // One pin followed through its life: typed, pinned, kept over a restart, unpinned. The
  // inviteCode of the last request tells at each point whether the pin is in force.
  void thePinSurvivesARestart() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    app_->start();
    openDashboard();
    QVERIFY(lastArgs().at("inviteCode").is_null());
    QCOMPARE(QString::fromStdString(lastArgs().at("windowPreset").get<std::string>()),
             QStringLiteral("last7Days"));
    QCOMPARE(figure(QStringLiteral("growth-registered-card"), QStringLiteral("total")), QStringLiteral("5"));
    QCOMPARE(figure(QStringLiteral("growth-growth-card"), QStringLiteral("total")), QStringLiteral("3"));
    QCOMPARE(figure(QStringLiteral("growth-recharge-card"), QStringLiteral("amount")),
             QStringLiteral("112.05"));
    QCOMPARE(figure(QStringLiteral("growth-recharge-card"), QStringLiteral("count")), QStringLiteral("2"));
    QVERIFY(pinnedLine().isEmpty());

    // Typing alone changes nothing; a change of window reloads with the pin (none yet).
    app_->type(QStringLiteral("admin.growthDashboard.inviteField"), QStringLiteral("VORLEN2026"));
    int before = asked();
    choose(1);
    waitSettled(before);
    // The typed code is still in the field but not pinned, so the reload goes out without it.
    QVERIFY(lastArgs().at("inviteCode").is_null());
    QCOMPARE(QString::fromStdString(lastArgs().at("windowPreset").get<std::string>()),
             QStringLiteral("last30Days"));

    before = asked();
    app_->click(QStringLiteral("admin.growthDashboard.pinButton"));
    waitSettled(before);
    QCOMPARE(QString::fromStdString(lastArgs().at("inviteCode").get<std::string>()),
             QStringLiteral("VORLEN2026"));
    QCOMPARE(pinnedLine(), QStringLiteral("当前已钉：VORLEN2026"));
    QCOMPARE(figure(QStringLiteral("growth-registered-card"), QStringLiteral("viewers")),
             QStringLiteral("2"));
    QCOMPARE(app_->preferences->getString(kPin), QStringLiteral("VORLEN2026"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-growth-") + mode);

    // The next run applies the pin on opening.
    app_->stop();
    // The preferences are opened again before the start, because the page reads the stored pin
    // when it opens. The server stays the same throughout.
    app_->openPreferences();
    app_->start();
    openDashboard();
    QCOMPARE(QString::fromStdString(lastArgs().at("inviteCode").get<std::string>()),
             QStringLiteral("VORLEN2026"));
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("admin.growthDashboard.inviteField"))->text(),
             QStringLiteral("VORLEN2026"));
    QCOMPARE(pinnedLine(), QStringLiteral("当前已钉：VORLEN2026"));

    before = asked();
    app_->click(QStringLiteral("admin.growthDashboard.unpinButton"));
    waitSettled(before);
    QVERIFY(lastArgs().at("inviteCode").is_null());
    QVERIFY(pinnedLine().isEmpty());
    // Unpinning removes the entry altogether; a blank value left behind would not pass.
    QVERIFY(!app_->preferences->contains(kPin));
  }

  void pinningBlankIsUnpinningAndABlankStoredPinIsNone() {
    // Stored before the start, as if left by an earlier run. Three blanks must count as no pin: a
    // null code is sent and the field stays empty.
    app_->preferences->setValue(kPin, QStringLiteral("   "));
    app_->start();
    openDashboard();
    QVERIFY(lastArgs().at("inviteCode").is_null());
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("admin.growthDashboard.inviteField"))->text(), QString());
    // Pinning blanks still reloads the page, but with no code, and it clears the stored entry.
    app_->type(QStringLiteral("admin.growthDashboard.inviteField"), QStringLiteral("  "));
    const int before = asked();
    app_->click(QStringLiteral("admin.growthDashboard.pinButton"));
    waitSettled(before);
    QVERIFY(lastArgs().at("inviteCode").is_null());
    QVERIFY(!app_->preferences->contains(kPin));
  }

  void theCustomWindowSendsNothingUntilBothDays() {
    app_->start();
    openDashboard();
    int before = asked();
    choose(2);
    // Lets the event loop run once, so that a request queued by the choice would be counted by
    // now.
    QTest::qWait(0);
    QCOMPARE(asked(), before);
    app_->type(QStringLiteral("admin.growthDashboard.customStartField"), QStringLiteral("2024-01-02"));
    app_->click(QStringLiteral("admin.growthDashboard.applyCustomButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("自定义时间窗请填写起止日期（yyyy-MM-dd）")), kBound);
    QCOMPARE(asked(), before);
    // The earlier figures are taken away while the days are incomplete, so they cannot be read as
    // those of the custom window.
    QVERIFY(!app_->widget(QStringLiteral("growth-registered-card")));
    // The time of day is cut off: 2024-01-08T23:30:00 goes out as 2024-01-08T00:00:00.000Z. The
    // count read before choosing the window still holds, since nothing has been sent since.
    app_->type(QStringLiteral("admin.growthDashboard.customEndField"), QStringLiteral("2024-01-08T23:30:00"));
    app_->click(QStringLiteral("admin.growthDashboard.applyCustomButton"));
    waitSettled(before);
    QCOMPARE(QString::fromStdString(lastArgs().at("customWindowStartDay").get<std::string>()),
             QStringLiteral("2024-01-02T00:00:00.000Z"));
    QCOMPARE(QString::fromStdString(lastArgs().at("customWindowEndDay").get<std::string>()),
             QStringLiteral("2024-01-08T00:00:00.000Z"));
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->shows(QStringLiteral("2024-01-02 ~ 2024-01-08 · 按首次注册日，补填邀请码不改注册日")), kBound);
    // Another preset reloads at once and the days stay typed.
    before = asked();
    choose(0);
    waitSettled(before);
    // The typed days belong to the custom window and are not sent with a preset, although they
    // stay in their fields.
    QVERIFY(lastArgs().at("customWindowStartDay").is_null());
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("admin.growthDashboard.customStartField"))->text(),
             QStringLiteral("2024-01-02"));
  }

  void whatTheServerAppliedIsShown() {
    // A code the server knows but with no registrations behind it. It is applied and gives the
    // empty state, unlike the unknown code further down.
    app_->server.sms().inviteCodes << QStringLiteral("EMPTY2026");
    app_->start();
    openDashboard();
    QVERIFY(!app_->widget(QStringLiteral("admin.growthDashboard.emptyState")));
    app_->type(QStringLiteral("admin.growthDashboard.inviteField"), QStringLiteral("EMPTY2026"));
    int before = asked();
    app_->click(QStringLiteral("admin.growthDashboard.pinButton"));
    waitSettled(before);
    QVERIFY(app_->widget(QStringLiteral("admin.growthDashboard.emptyState")));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("该邀请码暂无匹配注册")), kBound);
    // A code the server does not apply: the line goes, the stored pin stays for the next opening.
    app_->type(QStringLiteral("admin.growthDashboard.inviteField"), QStringLiteral("NOPE"));
    before = asked();
    app_->click(QStringLiteral("admin.growthDashboard.pinButton"));
    waitSettled(before);
    QVERIFY(pinnedLine().isEmpty());
    QVERIFY(!app_->widget(QStringLiteral("admin.growthDashboard.emptyState")));
    // The pin is stored as typed, whatever the server applied, so the stored value and the shown
    // line differ here.
    QCOMPARE(app_->preferences->getString(kPin), QStringLiteral("NOPE"));
  }

  void aFailedRequestShowsItsMessage() {
    // The failing request is still counted by asked(), so openDashboard() can wait for it as for
    // one that succeeds.
    standin::adminConsolesOf(app_->server).failing.insert(QStringLiteral("getGrowthDashboardSummary"));
    app_->start();
    openDashboard();
    auto* error = app_->widget<QLabel>(QStringLiteral("admin.growthDashboard.error"));
    QVERIFY(error && !error->text().isEmpty());
    QVERIFY(!app_->widget(QStringLiteral("growth-registered-card")));
  }
};

QTEST_MAIN(TestGrowthDashboard)
#include "test_growth_dashboard.moc"
