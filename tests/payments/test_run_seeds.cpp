// The stand-in seeded as scripts/run seeds it (the same files, in the script's order) with the app in front:
// the seeded author is the author its seeded to-dos name, each author keeps a balance of their own, a seed
// sets one short, and the transaction pages name the spectra of the author's published products.
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include "payments/balance_transaction_page.h"
#include "payments_app.h"
#include "richtext/todo_embed.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

const QString kSeededAuthorPhone = QStringLiteral("13800000000");

// The seed files scripts/run gives the stand-in, in its order.
QStringList runSeeds() {
  QFile script(QStringLiteral(VORLEN_SOURCE_DIR "/scripts/run"));
  if (!script.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression kSeed(QStringLiteral("--seed \"\\$root/([^\"]+)\""));
  QStringList files;
  for (const auto& match : kSeed.globalMatch(QString::fromUtf8(script.readAll())))
    files << QStringLiteral(VORLEN_SOURCE_DIR "/") + match.captured(1);
  return files;
}

// The author keys of the to-dos in the seeded questions, as their embeds carry them.
QSet<qint64> seededTodoAuthorKeys() {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_questions.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression kKey(QStringLiteral("author_id\\\\+\":(\\d+)"));
  QSet<qint64> keys;
  for (const auto& match : kKey.globalMatch(QString::fromUtf8(file.readAll())))
    keys.insert(match.captured(1).toLongLong());
  return keys;
}

}  // namespace

class TestRunSeeds : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  void seedAsTheScriptDoes() {
    const QStringList seeds = runSeeds();
    QVERIFY(seeds.size() > 5);
    for (const QString& seed : seeds) app_->server.seedFromFile(seed);
  }
  // Signs in the phone account the stand-in knows, starts and opens the me panel.
  QString shownBalance(const QString& phone) {
    const standin::SmsSignIn::PhoneUser* user = app_->server.sms().userOfPhone(phone);
    if (!user) return {};
    app_->keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                          toQString(app_->server.auth().issueSession(user->authUserId).toJson().dump()));
    app_->preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user->userId.text(), true);
    app_->startShown();
    app_->openPanel();
    QString shown;
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(!(shown = app_->textOf(QStringLiteral("balance-total"))).isEmpty(), kBound);
    }();
    return shown + u' ' + app_->textOf(QStringLiteral("balance-parts"));
  }

 private slots:
  void init() { app_ = std::make_unique<PaymentsApp>(); }
  void cleanup() { app_.reset(); }

  // Signed in as the seeded author: the author its to-dos name, its own balance (the one its newest
  // transaction left), and rows of its transactions that name the spectrum of its product.
  void theSeededAuthor() {
    seedAsTheScriptDoes();
    QCOMPARE(shownBalance(kSeededAuthorPhone), QStringLiteral("余额：500.40 额度 500.40 · 积分 0.00"));
    const std::optional<User>& user = app_->account().user->user();
    QVERIFY(user && user->authorId);
    QVERIFY(seededTodoAuthorKeys().contains(richtext::todoAuthorKey(user->authorId->text())));

    app_->router()->go(QStringLiteral("/balance-transactions"));
    QLabel* subtitle = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* label : app_->host->findChildren<QLabel*>(QStringLiteral("balance-tx-subtitle"))) {
            if (label->isVisible() && label->text().startsWith(u"题谱：")) subtitle = label;
          }
          return subtitle != nullptr;
        }(),
        kBound);
    QVERIFY(subtitle->text().startsWith(QStringLiteral("题谱：二次函数与运动学\n时间：")));
  }

  // A new author holds nothing yet, however much the seeded one holds.
  void aNewAuthorHasABalanceOfTheirOwn() {
    seedAsTheScriptDoes();
    app_->server.sms().addPhoneUser(QStringLiteral("13800009999"), true, false);
    QCOMPARE(shownBalance(QStringLiteral("13800009999")), QStringLiteral("余额：0.00 额度 0.00 · 积分 0.00"));
    const AuthorBalance* seeded = standin::socialDataOf(app_->server).balanceOfPhone(kSeededAuthorPhone);
    QVERIFY(seeded);
    QCOMPARE(seeded->balance, 50040);
  }

  // The extra seed the script takes sets the seeded author's balance short.
  void aSeedSetsABalanceShort() {
    seedAsTheScriptDoes();
    app_->server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_short_balance.json"));
    QCOMPARE(shownBalance(kSeededAuthorPhone), QStringLiteral("余额：0.10 额度 0.10 · 积分 0.00"));
  }
};

QTEST_MAIN(TestRunSeeds)
#include "test_run_seeds.moc"
