// The panels beside a solution flow on a test host with the flow editor's parts faked: the child-node
// management panel, the editor's help button that marks the first-entry guide done, and the flow preview
// dialog with the read-only canvas.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../client/await_task.h"
#include "../frame/app_state/signed_in_world.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/flow_panel_frames.h"
#include "flow/model/views/flow_preview_body.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/modal_overlay.h"
#include "screenshots.h"
#include "social/user_guide_controller.h"
#include "spectrum/workspace/flow_side_panels.h"
#include "stand_in_guides.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::workspace;

namespace {

// For example "flow-preview" with dark true becomes "flow-preview-dark", so the two themes'
// pictures do not overwrite each other.
QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

// Searches all levels below the root, hidden labels included, but not the root itself. The tests
// therefore ask whether a text is contained and do not compare the whole list.
QStringList labelTexts(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

class TestFlowSidePanels : public QObject {
  Q_OBJECT

 private slots:
  void theChildPanelWaitsForItsNode() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      // With no catalog node the function returns the notice label itself, with no panel around
      // it, which is why the cast works on the result directly. It was given no host, so the test
      // deletes it.
      QWidget* waiting =
          childNodeManagementPanel({.catalogNode = [] { return std::optional<ServerNode>(); }});
      QCOMPARE(qobject_cast<QLabel*>(waiting)->text(), u"父节点尚未就绪"_qs);
      delete waiting;
      ServerNode node;
      node.title = u"最值"_qs;
      // The callbacks capture the node by value, so they stay valid however late the panel calls
      // them. The count 3 must come back as "3 个", and the label made by childSection must end up
      // inside the panel.
      QWidget* panel = childNodeManagementPanel(
          {.catalogNode = [node] { return std::optional(node); },
           .childCount = [](const ServerNode&) { return 3; },
           .childSection = [](const ServerNode& n) { return new QLabel(u"子节点区：%1"_qs.arg(n.title)); }});
      // Declared after the container so that it is destroyed first, while the container its
      // widgets use still exists.
      test::ThemedHost host(container, panel, dark, 420, 320);
      const QStringList texts = labelTexts(panel);
      QVERIFY(texts.contains(u"子节点管理"_qs));
      QVERIFY(texts.contains(u"3 个"_qs));
      QVERIFY(texts.contains(u"子节点区：最值"_qs));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-child-nodes"_qs, dark));
    }
  }

  void theTitleHelpOpensItselfAndItsCloseMarksTheFirstEntryGuide() {
    for (const bool dark : {false, true}) {
      // Nobody signed in: the guide is marked here only.
      state::StateContainer container(
          {app_state::serverAccessProvider.overrideWithValue(app_state::ServerAccess{})});
      // The counter that links a request to the button: a request sets it to 1, and the button
      // sets it to -1 once the help has opened.
      const auto& autoOpen = feature_holders::solutionFlowEditorHelpAutoOpenProvider;
      shell::HelpPopoverButton* button = flowEditorHelpButton(container);
      test::ThemedHost host(container, button, dark, 560, 640);
      QCOMPARE(button->objectName(), u"solution_flow_edit_title_guide"_qs);
      QCOMPARE(button->content().tooltip, u"不熟悉这里？点开看说明"_qs);
      QCOMPARE(button->content().topicKey, u"solution_flow.editor_overview"_qs);
      // Only a starting point: the value's size does not matter, just that it stays the same while
      // the help is open and has grown after the close.
      const int before = container.read(social::userGuideControllerProvider);
      // A first entry raises the counter: the help opens itself and consumes the request; the guide is
      // completed only when it closes.
      container.notifier(autoOpen).set(1);
      QWidget* popover = nullptr;
      // The popover appears some turns of the event loop later, so the search is repeated until it
      // finds one. The assignment keeps the pointer for the click below.
      QTRY_VERIFY((popover = host.window.findChild<QWidget*>(u"help-popover"_qs)));
      // -1 marks a request already served, as distinct from 0, where none was ever made.
      QCOMPARE(container.read(autoOpen), -1);
      QCOMPARE(container.read(social::userGuideControllerProvider), before);
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-title-help-open"_qs, dark));
      popover->findChild<QPushButton*>(u"close"_qs)->click();
      QTRY_VERIFY(container.read(social::userGuideControllerProvider) > before);
      // Waits until the overlay has gone, so the host is not torn down, or the other theme begun,
      // with a popover still open.
      QTRY_VERIFY(!host.window.findChild<views::ModalOverlay*>());
    }
  }

