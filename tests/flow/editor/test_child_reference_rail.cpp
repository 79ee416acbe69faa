// The child reference rail: its tooltip and badge follow the node's children, its sheet is keyed and as
// wide as a side sheet, Escape closes it once, closes never overlap, opening while closing does nothing,
// and the editor's before-leave hook closes it first.
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/editor/views/child_reference_rail.h"
#include "frame/views/persistent_side_sheet.h"
#include "node/sessions/child_node_catalog.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_editor;

namespace {

const Uuid kNode = Uuid::fromText(u"00000000-0000-4000-8000-0000000000aa"_qs);
// Converted once, so the lookups below use the same key as the rail.
const QString kSheet = QString::fromUtf8(kChildReferenceSheetKey);

// The node's id is ignored: every node asked about has the same number of children. Each gets an
// id of its own and is otherwise default-made, and a count of 0 gives an empty list.
std::vector<state::Override> childrenOverride(int count) {
  return {node_sessions::childNodeCatalogProvider.overrideWith([count](state::Ref, const Uuid&) {
    std::vector<ServerNode> children(static_cast<size_t>(count));
    for (ServerNode& child : children) child.id = Uuid::generate();
    return children;
  })};
}

// The order of the members matters. The container comes first because the rail uses it, and since
// members are destroyed in reverse, it outlives the themed host and its window. The rail's content
// callback captures this, so a Host must stay where it was built.
struct Host {
  state::StateContainer container;
  // Shared with the rail, which puts its hook into the function that starts out empty here. The
  // test plays the editor and calls whatever it finds.
  std::shared_ptr<std::function<QCoro::Task<void>()>> beforeLeave =
      std::make_shared<std::function<QCoro::Task<void>()>>();
  // Counts the panels made, which shows a second sheet even if it was closed again before a check.
  int sheetsBuilt = 0;
  SolutionFlowChildReferenceRail* rail;
  test::ThemedHost host;
  QWidget& window = host.window;

  explicit Host(int children, bool dark = false, QSize size = {900, 640})
      : container(childrenOverride(children)),
        rail(new SolutionFlowChildReferenceRail({.container = &container,
                                                 .nodeId = kNode,
                                                 .sheetContent =
                                                     [this] {
                                                       ++sheetsBuilt;
                                                       auto* panel = new QLabel(u"子节点管理"_qs);
                                                       panel->setAlignment(Qt::AlignCenter);
                                                       return panel;
                                                     },
                                                 .beforeLeave = beforeLeave})),
        host(container, rail, dark, size.width(), size.height()) {
    // The default of this member, given below, is applied before the constructor's body runs, so
    // the result set here stands.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  bool exposed = false;
  // Null when no sheet is held under the key, which is how the tests see that one has gone.
  views::PersistentSideSheet* sheet() { return views::persistentSideSheetOf(rail, kSheet); }
  void pressEscape() {
    // Key events go to the focused widget, as they would for a user. If nothing has the focus, the
    // window takes them.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_Escape);
  }
};

}  // namespace

class ChildReferenceRailTest : public QObject {
  Q_OBJECT
 private slots:
  void theHandleTellsTheChildren_data() {
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("badge");
    // Without children the badge is empty and does not show a 0.
    QTest::newRow("none") << 0 << u"管理当前节点的子节点结构（即时记入题谱） · 暂无子节点"_qs << QString();
    QTest::newRow("three") << 3 << u"管理当前节点的子节点结构（即时记入题谱） · 3 个子节点"_qs << u"3"_qs;
  }
  void theHandleTellsTheChildren() {
    QFETCH(int, children);
    QFETCH(QString, tooltip);
    QFETCH(QString, badge);
    Host host(children);
    ChildReferenceRailHandle* handle = host.rail->handle();
    QCOMPARE(handle->objectName(), u"solution-flow-child-reference-visible"_qs);
    QCOMPARE(handle->size(), QSize(36, 138));
    QCOMPARE(handle->toolTip(), tooltip);
    QCOMPARE(handle->badgeText(), badge);
    QCOMPARE(host.rail->childCount(), children);
  }

