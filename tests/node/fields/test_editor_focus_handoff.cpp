// The editor side of the scope and toolbar protocol: focus claims the app's scope and the toolbar owner,
// a plain focus loss gives both up at once, a lease or a toolbar request keeps them through a focus
// loss until a release check finds them gone, an inactive view lets go, and without a host only the
// scope moves. Fake clock, pumped frames, real focus in an offscreen window.
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "node/fields/editor_focus_handoff.h"
#include "node/fields/toolbar_geometry_reporter.h"

using namespace vorlen;
using node_fields::AppFocusScope;
using node_fields::EditorFocusHandoff;
using node_fields::NodeEditorOverlayHostState;
using node_fields::ScopedField;
using richtext::editor::RichTextController;

namespace {

const QString kBody = QStringLiteral("body-1");

void pump() {
  frame::FramePhase::instance().pump();
}

struct View {
  frame::FakeClock clock;
  state::StateContainer root;
  NodeEditorOverlayHostState host;
  std::unique_ptr<state::StateContainer> below;
  QWidget window;
  QLineEdit* content = new QLineEdit;
  QLineEdit* answer = new QLineEdit;
  QLineEdit* elsewhere = new QLineEdit;
  RichTextController contentController;
  RichTextController answerController;
  std::unique_ptr<EditorFocusHandoff> handoff;

  explicit View(bool withHost = true) {
    std::vector<state::Override> overrides;
    if (withHost)
      overrides.push_back(node_fields::nodeEditorOverlayBridge.overrideWithValue(
          QPointer<NodeEditorOverlayHostState>(&host)));
    below = std::make_unique<state::StateContainer>(std::move(overrides), &root);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {content, answer, elsewhere}) layout->addWidget(w);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) qFatal("the window did not activate");
    elsewhere->setFocus();
    handoff = std::make_unique<EditorFocusHandoff>(*below, kBody);
    handoff->addField(AppFocusScope::contentEditor, content, &contentController);
    handoff->addField(AppFocusScope::answerEditor, answer, &answerController);
    host.registerToolbarBinding({&contentController}, AppFocusScope::contentEditor, kBody);
    host.registerToolbarBinding({&answerController}, AppFocusScope::answerEditor, kBody);
  }
  views::ActiveScopeState scope() const { return below->read(views::activeScopeProvider); }
  void focus(QWidget* widget) {
    widget->setFocus();
    pump();
  }
  std::optional<ScopedField> owner() const { return host.toolbarOwner(); }
};

const std::optional<ScopedField> kContentOwner = ScopedField{kBody, AppFocusScope::contentEditor};

}  // namespace

class EditorFocusHandoffTest : public QObject {
  Q_OBJECT
 private slots:
  void focusClaimsAndAPlainFocusLossReleasesAtOnce() {
    View view;
    view.focus(view.content);
    QCOMPARE(view.scope().scope, AppFocusScope::contentEditor);
    QCOMPARE(view.scope().controller.data(), &view.contentController);
    QCOMPARE(view.owner(), kContentOwner);
    view.focus(view.answer);
    QCOMPARE(view.scope().scope, AppFocusScope::answerEditor);
    QCOMPARE(view.owner(), (std::optional<ScopedField>{{kBody, AppFocusScope::answerEditor}}));
    view.focus(view.elsewhere);
    QCOMPARE(view.scope().scope, AppFocusScope::none);
    QVERIFY(!view.owner());
  }

  void aLeaseKeepsTheScopeThroughAFocusLoss() {
    View view;
    view.focus(view.elsewhere);
    // A press on the content's toolbar: leased, entered, owned, focused after the frame.
    view.handoff->activate(AppFocusScope::contentEditor);
    QCOMPARE(view.scope().scope, AppFocusScope::contentEditor);
    QCOMPARE(view.handoff->pendingScope(), std::optional(AppFocusScope::contentEditor));
    pump();
    QVERIFY(view.content->hasFocus());
    // Focus passes to the toolbar's control while the lease holds.
    view.clock.advance(100);
    view.focus(view.elsewhere);
    QCOMPARE(view.scope().scope, AppFocusScope::contentEditor);
    QCOMPARE(view.owner(), kContentOwner);
    // The lease ends at 300 ms; the release check after the focus loss finds it gone.
    view.clock.advance(200);
    QVERIFY(!view.host.activationLease());
    QVERIFY(!view.handoff->pendingScope());
    view.clock.advance(100);
    QCOMPARE(view.scope().scope, AppFocusScope::none);
    QVERIFY(!view.owner());
  }

