// The focus scope holder, scoped dialogs and sheets, sheet sizes, the confirm dialog and popPage.
#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include "frame/router/router.h"
#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/sheet_constraints.h"

using namespace vorlen::views;
using vorlen::state::StateContainer;
using vorlen::state::StateScope;

namespace {
// A window with a state scope, the way pages sit in the app.
struct Window {
  // Declared before the window, so it is destroyed after it: the scope and the pages below it go
  // while the container still exists.
  std::unique_ptr<StateContainer> container = std::make_unique<StateContainer>();
  QWidget window;
  // Owned by the window through the parent chain, as is the page, so neither is deleted by hand.
  StateScope* scope;
  QWidget* page;
  Window() {
    window.resize(1000, 800);
    scope = new StateScope(container.get(), &window);
    // No layout manages the scope, so it gets the window's size by hand.
    scope->resize(window.size());
    // The dialog helpers receive only this page, not the container. Its place below the scope is
    // what connects them to the state the tests read.
    page = new QWidget(scope);
    window.show();
    // Clicks before the window is exposed are lost.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  // The initializer runs before the constructor's body although it stands below it, so it doesn't
  // overwrite the result stored there. Tests that need real clicks verify this first.
  bool exposed = false;
  ActiveScope& active() { return container->notifier(activeScopeProvider); }
  const ActiveScopeState& state() { return container->read(activeScopeProvider); }
  // Searches the window at all depths and returns null if no overlay is there. With nested dialogs
  // it returns just one of them, so the nested test keeps its first pointer and looks up the
  // second itself.
  ModalOverlay* overlay() { return window.findChild<ModalOverlay*>(); }
};

// A dialog whose only content is a button that closes it with 42. closeScopedDialog finds the
// dialog from the button inside it, and the int matches the result type of showScopedDialog<int>.
QWidget* valueDialog() {
  auto* ok = new QPushButton(QStringLiteral("ok"));
  ok->setObjectName(QStringLiteral("ok"));
  QObject::connect(ok, &QPushButton::clicked, ok, [ok] { closeScopedDialog(ok, 42); });
  return new KitDialog(QStringLiteral("标题"), ok, {});
}

// Waits for the task; rethrows its failure (QCoro's own waitFor never returns from a failed task).
template <class T>
T await(QCoro::Task<T>&& task) {
  using Outcome = std::pair<std::optional<T>, std::exception_ptr>;
  // Wraps the task in one that finishes normally in both cases, carrying a failure as data. The
  // inner task is taken by value, so the coroutine frame owns it for as long as it is awaited.
  auto settle = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
    try {
      T value = co_await std::move(inner);
      co_return Outcome{std::move(value), nullptr};
    } catch (...) {
      co_return Outcome{std::nullopt, std::current_exception()};
    }
  };
  // Runs an event loop until the task is done, so deferred work of the dialogs gets handled here
  // too.
  Outcome outcome = QCoro::waitFor(settle(std::move(task)));
  // Must come before the dereference below, because the optional is empty after a failure.
  if (outcome.second) std::rethrow_exception(outcome.second);
  return *outcome.first;
}
}  // namespace

// The dialog tests follow one order: start the task, act on the overlay while the task is pending,
// await the task, then read the scope. Reading the scope before the await would not prove that the
// restore has finished.
class TestScopedDialogs : public QObject {
  Q_OBJECT
 private slots:
  void popOnEmptyStackSetsNone() {
    Window w;
    QVERIFY(w.exposed);
    QObject controller;
    w.active().enter(AppFocusScope::contentEditor, &controller);
    // Nothing was pushed, so there is no scope to return to. The result is none with the
    // controller cleared, not the editor that was active.
    w.active().popScope();
    QCOMPARE(w.state().scope, AppFocusScope::none);
    QVERIFY(!w.state().controller);
  }

  void pushThenPopRestoresEditorAndController() {
    Window w;
    QVERIFY(w.exposed);
    QObject controller;
    int owner = 0;
    // The owner is just an address used as an identity; the int behind it is never read.
    w.active().enter(AppFocusScope::contentEditor, &controller, &owner);
    // Saves the editor's entry and clears the controller, but keeps the owner visible, so the
    // owner can still be recognised while its dialog is open.
    w.active().pushDialogScope();
    QCOMPARE(w.state().scope, AppFocusScope::dialog);
    QVERIFY(!w.state().controller);
    QCOMPARE(w.state().owner, static_cast<const void*>(&owner));
    w.active().popScope();
    QCOMPARE(w.state().scope, AppFocusScope::contentEditor);
    QCOMPARE(w.state().controller.data(), &controller);
  }