  // At 900 the sheet has its full 420. A window of 400 cannot hold that, and the sheet takes 352,
  // leaving 48 pixels of the page uncovered.
  void theSheetOpensKeyedAsWideAsASideSheet_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << QSize(900, 640) << 420;
    QTest::newRow("narrow") << QSize(400, 640) << 352;
  }
  void theSheetOpensKeyedAsWideAsASideSheet() {
    QFETCH(QSize, window);
    QFETCH(int, width);
    Host host(3, false, window);
    QVERIFY(host.exposed);
    QTest::mouseClick(host.rail->handle(), Qt::LeftButton);
    QVERIFY(host.rail->isSheetOpen());
    QVERIFY(host.sheet());
    // The sheet slides in, so its geometry is final only once the animation has completed.
    QTRY_COMPARE(host.rail->sheetController()->animation(),
                 views::PersistentSideSheetController::Animation::completed);
    QCOMPARE(host.sheet()->geometry(), QRect(0, 0, width, window.height()));
    // While the sheet is open the rail has no handle of its own; the one found below belongs to
    // the sheet.
    QVERIFY(!host.rail->handle());
    QWidget* panel = host.sheet()->findChild<QWidget*>(u"solution-flow-child-reference-sheet-panel"_qs);
    QVERIFY(panel);
    // The panel takes the sheet's width and at most 0.8 of its height.
    QCOMPARE(panel->width(), width);
    // For the 640 high window this is 512.
    QCOMPARE(panel->height(), int(window.height() * 0.8));
    auto* close =
        host.sheet()->findChild<ChildReferenceRailHandle*>(u"solution-flow-child-reference-sheet-handle"_qs);
    QVERIFY(close);
    QCOMPARE(close->mode(), SolutionFlowChildReferenceHandleMode::close);
    // Empty although the node has three children: in close mode the count is not shown.
    QVERIFY(close->badgeText().isEmpty());
    // A second tap cannot open a second sheet.
    host.rail->open();
    QCOMPARE(host.sheetsBuilt, 1);
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing takes time, so the sheet's end and the handle's return are both waited for before
    // the flags are read.
    QTRY_VERIFY(!host.sheet());
    QTRY_VERIFY(host.rail->handle());
    QVERIFY(!host.rail->isSheetOpen() && !host.rail->isClosing());
  }

