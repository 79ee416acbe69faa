// The moderation status dialog against the stand-in: the owner sees the status, the progress and, when
// the product did not pass, the findings; a foreign or unknown product shows the server's refusal.
#include <QLabel>
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "frame/state/state_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/skeletons.h"
#include "library/moderation_status_dialog.h"
#include "stand_in_feedback.h"

using namespace vorlen;
using test::SignedInWorld;

namespace {

// Builds one rejected finding on the description field. The quote and keywords passed in are the
// texts the status test later looks for in the dialog's labels.
PublishModerationViolation finding(const QString& fieldLabel, const QString& quote, QStringList keywords) {
  PublishModerationViolation v;
  v.field = QStringLiteral("description");
  v.decision = QStringLiteral("reject");
  v.fieldLabel = fieldLabel;
  v.quote = quote;
  v.keywords = std::vector<QString>(keywords.begin(), keywords.end());
  return v;
}

void putModeration(SignedInWorld& world, qint64 id, const Uuid& owner, ModerationStatus status,
                   std::vector<PublishModerationViolation> findings = {}) {
  ModerationStatusDetail d;
  d.spectrumProductId = id;
  d.moderationStatus = status;
  d.totalTasks = 4;
  d.completedTasks = 3;
  // Reads findings before the next statement moves it away; after the move its emptiness could no
  // longer be relied on.
  d.rejectedTasks = findings.empty() ? 0 : 1;
  if (!findings.empty()) d.violations = std::move(findings);
  standin::feedbackDataOf(world.server).moderation[id] = {owner, d};
}

// Searches the whole subtree and does not check visibility, so a text missing from the result
// means that no label holds it, not that the label is merely hidden.
QStringList texts(const QWidget* root) {
  QStringList out;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) out << label->text();
  }
  return out;
}

}  // namespace

class TestModerationStatusDialog : public QObject {
  Q_OBJECT

  std::unique_ptr<SignedInWorld> world_;
  std::unique_ptr<QWidget> window_;
  // Owned by the scope inside window_, so it dangles after cleanup() until the next init() sets it
  // again.
  QWidget* page_ = nullptr;
  int skeletonBars_ = 0;

  // Opens the dialog for the product and waits until it shows what it loaded.
  library::ModerationStatusView* open(qint64 id) {
    library::showModerationStatusDialog(page_, id);
    auto* view = window_->findChild<library::ModerationStatusView*>();
    if (!view) return nullptr;
    // While the answer is on its way the placeholder stands in.
    const auto* placeholder = view->findChild<QWidget*>(QStringLiteral("moderation-status-skeleton"));
    // Counted before the wait below, because the placeholder is gone once the view has loaded.
    // Zero means there was no placeholder.
    skeletonBars_ = placeholder ? int(placeholder->findChildren<views::SkeletonBox*>().size()) : 0;
    // Returns null after five seconds without an answer, so callers verify the view first. A
    // refusal from the server also counts as loaded.
    if (!view->loaded() && !QTest::qWaitFor([view] { return view->loaded(); }, 5000)) return nullptr;
    QCoreApplication::processEvents();
    return view;
  }

 private slots:
  // Runs before every test function and every data row, so each one gets a fresh server whose call
  // counts start at zero.
  void init() {
    world_ = std::make_unique<SignedInWorld>();
    window_ = std::make_unique<QWidget>();
    window_->resize(800, 600);
    auto* scope = new state::StateScope(world_->container.get(), window_.get());
    scope->resize(window_->size());
    page_ = new QWidget(scope);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    // The window goes first: its scope was given a raw pointer to the container that world_ owns.
    window_.reset();
    world_.reset();
  }

  void showsStatusProgressAndFindings_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("findingsShown");
    QTest::newRow("passed") << int(ModerationStatus::passed) << "审核通过" << false;
    QTest::newRow("pending") << int(ModerationStatus::pending) << "审核中" << false;
    QTest::newRow("rejected") << int(ModerationStatus::rejected) << "审核未通过" << true;
    QTest::newRow("suspicious pass") << int(ModerationStatus::suspiciousPass) << "疑似通过" << true;
  }
  void showsStatusProgressAndFindings() {
    QFETCH(int, status);
    QFETCH(QString, word);
    QFETCH(bool, findingsShown);
    // Every row stores the same finding, including passed and pending. Where findingsShown is
    // false, the dialog must therefore hold back a finding by status, not just lack one.
    putModeration(*world_, 7, test::kMe, ModerationStatus(status),
                  {finding(QStringLiteral("题谱简介"), QStringLiteral("违规的一句话"), {"违规"})});
    auto* view = open(7);
    QVERIFY(view);
    QCOMPARE(skeletonBars_, 3);
    QVERIFY(!view->findChild<QWidget*>(QStringLiteral("moderation-status-skeleton")));
    const QStringList shown = texts(view);
    QVERIFY2(shown.contains(word), qPrintable(shown.join(u'|')));
    QVERIFY(shown.contains(QStringLiteral("已完成 3/4")));
    QCOMPARE(shown.contains(QStringLiteral("违规的一句话")), findingsShown);
    QCOMPARE(shown.contains(QStringLiteral("命中：违规")), findingsShown);
    // Exactly one request: opening the dialog must not ask the server twice.
    QCOMPARE(world_->server.callCount(QStringLiteral("moderationQuery"),
                                      QStringLiteral("getProductModerationStatus")),
             1);
  }

  void anotherAuthorsProductShowsTheRefusal() {
    // The record exists but belongs to someone other than the signed-in reader, so the refusal
    // comes from ownership and not from an unknown id.
    putModeration(*world_, 8, Uuid::fromText(u"7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f"),
                  ModerationStatus::rejected);
    auto* view = open(8);
    QVERIFY(view);
    auto* error = view->findChild<QLabel*>(QStringLiteral("moderation-status-error"));
    QVERIFY(error);
    QCOMPARE(error->text(), QStringLiteral("题谱不存在"));
    QVERIFY(!texts(view).contains(QStringLiteral("审核未通过")));
  }

  void noticeWithoutAProductOpensNothing() {
    // Has to be registered before the call. The test also fails if this exact message never
    // arrives, so it checks that the id 0 was noticed.
    QTest::ignoreMessage(QtInfoMsg, "[ModerationStatusDialog] no product to show: 0");
    library::showModerationStatusDialog(page_, 0);
    // Gives anything queued by the call a chance to run before the checks that nothing opened and
    // nothing was requested.
    QCoreApplication::processEvents();
    QVERIFY(!window_->findChild<views::ModalOverlay*>());
    QCOMPARE(world_->server.callCount(QStringLiteral("moderationQuery"),
                                      QStringLiteral("getProductModerationStatus")),
             0);
  }
};

QTEST_MAIN(TestModerationStatusDialog)
#include "test_moderation_status_dialog.moc"
