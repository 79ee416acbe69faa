// The overlay host state: entries in registration order, notifications deferred while a frame is laid
// out, the geometry throttle, unregistering with what the entry held, and the toolbar owner, request
// tokens and the 300 ms lease. All on the fake clock and the pumped frame phase.
#include <QSignalSpy>
#include <QtTest>

#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "frame/state/state.h"
#include "node/fields/overlay_host_state.h"

using namespace vorlen;
using node_fields::AppFocusScope;
using node_fields::NodeEditorOverlayHostState;
using node_fields::ScopedField;
using node_fields::ToolbarBinding;

// Makes the enum storable in a QVariant, which the data-driven test needs for its AppFocusScope
// column and for QFETCH. The macro specialises a template of Qt's, so it has to stand outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(AppFocusScope)

namespace {

const QString kBody = QStringLiteral("body-1");
const QString kOther = QStringLiteral("body-2");
const QRectF kRect(10, 100, 400, 80);

void pump() {
  frame::FramePhase::instance().pump();
}

// Member order matters. The state is not handed the clock, yet its lease and throttle follow
// clock.advance(), so the clock is built before the state and destroyed after it. The spy comes
// last because it connects to a state that must already exist.
struct Host {
  frame::FakeClock clock;
  NodeEditorOverlayHostState state;
  QSignalSpy changed{&state, &NodeEditorOverlayHostState::changed};

  // Pumps before counting, so deferred notifications are included, and then clears the spy. Each
  // call therefore reports what arrived since the previous one, and a call whose result is ignored
  // serves to reset the count between steps.
  int notified() {
    pump();
    const int count = int(changed.count());
    changed.clear();
    return count;
  }
  // Swallows the notifications of the registration, so that the next notified() counts just the
  // steps of the test itself. The binding is default-constructed: an entry without a controller is
  // enough for the ownership rules.
  void bind(AppFocusScope scope, const QString& id = kBody) {
    state.registerToolbarBinding(ToolbarBinding{}, scope, id);
    notified();
  }
};

}  // namespace

// All slots but the last build their own Host, so entries, tokens and time start afresh. The frame
// phase is reached through instance() and is shared by all of them.
class OverlayHostStateTest : public QObject {
  Q_OBJECT
 private slots:
  void entriesKeepRegistrationOrderAndNotifyOnlyOnChange() {
    Host host;
    host.state.ensureScope(kOther, false);
    host.state.ensureScope(kBody, true);
    // Outside a frame every change is told on its own: two new entries give two notifications,
    // which are not merged.
    QCOMPARE(host.notified(), 2);
    host.state.ensureScope(kBody, true);
    QCOMPARE(host.notified(), 0);
    host.state.ensureScope(kBody, false);
    QCOMPARE(host.notified(), 1);
    // Changing the flag updates the entry in place. There are still two entries and kBody keeps
    // index 1, so a change does not move an entry to the end.
    QCOMPARE(host.state.viewStates().size(), size_t(2));
    QCOMPARE(host.state.viewStates()[0].editorScopeId, kOther);
    QCOMPARE(host.state.viewStates()[1].editorScopeId, kBody);
    QVERIFY(!host.state.viewStates()[1].embeddedInPanel);
    // An implicit entry comes last with the defaults.
    QVERIFY(!host.state.entryFor(QStringLiteral("body-3")).embeddedInPanel);
    QCOMPARE(host.state.viewStates().back().editorScopeId, QStringLiteral("body-3"));
    // entryFor() added body-3 just above without telling anyone, so a lookup can grow the list
    // silently.
    QCOMPARE(host.notified(), 0);
  }

  void aChangeDuringAFrameNotifiesAfterIt() {
    Host host;
    {
      // The frame lasts as long as this object, so the closing brace of the block ends it.
      frame::FrameScope layingOut;
      host.state.ensureScope(kBody, false);
      host.state.updateGeometry(kBody, kRect, 0, 40);
      // Reads the spy directly, because notified() would pump, and this check is about the time
      // while the frame is still open.
      QCOMPARE(host.changed.count(), 0);
    }
    // The new entry and its geometry are two changes, but those made within one frame are merged
    // into a single notification.
    QCOMPARE(host.notified(), 1);
    // Disposed before the frame ends: nothing is told.
    {
      frame::FrameScope layingOut;
      host.state.ensureScope(kOther, false);
      host.state.dispose();
    }
    QCOMPARE(host.notified(), 0);
    // Calls that arrive after disposal are accepted and stay silent, also outside a frame.
    host.state.ensureScope(QStringLiteral("late"), true);
    QCOMPARE(host.notified(), 0);
  }

