// Every page and dialog the app has built so far, in the real app against the stand-in server, in light
// and in dark: each text and icon must stand out from its background and no text may be cut off. With
// VORLEN_SCREENSHOT_DIR set, the pictures land there (<page>-light.png, <page>-dark.png).
#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>
#include <QtTest>

#include "account/pages/me_panel.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/hub/signed_home_page.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "frame/views/back_header.h"
#include "library/moderation_status_dialog.h"
#include "node/edit_page/node_edit_page.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "settings_app.h"
#include "spectrum/workspace/node_editor_header.h"
#include "spectrum/workspace/workspace_page.h"
#include "stand_in_feedback.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13900001234");
}

// Each slot takes one data row: init() builds a new SettingsApp, the slot copies the row's theme
// into theme_, prepares the account and stored preferences, then calls startIn() and walks through
// the pages. The order matters, because startIn() stores theme_ for the app to load and check()
// puts it into the picture's name. check() looks at the whole host window, so a dialog or toast
// left open from one step would appear in the next step's picture.
class TestPageLooks : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;
  // "light" or "dark", from the running row. It must be set before startIn(), since the wait there
  // compares the live theme with it.
  QString theme_;

  // The stored look the next start loads, as a user's choice in the settings leaves it.
  void startIn(const QString& location, bool signedIn) {
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(location, signedIn);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    const bool dark = theme_ == u"dark";
    // The scope may not exist yet when the window is exposed, so the wait tests the pointer first
    // and then the flag. Going on earlier could check a page still drawn in the other theme.
    QTRY_VERIFY_WITH_TIMEOUT(themeScope() && themeScope()->theme().dark == dark, kBound);
  }
  // Looked up afresh at each call and null while the host has no ThemeScope in it.
  theme::ThemeScope* themeScope() const { return app_->host->findChild<theme::ThemeScope*>(); }

  // Checks what the window shows now under `page` + the theme's name.
  void check(const QString& page, const ViewCheckOptions& options = {}) {
    // Lets a change the caller has just made reach layout and paint before the view is judged. It
    // waits for no animation; callers that start one wait for it themselves.
    QCoreApplication::processEvents();
    // With page "settings" in the dark row the name becomes "settings-dark".
    VORLEN_CHECK_VIEW(app_->host.get(), page + u'-' + theme_, options);
  }
  // Compares the full location, query included, so a location that the router rewrites or
  // redirects would time out here.
  void go(const QString& location) {
    app_->router()->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), location, kBound);
  }
  // Spectrum 1 of the author: a guide over a question and a lecture, and a question beside it.
  void seedSpectrum(const Uuid& owner) {
    // The titles and the id are relied on elsewhere: cards are looked up by "单调性" and "运动", while
    // "spectrumCard_1" and "/mindmap/1" use id 1. Changing them here means changing those tests
    // too.
    Json seed = parseJson(R"({"spectra": [{"id": 1, "spectrumName": "函数与运动", "description": "高一上",
        "tree": [{"title": "函数", "kind": "directory", "children": [
                   {"title": "最值", "kind": "problem", "children": [{"title": "配方", "kind": "section"}]},
                   {"title": "单调性", "kind": "section"}]},
                 {"title": "运动", "kind": "problem"}]}]})");
    // The owner's id is known only after signIn(), so it is put into the parsed seed, and
    // seedSpectrum() has to run after the sign-in and before the app loads the library.
    seed["spectra"][0]["owner"] = owner.text().toStdString();
    app_->server.seed(seed);
  }
  void clickNamed(const QString& name) {
    QAbstractButton* button = nullptr;
    // The button is searched for again on each try, so one that is created or replaced during the
    // wait is still found, and `button` holds the latest match when the wait ends.
    QTRY_VERIFY_WITH_TIMEOUT((button = app_->find<QAbstractButton>(name)) && button->isVisible(), kBound);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
  }
  void clickInDialog(const QString& name) {
    QAbstractButton* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = buttonInOpenDialog(name)) && button->isVisible(), kBound);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void waitForDialog(const QString& name) {
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(name) && openDialogNamed(name)->isVisible(), kBound);
  }
  // Dismisses the overlays of every top-level window instead of pressing a button in them. The
  // sign-out and delete dialogs can thus be pictured without a click on their confirm buttons.
  void closeDialogs() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* overlay : top->findChildren<views::ModalOverlay*>()) overlay->dismiss();
    }
    // Waits until the dismissed dialogs have gone; otherwise the next check() could still catch
    // one.
    QVERIFY(dialogsSettled());
  }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  // Qt Test calls this after a failed row too, so an app abandoned halfway through a slot is
  // destroyed before the next row builds its own.
  void cleanup() { app_.reset(); }

  // The one-theme-per-row table, which other slots reuse by calling it from their own _data
  // functions. The column's name has to stay equal to the one in their QFETCH.
  void signInPages_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void signInPages() {
    QFETCH(QString, theme);
    theme_ = theme;
    // The badge of the last sign-in is drawn faint on purpose, so that it never competes with the step.
    app_->preferences->setValue(QStringLiteral("last_login_method_v1"), QStringLiteral("sms"));
    startIn(QStringLiteral("/phone-auth?step=sms"), false);
    // All three badge names are listed, so the same options serve the sms and the password step
    // whichever method the badge stands for.
    const ViewCheckOptions badges{.exempt = {QStringLiteral("last-login-sms"),
                                             QStringLiteral("last-login-password"),
                                             QStringLiteral("last-login-wechat")}};
    check(QStringLiteral("sign-in-sms"), badges);
    clickNamed(QStringLiteral("agreement-link"));
    waitForDialog(QStringLiteral("agreement-dialog"));
    check(QStringLiteral("agreement-dialog"));
    clickInDialog(QStringLiteral("agreement-close"));
    // The dialog must be gone before the route changes, or it would lie over the next page's
    // picture.
    QVERIFY(dialogsSettled());
    go(QStringLiteral("/phone-auth?step=password"));
    check(QStringLiteral("sign-in-password"), badges);
    go(QStringLiteral("/phone-auth?step=reset"));
    check(QStringLiteral("sign-in-reset"));
    go(QStringLiteral("/guest/demo/linear-relation-demo"));
    check(QStringLiteral("placeholder-page"));
  }

  void bindPhone_data() { signInPages_data(); }
  void bindPhone() {
    QFETCH(QString, theme);
    theme_ = theme;
    // signIn() answers a reference to the user it made, so this clears the flag on the stored
    // user. It has to happen before the start, when the app first asks about the account.
    app_->signIn(kPhone, false, false).phoneBound = false;
    // %2F is an encoded "/", so the page is told to return to the home page.
    startIn(QStringLiteral("/bind-phone?returnTo=%2F"), true);
    check(QStringLiteral("bind-phone"));
  }

  void pickUserType_data() { signInPages_data(); }
  void pickUserType() {
    QFETCH(QString, theme);
    theme_ = theme;
    app_->signIn(kPhone, false, false);
    startIn(QStringLiteral("/pick-user-type?returnTo=%2F"), true);
    check(QStringLiteral("pick-user-type"));
    QWidget* card = app_->find<QWidget>(QStringLiteral("author-card"));
    QVERIFY(card);
    // The card is looked up as a plain QWidget, so clickNamed(), which finds buttons, does not
    // serve here.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QTest::qWait(300);  // the chosen card grows over 200 ms
    check(QStringLiteral("pick-user-type-author"));
    clickNamed(QStringLiteral("birth-date-field"));
    waitForDialog(QStringLiteral("birth-date-dialog"));
    check(QStringLiteral("birth-date-picker"));
    closeDialogs();
  }

  void signedInPages_data() { signInPages_data(); }
  // One app is led through all of these views in turn, and each step removes what it opened before
  // the next begins.
  void signedInPages() {
    QFETCH(QString, theme);
    theme_ = theme;
    const auto& user = app_->signIn(kPhone, true, false);
    // The id is kept for the moderation record below, which is filed under its owner.
    const Uuid me = user.authUserId;
    // Welcomed before: the hub is not under the first-use dialog.
    app_->preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user.userId.text(), true);
    startIn(QStringLiteral("/"), true);
    auto* hub = app_->host->findChild<hub::SignedHomePage*>();
    QVERIFY(hub);
    // In this order the click on tab 0 comes after tab 1 was confirmed as current, so it must
    // really switch, whichever tab the hub opened on.
    for (int tab : {1, 0, 2}) {
      QTest::mouseClick(hub->tabButton(tab), Qt::LeftButton);
      QTRY_COMPARE(hub->currentTab(), tab);
      check(QStringLiteral("home-tab-%1").arg(tab));
    }
    // A toast stands clear of the tab bar in a laptop's window.
    app_->host->resize(1280, 800);
    // The resize leaves layout requests in the queue. Delivering them now puts the tab bar in its
    // place for 1280x800 before the toast appears and the two are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* toast = errors::ErrorToast::show(hub, QStringLiteral("题谱不存在或暂无访问权限"));
    // Toast and bar can have different parents, so both rectangles are brought into the host
    // window's coordinates before they are compared.
    const auto inWindow = [this](const QWidget* w) {
      return QRect(w->mapTo(app_->host.get(), QPoint()), w->size());
    };
    QWidget* bar = app_->find<QWidget>(QStringLiteral("homeNavigationBar"));
    QVERIFY(bar && bar->isVisible());
    // intersects() needs a shared pixel, so a toast ending at y = 739 above a bar starting at y =
    // 740 passes. The condition is polled, which gives the toast time to reach its place.
    QTRY_VERIFY2(!inWindow(toast).intersects(inWindow(bar)), "the toast covers the tab bar");
    check(QStringLiteral("home-toast"));
    // Deleted at once instead of waiting for it to leave, so that it is not in the error dialog's
    // picture.
    delete toast;
    // make_exception_ptr wraps the error without throwing it. The mode is given explicitly, so the
    // dialog is shown and not another form of the message.
    errors::reportAppError(std::make_exception_ptr(std::runtime_error("boom")), std::nullopt,
                           QStringLiteral("Looks.dialog"), errors::ErrorDisplayMode::dialog, hub);
    check(QStringLiteral("error-dialog"));
    QTest::keyClick(app_->host->findChild<QWidget*>(QStringLiteral("AppErrorDialog")), Qt::Key_Escape);

    // A finished moderation that ended in rejection: 2 of 2 tasks done and one finding with its
    // field, quote and keyword, which gives the view text to draw in each of these places.
    ModerationStatusDetail detail;
    detail.spectrumProductId = 3;
    detail.moderationStatus = ModerationStatus::rejected;
    detail.totalTasks = 2;
    detail.completedTasks = 2;
    PublishModerationViolation finding;
    finding.field = QStringLiteral("description");
    finding.decision = QStringLiteral("reject");
    finding.fieldLabel = QStringLiteral("题谱简介");
    finding.quote = QStringLiteral("一段需要修改的文字");
    finding.keywords = {QStringLiteral("违规")};
    detail.violations = std::vector<PublishModerationViolation>{finding};
    standin::feedbackDataOf(app_->server).moderation[3] = {me, detail};
    library::showModerationStatusDialog(hub, 3);
    waitForDialog(QStringLiteral("moderation-status-dialog"));
    // The dialog is visible before its answer arrives. Without this wait the picture could show
    // the loading state in place of the finding.
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChild<library::ModerationStatusView*>()->loaded(), kBound);
    check(QStringLiteral("moderation-status"));
    closeDialogs();

    app_->openPanel();
    QTest::qWait(350);  // the sheet settles
    check(QStringLiteral("me-panel"));
    clickNamed(QStringLiteral("me-legal"));
    clickNamed(QStringLiteral("me-agreement"));
    waitForDialog(QStringLiteral("reading-dialog"));
    check(QStringLiteral("agreement-reading"));
    clickInDialog(QStringLiteral("reading-close"));
    // Waits for this one dialog by name, as the panel beneath must stay open for the sign-out
    // click that follows.
    QTRY_VERIFY(!openDialogNamed(QStringLiteral("reading-dialog")));
    clickNamed(QStringLiteral("me-sign-out"));
    waitForDialog(QStringLiteral("sign-out-dialog"));
    check(QStringLiteral("sign-out-confirm"));
    // Closed without confirming, so the session lasts for the settings page.
    closeDialogs();

    go(QStringLiteral("/settings"));
    check(QStringLiteral("settings"));
    // go() expects the location to stay as typed, so the error page has to appear at the unknown
    // address and not through a redirect.
    go(QStringLiteral("/no-such-page"));
    check(QStringLiteral("route-error-page"));
  }

  void spectrumPages_data() { signInPages_data(); }
  void spectrumPages() {
    QFETCH(QString, theme);
    theme_ = theme;
    const auto& user = app_->signIn(kPhone, true, false);
    app_->preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user.userId.text(), true);
    seedSpectrum(user.authUserId);
    startIn(QStringLiteral("/"), true);
    auto* hub = app_->host->findChild<hub::SignedHomePage*>();
    QVERIFY(hub);
    QTest::mouseClick(hub->tabButton(1), Qt::LeftButton);
    // The card appears once the library's list has loaded, so this is also the wait for the seeded
    // spectrum.
    QTRY_VERIFY_WITH_TIMEOUT(app_->find<QWidget>(QStringLiteral("spectrumCard_1")), kBound);
    check(QStringLiteral("author-library"));
    clickNamed(QStringLiteral("createSpectrumButton"));
    waitForDialog(QStringLiteral("newSpectrumDialog"));
    check(QStringLiteral("new-spectrum-dialog"));
    closeDialogs();

    go(QStringLiteral("/mindmap/1"));
    workspace::WorkspacePage* page = nullptr;
    // The page can be visible before its tree is laid out. The wait for cards also guards back()
    // below, which must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT((page = app_->host->findChild<workspace::WorkspacePage*>()) &&
                                 page->isVisible() && !page->tree()->layout().cards.empty(),
                             kBound);
    check(QStringLiteral("mindmap-editor"));
    clickNamed(QStringLiteral("mindmap-add-root-button"));
    waitForDialog(QStringLiteral("nodePlacementSheet"));
    check(QStringLiteral("mindmap-placement-sheet"));
    closeDialogs();
    // The id, not the card: the tree lays itself out anew when the edit page opens and closes.
    const Uuid cardNode = page->tree()->layout().cards.back().nodeId;
    // A narrow page: a tap opens the node's sheet, whose tiles lead on.
    const auto openNodeSheet = [&] {
      QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                        *page->tree()->viewportCentreOf(cardNode));
      waitForDialog(QStringLiteral("nodeButtomSheet"));
    };
    openNodeSheet();
    check(QStringLiteral("mindmap-node-sheet"));
    clickInDialog(QStringLiteral("node.edit_button"));
    node_edit::NodeEditPage* editPage = nullptr;
    // hasFields() is part of the condition because the page shows before the node's fields are
    // there.
    QTRY_VERIFY_WITH_TIMEOUT((editPage = app_->host->findChild<node_edit::NodeEditPage*>()) &&
                                 editPage->isVisible() && editPage->body()->hasFields(),
                             kBound);
    check(QStringLiteral("node-edit-page"));
    editPage->findChild<views::HeaderBackButton*>()->click();
    // Waits until the edit page is destroyed, not merely told to close, so that the tree is in
    // front again for the next tap.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<node_edit::NodeEditPage*>(), kBound);
    openNodeSheet();
    clickInDialog(QStringLiteral("node.delete_button"));
    waitForDialog(QStringLiteral("deleteBranchSheet"));
    check(QStringLiteral("mindmap-delete-sheet"));
    closeDialogs();
  }

  // The workspace as a new author meets it, at the sizes of the windows people use: a lecture opened in
  // the right pane of the wide window shows its first-use tip beside the help button, over neither the
  // node's title nor the button; the narrow window shows the compact page.
  void workspaceAtWindowSizes_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QSize>("size");
    // Four rows, two themes by two sizes. The sizes lie on either side of the 1100 pixel limit
    // tested in the slot: 1440 takes the pane branch and 800 the compact one.
    for (const char* theme : {"light", "dark"}) {
      QTest::addRow("%s 1440x900", theme) << QString::fromLatin1(theme) << QSize(1440, 900);
      QTest::addRow("%s 800x600", theme) << QString::fromLatin1(theme) << QSize(800, 600);
    }
  }
  void workspaceAtWindowSizes() {
    QFETCH(QString, theme);
    QFETCH(QSize, size);
    theme_ = theme;
    const auto& user = app_->signIn(kPhone, true, false);
    app_->preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user.userId.text(), true);
    seedSpectrum(user.authUserId);
    startIn(QStringLiteral("/"), true);
    // Resized before the route opens, so the workspace is built at the size under test instead of
    // being adapted to it later.
    app_->host->resize(size);
    go(QStringLiteral("/mindmap/1"));
    workspace::WorkspacePage* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = app_->host->findChild<workspace::WorkspacePage*>()) &&
                                 page->isVisible() && !page->tree()->layout().cards.empty(),
                             kBound);
    // For 800x600 this is "-800x600", which makes names such as "mindmap-compact-800x600-dark" and
    // keeps the sizes from overwriting each other's pictures.
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    // Answers the node's id, or nullopt when no card has the title; with equal titles the last one
    // wins. Cards without text are passed over.
    const auto cardTitled = [page](const QString& title) {
      std::optional<Uuid> found;
      for (const auto& card : page->tree()->layout().cards)
        if (card.text && card.text->plainTitle == title) found = card.nodeId;
      return found;
    };
    if (size.width() < 1100) {
      check(QStringLiteral("mindmap-compact") + tag);
      // The question's page with the toolbar of the field being written in.
      const std::optional<Uuid> question = cardTitled(QStringLiteral("运动"));
      QVERIFY(question);
      QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                        *page->tree()->viewportCentreOf(*question));
      waitForDialog(QStringLiteral("nodeButtomSheet"));
      clickInDialog(QStringLiteral("node.edit_button"));
      node_edit::NodeEditPage* editPage = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((editPage = app_->host->findChild<node_edit::NodeEditPage*>()) &&
                                   editPage->isVisible() && editPage->body()->hasFields(),
                               kBound);
      richtext::editor::RichTextEditor* content = nullptr;
      // Takes the tallest visible editor as the field to write in. With heights 40, 200 and 200
      // the second is chosen, since an equal height does not replace it.
      for (auto* editor : editPage->findChildren<richtext::editor::RichTextEditor*>())
        if (editor->isVisible() && (!content || editor->height() > content->height())) content = editor;
      QVERIFY(content);
      // A click near the top left corner puts the cursor into the field, which is what brings up
      // the toolbar awaited next.
      QTest::mouseClick(content->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
      QTRY_VERIFY_WITH_TIMEOUT(editPage->findChild<toolbar::RichFormattingToolbar*>() &&
                                   editPage->findChild<toolbar::RichFormattingToolbar*>()->isVisible(),
                               kBound);
      check(QStringLiteral("node-edit-toolbar") + tag);
      return;
    }
    const std::optional<Uuid> lecture = cardTitled(QStringLiteral("单调性"));
    QVERIFY(lecture);
    QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {},
                      *page->tree()->viewportCentreOf(*lecture));
    workspace::NodeEditorHeader* header = nullptr;
    shell::HelpHintBubble* tip = nullptr;
    // Each part is reached only if the pointer before it is set: header, then its help button,
    // then the hint. When the wait succeeds, `header` and `tip` are both valid for the comparisons
    // below.
    QTRY_VERIFY_WITH_TIMEOUT((header = app_->host->findChild<workspace::NodeEditorHeader*>()) &&
                                 header->help() && (tip = header->help()->hint()) && tip->isVisible(),
                             kBound);
    const auto inWindow = [this](const QWidget* w) {
      return QRect(w->mapTo(app_->host.get(), QPoint()), w->size());
    };
    const QRect shown = inWindow(tip);
    QVERIFY2(!shown.intersects(inWindow(header->titleItem())), "the tip covers the node's title");
    QVERIFY2(!shown.intersects(inWindow(header->help())), "the tip covers its own button");
    check(QStringLiteral("mindmap-pane-tip") + tag);
  }

  void updateRequired_data() { signInPages_data(); }
  void updateRequired() {
    QFETCH(QString, theme);
    theme_ = theme;
    // The required 99.0.0 lies far above the 1.2.0 set on the next line, so the app counts as too
    // old when it starts.
    app_->setConfig(Json{{"versionPolicy", {{"minSupportedVersion", "99.0.0"}}}});
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    startIn(QStringLiteral("/update-required"), false);
    // The version belongs to the whole process, not to app_, so it is cleared once the start has
    // read it and does not reach later rows.
    QCoreApplication::setApplicationVersion(QString());
    check(QStringLiteral("update-required"));
  }
};

QTEST_MAIN(TestPageLooks)
#include "test_page_looks.moc"