  // The open handle fades out as the sheet comes (ease-in) and a new one fades in as it goes (ease-out),
  // 180 ms each; the fading one takes no tap.
  void theHandleFadesOutAndIn() {
    Host host(2);
    QVERIFY(host.exposed);
    // The rail lets go of the handle as soon as the sheet opens, so the test keeps its own
    // pointer. A QPointer turns null when the faded handle is deleted, which is waited for below.
    QPointer<ChildReferenceRailHandle> opening = host.rail->handle();
    QTest::mouseClick(opening, Qt::LeftButton);
    QVERIFY(host.rail->isSheetOpen());
    QVERIFY(!host.rail->handle());
    QVERIFY(opening && opening->isVisible());
    QVERIFY(opening->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The animation is looked up as a child of the handle and the opacity as its graphics effect;
    // either pointer is null if there is no fade.
    const auto fadeOf = [](QWidget* handle) {
      auto* animation = handle->findChild<QPropertyAnimation*>();
      auto* effect = qobject_cast<QGraphicsOpacityEffect*>(handle->graphicsEffect());
      return std::pair{animation, effect};
    };
    auto [out, outEffect] = fadeOf(opening);
    QVERIFY(out && outEffect);
    QCOMPARE(out->duration(), 180);
    // At half time a cubic ease-in has made 0.125 of its way, so a handle fading from 1 to 0 is
    // still at 0.875.
    QCOMPARE(out->easingCurve().type(), QEasingCurve::InCubic);
    QCOMPARE(out->endValue().toDouble(), 0.0);
    QTRY_VERIFY(outEffect->opacity() < 1.0);
    QTRY_VERIFY(!opening);

    // Lets the slide finish, so the close below starts from a fully open sheet.
    QTRY_COMPARE(host.rail->sheetController()->animation(),
                 views::PersistentSideSheetController::Animation::completed);
    runTaskSync(host.rail->close());
    ChildReferenceRailHandle* back = host.rail->handle();
    QVERIFY(back);
    auto [in, inEffect] = fadeOf(back);
    QVERIFY(in && inEffect);
    QCOMPARE(in->duration(), 180);
    QCOMPARE(in->easingCurve().type(), QEasingCurve::OutCubic);
    // The effect is taken off after the fade, and the handle is then painted directly again.
    QTRY_VERIFY(!back->graphicsEffect());
  }

  void escapeClosesOnceAndOpeningWhileClosingDoesNothing() {
    Host host(0);
    QVERIFY(host.exposed);
    host.rail->open();
    QTRY_COMPARE(host.rail->sheetController()->animation(),
                 views::PersistentSideSheetController::Animation::completed);
    host.pressEscape();
    // Closing begins within the key press, so the second Escape and the open() below both fall
    // into it.
    QVERIFY(host.rail->isClosing());
    host.pressEscape();
    host.rail->open();
    // Still one panel: the open() was dropped, not kept for later. The state after closing
    // confirms it, with no sheet and nothing open.
    QCOMPARE(host.sheetsBuilt, 1);
    QTRY_VERIFY(!host.rail->isClosing());
    QVERIFY(!host.sheet());
    QVERIFY(!host.rail->isSheetOpen());
    // Once closed, Escape is the page's again: nothing opens or closes.
    host.pressEscape();
    QVERIFY(!host.rail->isClosing());
    QCOMPARE(host.sheetsBuilt, 1);
  }

  void closesNeverOverlap() {
    Host host(1);
    QVERIFY(host.exposed);
    // Nothing open: a close ends at once.
    runTaskSync(host.rail->close());
    host.rail->open();
    // QCoro tasks start running when called, so this close is under way before the second one is
    // made.
    auto first = host.rail->close();
    bool secondDone = false;
    // The rail and the flag come in as parameters because the coroutine's frame keeps those.
    // Captures would live only in the closure object.
    auto second = [](SolutionFlowChildReferenceRail* rail, bool& done) -> QCoro::Task<void> {
      co_await rail->close();
      done = true;
    };
    auto running = second(host.rail, secondDone);
    // The second ends at once while the first still hides the sheet.
    QTRY_VERIFY(secondDone);
    // The second caller is not held until the sheet is gone. Code that needs it gone must wait for
    // the first close or watch the sheet.
    QVERIFY(host.rail->isClosing());
    QVERIFY(host.sheet());
    QTRY_VERIFY(!host.sheet());
    QVERIFY(!host.rail->isClosing());
  }

  // Quick repeats: two opens make one sheet; a close while it still slides in ends with the rail closed
  // and no sheet held, and the next open makes a fresh one.
  void quickRepeatsMakeOneSheetAndReleaseItOnce() {
    Host host(1);
    QVERIFY(host.exposed);
    host.rail->open();
    host.rail->open();
    QCOMPARE(host.sheetsBuilt, 1);
    QVERIFY(host.rail->isSheetOpen());
    runTaskSync(host.rail->close());
    QVERIFY(!host.rail->isSheetOpen());
    // The controller is released with the close, so a pointer to it must not be kept beyond that.
    QVERIFY(!host.rail->sheetController());
    QTRY_VERIFY(!host.sheet());
    host.rail->open();
    QCOMPARE(host.sheetsBuilt, 2);
  }

  void leavingTheEditorClosesTheSheetFirst() {
    Host host(2);
    QVERIFY(host.exposed);
    host.rail->open();
    // Checks that the rail has installed its hook; calling an empty std::function would throw.
    QVERIFY(*host.beforeLeave);
    bool left = false;
    // The shared pointer is passed by value, so the hook lives on while the coroutine is
    // suspended.
    auto leave = [](std::shared_ptr<std::function<QCoro::Task<void>()>> hook,
                    bool& done) -> QCoro::Task<void> {
      co_await (*hook)();
      done = true;
    };
    auto leaving = leave(host.beforeLeave, left);
    QTRY_VERIFY(left);
    // Checked without waiting: when the hook ends, the sheet must already be gone, because the
    // page may be torn down right after it.
    QVERIFY(!host.sheet());
    QVERIFY(!host.rail->isSheetOpen());
  }

  void aSecondSheetOfAnOpenKeyIsRefused() {
    // A bare window is enough, since the rule about keys belongs to the sheets and not to the
    // rail.
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto* first =
        views::showPersistentSideSheet(&window, u"k"_qs, new QLabel(u"一"_qs), views::SheetSide::left);
    QVERIFY(first);
    QPointer<QLabel> refused(new QLabel(u"二"_qs));
    QVERIFY(!views::showPersistentSideSheet(&window, u"k"_qs, refused, views::SheetSide::left));
    // The function owns the content even when it refuses it: the label is deleted, and the caller
    // must not use it after a null result.
    QVERIFY(!refused);
    // Disposed, the key is free at once.
    first->dispose();
    // No event loop runs between dispose() and this call, so the key has to be freed within
    // dispose() and not at a later deletion.
    QVERIFY(views::showPersistentSideSheet(&window, u"k"_qs, new QLabel(u"三"_qs), views::SheetSide::left));
  }

  // Each theme gets its own host, and the open sheet is compared only once its slide has
  // completed, so that the picture does not depend on timing.
  void screenshots() {
    for (const bool dark : {false, true}) {
      Host host(3, dark);
      QVERIFY(host.exposed);
      VORLEN_CHECK_VIEW(&host.window, dark ? u"child-rail-dark"_qs : u"child-rail-light"_qs);
      host.rail->open();
      QTRY_COMPARE(host.rail->sheetController()->animation(),
                   views::PersistentSideSheetController::Animation::completed);
      VORLEN_CHECK_VIEW(&host.window, dark ? u"child-rail-sheet-dark"_qs : u"child-rail-sheet-light"_qs);
    }
  }

 private:
  // Waits for a task from plain test code: a wrapper awaits it and sets a flag, while QTRY_VERIFY
  // keeps the event loop turning so that timers and animations can move the task on. A task that
  // is already finished returns at once.
  static void runTaskSync(QCoro::Task<void> task) {
    bool done = false;
    auto wrap = [](QCoro::Task<void> t, bool& flag) -> QCoro::Task<void> {
      co_await std::move(t);
      flag = true;
    };
    auto running = wrap(std::move(task), done);
    QTRY_VERIFY(done);
  }
};

QTEST_MAIN(ChildReferenceRailTest)
#include "test_child_reference_rail.moc"
