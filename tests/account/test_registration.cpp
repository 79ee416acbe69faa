// Registration on the user-type page: the age rule and the submit condition, then the real page driven
// by mouse and keyboard against the stand-in server (role, invite code, birth date, guardian consent, the
// declaration kept on the device) and the become-author dialog.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "account/pages/become_author_dialog.h"
#include "account/pages/pick_user_type_page.h"
#include "account/registration.h"
#include "account_fixture.h"
#include "await_task.h"
#include "frame/app_state/is_author.h"
#include "frame/theme/theme_scope.h"

// Checks registration at three levels, from plain functions to the whole page. Table-driven slots
// feed rows to the age rule, the picker range, the submit condition and the builders of the
// request and the stored declaration. The later slots start an application with a fixed clock,
// sign an account in, click through the page, and compare what the user sees with what the server
// and the preferences hold. A fresh container and application are made before a test and torn down
// after it, so the tests can share one phone number.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QDate>)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace vorlen;
using namespace vorlen::test;
using account::isUnderAge;

namespace {

const QString kPhone = QStringLiteral("13700004444");
// Noon of 15 June 2026, local time: the page's "today".
const Timestamp kNow = Timestamp::fromQDateTime(QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime));

// Once the birth date picker is open: moves it `monthsLater` months on from where it opens (18 years
// back) with Page Down and picks the day with Enter.
void pickInNextDatePicker(int monthsLater) {
  // Allocated on the heap without a parent because it has to outlive this function, which returns
  // before the dialog is open. It polls every 10 ms, and the callback copies its captures for the
  // same reason.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, monthsLater] {
    QWidget* dialog = openDialogNamed(QStringLiteral("birth-date-dialog"));
    auto* calendar =
        dialog ? dialog->findChild<QCalendarWidget*>(QStringLiteral("birth-date-calendar")) : nullptr;
    if (!calendar || !calendar->isVisible()) return;
    // Stopped before the keys are sent, so that a later tick can't act on the dialog a second
    // time. Deletion is deferred because the timer is still emitting the signal that runs this
    // lambda.
    timer->stop();
    timer->deleteLater();
    // QCalendarWidget handles day navigation in its inner table view, so the keys go there and not
    // to the calendar itself.
    auto* days = calendar->findChild<QTableView*>();
    // One Page Down is one month: from 2008-06-15, 72 presses reach 2014-06-15. The 15th exists in
    // all months, so the day doesn't shift on the way.
    for (int i = 0; i < monthsLater; ++i) QTest::keyClick(days, Qt::Key_PageDown);
    QTest::keyClick(days, Qt::Key_Return);
  });
  timer->start();
}

}  // namespace

// Q_OBJECT in a .cpp file is why the .moc file is included at the end. Qt Test runs the private
// slots as tests, except init and cleanup, which wrap them, and the _data slots, which supply
// their rows.
class TestRegistration : public QObject {
  Q_OBJECT

  std::unique_ptr<state::StateContainer> container_;
  // Declared after the container, and reset before it in cleanup, because the page builder
  // registered with the application uses a reference to the container.
  std::unique_ptr<AccountApp> app_;