  // Against the stand-in: a first entry raises the title help's counter, its close completes the guide
  // on the server, and later entries raise nothing; a page gone before the frame asks nothing.
  void theFirstEntryOpensTheTitleHelpUntilItsGuideIsDone() {
    test::SignedInWorld world;
    state::StateContainer& container = *world.container;
    const auto& autoOpen = feature_holders::solutionFlowEditorHelpAutoOpenProvider;
    shell::HelpPopoverButton* button = flowEditorHelpButton(container);
    test::ThemedHost host(container, button, false, 560, 640);
    // The page is a child of the button, but the QPointer becomes null when the page is deleted.
    // That is how the task can tell that its page has gone.
    QPointer<QWidget> gone(new QWidget(button));
    // The task is created while the page lives, and run to its end only after the page is deleted.
    // The counter must then still be 0, which also leaves it untouched for the real first entry
    // below.
    auto early = requestFlowEditorHelpOnFirstEntry(gone);
    delete gone;
    test::runTask(std::move(early));
    QCOMPARE(container.read(autoOpen), 0);
    test::runTask(requestFlowEditorHelpOnFirstEntry(button));
    QWidget* popover = nullptr;
    QTRY_VERIFY((popover = host.window.findChild<QWidget*>(u"help-popover"_qs)));
    // The task raised the counter and the button has already consumed it, so -1 here stands for
    // one complete request.
    QCOMPARE(container.read(autoOpen), -1);
    const QString guide = QString::fromUtf8(social::kSolutionFlowGuide);
    // Checked while the help is still open: showing it must not complete the guide on the server.
    // Closing it does, and since that takes a call, the check after the click has to wait.
    QVERIFY(!standin::guideDataOf(world.server).completed[test::kMe].contains(guide));
    popover->findChild<QPushButton*>(u"close"_qs)->click();
    QTRY_VERIFY(standin::guideDataOf(world.server).completed[test::kMe].contains(guide));
    test::runTask(requestFlowEditorHelpOnFirstEntry(button));
    QCOMPARE(container.read(autoOpen), -1);
  }

  // While the manifesto shows the guide waits without asking; after it, a page still there gets its
  // help, a page gone meanwhile gets nothing and the server is not asked.
  void theFirstEntryWaitsForTheManifesto_data() {
    QTest::addColumn<bool>("pageStays");
    QTest::newRow("page stays") << true;
    QTest::newRow("page gone meanwhile") << false;
  }
  // Runs once with the page kept and once with it deleted while the task is waiting. The host
  // holds no help button, so nothing consumes a raised counter and it can be read as 1 afterwards.
  void theFirstEntryWaitsForTheManifesto() {
    QFETCH(bool, pageStays);
    test::SignedInWorld world;
    state::StateContainer& container = *world.container;
    const auto& autoOpen = feature_holders::solutionFlowEditorHelpAutoOpenProvider;
    auto* root = new QWidget;
    // A child of the root, so the page can be deleted by itself while the host and its root stay.
    QPointer<QWidget> page(new QWidget(root));
    test::ThemedHost host(container, root, false, 320, 240);
    const auto queries = [&] {
      return world.server.callCount(QStringLiteral("userGuide"), QStringLiteral("queryGuideStates"));
    };
    // One flag shared by the whole process: the row must switch it off again, or the next row and
    // its host would begin with the manifesto showing.
    auto& manifesto = app_state::FirstUseManifestoFlag::instance();
    manifesto.setVisible(true);
    auto asking = test::start(requestFlowEditorHelpOnFirstEntry(page));
    // Each round posts a timer of zero length and waits for it to fire, so the event loop turns at
    // least three times. A task that did not wait for the manifesto would have had its chance to
    // go on, which gives the two checks below their meaning.
    for (int round = 0; round < 3; ++round) {
      bool ticked = false;
      QTimer::singleShot(0, [&ticked] { ticked = true; });
      QTRY_VERIFY_WITH_TIMEOUT(ticked, 5000);
    }
    QVERIFY(!asking->done);
    QCOMPARE(queries(), 0);
    // The page must go before the flag changes, so that the task finds it missing when it resumes.
    if (!pageStays) delete page;
    manifesto.setVisible(false);
    // The task must finish in both rows; a missing page ends the wait and does not leave the task
    // hanging.
    QVERIFY(test::waitDone(*asking, 5000));
    // Page kept: counter 1 and one query. Page gone: 0 and 0, so the page is checked before the
    // server is asked.
    QCOMPARE(container.read(autoOpen), pageStays ? 1 : 0);
    QCOMPARE(queries(), pageStays ? 1 : 0);
  }

