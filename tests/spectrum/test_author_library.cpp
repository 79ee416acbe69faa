// The author's library and the guarded opening of the editor: the list, a new spectrum, one lock check
// per open with a progress dialog only after 500 ms, and a spectrum held by another app.
#include <QtTest>

#include "frame/router/router.h"
#include "frame/views/kit_dialog.h"
#include "library/author_library_view.h"
#include "library/spectrum_list.h"
#include "spectrum/document/guarded_open.h"
#include "workspace_fixture.h"

using namespace vorlen;
using vorlen::test::AuthorApp;
using vorlen::test::StandInHost;

namespace {

// Counts the progress dialogs of the guarded opening that were put on screen.
class ProgressCounter : public QObject {
 public:
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("mindmapOpenProgress"))
      ++shown;
    return false;
  }
};

// The library as the home page of a router whose editor route is the real one.
struct LibraryWindow {
  QWidget window;
  state::StateScope* scope;
  router::Router* router;
  library::AuthorLibraryView* library = nullptr;
  ProgressCounter progress;

  ~LibraryWindow() { qApp->removeEventFilter(&progress); }
  LibraryWindow(AuthorApp& app, bool dark = false) {
    window.resize(1000, 700);
    theme::ThemeScope* theme = nullptr;
    QVBoxLayout* scoped = test::themedScope(window, app, dark, theme, scope);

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
    qApp->installEventFilter(&progress);
    window.show();
  }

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

class TestAuthorLibrary : public QObject {
  Q_OBJECT

 private slots:
  void theAuthorsSpectraAreListed() {
    for (const bool dark : {false, true}) {
      StandInHost host;
      AuthorApp app(host.server, host.folder.path());
      LibraryWindow w(app, dark);
      QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
      VORLEN_CHECK_VIEW(
          &w.window, dark ? QStringLiteral("author-library-dark") : QStringLiteral("author-library-light"));
    }
  }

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
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("newSpectrumProblem"))->text(),
             QStringLiteral("题谱标题不能为空"));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("author-library-create-light"));
    dialog->findChild<QLineEdit*>(QStringLiteral("newSpectrumName"))->setText(QStringLiteral("  三角函数  "));
    dialog->findChild<QPushButton*>(QStringLiteral("create"))->click();
    const auto& list = app.container->read(library::spectrumListProvider);
    QVERIFY(w.waitFor([&] { return list.valueOrNull() && list.valueOrNull()->spectra.size() == 2; }));
    const EditSpectrum created = list.valueOrNull()->spectra.back();
    QCOMPARE(library::spectrumNameOf(created), QStringLiteral("三角函数"));
    QCOMPARE(host.stored(*created.spectrumId).name, QStringLiteral("三角函数"));
    QVERIFY(
        w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/%1").arg(*created.spectrumId); }));
    // The new spectrum's editor opens on an empty tree with the add-root button.
    auto* route = qobject_cast<workspace::MindmapEditorRouteScope*>(w.router->currentPage());
    QVERIFY(w.waitFor([&] { return route->page() && route->page()->isVisible(); }));
    QVERIFY(route->page()->findChild<QPushButton*>(QStringLiteral("emptyTreeAddRoot"))->isVisible());
  }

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
    QCOMPARE(w.router->depth(), 2);
    // One touch by the check, one by the session under the same id.
    QCOMPARE(host.server.callCount("spectrum", "touchEditSpectrumLock"), 2);
    QCOMPARE(w.progress.shown, 0);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-editor-opened-light"));
  }

  void aSlowLockCheckShowsProgress() {
    StandInHost host;
    host.server.onRaw("spectrum", "touchEditSpectrumLock", [](const standin::Call&) {
      return standin::Response{.status = 200, .body = "true", .delayMs = 900};
    });
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    w.library->open(1);
    QVERIFY(w.waitFor(
        [&] { return w.window.findChild<QWidget*>(QStringLiteral("mindmapOpenProgress")) != nullptr; }));
    QVERIFY(w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/1"); }));
    QCOMPARE(w.progress.shown, 1);
    QVERIFY(w.waitFor([&] {
      auto* overlay = w.window.findChild<views::ModalOverlay*>();
      return !overlay || overlay->isClosed();
    }));
  }

  void aSpectrumOpenInAnotherAppCannotBeEdited() {
    StandInHost host;
    QTemporaryDir otherFolder;
    auto other = std::make_unique<AuthorApp>(host.server, otherFolder.path());
    QVERIFY(other->open(1));
    QTRY_VERIFY_WITH_TIMEOUT(host.server.streams().openStream("spectrum", "subscribeEditLockProbe"), 5000);
    AuthorApp app(host.server, host.folder.path());
    LibraryWindow w(app);
    QVERIFY(w.waitFor([&] { return w.library && w.library->cardOf(1); }));
    w.library->open(1);
    QVERIFY(w.waitFor(
        [&] { return w.window.findChild<views::KitDialog*>(QStringLiteral("mindmapLockConflictDialog")); }));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-lock-conflict-light"));
    QCOMPARE(w.location(), QStringLiteral("/"));
    QPointer<views::KitDialog> conflict =
        w.window.findChild<views::KitDialog*>(QStringLiteral("mindmapLockConflictDialog"));
    conflict->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    // The open ends with its dialog; another open of the spectrum waits for a running one.
    QVERIFY(w.waitFor([&] { return !spectrum::guardedOpenInFlight(1); }));
    // The other app is killed: no release, no probe answers.
    host.server.on("spectrum", "releaseEditSpectrumLock", [](const standin::Call&) { return Json(false); });
    other.reset();
    w.library->open(1);
    QVERIFY(w.waitFor([&] { return w.location() == QStringLiteral("/mindmap/1"); }));
  }
};

QTEST_MAIN(TestAuthorLibrary)
#include "test_author_library.moc"