  // Looks the widget up again at each call, so the tests needn't hold a pointer while a page is
  // being replaced. Callers poll the result for null until the page has appeared.
  template <class W>
  W* find(const char* name) {
    return app_->find<W>(QString::fromLatin1(name));
  }
  QPushButton* submitButton() { return find<QPushButton>("submit-user-type"); }
  void startApp(const QString& location) {
    // The builder is registered before start(), so it is in place when the router needs the page.
    // Its clock returns kNow, which makes ages and the picker's opening date independent of the
    // day the test runs.
    app_->pages[QStringLiteral("pickUserType")] = [this](const router::RouterState& state) {
      return account::buildPickUserTypePage(&app_->context, *container_, state, [] { return kNow; });
    };
    app_->start(std::make_unique<MemorySecureStore>(), location);
    // The pages sit in the application's theme, as under the root view.
    QWidget* view = app_->window.takeCentralWidget();
    // takeCentralWidget() handed the view over without deleting it; setting a new central widget
    // directly would have destroyed it. The layout then makes the view a child of the scope.
    auto* scope = new theme::ThemeScope(theme::themeFor({}, theme::Brightness::light));
    auto* layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    app_->window.setCentralWidget(scope);
    // Changing a widget's parent hides it, so the view needs an explicit show() or the visibility
    // checks in click() would fail.
    view->show();
    scope->show();
  }
  void signIn(const Uuid& authUserId) {
    run(app_->connection->session().updateSignedInUser(app_->server.auth().issueSession(authUserId)))->get();
  }
  // A signed-in account without a role, on its way to the user-type page from /settings.
  void openPageForNewUser() {
    // Without the two role flags the account has neither an author nor a reader id, which is what
    // leads it to the user-type page. After a successful submit the tests expect to be back on
    // /settings.
    const auto& user = app_->server.sms().addPhoneUser(kPhone);
    startApp(QStringLiteral("/settings"));
    signIn(user.authUserId);
  }
  // QTest delivers the event straight to the widget, so visibility is checked here; otherwise a
  // click could act on something the user can't see.
  void click(QWidget* widget) {
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
  }
  // The poller must be armed before the click that opens the dialog. Months count from 2008-06-15
  // at each opening, even after an earlier choice: 72 and later 36 gives 2011-06-15, not
  // 2017-06-15.
  void pickBirthDate(int monthsLater) {
    pickInNextDatePicker(monthsLater);
    click(find<QPushButton>("birth-date-field"));
    QTRY_VERIFY(openDialogNamed(QStringLiteral("birth-date-dialog")));
    QVERIFY(dialogsSettled());
  }
  // Does nothing unless VORLEN_SCREENSHOT_DIR is set, so ordinary runs write no files. The name
  // "reader" gives pick-user-type-reader.png in that folder, which is created if needed.
  void saveScreenshot(const QString& name) {
    const QString dir = qEnvironmentVariable("VORLEN_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QVERIFY(
        app_->window.grab().save(dir + QStringLiteral("/pick-user-type-") + name + QStringLiteral(".png")));
  }
  QStringList declarationKeys() const {
    QStringList keys = app_->preferences.keys().filter(QStringLiteral("minor_declaration_"));
    keys.sort();
    return keys;
  }

 private slots:
  void init() {
    container_ = std::make_unique<state::StateContainer>();
    app_ = std::make_unique<AccountApp>();
    app_->window.resize(800, 900);
  }
  void cleanup() {
    app_.reset();
    container_.reset();
    // The become-author tests install callbacks that capture their own local variables by
    // reference. Clearing the callback here keeps it from being called after those variables are
    // gone.
    account::setFirstUseManifestoCheck({});
  }