  void claimSolutionFlowEditor() {
    Window w;
    QVERIFY(w.exposed);
    // Two separate ints give two distinct owner addresses.
    int mine = 0, other = 0;
    QObject first, second;
    w.active().claimSolutionFlowEditor(&mine, &first);
    QCOMPARE(w.state().scope, AppFocusScope::solutionFlowEditor);
    // Ignored: a claim doesn't take the scope from another owner.
    w.active().claimSolutionFlowEditor(&other, &second);  // someone else holds it
    QCOMPARE(w.state().owner, static_cast<const void*>(&mine));
    w.active().claimSolutionFlowEditor(&mine, &second);  // same owner: controller updated
    QCOMPARE(w.state().controller.data(), &second);
    w.active().pushDialogScope();
    // Even the owner's own claim is ignored now; accepting it would take the focus scope away from
    // the open dialog.
    w.active().claimSolutionFlowEditor(&mine, &first);  // a dialog is open
    QCOMPARE(w.state().scope, AppFocusScope::dialog);
    // The owner releasing while its dialog is open resets everything.
    releaseAppFocusScope(*w.container, &mine);
    QCOMPARE(w.state().scope, AppFocusScope::none);
    // The scope saved under the dialog is dropped as well, so closing the dialog later can't bring
    // back an editor that has been released.
    QCOMPARE(w.active().savedCount(), 0);
    releaseAppFocusScope(*w.container, &other);
    QCOMPARE(w.state().scope, AppFocusScope::none);
  }

  void enterInsideDialogForgetsSavedScopes() {
    Window w;
    QVERIFY(w.exposed);
    w.active().enter(AppFocusScope::mindmap);
    w.active().pushDialogScope();
    // Entering a scope directly empties the saved stack. The pop that follows finds nothing and
    // gives none, not mindmap.
    w.active().enter(AppFocusScope::titleEditor);
    w.active().popScope();
    QCOMPARE(w.state().scope, AppFocusScope::none);
  }

  void dialogSwitchesScopeAndReturnsValue() {
    Window w;
    QVERIFY(w.exposed);
    w.active().enter(AppFocusScope::mindmap);
    // The call runs up to the open dialog before it returns: overlay and dialog scope are checked
    // right after it, without an event loop in between.
    auto task = showScopedDialog<int>(w.page, valueDialog);
    QVERIFY(w.overlay());
    QCOMPARE(w.state().scope, AppFocusScope::dialog);
    // Fetched before the click, so the same overlay can be asked afterwards whether it closed.
    ModalOverlay* overlay = w.overlay();
    QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    QVERIFY(overlay->isClosed());
    QCOMPARE(await(std::move(task)), std::optional<int>(42));
    QCOMPARE(w.state().scope, AppFocusScope::mindmap);
  }

