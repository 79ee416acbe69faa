// The author's library and the guarded opening of the editor: the list, a new spectrum, one lock check
// per open with a progress dialog only after 500 ms, and a spectrum held by another app.
#include <QtTest>
#include <memory>
#include <utility>

#include "dialogs.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_dialog.h"
#include "library/author_library_view.h"
#include "library/spectrum_basic_info_editor.h"
#include "library/spectrum_list.h"
#include "plain_text.h"
#include "richtext/description/rich_description_field.h"
#include "richtext/editor/rich_text_editor.h"
#include "spectrum/document/guarded_open.h"
#include "workspace_fixture.h"

using namespace vorlen;
using vorlen::test::AuthorApp;
using vorlen::test::StandInHost;

namespace {

// Counts the progress dialogs of the guarded opening that were put on screen.
class ProgressCounter : public QObject {
 public:
  // Counts Show events and not constructions: a dialog that is created but closed before it
  // appears leaves this at zero, and one that has already vanished still counts.
  int shown = 0;

 protected:
  // Installed on the application object, so it sees the events of the other objects as well. It
  // returns false to let them pass; returning true would swallow them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("mindmapOpenProgress"))
      ++shown;
    return false;
  }
};

// Text typed by the user (key clicks carry no Chinese).
void typeInto(QLineEdit* field, const QString& text) {
  // setText() emits textChanged but not textEdited, which Qt reserves for edits by the user. The
  // signal is emitted by hand so that code listening for user edits takes the new text over.
  field->setText(text);
  emit field->textEdited(text);
}

// The library as the home page of a router whose editor route is the real one.
struct LibraryWindow {
  // Declared first and so destroyed last of the members, after the counter.
  QWidget window;
  state::StateScope* scope;
  router::Router* router;
  // Null until the router builds the home page, which is why the waits in the tests check it
  // before they ask for a card.
  library::AuthorLibraryView* library = nullptr;
  ProgressCounter progress;

  // Takes the counter off the application before the members are destroyed, so that the events of
  // the teardown do not reach it.
  ~LibraryWindow() { qApp->removeEventFilter(&progress); }
  // Builds theme and scope, then the router with its two routes, starts it, and shows the window
  // last. The routes capture this object's address, so it must stay where it was constructed.
  LibraryWindow(AuthorApp& app, bool dark = false) {
    window.resize(1000, 700);
    theme::ThemeScope* theme = nullptr;
    QVBoxLayout* scoped = test::themedScope(window, app, dark, theme, scope);

    // The routes keep this raw pointer. AuthorApp::stop() and restart() destroy the container
    // behind it, so neither may be called while the window is in use.
    state::StateContainer* c = app.container.get();
    router::RouterConfig config;
    config.routes = {
        router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                            [this, c](const router::RouterState&) -> QWidget* {
                              library = new library::AuthorLibraryView(*c);
                              return library;
                            }),
        router::Route::page(
            QStringLiteral("mindmapEdit"), QStringLiteral("/mindmap/:spectrumId"),
            [c](const router::RouterState& state) { return workspace::buildMindmapEditorPage(*c, state); })};
    router = new router::Router(config, &window);
    scoped->addWidget(router->view());
    router->start();
    // Installed before the window is shown, so no progress dialog can appear uncounted.
    qApp->installEventFilter(&progress);
    window.show();
  }

  // Runs the event loop until the condition holds or the time is up. Sockets and timers of this
  // thread are served while events are processed, so a plain sleep would keep the awaited thing
  // from happening. The condition is evaluated many times and comes before the deadline check, so
  // one that already holds succeeds at once.
  bool waitFor(const std::function<bool()>& condition, int ms = 8000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
  }
  QString location() { return router->stateOf(router->currentPage())->location; }
};

}  // namespace

// Tests work on the server's records and call counts as well as on widgets. They build their own
// host, app and window in that order, so the window goes first and the server last.
class TestAuthorLibrary : public QObject {
  Q_OBJECT

 private slots:
  void theAuthorsSpectraAreListed() {
    for (const bool dark : {false, true}) {
      StandInHost host;
      AuthorApp app(host.server, host.folder.path());
      LibraryWindow w(app, dark);
      // The card of spectrum 1 exists once the list has come from the server; a picture taken
      // earlier would show the loading state.
      QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
      VORLEN_CHECK_VIEW(
          &w.window, dark ? QStringLiteral("author-library-dark") : QStringLiteral("author-library-light"));
    }
  }

