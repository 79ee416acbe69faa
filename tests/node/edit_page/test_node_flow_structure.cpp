// Structure edits and clue deletions of a question's flow in the running app against the stand-in: what
// the author builds with the canvas header and the deletion dialog, and a deletion taken back with the
// app's undo key, reach the server's stored flow exactly after the node's save and a sync.
#include <QApplication>

#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/model/clue_embeds.h"
#include "flow/model/flow_steps.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/views/active_scope.h"
#include "node_flow_world.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

namespace {

flow_canvas::FlowCanvasHeader* headerOf(SolutionFlowEditorPage* page) {
  return page->canvas()->header();
}

// Selects the segment and inserts through the header's action: "逻辑环节" or "叙述环节".
bool insertFromHeader(SolutionFlowEditorPage* page, const Uuid& after, bool parallel, bool logical) {
  page->select(after);
  if (!waitFor([&] { return headerOf(page)->state().selectedSegmentId == std::optional(after); }))
    return false;
  QPushButton* action = parallel ? headerOf(page)->insertParallel() : headerOf(page)->insertNext();
  if (!action) return false;
  const size_t before = page->model()->flow().segments.size();
  action->click();
  if (!waitFor([&] { return headerOf(page)->popover() != nullptr; })) return false;
  headerOf(page)->choose(logical ? 0 : 1);
  return page->model()->flow().segments.size() == before + 1;
}

QAbstractButton* buttonNamed(WorkspaceWindow& w, const char* name) {
  return w.window.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// The node's save asks about the steps' missing claims first, and goes on.
bool saveNode(WorkspaceWindow& w) {
  NodeEditPage* nodePage = w.editPage();
  return nodePage && pressConfirmOnceChanged(nodePage) && saveDespiteHints(w);
}

// Leaves the page, saves the node and syncs; the stand-in's flow once it holds `segments` segments.
const SolutionFlow* saveAndSync(FlowWorld& world, SolutionFlowEditorPage* page, size_t segments) {
  if (!world.leave(page, "flow-editor-back") || !saveNode(*world.w)) return nullptr;
  runTask(world.app.service().sync(nullptr));
  waitFor(
      [&] { return world.storedQuestionFlow() && world.storedQuestionFlow()->segments.size() == segments; },
      15000);
  return world.storedQuestionFlow();
}

QStringList dialogLines(QWidget* dialog) {
  QStringList lines;
  for (int i = 0;; ++i) {
    auto* line = dialog->findChild<QLabel*>(QStringLiteral("step-delete-line-%1").arg(i));
    if (!line) return lines;
    lines << line->text();
  }
}

// What the stored flow says of its structure and clues, text by text.
QStringList shapeOf(const SolutionFlow& flow) {
  QStringList out;
  for (const SolutionSegment& s : flow.segments) {
    QStringList ids;
    for (const QString& id : flow::deltaJsonOpsToIdList(s.derivationDelta)) ids << id;
    QStringList listed;
    for (const Uuid& id : s.propositionIds.value_or(std::vector<Uuid>{})) listed << id.text();
    out << QStringLiteral("%1 %2 %3 %4 [%5] [%6] %7")
               .arg(s.id.text(), textForm(s.role), textForm(s.type), flow::segmentStepKey(s), ids.join(u','),
                    listed.join(u','), plainOf(s.derivationDelta));
  }
  for (const SolutionSegmentEdge& e : flow.edges)
    out << e.fromSegmentId.text() + QStringLiteral(">") + e.toSegmentId.text() + u' ' + textForm(e.edgeType);
  for (const SolutionProposition& clue :
       flow.propositionLedger.value_or(std::vector<SolutionProposition>{})) {
    QStringList linked;
    for (const Uuid& id : clue.linkedSegmentIds) linked << id.text();
    out << QStringLiteral("clue %1 %2 [%3]").arg(clue.id.text(), clue.text, linked.join(u','));
  }
  return out;
}

}  // namespace

class TestNodeFlowStructure : public QObject {
  Q_OBJECT
 private slots:
  // After the stored step T: a next step X, a narrative parallel Y beside it, a step W after both
  // (merged into), a refused deletion of the stem, a cancelled and then a confirmed deletion of T (its
  // upstream reconnected to both branches). The server stores exactly that.
  void insertsAndADeletionReachTheServer() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const Uuid stem = page->model()->flow().segments.front().id;
    const Uuid t = Uuid::fromText(QString::fromLatin1(kStepId));

