// The feedback center and a case's page in the whole app as the seeded author: from the empty list a new
// case (refused while blank) opens its page at once; the page reloads on its timer (staff replies and the
// brief appear), shows the conversation oldest first, sends a reply and ends the case; the list and its
// failure; news the server announces reloads the list and the open case; bad case ids; a failed reply
// keeps the typed text. Both looks are checked.
#include "frame/views/form_fields.h"
#include "social/feedback_cards.h"
#include "social/feedback_center_page.h"
#include "social/feedback_detail_page.h"
#include "social/social_parts.h"
#include "social/social_widgets.h"
#include "social_app.h"
#include "stand_in_social.h"

using namespace vorlen;
using namespace vorlen::test;

class TestFeedbackPages : public QObject {
  Q_OBJECT

  std::unique_ptr<SocialApp> app_;

  // Looks the page up anew on each call and gives an empty list while there is none, so it can be
  // polled before the page opens. Tests index the result, which relies on the child order matching
  // the order of the conversation.
  QList<social::MessageBubble*> bubbles() const {
    auto* page = app_->page<social::FeedbackDetailPage>();
    return page ? page->findChildren<social::MessageBubble*>() : QList<social::MessageBubble*>{};
  }
  // Each bubble must hold a QLabel named "message-text", as the pointer is used unchecked.
  // Comparing the whole list checks the number and order of messages as well as their words.
  QStringList bubbleTexts() const {
    QStringList out;
    for (auto* bubble : bubbles()) out << bubble->findChild<QLabel*>(QStringLiteral("message-text"))->text();
    return out;
  }

 private slots:
  // Runs before every test and every data row, so no case, failure or look carries over. It signs
  // in but does not start the app: each test first sets its look, failures or cases and then calls
  // start itself.
  void init() {
    app_ = std::make_unique<SocialApp>();
    app_->signInAsAuthor();
  }
  // Runs after a failed test too. The reload interval is static and outlives the app, so the 300
  // ms one test sets would otherwise reach the tests after it.
  void cleanup() {
    app_.reset();
    social::FeedbackCaseDetailNotifier::setReloadIntervalMs(15000);
  }