  // A new author's first screen: icon, title and hint as one block of its own height in the middle of
  // the tab, at the smallest and the largest window.
  void anEmptyLibraryIsOneCentredBlock() {
    for (const bool dark : {false, true}) {
      for (const QSize size : {QSize(800, 600), QSize(2560, 1440)}) {
        // The seed holds the author's account and no spectra, so signing in works as elsewhere and
        // the list comes back empty.
        StandInHost host(parseJson(R"({"users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                                                  "scopeNames": ["author"]}]})"));
        AuthorApp app(host.server, host.folder.path());
        LibraryWindow w(app, dark);
        // The constructor has already laid the window out at 1000 by 700, so each size is a real
        // resize of a visible window.
        w.window.resize(size);
        QWidget* empty = nullptr;
        QVERIFY(w.waitFor([&] {
          empty =
              w.library ? w.library->findChild<QWidget*>(QStringLiteral("author-library-empty")) : nullptr;
          return empty && empty->isVisible();
        }));
        // A resize can leave layout requests posted but not handled. Delivering them here settles
        // the geometry before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The panel may exceed its natural height by 2 pixels at most. A layout that stretched it
        // over the tab would fail clearly in the window 1440 high.
        auto* panel = empty->findChild<QWidget*>(QStringLiteral("alert"));
        QVERIFY(panel);
        // Its own height, not the tab's.
        QVERIFY2(panel->height() <= panel->heightForWidth(panel->width()) + 2 &&
                     panel->height() <= panel->sizeHint().height() + 2,
                 qPrintable(QStringLiteral("panel %1 high").arg(panel->height())));
        QWidget* body = empty->parentWidget();
        // The block is mapped into its parent's coordinates so both centres are in one system.
        // QRect centres are whole pixels, hence the tolerance: a block 200 high placed at 200 in a
        // body 601 high has its centre at 299, the body at 300.
        const QRect block(empty->mapTo(body, QPoint(0, 0)), empty->size());
        QVERIFY(qAbs(block.center().y() - body->rect().center().y()) <= 2);
        QVERIFY(qAbs(block.center().x() - body->rect().center().x()) <= 2);
        // A block as wide as the body would pass the horizontal check without being centred, so it
        // has to be narrower.
        QVERIFY(block.width() < body->width());
        VORLEN_CHECK_VIEW(&w.window, QStringLiteral("author-library-empty-%1-%2")
                                         .arg(size.width())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
    }
  }

