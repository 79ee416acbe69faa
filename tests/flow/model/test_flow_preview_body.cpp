/*
 * Builds the preview body with recording view factories and a recording trace, then compares what
 * the body asked of them with the flow and host settings it was given. The factories hand back
 * plain widgets, so the cases check the requests and the layering without a real canvas. Child
 * taps are made by calling the callback held in the recorded canvas request, which is how control
 * gets back into the body after construction.
 */
#include <QtTest>

#include "flow/model/views/flow_preview_body.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// Stand-ins that keep what the body asked of them.
struct StandIns {
  std::optional<FlowCanvasRequest> canvas;
  std::optional<ClueOverlayRequest> overlay;
  std::vector<node_sessions::NodeEmbedContext> opened;
  // QPointer turns null once the notice is deleted, so the list never holds a dangling widget.
  std::vector<QPointer<QWidget>> notices;
  std::vector<TraceFocusPlan> scheduled;

  // The lambdas capture this, so a StandIns must stay in place and outlive the body that calls
  // them; each case declares it before the body, which is then destroyed first.
  FlowPreviewViews views() {
    return {.canvas =
                [this](const FlowCanvasRequest& request) {
                  canvas = request;
                  return new QWidget;
                },
            .overlay =
                [this](const ClueOverlayRequest& request) {
                  overlay = request;
                  return new QWidget;
                },
            .nodeContent =
                [this](const node_sessions::NodeEmbedContext& context) {
                  opened.push_back(context);
                  return new QWidget;
                },
            .showNotice = [this](QWidget* notice) { notices.emplace_back(notice); }};
  }

  // The plan aims at the last segment, so the flow must have at least one: "A B" gives a focus on
  // B.
  FlowPreviewTrace trace(bool active, int occurrences) {
    return {.hasActiveClue = active,
            .occurrenceCount = occurrences,
            .plan =
                [](const SolutionFlow& flow) {
                  const QString key = QStringLiteral("trace");
                  return TraceFocusPlan{FlowFocusRequest{flow.segments.back().id,
                                                         FlowFocusViewportMode::centerPreserveScale, key},
                                        QStringLiteral("clue"), key};
                },
            .schedule = [this](const TraceFocusPlan& plan) { scheduled.push_back(plan); }};
  }
};

}  // namespace

class FlowPreviewBodyTest : public QObject {
  Q_OBJECT
 private slots:
  void layersTheCanvasUnderTheOverlay() {
    StandIns standIns;
    const SolutionFlow flow = flowFrom("A B", "A>B");
    FlowPreviewBody body(flow, {clueFrom('x')}, {}, standIns.trace(true, 2), standIns.views());
    body.resize(640, 480);
    QVERIFY(standIns.canvas && standIns.overlay);
    QCOMPARE(standIns.canvas->flow, flow);
    QCOMPARE(standIns.canvas->edges, flow.edges);
    QCOMPARE(standIns.canvas->viewportProfile, FlowViewportProfile::tiled);
    QCOMPARE(standIns.canvas->focusMode, FlowFocusViewportMode::centerPreserveScale);
    QCOMPARE(standIns.canvas->focus.request->segmentId, std::optional(idOf('B')));
    QCOMPARE(standIns.canvas->contentPadding, QMargins(24, 56, 24, 96));
    QVERIFY(standIns.overlay->readOnly);
    QCOMPARE(standIns.overlay->anchorOffset, QPoint(-80, 0));
    QCOMPARE(standIns.overlay->clues.size(), size_t(1));
    QCOMPARE(body.canvas()->geometry(), QRect(0, 0, 640, 480));
    QCOMPARE(body.overlay()->geometry(), body.rect());
    // Qt paints later siblings above earlier ones, so being last among the children keeps the
    // overlay on top of the canvas.
    QCOMPARE(body.children().indexOf(body.overlay()), body.children().size() - 1);
    QCOMPARE(standIns.scheduled.size(), size_t(1));
    QCOMPARE(standIns.scheduled.front().key, std::optional(QStringLiteral("trace")));
  }

  void focusIsAppliedOnlyWhileAClueIsTraced() {
    // Each pair misses one condition: no active clue despite 3 occurrences, then an active clue
    // with 0. The canvas request still carries the focus key in both; what stays out is the
    // scheduling.
    for (const auto& [active, occurrences] : {std::pair{false, 3}, std::pair{true, 0}}) {
      StandIns standIns;
      FlowPreviewBody body(flowFrom("A"), {}, {}, standIns.trace(active, occurrences), standIns.views());
      QVERIFY(standIns.scheduled.empty());
      QCOMPARE(standIns.canvas->focus.key, std::optional(QStringLiteral("trace")));
    }
  }

  void childNodesOpenOnlyForAnEditableHost() {
    const ServerNode child{.childrenIds = {}, .title = QStringLiteral("子题型"), .problems = {}};
    StandIns readOnly;
    FlowPreviewBody shown(flowFrom("A"), {}, {.readOnly = true, .spectrumId = 7}, {}, readOnly.views());
    readOnly.canvas->onChildNodeTapped(child);
    QVERIFY(readOnly.opened.empty() && readOnly.notices.empty());

    StandIns editable;
    FlowPreviewBody edited(flowFrom("A"), {}, {.problemIndex = 1, .spectrumId = 7}, {}, editable.views());
    editable.canvas->onChildNodeTapped(child);
    QCOMPARE(editable.opened.size(), size_t(1));
    QCOMPARE(editable.opened.front().node->id, child.id);
    QCOMPARE(editable.opened.front().spectrumId, 7);
    QCOMPARE(editable.opened.front().problemIndex, 1);
    QCOMPARE(editable.notices.size(), size_t(1));
    // The showNotice recorder just stores the widget, so the case has to delete it.
    delete editable.notices.front();
  }
};

QTEST_MAIN(FlowPreviewBodyTest)
#include "test_flow_preview_body.moc"
