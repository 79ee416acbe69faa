// Start states of the small feature holders and the two small actions of the report dialog and the node
// context menu.
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "account/sign_in_flow.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/node_context_menu.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/feature_holders/ugc_report_dialog.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state.h"

using namespace vorlen;
using namespace vorlen::feature_holders;
using state::StateContainer;

namespace {

// Handling an event can post another one, so a single pass may leave work behind. Three passes are
// a fixed bound; this does not wait until the queue is empty.
void drainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

// Each holder test creates its own container, so values set in one test cannot show up in another.
// The dialog and menu tests need no container at all.
class TestFeatureHolders : public QObject {
  Q_OBJECT
 private slots:
  void holdersStartFromTheirInitialStates() {
    StateContainer container;
    QCOMPARE(container.read(phonePasswordResetControllerProvider), PhonePasswordResetState{});
    QVERIFY(!container.read(phonePasswordResetControllerProvider).busy);
    QVERIFY(!container.read(phonePasswordResetControllerProvider).phone);
    QVERIFY(!container.read(phonePasswordSetupControllerProvider).busy);
    QVERIFY(!container.read(issueLocateTargetProvider));
    QCOMPARE(container.read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
    QCOMPARE(container.read(problemEditorHelpAutoOpenProvider), 0);
    QCOMPARE(container.read(sectionEditorHelpAutoOpenProvider), 0);

    const FocusScopeClaim& claim = container.read(focusScopeClaimProvider);
    // With no owner there is nobody to undo for, so the flags and the callbacks have to be empty
    // together.
    QVERIFY(!claim.canUndo && !claim.canRedo);
    QVERIFY(!claim.owner && !claim.undo && !claim.redo);

    // The sign-in flow's pending set-up starts empty as well.
    QVERIFY(!account::PendingPasswordSetup().state());
  }

  // A help bubble request survives until the editor that reads it is shown.
  void helpAutoOpenRequestOutlivesItsSetter() {
    StateContainer container;
    // Set with no watcher attached. A holder that was discarded for lack of watchers would be back
    // at 0 once the events have been drained. The section editor's holder is separate and must not
    // see this request.
    container.notifier(problemEditorHelpAutoOpenProvider).set(1);
    drainEvents();
    QCOMPARE(container.read(problemEditorHelpAutoOpenProvider), 1);
    QCOMPARE(container.read(sectionEditorHelpAutoOpenProvider), 0);
  }

  void holdersStartOverWhenTheRootContainerIsReplaced() {
    // The function supplies the overrides for the containers that the holder builds; here there
    // are none.
    state::RootContainerHolder root([] { return std::vector<state::Override>{}; });
    StateContainer* first = root.container();
    // The container is the view's parent, so the view is deleted along with it and needs no
    // cleanup here. It watches two providers and leaves the help holder unwatched, so the reset is
    // tried on both kinds.
    auto* view = new QObject(first);
    first->watch(workspaceRightPaneModeProvider, view);
    first->watch(issueLocateTargetProvider, view);
    first->notifier(problemEditorHelpAutoOpenProvider).set(2);
    first->notifier(issueLocateTargetProvider).set(values::ModerationIssueLocateTarget{.spectrumId = 3});
    QCOMPARE(first->read(issueLocateTargetProvider)->spectrumId, 3);

    QSignalSpy changed(&root, &state::RootContainerHolder::containerChanged);
    root.reset();
    QCOMPARE(changed.count(), 1);
    StateContainer* next = root.container();
    // After the reset, first is only compared and no longer read through. Values set in the old
    // container must not reappear in the new one.
    QVERIFY(next != first);
    QCOMPARE(next->read(problemEditorHelpAutoOpenProvider), 0);
    QVERIFY(!next->read(issueLocateTargetProvider));
    QCOMPARE(next->read(workspaceRightPaneModeProvider), WorkspaceRightPaneMode::edit);
    // Runs what the replacement left in the queue while root still exists, so that trouble there
    // shows up in this test.
    drainEvents();
  }

  void choosingAReportReasonClearsTheError() {
    UgcReportDialogModel dialog;
    QSignalSpy changed(&dialog, &UgcReportDialogModel::changed);
    // Submitting without a reason is refused and leaves the message in the state for the dialog to
    // show.
    QVERIFY(!dialog.validateForSubmit());
    QCOMPARE(dialog.state().errorText, std::optional<QString>(QStringLiteral("请选择举报原因后再提交。")));

    dialog.selectReason(UgcReportReason::bullying);
    QCOMPARE(dialog.state().selectedReason, std::optional(UgcReportReason::bullying));
    QVERIFY(!dialog.state().errorText);
    // One signal came from the refused submit and one from the selection, which sets the reason
    // and clears the error in a single change. The count is checked before the second validation,
    // so it says nothing about signals from a successful one.
    QCOMPARE(changed.count(), 2);
    QVERIFY(dialog.validateForSubmit());
    QVERIFY(!dialog.state().errorText);
  }

  void nodeMenuAvailability_data() {
    QTest::addColumn<int>("guardKind");  // 0 none, 1 passes the test on, 2 refuses, 3 allows without asking
    QTest::addColumn<bool>("testResult");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("testRan");
    QTest::newRow("no guard, available") << 0 << true << true << true;
    QTest::newRow("no guard, unavailable") << 0 << false << false << true;
    QTest::newRow("guard asks the test") << 1 << true << true << true;
    QTest::newRow("guard asks the test, unavailable") << 1 << false << false << true;
    // In the two rows where the guard does not ask, testResult is the opposite of the expected
    // availability. The result can then only have come from the guard.
    QTest::newRow("guard refuses") << 2 << true << false << false;
    QTest::newRow("guard allows") << 3 << false << true << false;
  }
  void nodeMenuAvailability() {
    QFETCH(int, guardKind);
    QFETCH(bool, testResult);
    QFETCH(bool, available);
    QFETCH(bool, testRan);
    const ServerNode target{.childrenIds = {}, .title = QStringLiteral("目标"), .problems = {}};
    // Stays empty until the command's test runs, so it records both whether the test was asked and
    // for which node.
    std::optional<Uuid> testedNode;
    const NodeMenuCommand command{kNodeContextMenuCommandIds[1], [&](const ServerNode& node) {
                                    testedNode = node.id;
                                    return testResult;
                                  }};
    // Kind 0 leaves the guard default-constructed. The command's own test must then decide alone.
    NodeMenuAvailabilityGuard guard;
    if (guardKind == 1) guard = [](const std::function<bool()>& test) { return test(); };
    if (guardKind == 2) guard = [](const std::function<bool()>&) { return false; };
    if (guardKind == 3) guard = [](const std::function<bool()>&) { return true; };

    QCOMPARE(isNodeMenuCommandAvailable(command, target, guard), available);
    QCOMPARE(testedNode.has_value(), testRan);
    // The optional is dereferenced only after the comparison above has confirmed that it holds a
    // value, since a failed QCOMPARE returns.
    if (testRan) QCOMPARE(*testedNode, target.id);
  }
};

// Runs with a QCoreApplication, which is enough for signals and queued events; nothing in these
// tests opens a window.
QTEST_GUILESS_MAIN(TestFeatureHolders)
#include "test_feature_holders.moc"