    QVERIFY(insertFromHeader(page, t, false, true));
    const Uuid x = page->model()->flow().segments.back().id;
    QVERIFY(insertFromHeader(page, x, true, false));
    const Uuid y = page->model()->flow().segments.back().id;
    QVERIFY(insertFromHeader(page, y, false, true));
    const Uuid w = page->model()->flow().segments.back().id;
    QCOMPARE(page->model()->selectedSegmentId(), std::optional(w));

    page->deleteStep(stem);
    QVERIFY(waitFor([&] { return world.w->window.findChild<errors::ErrorToast*>() != nullptr; }));
    QCOMPARE(world.w->window.findChild<errors::ErrorToast*>()->text(),
             QStringLiteral("无法删除\n题干线索整理是固定起点，不可删除。"));

    const auto labels = flow::buildStepLabels(page->model()->flow());
    const auto ask = [&]() -> QWidget* {
      page->deleteStep(t);
      waitFor([&] {
        return world.w->window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")) != nullptr;
      });
      return world.w->window.findChild<QWidget*>(QStringLiteral("step-delete-dialog"));
    };
    QWidget* dialog = ask();
    QVERIFY(dialog);
    QCOMPARE(
        dialogLines(dialog),
        (QStringList{QStringLiteral("删除后将自动重连 1 个上游与 2 个下游。"), QStringLiteral("上游环节："),
                     QStringLiteral("• ") + *labels.find(stem), QStringLiteral("下游环节："),
                     QStringLiteral("• ") + *labels.find(x), QStringLiteral("• ") + *labels.find(y)}));
    buttonNamed(*world.w, "step-delete-cancel")->click();
    QVERIFY(
        waitFor([&] { return !world.w->window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")); }));
    QCOMPARE(page->model()->flow().segments.size(), size_t(5));
    QVERIFY(ask());
    buttonNamed(*world.w, "step-delete-confirm")->click();
    QVERIFY(waitFor([&] { return page->model()->flow().segments.size() == 4; }));

    const SolutionFlow* stored = saveAndSync(world, page, 4);
    QVERIFY(stored);
    std::vector<Uuid> ids;
    for (const SolutionSegment& s : stored->segments) ids.push_back(s.id);
    QCOMPARE(ids, (std::vector<Uuid>{stem, x, y, w}));
    const auto& segs = stored->segments;
    // The stored form: the head is the main segment, every other one a branch.
    QCOMPARE(segs[0].role, SolutionSegmentRole::main);
    for (size_t i = 1; i < segs.size(); ++i) QCOMPARE(segs[i].role, SolutionSegmentRole::branch);
    QCOMPARE(segs[1].type, SolutionSegmentType::logical);
    QCOMPARE(segs[2].type, SolutionSegmentType::narrative);
    QCOMPARE(segs[3].type, SolutionSegmentType::logical);
    QVERIFY(segs[0].stepKey && segs[0].stepKey->startsWith(QStringLiteral("stem-analysis:")));
    QVERIFY(segs[1].stepKey && !segs[1].stepKey->isEmpty());
    QCOMPARE(segs[1].stepKey, segs[2].stepKey);
    QVERIFY(segs[3].stepKey && segs[3].stepKey != segs[1].stepKey);
    QStringList edges;
    for (const SolutionSegmentEdge& e : stored->edges) {
      const auto name = [&](const Uuid& id) {
        return QString(QChar(u'0' + int(std::find(ids.begin(), ids.end(), id) - ids.begin())));
      };
      edges << name(e.fromSegmentId) + u'>' + name(e.toSegmentId) + u' ' + textForm(e.edgeType);
    }
    edges.sort();
    QCOMPARE(edges, (QStringList{"0>1 SolutionSegmentEdgeType.branch", "0>2 SolutionSegmentEdgeType.branch",
                                 "1>3 SolutionSegmentEdgeType.merge", "2>3 SolutionSegmentEdgeType.merge"}));
  }

  // A clue used in the step's text is deleted from the overlay after its dialog, then taken back with the
  // app's undo key; the server stores the flow as it was before.
  void aClueDeletionTakenBackLeavesTheStoredFlowAsBefore() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const Uuid stem = page->model()->flow().segments.front().id;
    const Uuid t = Uuid::fromText(QString::fromLatin1(kStepId));
    const Uuid clueId = Uuid::fromText(QStringLiteral("0c000000-0000-4000-8000-100000000000"));
    // The author placed the clue earlier: in the ledger, listed by T, its card in T's derivation.
    page->select(stem);
    SolutionFlow withClue = page->model()->flow();
    withClue.propositionLedger = std::vector<SolutionProposition>{
        SolutionProposition{.id = clueId, .text = QStringLiteral("匀加速"), .linkedSegmentIds = {t}}};
    Json payload = Json::object();
    payload["id"] = toStdString(clueId.text());
    payload["plainText"] = "匀加速";
    payload["text"] = "匀加速";
    payload["contentDelta"] = nullptr;
    Json ops = Json::array({Json{{"insert", "由"}}, Json{{"insert", Json{{"proposition", payload.dump()}}}},
                            Json{{"insert", "得\n"}}});
    for (SolutionSegment& s : withClue.segments)
      if (s.id == t) {
        s.derivationDelta = toQString(ops.dump());
        s.propositionIds = std::vector<Uuid>{clueId};
      }
    page->model()->setFlow(withClue);
    page->select(t);
    // The derivation; the empty output waits behind its button.
    QVERIFY(waitFor([&] { return page->fields().size() == 1; }));
    const QStringList before = shapeOf(page->model()->normalizedFlowForSave());

    auto* overlay = page->findChild<flow_clues::PropositionHighlightOverlay*>();
    QVERIFY(overlay && overlay->inputs().onDelete);
    overlay->inputs().onDelete(withClue.propositionLedger->front());
    QVERIFY(waitFor([&] { return buttonNamed(*world.w, "clue-delete-confirm") != nullptr; }));
    QVERIFY(world.w->window.findChild<QWidget*>(QStringLiteral("clue-delete-location-0")));
    buttonNamed(*world.w, "clue-delete-confirm")->click();
    QVERIFY(waitFor([&] { return !page->model()->flow().propositionLedger; }));
    QVERIFY(flow::deltaJsonOpsToIdList(page->model()->segmentById(t)->derivationDelta).empty());

    // The app's undo key, with no field holding the focus: the structure history takes it back. Focus
    // events reach the field (whose blur releases its controller) only once the window is active.
    page->window()->activateWindow();
    QVERIFY(waitFor([&] { return QApplication::activeWindow() == page->window(); }));
    page->canvas()->setFocus();
    auto& scope = world.app.container->notifier(views::activeScopeProvider);
    QVERIFY(waitFor([&] {
      return !scope.state().controller && scope.state().scope == views::AppFocusScope::solutionFlowEditor;
    }));
    // The claim is published a frame after the history changed, and the key is the window's shortcut: a
    // press before either finds nothing to undo.
    QVERIFY(waitFor([&] {
      return world.app.container->read(feature_holders::focusScopeClaimProvider).canUndo &&
             QApplication::activeWindow() == page->window() && page->canvas()->hasFocus();
    }));
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(
        waitFor([&] { return page->model()->flow().propositionLedger && !page->model()->isReplaying(); }));
    QCOMPARE(flow::deltaJsonOpsToIdList(page->model()->segmentById(t)->derivationDelta),
             std::vector<QString>{clueId.text()});
    QCOMPARE(shapeOf(page->model()->normalizedFlowForSave()), before);

    const SolutionFlow* stored = saveAndSync(world, page, 2);
    QVERIFY(stored);
    QVERIFY(waitFor([&] { return world.storedQuestionFlow()->propositionLedger.has_value(); }, 15000));
    QCOMPARE(shapeOf(*world.storedQuestionFlow()), before);
  }
};

QTEST_MAIN(TestNodeFlowStructure)
#include "test_node_flow_structure.moc"