  void thePreviewShowsTheFlowOrSaysItIsEmpty() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      auto* anchor = new QWidget;
      test::ThemedHost host(container, anchor, dark, 900, 640);
      SolutionFlow flow;
      // Without segments.
      auto empty = showFlowPreviewDialog(anchor, flow, {});
      QTRY_VERIFY(host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs));
      QCOMPARE(host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs)->text(),
               u"暂无Vorlen内容"_qs);
      QVERIFY(labelTexts(&host.window).contains(u"Vorlen预览"_qs));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-preview-empty"_qs, dark));
      host.window.findChild<QToolButton*>(u"solution-flow-preview-close"_qs)->click();
      // Closing may either delete the label or just hide it, and both count as closed. A hidden
      // first dialog can thus still be there when the second opens.
      QTRY_VERIFY(!host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs) ||
                  !host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs)->isVisible());
      // With segments: the flow preview body, the read-only canvas over the flow whose unplaced clue is
      // pruned, under the read-only clue overlay.
      for (const QString& text : {u"由已知可得 x>0"_qs, u"故 x+1>1"_qs}) {
        SolutionSegment segment;
        segment.id = Uuid::generate();
        // The derivation is a JSON array with one insert operation, such as [{"insert":"故
        // x+1>1\n"}]; the text ends with a line break inside the insert.
        segment.derivationDelta =
            QString::fromStdString(Json::array({Json{{"insert", text.toStdString() + "\n"}}}).dump());
        flow.segments.push_back(segment);
      }
      // One edge from the first segment to the second, which is why the canvas must report an
      // out-degree of 1 for the first.
      flow.edges = {{.fromSegmentId = flow.segments[0].id,
                     .toSegmentId = flow.segments[1].id,
                     .edgeType = SolutionSegmentEdgeType::next}};
      SolutionProposition placed{
          .id = Uuid::generate(), .text = u"x>0"_qs, .linkedSegmentIds = {flow.segments[0].id}};
      // Linked to no segment, so there is no place on the canvas for it. The ledger goes in with
      // two entries, and the request checked below must hold one.
      SolutionProposition unplaced{.id = Uuid::generate(), .text = u"未落点"_qs, .linkedSegmentIds = {}};
      flow.propositionLedger = std::vector<SolutionProposition>{placed, unplaced};
      auto full = showFlowPreviewDialog(anchor, flow, {.readOnly = true});
      flow::FlowPreviewBody* body = nullptr;
      QTRY_VERIFY((body = host.window.findChild<flow::FlowPreviewBody*>()));
      // The cast gives null for any other kind of canvas, so it must be checked before the layout
      // is read.
      auto* canvas = qobject_cast<flow_canvas::SolutionFlowCanvas*>(body->canvas());
      QVERIFY(canvas && body->overlay());
      // The layout is not ready as soon as the body exists, so this waits until both segments have
      // a place; the checks after it rely on that.
      QTRY_COMPARE(canvas->layout().placements().size(), size_t(2));
      QCOMPARE(canvas->inputs().outDegrees.value(flow.segments[0].id.text()), 1);
      QCOMPARE(body->canvasRequest().flow.propositionLedger->size(), size_t(1));
      // The body stands on the preview's background frame.
      QVERIFY(qobject_cast<flow_editor::FlowPreviewFrame*>(body->parentWidget()));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-preview"_qs, dark));
      // The first dialog's button may still exist, only hidden, and it has the same object name.
      // Clicking every match makes sure the open dialog gets its click.
      for (auto* close : host.window.findChildren<QToolButton*>(u"solution-flow-preview-close"_qs))
        close->click();
    }
  }
};

QTEST_MAIN(TestFlowSidePanels)
#include "test_flow_side_panels.moc"