  // The mode is also the suffix of each view name, so the two rows check separate views, such as
  // feedback-empty-light and feedback-empty-dark.
  void fromTheEmptyListToAnEndedCase_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // One long path in which every step builds on the one before: the case created in the form is
  // the one later answered, ended and found on the list.
  void fromTheEmptyListToAnEndedCase() {
    QFETCH(QString, mode);
    // Set before any case is open, so the page that opens later reloads every 300 ms instead of
    // every 15000.
    social::FeedbackCaseDetailNotifier::setReloadIntervalMs(300);
    app_->setLook(mode);
    app_->start(QStringLiteral("/"));
    // Pushed on top of "/", and the case's page later goes on top of this one, so the single pop
    // near the end comes back to the list.
    app_->router()->push(QStringLiteral("/feedback"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("feedback-empty")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("还没有反馈记录")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("feedback-empty-") + mode);

    // A blank form stays open with its error.
    app_->click(QStringLiteral("feedback-new"));
    QWidget* form = nullptr;
    // The assignment inside the condition is repeated on each poll, so form is set once the dialog
    // exists.
    QTRY_VERIFY_WITH_TIMEOUT((form = openDialogNamed(QStringLiteral("feedback-form-dialog"))), kBound);
    auto* title = form->findChild<QLineEdit*>(QStringLiteral("feedback-title"));
    // Three blanks rather than nothing: a title that only looks filled must be refused as well.
    // The content is still empty here.
    typeText(title, QStringLiteral("   "));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feedback-form-submit")), Qt::LeftButton);
    auto* error = form->findChild<QLabel*>(QStringLiteral("feedback-form-error"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("请填写标题和内容后再提交。"));
    title->clear();
    typeText(title, QStringLiteral("导出失败"));
    auto* content = form->findChild<views::TextArea*>(QStringLiteral("feedback-content"));
    typeText(content->editor(), QStringLiteral("点导出没有反应"));
    // The order of the two clicks matters: enhancement and then bug is expected in the stored tags
    // as "enhancement,bug".
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feedback-type-chip-enhancement")), Qt::LeftButton);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feedback-type-chip-bug")), Qt::LeftButton);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("feedback-form-") + mode);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feedback-form-submit")), Qt::LeftButton);

    // The new case's page opens at once.
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<social::FeedbackDetailPage>(), kBound);
    // Exactly one case also shows that the refused blank form stored nothing.
    QCOMPARE(app_->feedback().cases.size(), size_t(1));
    const FeedbackCase& stored = app_->feedback().cases.front();
    QCOMPARE(stored.tagsCsv, std::optional<QString>(QStringLiteral("enhancement,bug")));
    QCOMPARE(app_->location(), QStringLiteral("/feedback/") + stored.id->text());
    QVERIFY(app_->toastShows(QStringLiteral("提交成功\n反馈已提交，可继续追加内容")));
    // Polled, because the page can exist before its messages have loaded.
    QTRY_COMPARE_WITH_TIMEOUT(bubbleTexts(), QStringList{u"点导出没有反应"_qs}, kBound);

    // The staff's reply, a system note and the brief arrive with a timed reload, oldest first.
    const Uuid id = *stored.id;
    // The at-tag must vanish from the bubble together with the name inside it, leaving only the
    // words after it.
    app_->feedback().addStaffReply(id, QStringLiteral("<at user_id=\"ou_1\">值班</at> 收到，我们在看"));
    // The role is user, yet the bubble is expected to be of kind system: the last argument decides
    // here, not the role.
    app_->feedback().addMessage(id, FeedbackRole::user, QStringLiteral("已转交研发"), true);
    AiRootCauseBrief brief;
    brief.problemStatement = QStringLiteral("导出按钮无响应");
    // A field holding only blanks counts as empty, so its row must be missing from the opened
    // brief.
    brief.envInfo = QStringLiteral("  ");
    // A share from 0 to 1, shown as a percentage: 0.5 reads "50%".
    brief.completenessScore = 0.5;
    app_->feedback().setBrief(id, brief);
    QTRY_COMPARE_WITH_TIMEOUT(
        bubbleTexts(), (QStringList{u"点导出没有反应"_qs, u"收到，我们在看"_qs, u"已转交研发"_qs}), kBound);
    // Index 0 is the author's own first message. The indexes hold because the wait above has
    // already seen three bubbles.
    QCOMPARE(bubbles().at(1)->kind(), social::BubbleKind::staff);
    QCOMPARE(bubbles().at(2)->kind(), social::BubbleKind::system);
    // Waited for separately, since the messages being there says nothing about the brief.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("信息完整度 50%")), kBound);
    app_->click(QStringLiteral("feedback-brief-toggle"));
    QTRY_VERIFY(app_->shows(QStringLiteral("问题定义：导出按钮无响应")));
    // Without this check the loop below would pass with no rows at all.
    QVERIFY(!app_->widget(QStringLiteral("feedback-brief-rows"))->findChildren<QLabel*>().isEmpty());
    for (auto* row : app_->widget(QStringLiteral("feedback-brief-rows"))->findChildren<QLabel*>())
      QVERIFY(!row->text().startsWith(QStringLiteral("环境信息")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("feedback-detail-") + mode);

    // A reply goes out trimmed and clears the field.
    auto* page = app_->page<social::FeedbackDetailPage>();
    typeText(page->replyField()->editor(), QStringLiteral("  Windows 11 上也一样  "));
    app_->click(QStringLiteral("feedback-send"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->feedback().cases.front().messages->back().contentPlain,
                              QStringLiteral("Windows 11 上也一样"), kBound);
    // Needs its own wait: the server has the message before the page has handled the answer and
    // cleared the field.
    QTRY_VERIFY_WITH_TIMEOUT(page->replyField()->text().isEmpty(), kBound);
    // The three bubbles from before plus the reply just sent.
    QTRY_COMPARE_WITH_TIMEOUT(bubbles().size(), 4, kBound);

    // Ending the case hides the button and the reply bar.
    app_->click(QStringLiteral("feedback-end"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toastShows(QStringLiteral("已终止会话\n我们会整理已有信息并继续跟进。")),
                             kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->widget(QStringLiteral("feedback-end")), kBound);
    // The bar must still be a child of the page and merely hidden, as the pointer is used without
    // a null check.
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("feedback-reply-bar"))->isVisible());

    // Back on the list, which reloaded: the case with its stage.
    app_->router()->pop();
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<social::FeedbackCenterPage>(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("我的反馈 (1)")), kBound);
    // The badge is looked up and tested for null on every poll, because it may not be there yet
    // while the list loads.
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->widget<social::LabelBadge>(QStringLiteral("feedback-status-badge")) &&
            app_->widget<social::LabelBadge>(QStringLiteral("feedback-status-badge"))->label() ==
                QStringLiteral("已结束"),
        kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("feedback-loaded-") + mode);
  }

  void aFailedListOffersRetry_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aFailedListOffersRetry() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    // Named before start, so the very first load fails and there is no earlier list to fall back
    // on.
    app_->feedback().failing << QStringLiteral("getMyCases");
    app_->start(QStringLiteral("/feedback"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("feedback-load-failed")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("暂时无法加载反馈记录，请稍后重试。")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("feedback-failed-") + mode);
    app_->feedback().failing.clear();
    // Filed between the failure and the retry, so "(1)" can only come from a new load. It goes
    // under the signed-in author's id, because users get only their own cases.
    app_->feedback().file(app_->server.sms().userOfPhone(kSeededAuthorPhone)->authUserId, QStringLiteral("t"),
                          QStringLiteral("c"));
    app_->click(QStringLiteral("feedback-retry"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("我的反馈 (1)")), kBound);
  }

  // A case the server does not take: the toast says so and the list stays as it was.
  void aFailedCreateSaysSo() {
    app_->start(QStringLiteral("/"));
    app_->router()->push(QStringLiteral("/feedback"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("feedback-empty")), kBound);
    // Only createCase fails. The list has loaded by now, so the empty state seen afterwards is the
    // one from before.
    app_->feedback().failing << QStringLiteral("createCase");
    app_->click(QStringLiteral("feedback-new"));
    QWidget* form = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((form = openDialogNamed(QStringLiteral("feedback-form-dialog"))), kBound);
    typeText(form->findChild<QLineEdit*>(QStringLiteral("feedback-title")), QStringLiteral("导出失败"));
    typeText(form->findChild<views::TextArea*>(QStringLiteral("feedback-content"))->editor(),
             QStringLiteral("点导出没有反应"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feedback-form-submit")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toastShows(QStringLiteral("提交失败\n请稍后重试，或检查网络连接")),
                             kBound);
    // Still on the list and not on a case's page, with nothing stored on the server.
    QVERIFY(app_->page<social::FeedbackCenterPage>());
    QVERIFY(app_->widget(QStringLiteral("feedback-empty")));
    QVERIFY(app_->feedback().cases.empty());
  }

  // A pull that fails keeps the list and says so.
  void aFailedPullKeepsTheList() {
    app_->feedback().file(app_->server.sms().userOfPhone(kSeededAuthorPhone)->authUserId,
                          QStringLiteral("导出失败"), QStringLiteral("c"));
    app_->start(QStringLiteral("/feedback"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("我的反馈 (1)")), kBound);
    app_->feedback().failing << QStringLiteral("getMyCases");
    // Starts the refresh directly in place of the pull gesture.
    app_->page<social::FeedbackCenterPage>()->column()->startRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(app_->toastShows(QStringLiteral("刷新失败\n暂时无法获取最新反馈，请稍后重试。")),
                             kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("我的反馈 (1)")), kBound);
  }

  // News the server announces reloads the list and the open case at once, long before their timer.
  void announcedNewsReloadsTheListAndTheCase() {
    const Uuid me = app_->server.sms().userOfPhone(kSeededAuthorPhone)->authUserId;
    const Uuid id = *app_->feedback().file(me, QStringLiteral("导出失败"), QStringLiteral("c")).id;
    app_->start(QStringLiteral("/"));
    // News announced before the app has subscribed would not reach it, so the change below must
    // wait for the subscription.
    QTRY_VERIFY_WITH_TIMEOUT(!standin::socialDataOf(app_->server).subscriptionsOf(me).empty(), kBound);
    app_->router()->push(QStringLiteral("/feedback"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("我的反馈 (1)")), kBound);
    // Gives an empty text while no badge exists, so a poll during a reload compares unequal
    // instead of using a null pointer.
    const auto badge = [this] {
      auto* b = app_->widget<social::LabelBadge>(QStringLiteral("feedback-status-badge"));
      return b ? b->label() : QString();
    };
    // The stage before the change, so that the next wait proves a reload.
    QCOMPARE(badge(), QStringLiteral("已收到"));
    app_->feedback().setStatus(id, FeedbackCaseStatus::devInProgress);
    QTRY_COMPARE_WITH_TIMEOUT(badge(), QStringLiteral("开发中"), kBound);

    app_->router()->push(QStringLiteral("/feedback/") + id.text());
    // The page must show the case before the staff replies; otherwise its first load could already
    // contain the reply.
    QTRY_COMPARE_WITH_TIMEOUT(bubbleTexts(), QStringList{u"c"_qs}, kBound);
    app_->feedback().addStaffReply(id, QStringLiteral("已修复，请更新后再试"));
    QTRY_COMPARE_WITH_TIMEOUT(bubbleTexts(), (QStringList{u"c"_qs, u"已修复，请更新后再试"_qs}), kBound);
  }

  // Two ways to be refused: "%20" decodes to a single blank and is turned down as a page
  // parameter, while "abc" gets as far as the case's page and fails there.
  void badCaseIds() {
    app_->start(QStringLiteral("/"));
    app_->open(QStringLiteral("/feedback/%20"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("页面参数无效: caseId= ")), kBound);
    app_->open(QStringLiteral("/feedback/abc"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("feedback-detail-failed")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("暂时无法加载反馈详情，请稍后重试。")), kBound);
    // Neither id may reach the server.
    QCOMPARE(app_->server.callCount(QStringLiteral("feedback"), QStringLiteral("getCaseDetail")), 0);
  }

  void aFailedReplyKeepsTheText() {
    const Uuid me = app_->server.sms().userOfPhone(kSeededAuthorPhone)->authUserId;
    const Uuid id = *app_->feedback().file(me, QStringLiteral("t"), QStringLiteral("c")).id;
    app_->start(QStringLiteral("/"));
    // In capitals and with blanks: the same case.
    app_->open(QStringLiteral("/feedback/%20") + id.text().toUpper());
    QTRY_COMPARE_WITH_TIMEOUT(bubbleTexts(), QStringList{u"c"_qs}, kBound);
    // Added after the case has loaded, so only the reply fails.
    app_->feedback().failing << QStringLiteral("appendMyMessage");
    auto* page = app_->page<social::FeedbackDetailPage>();
    typeText(page->replyField()->editor(), QStringLiteral("补充一句"));
    app_->click(QStringLiteral("feedback-send"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toastShows(QStringLiteral("追加失败\n暂时无法发送，请稍后重试。")),
                             kBound);
    QCOMPARE(page->replyField()->text(), QStringLiteral("补充一句"));
    QTRY_VERIFY(page->sendButton()->isEnabled());
    // Blanks send nothing: the next real reply is the second call.
    page->replyField()->setText(QStringLiteral("   "));
    app_->feedback().failing.clear();
    app_->click(QStringLiteral("feedback-send"));
    // Checked at once and not polled: a click that sends nothing must leave the button enabled.
    QVERIFY(page->sendButton()->isEnabled());
    page->replyField()->setText(QStringLiteral("再补充"));
    app_->click(QStringLiteral("feedback-send"));
    QTRY_VERIFY_WITH_TIMEOUT(page->replyField()->text().isEmpty(), kBound);
    // The failed reply and the last one make two. The failure was cleared before the click on
    // blanks, so a call made by that click would have gone through and raised this to three.
    QCOMPARE(app_->server.callCount(QStringLiteral("feedback"), QStringLiteral("appendMyMessage")), 2);
    QCOMPARE(app_->feedback().find(id)->messages->back().contentPlain, QStringLiteral("再补充"));
  }
};

QTEST_MAIN(TestFeedbackPages)
#include "test_feedback_pages.moc"
