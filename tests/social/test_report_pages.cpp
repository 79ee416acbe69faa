// Content reports in the whole app as the seeded author: a report from the feedback center reaches
// "/report/submit" with its target (no reason: refused; a double press: one report) and shows in the
// report center with its details; a report button on the routed page reaches "/report/submit" with its
// target; a report button on a page pushed over the routes opens the submit page
// above it without changing the location; the records' failure; the help dialog of the tutorial entry and
// the about article. Both looks are checked.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>

#include "frame/links/link_views.h"
#include "frame/views/form_fields.h"
#include "frame/views/page_navigator.h"
#include "social/content_reports.h"
#include "social/help_topics.h"
#include "social/report_center_page.h"
#include "social/report_menu_button.h"
#include "social/report_submit_page.h"
#include "social/social_parts.h"
#include "social_app.h"

using namespace vorlen;
using namespace vorlen::test;

// Each data row gets its own SocialApp, signed in as the author by init. Starting it is left to
// the tests, because the look and a planned failure have to be set before the first page loads.
class TestReportPages : public QObject {
  Q_OBJECT

  std::unique_ptr<SocialApp> app_;

  Uuid me() const { return app_->server.sms().userOfPhone(kSeededAuthorPhone)->authUserId; }
  // Gives an empty list while the record list does not exist, so it can be polled during loading
  // without a null check by the caller.
  QStringList recordTitles() const {
    QStringList out;
    if (auto* list = app_->widget(QStringLiteral("report-record-list")))
      for (auto* tile : list->findChildren<social::ListTile*>()) out << tile->title();
    return out;
  }

 private slots:
  void init() {
    app_ = std::make_unique<SocialApp>(true);
    app_->signInAsAuthor();
  }
  // Destroying the app here takes its server data, toasts and routes with it before the next init.
  void cleanup() { app_.reset(); }

