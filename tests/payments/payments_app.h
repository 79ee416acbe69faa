#pragma once
// The whole app against the stand-in, signed in as an author, with what the payment tests steer: the
// stand-in's payments data, the stored pending recharges, the look, clicks in pages and dialogs, and a
// scripted payment app.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QAbstractButton>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "frame/wiring/root_container_wiring.h"
#include "payments/pending_recharge_store.h"
#include "payments/recharge_channels.h"
#include "payments/recharge_timings.h"
#include "settings_app.h"
#include "stand_in_payments.h"
#include "stand_in_social.h"
#include "view_checks.h"

namespace vorlen::test {

inline const QString kAuthorPhone = QStringLiteral("13800007777");

// The payment app as a test scripts it: installed or not, its check answering after a delay, and the
// status its payment ends with (after running `onPay`, the stand-in's part).
class ScriptedAlipaySdk : public payments::AlipaySdk {
 public:
  bool installed = true;
  int checkDelayMs = 0;
  QString resultStatus = QStringLiteral("9000");
  std::function<void(const QString& orderString)> onPay;
  int checks = 0;
  QStringList paidOrders;

  QCoro::Task<bool> isAppInstalled() override {
    ++checks;
    if (checkDelayMs > 0) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(checkDelayMs);
      co_await qCoro(timer).waitForTimeout();
    }
    co_return installed;
  }
  QCoro::Task<QHash<QString, QString>> pay(QString orderString, bool, payments::AlipayEnvironment,
                                           QString) override {
    paidOrders << orderString;
    if (onPay) onPay(orderString);
    QHash<QString, QString> answer;
    answer.insert(QStringLiteral("resultStatus"), resultStatus);
    co_return answer;
  }
};

struct PaymentsApp : SettingsApp {
  QString theme = QStringLiteral("light");
  QSize windowSize{1000, 720};
  Uuid authorId;

  standin::PaymentsData& payments() { return standin::paymentsDataOf(server); }
  state::StateContainer& container() { return *app->root()->holder().container(); }

  // The first-use welcome was seen: it would cover the pages.
  const standin::SmsSignIn::PhoneUser& signInAuthor(bool author = true, bool viewer = false) {
    const auto& user = signIn(kAuthorPhone, author, viewer);
    authorId = user.authUserId;
    preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user.userId.text(), true);
    return user;
  }
  // Starts in the stored look and waits until the window shows it.
  void startShown(const QString& location = QStringLiteral("/")) {
    preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme);
    start(location);
    host->resize(windowSize);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    const bool dark = theme == u"dark";
    QTRY_VERIFY_WITH_TIMEOUT(
        host->findChild<theme::ThemeScope*>() && host->findChild<theme::ThemeScope*>()->theme().dark == dark,
        kBound);
  }
  void useTimings(payments::RechargeTimings timings) {
    overrides.push_back(payments::rechargeTimingsProvider.overrideWithValue(timings));
  }
  void usePlatform(payments::RechargePlatform platform) {
    overrides.push_back(payments::rechargePlatformProvider.overrideWithValue(platform));
  }
  void useSdk(std::shared_ptr<payments::AlipaySdk> sdk) {
    overrides.push_back(payments::alipaySdkProvider.overrideWithValue(std::move(sdk)));
  }

  std::vector<payments::PendingRecharge> pending() {
    return payments::PendingRechargeStore(preferences.get()).listForUser(authorId.text());
  }
  QString pendingKey() const { return payments::pendingRechargeKey(authorId.text()); }

  // Requests the pay address as the user's phone would after scanning: the stand-in pays the order.
  int requestPayAddress(const QString& address) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(kBound, &wait, &QEventLoop::quit);
    wait.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  }

  // The shown widget of that name (pages rebuilt a moment ago may still hold hidden ones).
  template <class W = QAbstractButton>
  W* shown(const QString& name) const {
    for (W* w : host->findChildren<W*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  template <class W = QAbstractButton>
  QList<W*> shownAll(const QString& name) const {
    QList<W*> out;
    for (W* w : host->findChildren<W*>(name)) {
      if (w->isVisible()) out << w;
    }
    return out;
  }
  // The text of the shown label or button of that name; empty while none shows.
  QString textOf(const QString& name) const {
    if (auto* label = shown<QLabel>(name)) return label->text();
    if (auto* button = shown<QAbstractButton>(name)) return button->text();
    return {};
  }
  template <class W = QAbstractButton>
  W* waitFor(const QString& name) {
    W* found = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((found = shown<W>(name)), kBound); }();
    return found;
  }
  void click(const QString& name) {
    QAbstractButton* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = shown(name)) && button->isEnabled(), kBound);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
  }
  // The home header's account button, as the author taps it.
  void openMePanelByTap() {
    QAbstractButton* shown = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* b : host->findChildren<QAbstractButton*>(QStringLiteral("account-menu-button"))) {
            if (b->isVisible()) shown = b;
          }
          return shown != nullptr;
        }(),
        kBound);
    QTest::mouseClick(shown, Qt::LeftButton);
    waitForPanel();
  }
  void waitForDialog(const QString& name) {
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(name) && openDialogNamed(name)->isVisible(), kBound);
  }
  // Checks the window as it is now in this look (and saves its picture when asked for).
  void check(const QString& name, const ViewCheckOptions& options = {}) {
    QCoreApplication::processEvents();
    VORLEN_CHECK_VIEW(host.get(), name + u'-' + theme, options);
  }
};

// The rows of a test that checks its views in both looks; the test reads them with `QFETCH(QString, theme)`.
inline void addLookRows() {
  QTest::addColumn<QString>("theme");
  QTest::newRow("light") << "light";
  QTest::newRow("dark") << "dark";
}

// Scrolls a scroll area's content to its end.
inline void scrollToEnd(QAbstractScrollArea* area) {
  QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->maximum() > 0, kBound);
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

}  // namespace vorlen::test