  void barrierDismisses_data() {
    QTest::addColumn<bool>("dismissible");
    QTest::newRow("dismissible") << true;
    QTest::newRow("not dismissible") << false;
  }
  void barrierDismisses() {
    QFETCH(bool, dismissible);
    Window w;
    QVERIFY(w.exposed);
    auto task = showScopedDialog<int>(w.page, valueDialog, dismissible);
    ModalOverlay* overlay = w.overlay();
    // (3, 3) is near the window's corner, outside the dialog's panel, so this is a click on the
    // barrier.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    if (dismissible) {
      QCOMPARE(await(std::move(task)), std::optional<int>());
      // No scope was entered before the dialog, so the one restored is none.
      QCOMPARE(w.state().scope, AppFocusScope::none);
    } else {
      QVERIFY(!overlay->isClosed());
      QCOMPARE(w.state().scope, AppFocusScope::dialog);
      // Closing from code still works when the barrier doesn't. It also ends the pending task, and
      // the 7 shows that the value comes from this call.
      overlay->closeWith(7);
      QCOMPARE(await(std::move(task)), std::optional<int>(7));
    }
  }

  void nestedDialogsRestoreInReverseOrder() {
    Window w;
    QVERIFY(w.exposed);
    w.active().enter(AppFocusScope::sectionEditor);
    auto outer = showScopedDialog<int>(w.page, valueDialog);
    ModalOverlay* first = w.overlay();
    // Opened from the first dialog's panel, the way a button inside a dialog would do it. Saved
    // are now sectionEditor and the outer dialog's scope, hence 2.
    auto inner = showScopedDialog<int>(first->panel(), valueDialog);
    QCOMPARE(w.active().savedCount(), 2);
    QList<ModalOverlay*> overlays = w.window.findChildren<ModalOverlay*>();
    // Taking out the known overlay leaves the inner one, whatever order findChildren returned them
    // in.
    overlays.removeOne(first);
    overlays.first()->dismiss();
    // The inner task is finished first, so its pop gives back the outer dialog's scope; the outer
    // pop then gives back sectionEditor.
    await(std::move(inner));
    QCOMPARE(w.state().scope, AppFocusScope::dialog);
    first->dismiss();
    await(std::move(outer));
    QCOMPARE(w.state().scope, AppFocusScope::sectionEditor);
  }

  void failingBuilderRestoresScope() {
    Window w;
    QVERIFY(w.exposed);
    w.active().enter(AppFocusScope::answerEditor);
    // The builder's exception doesn't leave this call. It is kept in the task and comes out at the
    // await.
    auto task =
        showScopedDialog<int>(w.page, []() -> QWidget* { throw std::runtime_error("builder failed"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(task)));
    // The dialog scope had to be undone although no overlay was ever closed.
    QCOMPARE(w.state().scope, AppFocusScope::answerEditor);
  }

  void replacedContainerMakesRestoreANoOp() {
    Window w;
    QVERIFY(w.exposed);
    auto task = showScopedDialog<int>(w.page, valueDialog);
    // With the container disposed there is no state left to restore into. The dialog must still
    // end with an empty result, and the scope isn't read afterwards.
    w.container->dispose();
    w.overlay()->dismiss();
    QCOMPARE(await(std::move(task)), std::optional<int>());
  }

  void windowClosingEndsTheDialog() {
    auto w = std::make_unique<Window>();
    auto task = showScopedDialog<int>(w->page, valueDialog);
    // Destroys the overlay without closing it, as happens to the children of a window that goes
    // away. The task must not stay pending; it ends like a dismissal, and the scope is restored.
    delete w->overlay();
    QCOMPARE(await(std::move(task)), std::optional<int>());
    QCOMPARE(w->state().scope, AppFocusScope::none);
  }

  // Infinity marks the axis a side leaves free: left and right limit the width, top and bottom the
  // height.
  void sheetConstraints_data() {
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<double>("maxHeight");
    const double inf = std::numeric_limits<double>::infinity();
    const int left = static_cast<int>(SheetSide::left), right = static_cast<int>(SheetSide::right),
              bottom = static_cast<int>(SheetSide::bottom), top = static_cast<int>(SheetSide::top);
    QTest::newRow("1000 wide, clamped to 420") << QSizeF(1000, 800) << left << 420.0 << inf;
    QTest::newRow("1440 wide") << QSizeF(1440, 900) << right << 420.0 << inf;
    // At the ratio of the next row (308 / 350 = 0.88), 500 would give 440, which is above the
    // limit of 420.
    QTest::newRow("500 wide, narrow factor") << QSizeF(500, 800) << left << 420.0 << inf;
    QTest::newRow("350 wide") << QSizeF(350, 800) << left << 308.0 << inf;
    // Expected is the full 250, not 0.88 × 250 = 220.
    QTest::newRow("250 wide, never beyond the screen") << QSizeF(250, 800) << right << 250.0 << inf;
    // 80 % of the height: 800 gives 640 here, and 500 gives 400 in the next row.
    QTest::newRow("bottom on 800 high") << QSizeF(1000, 800) << bottom << inf << 640.0;
    QTest::newRow("top") << QSizeF(1000, 500) << top << inf << 400.0;
  }
  void sheetConstraints() {
    QFETCH(QSizeF, screen);
    QFETCH(int, side);
    QFETCH(double, maxWidth);
    QFETCH(double, maxHeight);
    const SheetConstraints c = modalSheetConstraints(screen, static_cast<SheetSide>(side));
    QCOMPARE(c.maxWidth, maxWidth);
    QCOMPARE(c.maxHeight, maxHeight);
    QCOMPARE(c.minWidth, 0.0);
    QCOMPARE(c.minHeight, 0.0);
  }

  void sheetDocksToItsSideOnARoundedSurface() {
    Window w;
    QVERIFY(w.exposed);
    auto task = showScopedModalSheet<int>(w.page, SheetSide::left, valueDialog);
    QCOMPARE(w.state().scope, AppFocusScope::dialog);
    auto* surface = qobject_cast<RoundedSurface*>(w.overlay()->panel());
    QVERIFY(surface);
    QCOMPARE(surface->side(), SheetSide::left);
    // On the 1000 × 800 window the sheet takes the maximum width of 420 and the full height, at
    // the left edge.
    QCOMPARE(surface->geometry(), QRect(0, 0, 420, 800));
    QTest::mouseClick(surface->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    QCOMPARE(await(std::move(task)), std::optional<int>(42));
    QCOMPARE(w.state().scope, AppFocusScope::none);
  }

  void draggingASheetTowardsItsEdge_data() {
    QTest::addColumn<bool>("draggable");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("closes");
    // The sheet in this test is 640 high, so a third is about 213: 300 is beyond it and 100 falls
    // short.
    QTest::newRow("past a third") << true << 300 << true;
    QTest::newRow("short drag snaps back") << true << 100 << false;
    QTest::newRow("not draggable") << false << 300 << false;
  }
  void draggingASheetTowardsItsEdge() {
    QFETCH(bool, draggable);
    QFETCH(int, distance);
    QFETCH(bool, closes);
    Window w;
    QVERIFY(w.exposed);
    auto task = showScopedModalSheet<int>(
        w.page, SheetSide::bottom,
        [] {
          auto* body = new QWidget;
          body->setMinimumHeight(700);  // more than 80 % of the window: clamped
          return body;
        },
        draggable);
    ModalOverlay* overlay = w.overlay();
    QWidget* surface = overlay->panel();
    QCOMPARE(surface->height(), 640);
    // Taken before the drag, as the place a sheet that stays open has to return to.
    const QRect rest = surface->geometry();
    // The global position is computed from where the surface is at that moment, so a surface that
    // has followed the drag shifts it too. Moved by 100, it maps a release at local 120 to 200
    // beyond the press, still under the 213 that close it.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      QMouseEvent event(type, local, surface->mapToGlobal(local), Qt::LeftButton, buttons, {});
      QApplication::sendEvent(surface, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(20, 20 + distance), Qt::LeftButton);
    // A release carries the button that was let go, but no buttons still held.
    send(QEvent::MouseButtonRelease, QPoint(20, 20 + distance), Qt::NoButton);
    QCOMPARE(overlay->isClosed(), closes);
    if (closes) {
      QCOMPARE(await(std::move(task)), std::optional<int>());
      QCOMPARE(w.state().scope, AppFocusScope::none);
    } else {
      // Compared directly after the release, with no event loop run, so the sheet has to be back
      // at once and not at the end of an animation.
      QCOMPARE(surface->geometry(), rest);
      // The sheet is still open in these rows; this ends its task before the window is destroyed.
      overlay->dismiss();
      await(std::move(task));
    }
  }

  void confirmDialog_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("result");
    QTest::newRow("confirm") << "confirm" << true;
    QTest::newRow("cancel") << "cancel" << false;
    // An empty name stands for a click on the barrier instead of a button.
    QTest::newRow("barrier") << "" << false;
  }
  void confirmDialog() {
    QFETCH(QString, press);
    QFETCH(bool, result);
    Window w;
    QVERIFY(w.exposed);
    // The result is a plain bool, so a dismissal can't be told from cancel: both give false. Only
    // the message is passed; the title checked below is the default.
    auto task = showConfirmDialog(w.page, QStringLiteral("有未保存的修改，确定返回吗？"));
    ModalOverlay* overlay = w.overlay();
    QCOMPARE(overlay->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("确认返回"));
    if (press.isEmpty()) {
      QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
    } else {
      QTest::mouseClick(overlay->findChild<QPushButton*>(press), Qt::LeftButton);
    }
    QCOMPARE(await(std::move(task)), result);
  }

  void popPagePrefersRouterThenNavigator() {
    using namespace vorlen::router;
    RouterConfig config;
    config.routes = {
        Route::page(QStringLiteral("a"), QStringLiteral("/"), [](const RouterState&) { return new QWidget; }),
        Route::page(QStringLiteral("b"), QStringLiteral("/b"),
                    [](const RouterState&) { return new QWidget; })};
    Router router(config);
    // The navigator's bottom page is the router's whole view, so pages pushed on it cover the
    // router without changing its stack.
    PageNavigator navigator(router.view());
    router.start();
    // Only the first route: nothing to pop.
    QVERIFY(!popPage(router.currentPage()));
    router.push(QStringLiteral("/b"));
    QVERIFY(popPage(router.currentPage()));
    QCOMPARE(router.currentLocation(), QStringLiteral("/"));
    auto* pushed = new QWidget;
    // The page goes onto the navigator, and the router stays at "/".
    QVERIFY(pushOverlayPage(router.currentPage(), pushed));
    QCOMPARE(navigator.currentWidget(), pushed);
    // The router is at its first route and has nothing to pop, so the navigator gives up its page
    // and is back at depth 1.
    QVERIFY(popPage(pushed));
    QCOMPARE(navigator.depth(), 1);
    // Null is accepted and reported as nothing popped.
    QVERIFY(!popPage(nullptr));
  }
};

QTEST_MAIN(TestScopedDialogs)
#include "test_scoped_dialogs.moc"
