// An access request approved while the reader's search is open, in two whole apps on one stand-in seeded
// with the author's published spectrum: the author's data tab counts the request while it waits and no
// longer once approved; the reader's open search leads into learning without a new search, and the
// spectrum learns from its first question.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "frame/state/state_scope.h"
#include "learning/learning_mode_chooser.h"
#include "learning/learning_page_notifier.h"
#include "learning/learning_page_view.h"
#include "social_world.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

const QString kSeededAuthorPhone = QStringLiteral("13800000000");
const QString kReaderPhone = QStringLiteral("13900000401");

QString textOf(SettingsApp& app, const QString& name) {
  for (auto* label : app.host->findChildren<QLabel*>(name)) {
    if (label->isVisible()) return label->text();
  }
  return {};
}

QAbstractButton* shownButton(SettingsApp& app, const QString& name) {
  for (auto* button : app.host->findChildren<QAbstractButton*>(name)) {
    if (button->isVisible()) return button;
  }
  return nullptr;
}

}  // namespace

class TestApprovedAccess : public QObject {
  Q_OBJECT

  standin::Server server_;
  std::unique_ptr<SettingsApp> author_;
  std::unique_ptr<SettingsApp> reader_;

 private slots:
  void initTestCase() {
    server_.setLogging(false);
    QVERIFY(server_.listen());
    server_.seedFromFile(QStringLiteral(VORLEN_SEED));
  }

  void anApprovalWhileTheSearchIsOpenLeadsIntoLearning() {
    author_ = std::make_unique<SettingsApp>(&server_);
    reader_ = std::make_unique<SettingsApp>(&server_);
    const auto* author = server_.sms().userOfPhone(kSeededAuthorPhone);
    QVERIFY(author);
    author_->keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                             toQString(server_.auth().issueSession(author->authUserId).toJson().dump()));
    author_->preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + author->userId.text(),
                                   true);
    signInQuietly(*reader_, kReaderPhone, false, true);
    startShown({author_.get(), reader_.get()});
    QVERIFY(click(*author_, QStringLiteral("homeTab0")));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*author_, QStringLiteral("data-seats-pending-value")),
                              QStringLiteral("0"), kBound);

    // The reader finds the spectrum and asks.
    reader_->router()->push(QStringLiteral("/search"));
    auto* field = shown<QLineEdit>(*reader_, QStringLiteral("product-search-field"));
    QVERIFY(field);
    typeText(field, QStringLiteral("二次函数"));
    QVERIFY(click(*reader_, QStringLiteral("product-search-button")));
    QVERIFY(shown(*reader_, QStringLiteral("product-search-hit-101")));
    // The hit's button as shown now (the rows are built again whenever what they offer changes).
    auto action = [&]() -> QAbstractButton* {
      for (auto* row : reader_->host->findChildren<QWidget*>(QStringLiteral("product-search-hit-101"))) {
        if (row->isVisible())
          return row->findChild<QAbstractButton*>(QStringLiteral("product-search-action"));
      }
      return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(action() && action()->text() == u"申请访问", kBound);
    QTest::mouseClick(action(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(action() && action()->text() == u"已申请", kBound);

    // The author's data tab counts it; the author approves it from there and comes back to none.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*author_, QStringLiteral("data-seats-pending-value")),
                              QStringLiteral("1"), kBound);
    QVERIFY(click(*author_, QStringLiteral("data-seats-review")));
    QTRY_COMPARE_WITH_TIMEOUT(author_->location(), QStringLiteral("/access-request-management"), kBound);
    QVERIFY(click(*author_, QStringLiteral("access-request-approve")));
    QVERIFY(toastShown(*author_, QStringLiteral("已同意访问申请")));
    author_->router()->pop();
    QTRY_COMPARE_WITH_TIMEOUT(author_->location(), QStringLiteral("/"), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*author_, QStringLiteral("data-seats-pending-value")),
                              QStringLiteral("0"), kBound);
    QVERIFY(!shownButton(*author_, QStringLiteral("data-seats-review")));

    // The reader's search, still open, no longer asks: it leads into learning.
    QTRY_VERIFY_WITH_TIMEOUT(action() && action()->text() == u"进入学习" && action()->isEnabled(), kBound);
    QCOMPARE(reader_->location(), QStringLiteral("/search"));
    QTest::mouseClick(action(), Qt::LeftButton);
    learning::LearningPageView* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = reader_->host->findChild<learning::LearningPageView*>()) &&
                                 page->shown() == learning::LearningPageView::Shown::chooser,
                             kBound);
    QVERIFY(reader_->location().startsWith(u"/learning/"));
    QTest::mouseClick(page->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(page->shown(), learning::LearningPageView::Shown::body, kBound);
    auto* container = state::StateScope::containerOf(page);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const auto* s = container->notifier(learning::learningPageProvider).current();
          return s && (s->currentNode || s->pendingDirectoryGate) && !s->isLoading && !s->errorMessage;
        }(),
        kBound);
  }

  void cleanupTestCase() {
    reader_.reset();
    author_.reset();
  }
};

QTEST_MAIN(TestApprovedAccess)
#include "test_approved_access.moc"