  void ageRule_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("under");
    // The birthday itself counts as reached: 2012-06-15 plus 14 years is 2026-06-15, which is not
    // after today, so the person is no longer under age.
    QTest::newRow("14th birthday") << QDate(2012, 6, 15) << 14 << QDate(2026, 6, 15) << false;
    QTest::newRow("day before the 14th birthday") << QDate(2012, 6, 15) << 14 << QDate(2026, 6, 14) << true;
    QTest::newRow("born a day later") << QDate(2012, 6, 16) << 14 << QDate(2026, 6, 15) << true;
    QTest::newRow("18th birthday") << QDate(2008, 6, 15) << 18 << QDate(2026, 6, 15) << false;
    QTest::newRow("day before the 18th birthday") << QDate(2008, 6, 15) << 18 << QDate(2026, 6, 14) << true;
    // 2026 has no 29 February, so the birthday moves on to 1 March and the person is still 13 on
    // the 28th. QDate::addYears alone would give 28 February and end the minority a day early.
    QTest::newRow("leap day, 28 February") << QDate(2012, 2, 29) << 14 << QDate(2026, 2, 28) << true;
    QTest::newRow("leap day, 1 March") << QDate(2012, 2, 29) << 14 << QDate(2026, 3, 1) << false;
    QTest::newRow("leap day at 18, 28 February") << QDate(2008, 2, 29) << 18 << QDate(2026, 2, 28) << true;
    // 2008 plus 16 is 2024, a leap year, so the birthday falls on 29 February itself and must not
    // be moved to March.
    QTest::newRow("leap day in a leap year") << QDate(2008, 2, 29) << 16 << QDate(2024, 2, 29) << false;
    QTest::newRow("year end") << QDate(2011, 12, 31) << 14 << QDate(2025, 12, 31) << false;
  }
  void ageRule() {
    QFETCH(QDate, birth);
    QFETCH(int, years);
    QFETCH(QDate, today);
    QFETCH(bool, under);
    QCOMPARE(isUnderAge(birth, years, today), under);
  }

  void pickerOpensEighteenYearsBack_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("plain day") << QDate(2026, 6, 15) << QDate(2008, 6, 15);
    // Counting back follows the same direction: 2006 has no 29 February, so the picker opens on 1
    // March and not on 28 February.
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2006, 3, 1);
  }
  void pickerOpensEighteenYearsBack() {
    QFETCH(QDate, today);
    QFETCH(QDate, initial);
    const auto range = account::birthDatePickerRange(today);
    QCOMPARE(range.initial, initial);
    QCOMPARE(range.first, QDate(1900, 1, 1));
    // The range ends today, so a birth date in the future can't be picked.
    QCOMPARE(range.last, today);
  }

  void submitCondition_data() {
    // Three states: empty is no choice yet, true is author, false is reader. A check that treated
    // empty and false alike would lock readers out, which the "adult reader" row catches.
    QTest::addColumn<std::optional<bool>>("role");
    QTest::addColumn<std::optional<QDate>>("birth");
    QTest::addColumn<bool>("consented");
    QTest::addColumn<bool>("allowed");
    // Declared as optionals because Qt Test requires the streamed type to match the column type
    // exactly; a bare QDate would be rejected.
    const std::optional<QDate> adult = QDate(2000, 1, 1);
    const std::optional<QDate> child = QDate(2016, 1, 1);
    const std::optional<QDate> fourteenToday = QDate(2012, 6, 15);
    QTest::newRow("no role, with a date") << std::optional<bool>() << adult << false << false;
    // Consent doesn't stand in for a missing date, since without one the age is unknown.
    QTest::newRow("no date") << std::optional<bool>(true) << std::optional<QDate>() << true << false;
    QTest::newRow("adult reader") << std::optional<bool>(false) << adult << false << true;
    QTest::newRow("child without consent") << std::optional<bool>(true) << child << false << false;
    QTest::newRow("child with consent") << std::optional<bool>(true) << child << true << true;
    QTest::newRow("14 today needs no consent")
        << std::optional<bool>(false) << fourteenToday << false << true;
  }
  void submitCondition() {
    QFETCH(std::optional<bool>, role);
    QFETCH(std::optional<QDate>, birth);
    QFETCH(bool, consented);
    QFETCH(bool, allowed);
    QCOMPARE(account::canSubmitUserType(birth, consented, role, QDate(2026, 6, 15)), allowed);
  }

  void creationArguments_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<bool>("consented");
    QTest::addColumn<std::optional<QString>>("sentCode");
    QTest::addColumn<bool>("sentConsent");
    QTest::addColumn<QString>("consentType");
    // A code of nothing but spaces is sent as no code at all, not as an empty string.
    QTest::newRow("blank code, adult")
        << "   " << QDate(2000, 1, 1) << false << std::optional<QString>() << false << "selfDeclared";
    QTest::newRow("code trimmed") << " AB12 " << QDate(2000, 1, 1) << false
                                  << std::optional<QString>(QStringLiteral("AB12")) << false
                                  << "selfDeclared";
    QTest::newRow("consent kept under 14")
        << "" << QDate(2016, 1, 1) << true << std::optional<QString>() << true << "guardianConfirmed";
    // Born 2012-06-15, the person turns 14 on the test's today, so a ticked consent no longer
    // applies and the record falls back to selfDeclared.
    QTest::newRow("consent dropped from 14")
        << "" << QDate(2012, 6, 15) << true << std::optional<QString>() << false << "selfDeclared";
  }
  void creationArguments() {
    QFETCH(QString, code);
    QFETCH(QDate, birth);
    QFETCH(bool, consented);
    QFETCH(std::optional<QString>, sentCode);
    QFETCH(bool, sentConsent);
    QFETCH(QString, consentType);
    const account::UserTypeChoice choice{
        .isAuthor = true, .inviteCode = code, .birthDate = birth, .guardianConsented = consented};
    // An arbitrary version, to show that the caller's value is passed through unchanged.
    const QString version = QStringLiteral("v9");
    const auto options = account::newUserOptionsFor(choice, account::localDateOf(kNow), version);
    QCOMPARE(options.inviteCode, sentCode);
    QCOMPARE(options.isGuardianConsented, sentConsent);
    QCOMPARE(options.agreementVersion, std::optional<QString>(version));
    // The date travels as an instant, midnight local time. Converting back to local time before
    // comparing makes the check hold in whatever time zone the test runs.
    QCOMPARE(options.selfReportedBirthDate->toQDateTime().toLocalTime(),
             QDateTime(birth, QTime(0, 0), Qt::LocalTime));
    QVERIFY(!options.pilotEnrollmentToken && !options.utmContent);
    // The record kept on the device must reach the same consent decision as the request, so both
    // are checked against the same expected value.
    const auto record = account::declarationFor(choice, kNow, version);
    QCOMPARE(record.isGuardianConsented, sentConsent);
    QCOMPARE(wireNameText(record.consentType), consentType);
  }

  void newReaderSignsInAndLandsHome() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone);
    startApp(QStringLiteral("/"));
    QTRY_VERIFY(find<QLineEdit>("phone-field"));
    click(find<QCheckBox>("agreement-check"));
    QTest::keyClicks(find<QLineEdit>("phone-field"), kPhone);
    QTest::keyClick(find<QLineEdit>("phone-field"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(find<QLineEdit>("code-field") && find<QLineEdit>("code-field")->isVisible(),
                             10000);
    QTest::keyClicks(find<QLineEdit>("code-field"), *app_->server.sms().lastCode(kPhone));
    QTest::keyClick(find<QLineEdit>("code-field"), Qt::Key_Return);
    // %2F is the encoded "/", the place the user came from and where the submit has to lead back
    // to.
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/pick-user-type?returnTo=%2F"), 10000);
    QTRY_VERIFY(submitButton());
    QVERIFY(!submitButton()->isEnabled());

    // A date first: still no role, so still no submit.
    pickBirthDate(0);
    // With no Page Down, Enter takes the opening date. That person is exactly 18 on the page's
    // today, so neither the guardian consent nor the note for minors may show.
    QCOMPARE(find<QPushButton>("birth-date-field")->text(), QStringLiteral("2008-06-15"));
    QVERIFY(!find<QWidget>("guardian-consent-check")->isVisible());
    QVERIFY(!find<QWidget>("minor-note")->isVisible());
    QVERIFY(!submitButton()->isEnabled());
    // Recorded before the click, to compare with the layout after the reader card has grown.
    const QRect authorSlot = find<QWidget>("author-card")->geometry();
    click(find<QWidget>("reader-card"));
    QVERIFY(submitButton()->isEnabled());
    // Spaces only: the server must later have no invite code on record.
    QTest::keyClicks(find<QLineEdit>("invite-code-field"), QStringLiteral("   "));
    // Polled rather than compared once, so the card may take a moment to reach its full scale.
    QTRY_COMPARE(find<account::RoleCard>("reader-card")->scale(), 1.2);
    // The chosen card grows inside its own slot: its neighbour stays where it was.
    QCOMPARE(find<QWidget>("author-card")->geometry(), authorSlot);
    const QFrame* face = find<account::RoleCard>("reader-card")->face();
    QVERIFY(find<QWidget>("reader-card")->rect().contains(face->geometry()));
    // Its texts grow with it: the title is drawn 1.2 times as large as the other card's, and still whole.
    const auto titleOf = [this](const char* card) {
      // Finds the title by its text, since the card holds other labels too, and gives null when
      // there is none.
      for (auto* label : find<QWidget>(card)->findChildren<QLabel*>())
        if (label->text() == u"作者" || label->text() == u"读者") return label;
      return static_cast<QLabel*>(nullptr);
    };
    QVERIFY(titleOf("reader-card") && titleOf("author-card"));
    // QFontInfo reports the pixel size really in use, also where a font was set in points and
    // QFont::pixelSize() would return -1.
    const double grown = QFontInfo(titleOf("reader-card")->font()).pixelSize();
    const double plain = QFontInfo(titleOf("author-card")->font()).pixelSize();
    // The tolerance absorbs rounding to whole pixels: 16 growing to 19 gives 1.1875 and passes,
    // while an unscaled title gives 1.0 and fails.
    QVERIFY2(std::abs(grown / plain - 1.2) < 0.1,
             qPrintable(QStringLiteral("%1 / %2").arg(grown).arg(plain)));
    // A label narrower than its minimum size hint would cut its text off.
    QVERIFY(titleOf("reader-card")->width() >= titleOf("reader-card")->minimumSizeHint().width());
    saveScreenshot(QStringLiteral("reader"));
    click(submitButton());

    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
    QVERIFY(app_->user->user()->viewerId);
    QVERIFY(!app_->user->user()->authorId);
    const auto* stored = app_->server.sms().userOfPhone(kPhone);
    QVERIFY(stored->viewerId);
    QCOMPARE(stored->registration->inviteCode, std::optional<QString>());
    QCOMPARE(stored->declaration->consentType, MinorConsentType::selfDeclared);
    QCOMPARE(stored->declaration->selfReportedBirthDate.millisecondsSinceEpoch(),
             account::localMidnight(QDate(2008, 6, 15)).millisecondsSinceEpoch());
    QCOMPARE(stored->declaration->agreementVersion, QStringLiteral("2026-09-04"));
    // Signing in by phone has to reuse the account added at the start, not create a second one.
    QCOMPARE(user.authUserId, stored->authUserId);

    const auto pref = [&](const char* key) { return app_->preferences.value(QString::fromLatin1(key)); };
    // The birth date is stored as local time without a zone mark, while the time of declaration
    // below is UTC and ends in Z.
    QCOMPARE(pref("minor_declaration_birth_date"),
             PreferenceValue(QStringLiteral("2008-06-15T00:00:00.000")));
    QCOMPARE(pref("minor_declaration_is_guardian_consented"), PreferenceValue(false));
    QCOMPARE(pref("minor_declaration_consent_type"), PreferenceValue(QStringLiteral("selfDeclared")));
    QCOMPARE(pref("minor_declaration_agreement_version"), PreferenceValue(QStringLiteral("2026-09-04")));
    QCOMPARE(pref("minor_declaration_declared_at"), PreferenceValue(kNow.toIsoUtc()));
    QVERIFY(kNow.toIsoUtc().endsWith(QStringLiteral(".000Z")));
  }

  void childAuthorNeedsTheGuardian() {
    openPageForNewUser();
    QTRY_VERIFY_WITH_TIMEOUT(submitButton(), 10000);
    click(find<QWidget>("author-card"));
    pickBirthDate(12 * 6);  // 2014-06-15: twelve years old
    QCOMPARE(find<QPushButton>("birth-date-field")->text(), QStringLiteral("2014-06-15"));
    QVERIFY(find<QWidget>("guardian-warning")->isVisible());
    QVERIFY(!find<QWidget>("minor-note")->isVisible());
    QVERIFY(!submitButton()->isEnabled());
    saveScreenshot(QStringLiteral("guardian"));
    // The statement's text ticks the box as the box itself does.
    click(find<QWidget>("guardian-consent-text"));
    QVERIFY(find<QCheckBox>("guardian-consent-check")->isChecked());
    QVERIFY(!find<QWidget>("guardian-warning")->isVisible());
    QVERIFY(submitButton()->isEnabled());
    // Unticking has to withdraw the permission to submit, not just the tick.
    click(find<QCheckBox>("guardian-consent-check"));
    QVERIFY(!submitButton()->isEnabled());
    click(find<QCheckBox>("guardian-consent-check"));
    QVERIFY(submitButton()->isEnabled());
    // The surrounding spaces are there to be trimmed: the server should receive VORLEN2026. Return
    // in this field submits just as the button does.
    QTest::keyClicks(find<QLineEdit>("invite-code-field"), QStringLiteral(" VORLEN2026 "));
    QTest::keyClick(find<QLineEdit>("invite-code-field"), Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    const auto* stored = app_->server.sms().userOfPhone(kPhone);
    QVERIFY(stored->authorId);
    QCOMPARE(stored->registration->inviteCode, std::optional<QString>(QStringLiteral("VORLEN2026")));
    QVERIFY(stored->declaration->isGuardianConsented);
    QCOMPARE(app_->preferences.getBool(QStringLiteral("minor_declaration_is_guardian_consented")), true);
    QCOMPARE(app_->preferences.getString(QStringLiteral("minor_declaration_consent_type")),
             std::optional<QString>(QStringLiteral("guardianConfirmed")));
  }

  void newDateClearsTheGuardianConsent() {
    openPageForNewUser();
    QTRY_VERIFY_WITH_TIMEOUT(submitButton(), 10000);
    click(find<QWidget>("author-card"));
    pickBirthDate(12 * 6);
    click(find<QCheckBox>("guardian-consent-check"));
    QVERIFY(submitButton()->isEnabled());
    pickBirthDate(12 * 3);  // 2011-06-15: fifteen
    // The box is hidden, not removed, so its tick would survive a change of date unless the page
    // clears it. Going back to 2014-06-15 below shows that consent must be given again.
    QVERIFY(!find<QWidget>("guardian-consent-check")->isVisible());
    QVERIFY(find<QWidget>("minor-note")->isVisible());
    QVERIFY(submitButton()->isEnabled());
    pickBirthDate(12 * 6);
    QVERIFY(!find<QCheckBox>("guardian-consent-check")->isChecked());
    QVERIFY(!submitButton()->isEnabled());
  }

  void badInviteCodeShowsTheMessageAndKeepsNothing() {
    openPageForNewUser();
    QTRY_VERIFY_WITH_TIMEOUT(submitButton(), 10000);
    click(find<QWidget>("reader-card"));
    pickBirthDate(0);
    QTest::keyClicks(find<QLineEdit>("invite-code-field"), QStringLiteral("NOPE"));
    // Earlier toasts are dropped so that the whole list can be compared with the one expected
    // message: a title line and the server's reason.
    app_->clearToasts();
    click(submitButton());
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), 10000);
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("注册失败\n邀请码无效或已过期")});
    // The declaration may reach the device only once the server has accepted the registration.
    QVERIFY(declarationKeys().isEmpty());
    // The page and what was typed stay, to correct the code.
    QVERIFY(app_->location().startsWith(QStringLiteral("/pick-user-type")));
    QCOMPARE(find<QLineEdit>("invite-code-field")->text(), QStringLiteral("NOPE"));
    // Polled, because the button comes back only after the failed request has been dealt with.
    QTRY_VERIFY(submitButton()->isEnabled());
    QVERIFY(!app_->server.sms().userOfPhone(kPhone)->viewerId);

    // The code is optional, so emptying the field is enough for the retry to succeed.
    find<QLineEdit>("invite-code-field")->clear();
    click(submitButton());
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    // Birth date, consent flag, consent type, agreement version and time of declaration.
    QCOMPARE(declarationKeys().size(), 5);
  }

  void doublePressSendsOneRequest() {
    openPageForNewUser();
    QTRY_VERIFY_WITH_TIMEOUT(submitButton(), 10000);
    click(find<QWidget>("reader-card"));
    pickBirthDate(0);
    // Two clicks and a Return follow each other with no wait between them, so both ways of
    // submitting are tried while the first request may still be under way.
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTest::keyClick(find<QLineEdit>("invite-code-field"), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("addUser")), 1);
  }

  void readerBecomesAuthor_data() {
    QTest::addColumn<int>("pagesToClose");
    QTest::addColumn<int>("depthAfter");
    // The stack is three pages deep when the dialog opens: closing one leaves 2, closing two
    // leaves 1.
    QTest::newRow("me panel") << 1 << 2;
    QTest::newRow("voucher page") << 2 << 1;
  }
  void readerBecomesAuthor() {
    QFETCH(int, pagesToClose);
    QFETCH(int, depthAfter);
    // The flags make an account that is a reader but not yet an author.
    const auto& user = app_->server.sms().addPhoneUser(kPhone, false, true);
    startApp(QStringLiteral("/"));
    signIn(user.authUserId);
    // The dialog needs the loaded user, so the test waits for it and for the start page before it
    // pushes more pages.
    QTRY_VERIFY_WITH_TIMEOUT(app_->user->user() && app_->location() == QStringLiteral("/"), 10000);
    app_->router->push(QStringLiteral("/settings"));
    app_->router->push(QStringLiteral("/settings"));
    QCOMPARE(app_->router->depth(), 3);
    // Set to false first, so that the true read afterwards must come from the dialog.
    container_->notifier(app_state::isAuthorProvider).set(false);
    std::optional<User> manifestoFor;
    account::setFirstUseManifestoCheck([&](QWidget*, const User& u) { manifestoFor = u; });

    // Armed before the dialog is shown, because run() waits for the dialog's task and the
    // confirming click has to come from within that wait.
    clickInNextDialog(QStringLiteral("become-author-confirm"));
    run(account::showBecomeAuthorDialog(app_->router->currentPage(), container_.get(), &app_->context,
                                        app_->router->view(), pagesToClose));
    QCOMPARE(app_->router->depth(), depthAfter);
    QVERIFY(app_->toasts().contains(QStringLiteral("已开通教师身份\n读者身份仍保留")));
    QVERIFY(container_->read(app_state::isAuthorProvider));
    QVERIFY(app_->user->user()->authorId && app_->user->user()->viewerId);
    QVERIFY(manifestoFor);
    // The callback has to receive the user as updated, with the new author id, not the reader from
    // before.
    QCOMPARE(manifestoFor->authorId, app_->user->user()->authorId);
  }

  void becomingAuthorFailureShowsTheMessage() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, false, true);
    // Replaces the server's answer to addUser with a refusal, whose message must appear as the
    // second line of the toast.
    app_->server.on(QStringLiteral("user"), QStringLiteral("addUser"), [](const standin::Call&) -> Json {
      throw standin::Failure::record(400, ServerException{.message = QStringLiteral("暂不可开通"),
                                                          .errorType = ErrorType::InvalidOperationError});
    });
    startApp(QStringLiteral("/"));
    signIn(user.authUserId);
    QTRY_VERIFY_WITH_TIMEOUT(app_->user->user() && app_->location() == QStringLiteral("/"), 10000);
    bool manifesto = false;
    account::setFirstUseManifestoCheck([&](QWidget*, const User&) { manifesto = true; });
    clickInNextDialog(QStringLiteral("become-author-confirm"));
    run(account::showBecomeAuthorDialog(app_->router->currentPage(), container_.get(), &app_->context,
                                        app_->router->view()));
    // Comparing the whole list also shows that no success message was raised beside the failure.
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("开通失败\n暂不可开通")});
    QVERIFY(!app_->user->user()->authorId);
    QVERIFY(!manifesto);
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
QTEST_MAIN(TestRegistration)
#include "test_registration.moc"