  void anEngagedToolbarHoldsUntilTheNextFocusLoss() {
    View view;
    view.focus(view.content);
    view.handoff->setToolbarEngaged(AppFocusScope::contentEditor, true);
    const auto token = view.handoff->heldToken(AppFocusScope::contentEditor);
    QVERIFY(token);
    view.focus(view.elsewhere);
    view.clock.advance(700);
    // The check found the request still there: scope and owner stay.
    QCOMPARE(view.scope().scope, AppFocusScope::contentEditor);
    QCOMPARE(view.owner(), kContentOwner);
    view.handoff->setToolbarEngaged(AppFocusScope::contentEditor, false);
    QVERIFY(!view.host.richToolbarRequest());
    view.focus(view.content);
    view.focus(view.elsewhere);
    QCOMPARE(view.scope().scope, AppFocusScope::none);
    QVERIFY(!view.owner());
  }

  void anInactiveViewLetsGo() {
    View view;
    view.focus(view.content);
    view.handoff->setViewActive(false);
    QCOMPARE(view.scope().scope, AppFocusScope::none);
    QVERIFY(!view.owner());
    // Another editor's scope is left alone.
    view.below->notifier(views::activeScopeProvider).enter(AppFocusScope::sectionEditor);
    view.focus(view.answer);
    QCOMPARE(view.scope().scope, AppFocusScope::sectionEditor);
  }

  void withoutAHostOnlyTheScopeMoves() {
    View view(false);
    view.focus(view.content);
    QCOMPARE(view.scope().scope, AppFocusScope::contentEditor);
    view.handoff->setToolbarEngaged(AppFocusScope::contentEditor, true);
    pump();
    QVERIFY(!view.handoff->heldToken(AppFocusScope::contentEditor));
    view.focus(view.elsewhere);
    QCOMPARE(view.scope().scope, AppFocusScope::none);
    QVERIFY(view.host.viewStates().front().bindings.size() == 2 && !view.owner());
  }

  void goingAwayReleasesHeldTokensAndLeavesTimersHarmless() {
    View view;
    view.focus(view.content);
    view.handoff->setToolbarEngaged(AppFocusScope::contentEditor, true);
    view.handoff->activate(AppFocusScope::answerEditor);
    QVERIFY(view.host.richToolbarRequest());
    view.handoff.reset();
    QVERIFY(!view.host.richToolbarRequest());
    pump();
    view.clock.advance(1000);
    QCOMPARE(view.scope().scope, AppFocusScope::answerEditor);
  }

  void theBodyReportsItsFieldAndScrollThrottled() {
    View view;
    QScrollArea scroll;
    auto* page = new QWidget;
    page->setFixedSize(300, 2000);
    auto* field = new QWidget(page);
    field->setGeometry(0, 400, 300, 120);
    scroll.setWidget(page);
    scroll.resize(320, 300);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));
    bool fieldShown = true;
    node_fields::ToolbarGeometryReporter reporter(*view.below, kBody, true,
                                                  [&] { return fieldShown ? field : nullptr; });
    reporter.setScrollArea(&scroll);
    reporter.reposition();
    pump();
    const auto* entry = view.host.find(kBody);
    QVERIFY(entry && entry->embeddedInPanel);
    QCOMPARE(entry->fieldRect, std::optional<QRectF>(QRectF(field->mapToGlobal(QPoint()), QSizeF(300, 120))));
    QCOMPARE(entry->viewportTop, std::optional<double>(scroll.mapToGlobal(QPoint()).y()));
    // A field moving with the scroll rebuilds on every report; without one only the offset counts:
    // two scrolls 20 ms apart rebuild the host once, one 50 ms after the first again.
    fieldShown = false;
    reporter.reposition();
    pump();
    QVERIFY(!view.host.find(kBody)->fieldRect);
    view.clock.advance(100);
    QSignalSpy changed(&view.host, &NodeEditorOverlayHostState::changed);
    scroll.verticalScrollBar()->setValue(30);
    view.clock.advance(20);
    scroll.verticalScrollBar()->setValue(60);
    pump();
    QCOMPARE(changed.count(), 1);
    view.clock.advance(30);
    scroll.verticalScrollBar()->setValue(90);
    pump();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view.host.find(kBody)->scrollOffset, std::optional<double>(90));

    // Outside a host nothing is reported and nothing fails.
    View alone(false);
    node_fields::ToolbarGeometryReporter lonely(*alone.below, kBody, false, [field] { return field; });
    lonely.setScrollArea(&scroll);
    lonely.reposition();
    scroll.verticalScrollBar()->setValue(120);
    QVERIFY(alone.host.find(kBody)->bindings.size() == 2 && !alone.host.find(kBody)->fieldRect);
  }
};

QTEST_MAIN(EditorFocusHandoffTest)
#include "test_editor_focus_handoff.moc"