  // Follows one new spectrum from the button through the dialog to the list, the server's record
  // and finally the editor.
  void aNewSpectrumIsCreatedAndOpened() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    QTest::mouseClick(w.library->findChild<QPushButton*>(QStringLiteral("createSpectrumButton")),
                      Qt::LeftButton);
    QVERIFY(w.waitFor(
        [&] { return w.window.findChild<views::KitDialog*>(QStringLiteral("newSpectrumDialog")); }));
    auto* dialog = w.window.findChild<views::KitDialog*>(QStringLiteral("newSpectrumDialog"));
    // An empty name is refused in place.
    dialog->findChild<QPushButton*>(QStringLiteral("create"))->click();
    // The message is read straight after the click with no wait, so the empty name has to be
    // refused within the click itself. The dialog stays open and is filled in next.
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("newSpectrumProblem"))->text(),
             QStringLiteral("题谱名称不能为空"));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("author-library-create-light"));
    // The blanks around the name are there to be trimmed: both the list and the server must end up
    // with "三角函数".
    typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("newSpectrumName")),
             QStringLiteral("  三角函数  "));
    auto* description = dialog->findChild<richtext::editor::RichTextEditor*>();
    QVERIFY(description);
    description->controller()->replaceText(0, 0, QStringLiteral("诱导公式"));
    dialog->findChild<QPushButton*>(QStringLiteral("create"))->click();
    const auto& list = app.container->read(library::spectrumListProvider);
    // The seed gives one spectrum, so a size of two means the list has taken in the new one.
    QVERIFY(w.waitFor([&] { return list.valueOrNull() && list.valueOrNull()->spectra.size() == 2; }));
    // Taken by value, so the checks below do not depend on the list staying as it is. The new
    // spectrum is expected at the end.
    const EditSpectrum created = list.valueOrNull()->spectra.back();
    QCOMPARE(library::spectrumNameOf(created), QStringLiteral("三角函数"));
    QCOMPARE(host.stored(*created.spectrumId).name, QStringLiteral("三角函数"));
    // The description is stored as the editor's document.
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(host.stored(*created.spectrumId).description).trimmed(),
             QStringLiteral("诱导公式"));
    QVERIFY(
        w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/%1").arg(*created.spectrumId); }));
    // The new spectrum's editor opens on an empty tree with the first-tree guide.
    auto* route = qobject_cast<workspace::MindmapEditorRouteScope*>(w.router->currentPage());
    // The route's widget is there before its workspace page, so the page has to be waited for
    // before anything is looked up in it.
    QVERIFY(w.waitFor([&] { return route->page() && route->page()->isVisible(); }));
    auto* guide = route->page()->findChild<QWidget*>(QStringLiteral("first-tree-guide"));
    QVERIFY(guide && guide->isVisible());
    QCOMPARE(guide->findChild<QLabel*>(QStringLiteral("first-tree-guide-title"))->text(),
             QStringLiteral("开始创建你的第一棵知识树！"));
  }

  // The info dialog shows the listed spectrum; a refresh of the list while it is open keeps what was typed.
  void theInfoDialogKeepsTypingAcrossAListRefresh() {
    for (const bool dark : {false, true}) {
      StandInHost host;
      AuthorApp app(host.server, host.folder.path());
      LibraryWindow w(app, dark);
      QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
      QTest::mouseClick(w.library->findChild<QPushButton*>(QStringLiteral("spectrumInfo_1")), Qt::LeftButton);
      QWidget* dialog = nullptr;
      QVERIFY(w.waitFor([&] { return (dialog = test::openDialogNamed("spectrum-basic-info-dialog")); }));
      QLineEdit* name = nullptr;
      // The dialog can be up before its form is, so the name field gets a wait of its own.
      QVERIFY(w.waitFor([&] { return (name = dialog->findChild<QLineEdit*>()) != nullptr; }));
      QCOMPARE(name->text(), QStringLiteral("测试题谱"));
      VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("spectrum-info-dialog-dark")
                                        : QStringLiteral("spectrum-info-dialog-light"));
      typeInto(name, QStringLiteral("测试题谱（修订）"));
      // Reads the typed name from the provider's state too: field and state must agree, or the
      // later checks could pass on one of them alone.
      const auto* typed = app.container->peek(library::editSpectrumDialogProvider(1));
      QCOMPARE(typed->valueOrNull()->nameController->text(), QStringLiteral("测试题谱（修订）"));
      // The count before the refresh tells the new request from earlier ones. Waiting only for
      // "not loading" could succeed at once on the old list, before the refresh had begun.
      const int lists = host.server.callCount("spectrum", "findMyEditSpectrums");
      app.container->notifier(library::spectrumListProvider).refresh();
      QVERIFY(w.waitFor([&] { return host.server.callCount("spectrum", "findMyEditSpectrums") > lists; }));
      const auto& list = app.container->read(library::spectrumListProvider);
      QVERIFY(w.waitFor([&] { return !list.isLoading(); }));
      // Lets updates queued by the new list run, so a form that would be overwritten has been by
      // now.
      QCoreApplication::processEvents();
      // The field is looked up again and not taken from the earlier pointer, since a rebuilt form
      // would hold a different one.
      QCOMPARE(dialog->findChild<QLineEdit*>()->text(), QStringLiteral("测试题谱（修订）"));
      QCOMPARE(
          app.container->peek(library::editSpectrumDialogProvider(1))->valueOrNull()->nameController->text(),
          QStringLiteral("测试题谱（修订）"));
      QTest::mouseClick(test::buttonInOpenDialog("spectrum-basic-info-close"), Qt::LeftButton);
      QVERIFY(test::dialogsSettled());
    }
  }

  // What the dialog state makes of the listed spectrum: an unknown id, descriptions that are and are not
  // documents, and a spectrum without cover that needs no signing call.
  void theDialogStateReadsTheList_data() {
    // An empty error column means the state must load; otherwise it holds the exact message
    // expected.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty document") << qint64(1) << "[{\"insert\":\"\\n\"}]" << QString();
    // A missing description is accepted and gives the same empty document as the row above.
    QTest::newRow("no description") << qint64(1) << QString() << QString();
    // Valid JSON, but an array without operations is not a document, so it is refused, unlike a
    // missing description.
    QTest::newRow("no operations") << qint64(1) << "[]"
                                   << "题谱描述不是有效的富文本文档";
    QTest::newRow("not json") << qint64(1) << "简介"
                              << "题谱描述不是有效的富文本文档";
    // A retain is a proper operation in a Delta that describes a change, but a document consists
    // of inserts.
    QTest::newRow("a retain") << qint64(1) << R"([{"retain":3}])"
                              << "题谱描述不是有效的富文本文档";
    QTest::newRow("not listed")
        << qint64(99) << QString()
        << "editSpectrumDialogProvider(99) requested edit/copy mode but spectrum id 99 "
           "is not in spectrumListProvider; ⊕ 新建分支必须显式传 null。";
  }
  void theDialogStateReadsTheList() {
    QFETCH(qint64, id);
    QFETCH(QString, description);
    QFETCH(QString, error);
    StandInHost host;
    // Set before the app starts, so the list the app loads already carries it. In the "not listed"
    // row it goes to spectrum 1 while the dialog asks for 99.
    host.stored(1).description = description;
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    library::SpectrumBasicInfoEditor editor(*app.container, {.spectrumId = id});
    // This first read starts the provider. The wait then peeks anew in each round, leaving the
    // pointer on the finished value for the checks below.
    const auto* value = &app.container->read(library::editSpectrumDialogProvider(id));
    QVERIFY(w.waitFor([&] {
      value = app.container->peek(library::editSpectrumDialogProvider(id));
      return value && !value->isLoading();
    }));
    if (error.isEmpty()) {
      QVERIFY(value->valueOrNull());
      // Compared as JSON text, so both accepted rows must give exactly the editor's empty
      // document.
      QCOMPARE(value->valueOrNull()->descriptionController->document().toJsonText(),
               richtext::emptyDocument().toJsonText());
      QVERIFY(editor.form());
    } else {
      QVERIFY(value->hasError());
      QCOMPARE(errors::AppError::from(value->error())->message(), error);
      // On failure the error view takes the place of the form; a form over an unreadable
      // description must not be offered.
      QVERIFY(!editor.form());
      QVERIFY(editor.findChild<views::ErrorMessageView*>());
    }
    // The seeded spectrum has no cover: nothing is signed.
    QCOMPARE(host.server.callCount("cos", "getSpectrumThemePicSignedUrl"), 0);
  }

  // The second double click follows with no wait in between, so it meets the open that the first
  // one started and must join it or be dropped.
  void twoOpensMakeOneLockCheckAndOneRoute() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    QTest::mouseDClick(w.library->cardOf(1), Qt::LeftButton);
    QTest::mouseDClick(w.library->cardOf(1), Qt::LeftButton);
    QVERIFY(w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/1"); }));
    auto* route = qobject_cast<workspace::MindmapEditorRouteScope*>(w.router->currentPage());
    QVERIFY(w.waitFor([&] { return route->page() != nullptr; }));
    // The library and one editor make a depth of 2; a second route for the same spectrum would
    // make it 3.
    QCOMPARE(w.router->depth(), 2);
    // One touch by the check, one by the session under the same id.
    QCOMPARE(host.server.callCount("spectrum", "touchEditSpectrumLock"), 2);
    QCOMPARE(w.progress.shown, 0);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-editor-opened-light"));
  }

  void aSlowLockCheckShowsProgress() {
    StandInHost host;
    // The lock check answers once its progress has shown; later touches at once.
    auto answer = std::make_shared<standin::DeferredAnswer>();
    // Shared with the handler, which is kept by the server and has to remember across calls
    // whether the lock check has come.
    auto asked = std::make_shared<bool>(false);
    host.server.onRaw("spectrum", "touchEditSpectrumLock", [answer, asked](const standin::Call&) {
      // exchange() returns the old value and sets the flag: the first call sees false and gets the
      // deferred answer, later ones see true and are answered immediately.
      if (std::exchange(*asked, true)) return standin::Response{.status = 200, .body = "true"};
      return standin::Response{.deferred = answer};
    });
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    w.library->open(1);
    // The check is held open until the dialog is there. Resolving it sooner could beat the 500 ms
    // delay, and no progress would appear.
    QVERIFY(w.waitFor(
        [&] { return w.window.findChild<QWidget*>(QStringLiteral("mindmapOpenProgress")) != nullptr; }));
    answer->resolve(standin::Response{.status = 200, .body = "true"});
    QVERIFY(w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/1"); }));
    // Comes from the event filter, so it holds even though the dialog may be gone by the time the
    // editor's location is reached.
    QCOMPARE(w.progress.shown, 1);
    // A closed overlay may still be a child of the window for a while, so either state counts as
    // done.
    QVERIFY(w.waitFor([&] {
      auto* overlay = w.window.findChild<views::ModalOverlay*>();
      return !overlay || overlay->isClosed();
    }));
  }

  // Open in another app: "无法编辑" from the list and as well from the editor's location given directly
  // (the command line's --open, a link), which passes the same lock check; an unknown spectrum says so;
  // once the other app is gone the location opens under the one id its check used.
  void aSpectrumOpenInAnotherAppCannotBeEdited() {
    StandInHost host;
    // A folder of its own keeps the other app's cache apart, so that the two apps meet at the
    // server alone.
    QTemporaryDir otherFolder;
    // Held by pointer so that this app can be ended in the middle of the test.
    auto other = std::make_unique<AuthorApp>(host.server, otherFolder.path());
    QVERIFY(other->open(1));
    // The other app proves it is alive by answering probes on this stream. Until the stream is
    // open its lock could pass for an abandoned one, and the conflict would not arise.
    QTRY_VERIFY_WITH_TIMEOUT(host.server.streams().openStream("spectrum", "subscribeEditLockProbe"), 5000);
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    w.library->open(1);
    QVERIFY(w.waitFor(
        [&] { return w.window.findChild<views::KitDialog*>(QStringLiteral("mindmapLockConflictDialog")); }));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-lock-conflict-light"));
    // The check comes before the navigation, so a refused open leaves the user in the library.
    QCOMPARE(w.location(), QStringLiteral("/"));
    // A QPointer becomes null if the dialog is deleted after closing, which the wait further down
    // accepts along with a hidden one.
    QPointer<views::KitDialog> conflict =
        w.window.findChild<views::KitDialog*>(QStringLiteral("mindmapLockConflictDialog"));
    conflict->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    // The open ends with its dialog; another open of the spectrum waits for a running one.
    QVERIFY(w.waitFor([&] { return !spectrum::guardedOpenInFlight(1); }));

    QVERIFY(w.waitFor([&] { return !conflict || !conflict->isVisible(); }));
    // The dismissed dialog may still be a child under the same name, so a plain findChild() could
    // return it. Only a visible one proves a new conflict.
    const auto shownConflict = [&]() -> views::KitDialog* {
      for (auto* dialog :
           w.window.findChildren<views::KitDialog*>(QStringLiteral("mindmapLockConflictDialog")))
        if (dialog->isVisible()) return dialog;
      return nullptr;
    };
    w.router->go(QStringLiteral("/mindmap/1"));
    QVERIFY(w.waitFor([&] { return shownConflict() != nullptr; }));
    QCOMPARE(w.location(), QStringLiteral("/"));
    shownConflict()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    // Searches the toasts for a part of the message, as others may be on screen at the same time.
    const auto toasted = [&](const QString& text) {
      for (auto* toast : w.window.findChildren<QLabel*>(QStringLiteral("AppErrorToast")))
        if (toast->text().contains(text)) return true;
      return false;
    };
    w.router->go(QStringLiteral("/mindmap/999"));
    QVERIFY(w.waitFor([&] { return toasted(QStringLiteral("题谱不存在或暂无访问权限")); }));
    QCOMPARE(w.location(), QStringLiteral("/"));

    // The other app is killed: no release, no probe answers.
    host.server.on("spectrum", "releaseEditSpectrumLock", [](const standin::Call&) { return Json(false); });
    // Destroying the app runs its normal stop. With the release call answered false above, the
    // server's lock stays in place, as it does after a kill, so the answer has to be replaced
    // before this line.
    other.reset();
    // Forgets the earlier calls, so the session ids gathered below belong to the coming open
    // alone.
    host.server.clearCalls();
    w.router->go(QStringLiteral("/mindmap/1"));
    QVERIFY(w.waitFor([&] {
      auto* page = w.window.findChild<workspace::WorkspacePage*>();
      return page && page->isVisible();
    }));
    QCOMPARE(w.location(), QStringLiteral("/mindmap/1"));
    // A set, because several touches under one id are expected: the check and the editor each make
    // one. Two entries would mean the editor used an id other than the one its check locked.
    QSet<QString> sessions;
    for (const standin::LoggedCall& call : host.server.calls())
      if (call.method == u"touchEditSpectrumLock")
        sessions << QString::fromStdString(parseJson(call.rawBody).value("editorSessionId", std::string()));
    QCOMPARE(sessions.size(), 1);
    // The abandoned lock must now have passed to this app, under the id just found. The size check
    // before it makes sure there is an element to read.
    QVERIFY(standin::holdsEditLock(host.server, 1, *sessions.begin()));
  }
};

QTEST_MAIN(TestAuthorLibrary)
#include "test_author_library.moc"
