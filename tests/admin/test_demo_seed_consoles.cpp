// The two demo seeding consoles in the whole app as the seed's admin. Named seeding: the fixture list
// with its deploy modes, a draft found in the operator's own spectra, publishing only after its
// confirmation, the manual key when the list fails. Review seeding: preview, write with the typed
// phrase, the dialog sequences, readiness, and the overwrite of the one existing demo.
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>

#include "admin/admin_report.h"
#include "admin/named_demo_seed_page.h"
#include "admin/operator_settings.h"
#include "admin/review_demo_seed_page.h"
#include "admin_app.h"
#include "library/author_library_view.h"
#include "stand_in_admin_ops.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
// Taken from the page's own constant, so a changed phrase needs no change in these tests.
const QString kPhrase = QString::fromLatin1(admin::kReviewSeedPhrase);
// Expected as the title of the first fixture in the list; the dropdown shows it followed by the
// fixture key in parentheses.
const QString kFixtureTitle = QStringLiteral("一次函数与线性关系");
}  // namespace

class TestDemoSeedConsoles : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  admin::AdminNamedDemoSeedPage* named() const { return app_->page<admin::AdminNamedDemoSeedPage>(); }
  admin::AdminReviewDemoSeedPage* review() const { return app_->page<admin::AdminReviewDemoSeedPage>(); }
  // Sets the look, restarts, opens the page and returns once the fixture request is over. It ends
  // the same way for a failed request, so a test can arrange a fault first and still use this
  // helper.
  void openNamed(const QString& look = QStringLiteral("light")) {
    app_->setLook(look);
    app_->start();
    app_->open(QStringLiteral("/admin/demo-spectrum-seed"));
    QTRY_VERIFY_WITH_TIMEOUT(!named()->fixturesLoading(), kBound);
  }
  void openReview(const QString& look = QStringLiteral("light")) {
    app_->setLook(look);
    app_->start();
    app_->open(QStringLiteral("/admin/review-demo-seed"));
    QTRY_VERIFY_WITH_TIMEOUT(!review()->busy(), kBound);
  }
  // Returns an empty string while the panel or its report box does not exist, so polled conditions
  // simply go on waiting. A check that a text is absent would pass on that empty string too; make
  // it only after a positive match on the same panel.
  QString report(const QString& panel) const {
    auto* box = app_->widget(panel);
    auto* report = box ? box->findChild<admin::AdminReportBox*>() : nullptr;
    return report ? report->text() : QString();
  }
  // Searches the whole host window and returns null when no such button exists. press() and the
  // cancel checks use that null as the sign that the dialog is gone.
  QAbstractButton* dialogButton(const QString& name) const {
    return app_->host->findChild<QAbstractButton*>(name);
  }
  // Waits for the button to be visible, clicks it, then waits until it no longer exists. The
  // second wait keeps the next step from acting on the closing dialog. Use it only for buttons
  // that close their dialog: with a button that is disabled or stays open, it fails after kBound.
  void press(const QString& name) {
    QAbstractButton* b = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((b = dialogButton(name)) && b->isVisible(), kBound);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogButton(name), kBound);
  }
  // The field belongs to a dialog that opens after a click, so it is polled for existence and
  // visibility before it gets the focus and the text.
  void typePhrase(const QString& text) {
    QLineEdit* field = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((field = app_->host->findChild<QLineEdit*>(
                                  QStringLiteral("admin.reviewDemoSeed.confirmTokenField"))) &&
                                 field->isVisible(),
                             kBound);
    field->setFocus();
    typeText(field, text);
  }
  // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made by the
  // user. The signal is therefore emitted by hand, so that handlers connected to it run as they
  // would after a real selection.
  void choose(const QString& select, int index) {
    auto* box = app_->widget<QComboBox>(select);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  int calls(const QString& method) const {
    return app_->server.callCount(QStringLiteral("adminReviewDemoSeed"), method);
  }
  // Returns when a preview is there and the page is idle. Both halves are needed: on a repeated
  // query the earlier preview may still be set, and then only busy() tells that the new answer has
  // arrived.
  void query() {
    app_->click(QStringLiteral("admin.reviewDemoSeed.queryButton"));
    QTRY_VERIFY_WITH_TIMEOUT(review()->preview() && !review()->busy(), kBound);
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    // The extra seed is loaded before the sign-in, so the session and every page opened later work
    // on a server that already has the seeding data.
    app_->server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_admin_ops.json"));
    app_->signInAsAdmin();
  }
  // Dropping the app after each test and each data row lets the next one start without demos,
  // which the checks for exactly one demo or zero calls depend on.
  void cleanup() { app_.reset(); }

  void aSeededDraftIsInTheOperatorsSpectra_data() {
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aSeededDraftIsInTheOperatorsSpectra() {
    QFETCH(QString, look);
    openNamed(look);
    auto* fixtures = app_->widget<QComboBox>(QStringLiteral("admin.demoSpectrumSeed.fixtureDropdown"));
    QVERIFY(fixtures->isVisible());
    QCOMPARE(fixtures->currentText(), kFixtureTitle + QStringLiteral(" (linear-relation-demo)"));
    QVERIFY(
        app_->shows(QStringLiteral("从正比例到一次函数的导学、精讲与题型，适合录制作者端与学习态演示。")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-demo-seed-") + look);
    // The deploy mode is left at its default, a draft. A draft is seeded straight from this click,
    // with no dialog in between.
    app_->click(QStringLiteral("admin.demoSpectrumSeed.executeButton"));
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.demoSpectrumSeed.resultPanel"))
                                 .startsWith(QStringLiteral("success: true")),
                             kBound);
    // The next-step advice is not given for a draft. The panel is known to be filled at this
    // point, so the missing text means something.
    QVERIFY(!report(QStringLiteral("admin.demoSpectrumSeed.resultPanel")).contains(QStringLiteral("下一步")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-demo-seed-result-") + look);
    const auto& demos = standin::adminOpsOf(app_->server).demos;
    // Checked before front() is used, which is undefined on an empty container. A demo without a
    // productId is a draft; the publishing test expects the opposite.
    QCOMPARE(demos.size(), size_t(1));
    QVERIFY(!demos.front().productId);
    // The operator's own spectra list it.
    app_->router()->go(QStringLiteral("/"));
    const qint64 seeded = demos.front().spectrumId;
    // The lambda is called anew on each poll, so cards that are built late are still found. It
    // matches the id stored on the server against a visible card, which ties what the operator
    // sees to the very demo just seeded.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* card : app_->host->findChildren<library::SpectrumCard*>())
            if (card->isVisible() && card->spectrumId() == seeded) return true;
          return false;
        }(),
        kBound);
  }

  void publishingSeedsOnlyAfterItsConfirmation() {
    openNamed();
    // Index 1 is the published mode, as the next line confirms; index 0 is the draft.
    choose(QStringLiteral("admin.demoSpectrumSeed.deployModeField"), 1);
    QCOMPARE(named()->deployMode(), DemoDeployMode::publishedProductOnly);
    app_->click(QStringLiteral("admin.demoSpectrumSeed.executeButton"));
    QTRY_VERIFY_WITH_TIMEOUT(dialogButton(QStringLiteral("admin.demoSpectrumSeed.confirmButton")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-demo-seed-publish-dialog"));
    // Escape goes to whatever has the focus, as a real key press would. Without a focused widget
    // the host window receives it, because keyClick() needs a widget to send to.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app_->host.get(),
                    Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogButton(QStringLiteral("admin.demoSpectrumSeed.confirmButton")), kBound);
    // The dialog has closed by now, so the zero shows that cancelling sent nothing. The same
    // button is then clicked again and confirmed.
    QCOMPARE(app_->server.callCount(QStringLiteral("adminAiDebug"), QStringLiteral("seedNamedDemoSpectrum")),
             0);
    app_->click(QStringLiteral("admin.demoSpectrumSeed.executeButton"));
    press(QStringLiteral("admin.demoSpectrumSeed.confirmButton"));
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.demoSpectrumSeed.resultPanel"))
                                 .endsWith(QStringLiteral("（本页不会自动创建学习入口）")),
                             kBound);
    QVERIFY(standin::adminOpsOf(app_->server).demos.front().productId);
    // A draft-only fixture switches the published mode back to draft.
    choose(QStringLiteral("admin.demoSpectrumSeed.fixtureDropdown"), 1);
    // The mode list shrinks from two entries to one, so the earlier choice at index 1 no longer
    // exists and the page has to fall back to the draft.
    QCOMPARE(named()->deployMode(), DemoDeployMode::draftOnly);
    QCOMPARE(app_->widget<QComboBox>(QStringLiteral("admin.demoSpectrumSeed.deployModeField"))->count(), 1);
  }

  void aFailedListFallsBackToTheTypedKey() {
    // Must come before openNamed(), which starts the app and waits for the list request that is
    // meant to fail.
    standin::adminOpsOf(app_->server).failing.insert(QStringLiteral("listNamedDemoSpectrumFixtures"));
    openNamed(QStringLiteral("dark"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("Fixture 列表加载失败："), false), kBound);
    auto* key = app_->widget<QLineEdit>(QStringLiteral("admin.demoSpectrumSeed.fixtureKeyField"));
    QVERIFY(key->isVisible());
    // The key field comes prefilled with a usable key, and both deploy modes stay on offer
    // although no fixture list arrived to narrow them.
    QCOMPARE(key->text(), QStringLiteral("linear-relation-demo"));
    QCOMPARE(app_->widget<QComboBox>(QStringLiteral("admin.demoSpectrumSeed.deployModeField"))->count(), 2);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-demo-seed-list-failed-dark"));
    app_->type(QStringLiteral("admin.demoSpectrumSeed.fixtureKeyField"), QStringLiteral("no-such-demo"));
    app_->click(QStringLiteral("admin.demoSpectrumSeed.executeButton"));
    // An unknown key ends as an error in the same panel that otherwise shows the success report,
    // so the operator has one place to look.
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.demoSpectrumSeed.resultPanel"))
                                 .startsWith(QStringLiteral("错误：未知的 fixture：no-such-demo")),
                             kBound);
  }

  void theReviewAccountIsWrittenAfterThePhrase_data() {
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void theReviewAccountIsWrittenAfterThePhrase() {
    QFETCH(QString, look);
    openReview(look);
    QCOMPARE(app_->widget<QLineEdit>(QStringLiteral("admin.reviewDemoSeed.phoneField"))->text(),
             QString::fromLatin1(admin::kReviewAccountPhone));
    // Writing is locked until a preview exists. The phone field is already filled with the review
    // account, so the query below needs no typing.
    QVERIFY(!app_->widget(QStringLiteral("admin.reviewDemoSeed.applySection"))->isEnabled());
    query();
    QVERIFY(review()->applyReady());
    QVERIFY(report(QStringLiteral("admin.reviewDemoSeed.previewPanel"))
                .contains(QStringLiteral("readyForDraftSeed: true")));
    // No reason: refused before any dialog.
    app_->click(QStringLiteral("admin.reviewDemoSeed.applyButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("请填写 reason")), kBound);
    app_->type(QStringLiteral("admin.reviewDemoSeed.reasonField"), QStringLiteral("应用商店审核"));
    // skipIfExists with a draft asks only for the phrase.
    app_->click(QStringLiteral("admin.reviewDemoSeed.applyButton"));
    typePhrase(QStringLiteral(" ") + kPhrase.toLower());
    // The text typed is the phrase in lower case with a leading space. Together with the accepted
    // entry further down, the exact phrase between spaces, this shows the rule: blanks around the
    // phrase are ignored, its case is not.
    QVERIFY(!dialogButton(QStringLiteral("admin.reviewDemoSeed.confirmWriteButton"))->isEnabled());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-review-phrase-") + look);
    typePhrase(QString());
    auto* field = app_->host->findChild<QLineEdit*>(QStringLiteral("admin.reviewDemoSeed.confirmTokenField"));
    field->setText(QStringLiteral("  ") + kPhrase + QStringLiteral(" "));
    press(QStringLiteral("admin.reviewDemoSeed.confirmWriteButton"));
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.reviewDemoSeed.resultPanel"))
                                 .contains(QStringLiteral("dedupeAction: created")),
                             kBound);
    // Proves that the request asked for a real write; a created line in the report alone would not
    // show which flag was sent.
    QVERIFY(app_->lastBody(QStringLiteral("applyReviewDemoSeedForAccount")).contains("\"dryRun\":false"));
    // The result panel can lie below the visible part of the column. Scrolling to it first makes
    // sure the view check captures it.
    app_->widget<QScrollArea>(QStringLiteral("admin-page-column"))
        ->ensureWidgetVisible(app_->widget(QStringLiteral("admin.reviewDemoSeed.resultPanel")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-review-applied-") + look);
    // A new query sees the one demo and targets it for an overwrite.
    query();
    const qint64 seeded = standin::adminOpsOf(app_->server).demos.front().spectrumId;
    // The page must pick the target itself from the new preview. It is compared with the id held
    // by the server, wrapped in an optional because the page may have no target.
    QCOMPARE(review()->targetSpectrumId(), std::optional(seeded));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("目标 spectrumId: ") + QString::number(seeded)),
                             kBound);
    app_->click(QStringLiteral("admin.reviewDemoSeed.overwriteButton"));
    // The overwrite asks for the phrase again: the one typed for the earlier write does not carry
    // over.
    typePhrase(kPhrase);
    press(QStringLiteral("admin.reviewDemoSeed.confirmWriteButton"));
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.reviewDemoSeed.overwriteResultPanel"))
                                 .startsWith(QStringLiteral("success: true")),
                             kBound);
    app_->widget<QScrollArea>(QStringLiteral("admin-page-column"))
        ->ensureWidgetVisible(app_->widget(QStringLiteral("admin.reviewDemoSeed.overwriteResultPanel")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-review-overwritten-") + look);
  }

  // The three questions come in a fixed order: the warning about a second demo, the confirmation
  // of publishing, then the phrase. Each press() waits for its dialog to go before the next one is
  // looked for.
  void forceNewPublishingAsksThreeTimes() {
    openReview();
    choose(QStringLiteral("admin.reviewDemoSeed.deployModeField"), 1);
    query();
    app_->type(QStringLiteral("admin.reviewDemoSeed.reasonField"), QStringLiteral("应用商店审核"));
    // Index 1 is forceNew, as the request body checked below shows. This choice is what brings up
    // the first of the dialogs.
    choose(QStringLiteral("admin.reviewDemoSeed.dedupePolicy"), 1);
    app_->click(QStringLiteral("admin.reviewDemoSeed.applyButton"));
    press(QStringLiteral("admin.reviewDemoSeed.forceNewConfirmButton"));
    QTRY_VERIFY_WITH_TIMEOUT(dialogButton(QStringLiteral("admin.reviewDemoSeed.confirmButton")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-review-publish-dialog"));
    press(QStringLiteral("admin.reviewDemoSeed.confirmButton"));
    typePhrase(kPhrase);
    press(QStringLiteral("admin.reviewDemoSeed.confirmWriteButton"));
    // The call is counted when the server gets it, while the page may still be waiting for the
    // answer. Waiting for idle as well lets the second click on the apply button find the page
    // ready.
    QTRY_VERIFY_WITH_TIMEOUT(calls(QStringLiteral("applyReviewDemoSeedForAccount")) == 1 && !review()->busy(),
                             kBound);
    const QByteArray body = app_->lastBody(QStringLiteral("applyReviewDemoSeedForAccount"));
    QVERIFY(body.contains("\"dedupePolicy\":\"forceNew\""));
    QVERIFY(body.contains("\"deployMode\":\"publishedProductOnly\""));
    // Cancelling the first dialog sends nothing.
    app_->click(QStringLiteral("admin.reviewDemoSeed.applyButton"));
    QAbstractButton* confirm = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (confirm = dialogButton(QStringLiteral("admin.reviewDemoSeed.forceNewConfirmButton"))), kBound);
    // The key is sent to the button; a button leaves Escape unhandled, so Qt passes it up to the
    // parent widgets, where the dialog can take it.
    QTest::keyClick(confirm, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogButton(QStringLiteral("admin.reviewDemoSeed.forceNewConfirmButton")),
                             kBound);
    // Still the one call from the first round. Leaving the first dialog ends the whole sequence,
    // so neither the publish question nor the phrase follows.
    QCOMPARE(calls(QStringLiteral("applyReviewDemoSeedForAccount")), 1);
  }

  void aMissingAccountFollowsTheEnsureBoxAndAnOverwriteNeedsAReason() {
    openReview();
    app_->type(QStringLiteral("admin.reviewDemoSeed.phoneField"), QStringLiteral("13800000066"));
    query();
    QVERIFY(review()->preview()->needsAccountCreate);
    // A missing account does not block writing as long as the ensure box is ticked, which it is by
    // default. Unticking it below withdraws readiness at once, without another query.
    QVERIFY(review()->applyReady());
    auto* ensure = app_->widget<QCheckBox>(QStringLiteral("admin.reviewDemoSeed.ensureAccount"));
    ensure->setChecked(false);
    QVERIFY(!review()->applyReady());
    QVERIFY(!app_->widget(QStringLiteral("admin.reviewDemoSeed.applySection"))->isEnabled());
    // The admin's own number is refused by the server: blockReason keeps writing off.
    app_->type(QStringLiteral("admin.reviewDemoSeed.phoneField"), QStringLiteral("13800000001"));
    query();
    QVERIFY(report(QStringLiteral("admin.reviewDemoSeed.previewPanel"))
                .contains(QStringLiteral("blockReason: ")));
    // With the box ticked again the page is still not ready: a blockReason in the preview
    // outweighs the ensure box.
    ensure->setChecked(true);
    QVERIFY(!review()->applyReady());
    // A demo to overwrite, then an overwrite without a reason.
    app_->type(QStringLiteral("admin.reviewDemoSeed.phoneField"),
               QString::fromLatin1(admin::kReviewAccountPhone));
    const auto& fixture =
        *standin::adminOpsOf(app_->server).fixtureOf(QStringLiteral("linear-relation-demo"));
    // Plants a draft directly on the server, bypassing the page, so that an overwrite has a target
    // and no apply call is made. It needs the review account to exist in the seed, since the user
    // found by phone is dereferenced.
    standin::adminOpsOf(app_->server)
        .seedDemo(app_->server.sms().userOfPhone(QString::fromLatin1(admin::kReviewAccountPhone))->authUserId,
                  fixture, DemoDeployMode::draftOnly);
    // The draft was added behind the page's back, so only a new query makes it known and gives the
    // overwrite its target.
    query();
    app_->click(QStringLiteral("admin.reviewDemoSeed.overwriteButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("请先填写 reason")), kBound);
    // No reason has been typed in this test, so the click is refused by the page before the phrase
    // dialog and before any request.
    QCOMPARE(calls(QStringLiteral("overwriteReviewDemoSeedDraftForAccount")), 0);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-review-errors"));
  }
};

QTEST_MAIN(TestDemoSeedConsoles)
#include "test_demo_seed_consoles.moc"