  // The arguments treat null differently: a null offset or viewport top keeps the stored value,
  // while a null rect clears it. For the throttle, offset 30 is told at 0 ms, 60 at 20 ms is held
  // back, and 90 at 50 ms is told again.
  void scrollReportsAreThrottledButRectChangesAreNot() {
    Host host;
    host.state.updateGeometry(kBody, kRect, std::nullopt, 40);
    QCOMPARE(host.notified(), 1);
    // The first known offset records the time.
    host.state.updateGeometry(kBody, kRect, 30, std::nullopt);
    QCOMPARE(host.notified(), 1);
    host.clock.advance(20);
    host.state.updateGeometry(kBody, kRect, 60, std::nullopt);
    QCOMPARE(host.notified(), 0);
    host.clock.advance(30);
    host.state.updateGeometry(kBody, kRect, 90, std::nullopt);
    QCOMPARE(host.notified(), 1);
    // Below a pixel never rebuilds, however late.
    host.clock.advance(100);
    host.state.updateGeometry(kBody, kRect, 90.5, std::nullopt);
    QCOMPARE(host.notified(), 0);
    // The rect alone rebuilds at once, also right after a scroll rebuild.
    host.state.updateGeometry(kBody, kRect.translated(0, -30), std::nullopt, std::nullopt);
    QCOMPARE(host.notified(), 1);
    // The report of 90.5 notified nobody but was stored all the same, so a throttled value is
    // there for the next rebuild. The viewport top of 40 has survived the null reports since the
    // first call.
    QCOMPARE(host.state.find(kBody)->scrollOffset, std::optional<double>(90.5));
    QCOMPARE(host.state.find(kBody)->viewportTop, std::optional<double>(40));
    // A report that changes nothing; a missing rect clears it.
    host.state.updateGeometry(kBody, kRect.translated(0, -30), 90.5, 40);
    QCOMPARE(host.notified(), 0);
    host.state.updateGeometry(kBody, std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(host.notified(), 1);
    QVERIFY(!host.state.find(kBody)->fieldRect);
  }

  // Binding comes before claiming, since a claim without a binding is ignored. Owner, lease and
  // request all belong to the same field, so removing its entry has to clear the three of them
  // together.
  void unregisteringDropsTheLeaseRequestAndOwnership() {
    Host host;
    host.bind(AppFocusScope::sectionEditor);
    host.state.claimToolbarOwner(AppFocusScope::sectionEditor, kBody);
    host.state.leaseScope(AppFocusScope::sectionEditor, kBody);
    const int token = *host.state.requestRichToolbar(AppFocusScope::sectionEditor, kBody);
    host.notified();
    host.state.unregisterScope(kBody);
    // The entry, the ownership, the lease and the request go in one step, so listeners are told
    // once and do not see a half-cleared state.
    QCOMPARE(host.notified(), 1);
    QVERIFY(!host.state.find(kBody));
    QVERIFY(!host.state.toolbarOwner() && !host.state.activationLease() && !host.state.richToolbarRequest());
    // A request made later by someone else survives the stale token and the old lease's expiry.
    const int next = *host.state.requestRichToolbar(AppFocusScope::contentEditor, kOther);
    host.state.leaseScope(AppFocusScope::contentEditor, kOther);
    host.state.releaseRichToolbar(token);
    // ScopedField takes the id first and the scope second, the reverse of most calls on the state.
    // The inner braces build the field, the outer ones the optional.
    QCOMPARE(host.state.richToolbarRequest(),
             (std::optional<ScopedField>{{kOther, AppFocusScope::contentEditor}}));
    // Tokens are not reused after a removal. If the new request had received the old number, the
    // release above would have dropped it.
    QVERIFY(next != token);
    // Unknown ids change nothing.
    host.notified();
    host.state.unregisterScope(QStringLiteral("unknown"));
    QCOMPARE(host.notified(), 0);
  }

  // A second request replaces the first even for the same id, and the first token goes stale.
  // Releasing it is then a no-op, so a field that gives up late cannot take the toolbar from its
  // successor.
  void onlyTheLatestTokenReleasesTheRequest() {
    Host host;
    const int first = *host.state.requestRichToolbar(AppFocusScope::contentEditor, kBody);
    const int second = *host.state.requestRichToolbar(AppFocusScope::answerEditor, kBody);
    host.state.releaseRichToolbar(first);
    QCOMPARE(host.state.richToolbarRequest(),
             (std::optional<ScopedField>{{kBody, AppFocusScope::answerEditor}}));
    // There is neither a lease nor an owner here: an open request alone is enough to hold the
    // scope, and releasing it ends that.
    QVERIFY(host.state.holdsScope(AppFocusScope::answerEditor, kBody));
    host.state.releaseRichToolbar(second);
    QVERIFY(!host.state.richToolbarRequest());
    QVERIFY(!host.state.holdsScope(AppFocusScope::answerEditor, kBody));
  }

  void theOwnerNeedsABindingAndGoesWithIt() {
    Host host;
    host.state.claimToolbarOwner(AppFocusScope::contentEditor, kBody);
    QVERIFY(!host.state.toolbarOwner());
    // The refused claim is silent as well: no owner is stored and no listener is woken.
    QCOMPARE(host.notified(), 0);
    host.bind(AppFocusScope::contentEditor);
    host.state.claimToolbarOwner(AppFocusScope::contentEditor, kBody);
    QCOMPARE(host.state.toolbarOwner(), (std::optional<ScopedField>{{kBody, AppFocusScope::contentEditor}}));
    QVERIFY(host.state.ownerBinding());
    // Releasing another field's ownership does nothing.
    host.state.releaseToolbarOwner(kBody, AppFocusScope::answerEditor);
    QVERIFY(host.state.toolbarOwner());
    host.notified();
    host.state.unregisterToolbarBinding(AppFocusScope::answerEditor, kBody);
    QCOMPARE(host.notified(), 0);
    host.state.unregisterToolbarBinding(AppFocusScope::contentEditor, kBody);
    // Removing the owner's binding also ends the ownership, and both count as one change.
    QCOMPARE(host.notified(), 1);
    QVERIFY(!host.state.toolbarOwner());
    // The entry itself stays with an empty binding list, unlike after unregisterScope(), which
    // removes it.
    QVERIFY(host.state.find(kBody)->bindings.empty());
  }

  // The first lease would end at 300 ms, but the renewal at 200 ms moves the end to 500 ms. The
  // scope is still held at 400 ms, and the lease is gone when the clock reaches exactly 500 ms.
  void theLeaseEndsThreeHundredMillisecondsAfterTheLatestOne() {
    Host host;
    host.state.leaseScope(AppFocusScope::sectionEditor, kBody);
    host.clock.advance(200);
    host.state.leaseScope(AppFocusScope::sectionEditor, kBody);
    host.clock.advance(200);
    QVERIFY(host.state.holdsScope(AppFocusScope::sectionEditor, kBody));
    host.notified();
    host.clock.advance(100);
    QVERIFY(!host.state.activationLease());
    QCOMPARE(host.notified(), 1);
    // An expiry that falls after disposal does nothing.
    host.state.leaseScope(AppFocusScope::sectionEditor, kBody);
    host.state.dispose();
    host.clock.advance(400);
    // The one notification comes from taking the new lease before disposal. Its expiry, due 300 ms
    // later and passed by the 400 ms advance, adds none.
    QCOMPARE(host.notified(), 1);
  }

  void otherScopesLeaveTheHostUntouched_data() {
    QTest::addColumn<AppFocusScope>("scope");
    QTest::newRow("title") << AppFocusScope::titleEditor;
    QTest::newRow("dialog") << AppFocusScope::dialog;
    QTest::newRow("mindmap") << AppFocusScope::mindmap;
    QTest::newRow("none") << AppFocusScope::none;
  }
  // Sends each unsupported scope through the calls that take one. Registering must not create an
  // entry, and a request must return no token, so the caller has nothing to release.
  void otherScopesLeaveTheHostUntouched() {
    QFETCH(AppFocusScope, scope);
    Host host;
    host.state.registerToolbarBinding(ToolbarBinding{}, scope, kBody);
    host.state.claimToolbarOwner(scope, kBody);
    host.state.leaseScope(scope, kBody);
    QVERIFY(!host.state.requestRichToolbar(scope, kBody));
    host.state.unregisterToolbarBinding(scope, kBody);
    host.state.releaseToolbarOwner(kBody, scope);
    QCOMPARE(host.notified(), 0);
    QVERIFY(host.state.viewStates().empty());
    QCOMPARE(host.state.requestCount(), 0);
    QCOMPARE(host.state.leaseCount(), 0);
    // A lease starts a timer, so a count of zero shows that the refused one did not leave an
    // expiry running.
    QCOMPARE(host.clock.activeTimers(), 0);
  }

  void editorsSeeTheHostOnlyBelowIt() {
    state::StateContainer root;
    QVERIFY(!node_fields::overlayHostOf(root));
    QCOMPARE(root.read(node_fields::nodeEditorOverlayFeatureFlags), node_fields::NodeEditorOverlayFlags{});
    NodeEditorOverlayHostState hostState;
    // The second argument makes root the parent. The overrides apply from this container
    // downwards, while root keeps its defaults: no host and all flags at their initial values.
    state::StateContainer below(
        {node_fields::nodeEditorOverlayBridge.overrideWithValue(
             QPointer<NodeEditorOverlayHostState>(&hostState)),
         node_fields::nodeEditorOverlayFeatureFlags.overrideWithValue({.toolbarEnabled = true})},
        &root);
    QCOMPARE(node_fields::overlayHostOf(below), &hostState);
    QVERIFY(below.read(node_fields::nodeEditorOverlayFeatureFlags).toolbarEnabled);
    // Disposal alone must hide the host. The object is still alive here, so the QPointer is not
    // null, and the lookup cannot rely on the pointer to notice.
    hostState.dispose();
    QVERIFY(!node_fields::overlayHostOf(below));
  }
};

QTEST_GUILESS_MAIN(OverlayHostStateTest)
#include "test_overlay_host_state.moc"