  void aReportFromTheFeedbackCenter_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aReportFromTheFeedbackCenter() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    app_->start(QStringLiteral("/"));
    // The submit page will be opened above "/feedback", so a sent report has a page to return to.
    // The expected location after sending is therefore "/feedback" and not "/".
    app_->router()->push(QStringLiteral("/feedback"));
    app_->click(QStringLiteral("feedback-report"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/report/submit?type=general"), kBound);
    auto* page = app_->page<social::ReportSubmitPage>();
    QVERIFY(page);
    QCOMPARE(page->target(), social::generalReportTarget());
    // A general report names no object, so the field that shows a target's title is missing
    // altogether.
    QVERIFY(!app_->widget(QStringLiteral("report-target")));

    // No reason: the page says so and sends nothing; a reason clears it.
    app_->click(QStringLiteral("report-submit"));
    QTRY_VERIFY(app_->shows(QStringLiteral("请选择举报原因后再提交。")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("report-submit-") + mode);
    app_->click(QStringLiteral("report-reason-bullying"));
    QTRY_VERIFY(!app_->shows(QStringLiteral("请选择举报原因后再提交。")));
    // A note of nothing but white space counts as none: the request is expected to carry no detail
    // at all, rather than an empty text.
    page->noteField()->setText(QStringLiteral("  \n "));

    // Two quick presses send one report.
    app_->reports().requests.clear();
    // Both clicks run synchronously, one after the other, without a return to the event loop. No
    // answer can be handled between them, so the page has to block the second press as soon as it
    // takes the first.
    auto* submit = app_->widget<QAbstractButton>(QStringLiteral("report-submit"));
    submit->click();
    submit->click();
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/feedback"), kBound);
    QCOMPARE(app_->reports().requests.size(), size_t(1));
    const CreateUgcReportRequest& sent = app_->reports().requests.front();
    QCOMPARE(sent.targetType, UgcReportTargetType::general);
    QCOMPARE(sent.reason, UgcReportReason::bullying);
    QVERIFY(!sent.detail);
    QVERIFY(app_->toastShows(QStringLiteral("举报已提交")));

    // The report center lists it first, with its details.
    app_->open(QStringLiteral("/report"));
    QTRY_COMPARE_WITH_TIMEOUT(recordTitles(), (QStringList{u"欺凌/骚扰"_qs, u"侵权"_qs, u"其它"_qs}), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("report-center-") + mode);
    // The first tile in child order is the one recordTitles puts first, thus the report just sent.
    auto* first =
        app_->widget(QStringLiteral("report-record-list"))->findChildren<social::ListTile*>().first();
    QTest::mouseClick(first, Qt::LeftButton);
    QWidget* detail = nullptr;
    // The dialog is assigned within the polled condition, as it opens some time after the click.
    QTRY_VERIFY_WITH_TIMEOUT((detail = openDialogNamed(QStringLiteral("report-detail-dialog"))), kBound);
    QStringList values;
    for (auto* label : detail->findChildren<QLabel*>(QStringLiteral("report-detail-value")))
      values << label->text();
    // The count guards the indexes read below, and it is also what covers the value at index 3,
    // which is not compared by its text.
    QCOMPARE(values.size(), 5);
    QCOMPARE(values.at(0), QStringLiteral("欺凌/骚扰"));
    QCOMPARE(values.at(1), QStringLiteral("无具体对象"));
    QCOMPARE(values.at(2), QStringLiteral("已提交"));
    QCOMPARE(values.at(4), QStringLiteral("无"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("report-detail-") + mode);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("report-detail-close")), Qt::LeftButton);
    QTRY_VERIFY(!openDialogNamed(QStringLiteral("report-detail-dialog")));
  }

  // Opened by its location alone, a sent report leads home.
  void aSubmitPageOnItsOwnLeadsHome() {
    // The title is percent-encoded in the location and has to arrive decoded in the target field.
    // There is no page beneath this one to go back to, so "/" is where sending ends.
    app_->start(QStringLiteral("/report/submit?type=spectrum&intId=3&title=%E5%8A%9B%E5%AD%A6"));
    auto* page = app_->page<social::ReportSubmitPage>();
    QVERIFY(page);
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("report-target"))->text(), QStringLiteral("力学"));
    app_->click(QStringLiteral("report-reason-illegal"));
    // The outer spaces are expected to be gone from the detail that is sent.
    page->noteField()->setText(QStringLiteral(" 含有违法内容 "));
    app_->click(QStringLiteral("report-submit"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), kBound);
    // back() is the latest request; unlike the test above, this one does not clear the list first.
    const CreateUgcReportRequest& sent = app_->reports().requests.back();
    QCOMPARE(sent.targetIntId, std::optional<qint64>(3));
    QCOMPARE(sent.targetDisplayTitle, std::optional<QString>(QStringLiteral("力学")));
    QCOMPARE(sent.detail, std::optional<QString>(QStringLiteral("含有违法内容")));
  }

  // A failed send shows the error and leaves the page usable with its input.
  void aFailedSendKeepsTheInput() {
    app_->start(QStringLiteral("/"));
    app_->router()->push(QStringLiteral("/report/submit?type=general"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<social::ReportSubmitPage>(), kBound);
    // The failure is set once the page is open and before the press, so it strikes the sending
    // alone.
    app_->reports().failing << QStringLiteral("submitReport");
    app_->click(QStringLiteral("report-reason-other"));
    app_->page<social::ReportSubmitPage>()->noteField()->setText(QStringLiteral("说明"));
    app_->click(QStringLiteral("report-submit"));
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), kBound);
    auto* page = app_->page<social::ReportSubmitPage>();
    // The toast may show before the page has left its submitting state, so the state is polled
    // rather than read once.
    QTRY_VERIFY(!page->submitting());
    QCOMPARE(page->choice().state().selectedReason, std::optional<UgcReportReason>(UgcReportReason::other));
    QCOMPARE(page->noteField()->text(), QStringLiteral("说明"));
  }

  // A button on the routed page on top (as the learning page places it): the location carries the target,
  // the report arrives with it and the report center lists it.
  void aReportButtonOnARoutedPage() {
    app_->start(QStringLiteral("/"));
    QWidget* routed = app_->router()->currentPage();
    // The button is a child of the routed page itself, which makes the submit page open as a
    // location. The title has spaces around it on purpose: the field, and later the request, must
    // show it without them.
    auto* button = new social::ReportMenuButton(
        social::UgcReportTarget{UgcReportTargetType::learningSpectrum, 7, std::nullopt,
                                QStringLiteral("learningPage"), QStringLiteral(" 高一力学 ")},
        QStringLiteral("更多操作"), QStringLiteral("举报"), routed);
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden button is no target for the mouse.
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(button->openMenu());
    // The action is triggered directly once the menu is open, so the test does not depend on where
    // the popup lies.
    button->reportAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<social::ReportSubmitPage>(), kBound);
    // The check ends at "title=" because the title follows in encoded form; the target field below
    // shows what it decodes to.
    QVERIFY(app_->location().startsWith(
        QStringLiteral("/report/submit?type=learningSpectrum&intId=7&path=learningPage&title=")));
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("report-target"))->text(), QStringLiteral("高一力学"));
    app_->click(QStringLiteral("report-reason-illegal"));
    app_->click(QStringLiteral("report-submit"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), kBound);
    // Type, number, path and title have travelled through the location and back, so each is
    // compared with what the button was given. The title is the exception in form: it lost its
    // spaces on the way.
    const CreateUgcReportRequest& sent = app_->reports().requests.back();
    QCOMPARE(sent.targetType, UgcReportTargetType::learningSpectrum);
    QCOMPARE(sent.targetIntId, std::optional<qint64>(7));
    QCOMPARE(sent.targetPath, std::optional<QString>(QStringLiteral("learningPage")));
    QCOMPARE(sent.targetDisplayTitle, std::optional<QString>(QStringLiteral("高一力学")));
    app_->open(QStringLiteral("/report"));
    // The first title belongs to the reason chosen above, illegal; the other two are the records
    // that were there before.
    QTRY_COMPARE_WITH_TIMEOUT(recordTitles(), (QStringList{u"违法违规"_qs, u"侵权"_qs, u"其它"_qs}), kBound);
  }

  // The button on a page over the routes: the submit page opens above it, the location stays.
  void aReportButtonOverTheRoutes() {
    app_->start(QStringLiteral("/"));
    // A fresh id for each run, so the request can only match if the button's own target was
    // carried through.
    const Uuid node = Uuid::generate();
    auto* preview = new QWidget;
    auto* layout = new QVBoxLayout(preview);
    auto* button = new social::ReportMenuButton(social::UgcReportTarget{
        UgcReportTargetType::node, std::nullopt, node, QStringLiteral("previewNode/authorSpectrumDataDetail"),
        QStringLiteral("受力分析")});
    layout->addWidget(button);
    // The preview lies over the current route without being one, so the location says nothing
    // about it. That is the difference from the routed button above.
    QVERIFY(views::pushOverlayPage(app_->router()->currentPage(), preview));
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(button->openMenu());
    button->reportAction()->trigger();
    social::ReportSubmitPage* page = nullptr;
    // The page is searched for below the host by its type and must be visible, as it has no
    // location of its own to wait for.
    QTRY_VERIFY_WITH_TIMEOUT((page = app_->host->findChild<social::ReportSubmitPage*>()) && page->isVisible(),
                             kBound);
    QCOMPARE(app_->location(), QStringLiteral("/"));
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("report-target"))->text(),
             QStringLiteral("受力分析"));
    // The buttons are looked up below this very page, so a control of the same name elsewhere in
    // the app cannot be hit.
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("report-reason-harmfulToMinor")),
                      Qt::LeftButton);
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("report-submit")), Qt::LeftButton);
    // The condition searches again instead of asking the old pointer, which may dangle once the
    // page has been closed and deleted.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<social::ReportSubmitPage*>(), kBound);
    QCOMPARE(app_->reports().requests.back().targetNodeId, std::optional<Uuid>(node));
    // Sending closes the submit page alone; the preview it was opened from is still there.
    QVERIFY(preview->isVisible());
  }

  void theRecordsFailure_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void theRecordsFailure() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    // Set before the start, because the location opens the report center at once and its first
    // load is the one to fail.
    app_->reports().failing << QStringLiteral("listMyReports");
    app_->start(QStringLiteral("/report"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("report-load-failed")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("report@vorlen.example")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("report-center-failed-") + mode);
    // The channel's address goes to the clipboard as shown.
    QGuiApplication::clipboard()->clear();
    app_->click(QStringLiteral("report-email-copy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("report@vorlen.example"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toastShows(QStringLiteral("已复制举报邮箱")), kBound);
    app_->reports().failing.clear();
    app_->click(QStringLiteral("report-retry"));
    QTRY_COMPARE_WITH_TIMEOUT(recordTitles().size(), 2, kBound);
  }

  // A help button's dialog for a topic with its own video: the play button shows the video page over the
  // window, whose close button takes it away again.
  void theHelpDialogWithItsVideo_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void theHelpDialogWithItsVideo() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    app_->start(QStringLiteral("/"));
    // A QPointer turns null if the page is deleted, where a plain pointer would dangle.
    QPointer<QWidget> home = app_->router()->currentPage();
    social::showHelpTopicDialog(home, QStringLiteral("一个问题节点可以放多道题。"),
                                QStringLiteral("问题标签页"), QStringLiteral("node_editor.question_tabs"));
    QWidget* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = openDialogNamed(QStringLiteral("help-topic-dialog"))), kBound);
    QAbstractButton* play = nullptr;
    // The play button appears after the topic has loaded, later than the dialog itself, so it gets
    // a wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT((play = dialog->findChild<QAbstractButton*>(QStringLiteral("help-video-play"))),
                             kBound);
    QVERIFY(dialog->findChild<links::OpenInBrowserLink*>());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("help-video-section-") + mode);
    QTest::mouseClick(play, Qt::LeftButton);
    QWidget* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (page = app_->find<QWidget>(QStringLiteral("help-video-page"))) && page->isVisible(), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("help-video-page-") + mode);
    // Closing may delete the page or merely hide it. The QPointer lets the condition below accept
    // both without touching a deleted widget.
    QPointer<QWidget> shown = page;
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shown || !shown->isVisible(), kBound);
    // Closing the video ends the video page only; the help dialog beneath stays open.
    QVERIFY(openDialogNamed(QStringLiteral("help-topic-dialog")));
  }

  // The tutorial entry's dialog: the tutorial topic's links, its video never played inside; about.
  void theTutorialAndTheAbout_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void theTutorialAndTheAbout() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    app_->start(QStringLiteral("/"));
    // The account button of the tab on show.
    QAbstractButton* account = nullptr;
    // Several buttons in the host may carry this name, so the visible one is chosen. The lambda is
    // called within the condition, which makes the macro search again on each try until such a
    // button is there.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* b : app_->host->findChildren<QAbstractButton*>(QStringLiteral("account-menu-button")))
            if (b->isVisible()) account = b;
          return account != nullptr;
        }(),
        kBound);
    QTest::mouseClick(account, Qt::LeftButton);
    // The entries are looked for after the panel has come up, as a click during its opening could
    // miss them.
    app_->waitForPanel();
    QAbstractButton* tutorial = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tutorial = app_->find<QAbstractButton>(QStringLiteral("me-tutorial"))), kBound);
    QTest::mouseClick(tutorial, Qt::LeftButton);
    QWidget* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = openDialogNamed(QStringLiteral("help-topic-dialog"))), kBound);
    // The chooser is awaited first; the check for a missing play button would pass for no reason
    // while the topic was still loading.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QWidget*>(QStringLiteral("help-link-chooser")), kBound);
    QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("help-video-play")));
    QCOMPARE(dialog->findChildren<links::HelpLinkTile*>().size(), 4);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("help-tutorial-") + mode);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("help-topic-ok")), Qt::LeftButton);
    QTRY_VERIFY(!openDialogNamed(QStringLiteral("help-topic-dialog")));

    QAbstractButton* about = nullptr;
    // The entry has to be visible again, not merely exist, since the dialog closed just before lay
    // above it.
    QTRY_VERIFY_WITH_TIMEOUT(
        (about = app_->find<QAbstractButton>(QStringLiteral("me-about"))) && about->isVisible(), kBound);
    QTest::mouseClick(about, Qt::LeftButton);
    // The variable is reused for the second dialog; from here on it no longer refers to the help
    // dialog.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = openDialogNamed(QStringLiteral("product-introduction"))), kBound);
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("about-title"))
                ->text()
                .contains(QStringLiteral("让严谨理科逻辑，拥有自己的专用载体")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("about-") + mode);
  }
};

QTEST_MAIN(TestReportPages)
#include "test_report_pages.moc"
