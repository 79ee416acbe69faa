// Structure edits through the editor page: the canvas header's inserts, the deletion with its dialog and
// refusals, the history buttons and the undo claim the app's keys use, and the clue questions.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/structure_history_buttons.h"
#include "flow/model/flow_graph.h"
#include "flow_page_fixture.h"
#include "frame/errors/error_views.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_dialog.h"
#include "plain_text.h"
#include "screenshots.h"

using namespace flow_page;
using namespace flow_fixtures;
using vorlen::test::screenshot;

namespace {

flow_canvas::FlowCanvasHeader* headerOf(SolutionFlowEditorPage* page) {
  return page->canvas()->header();
}

QStringList toastTexts(QWidget& window) {
  QStringList texts;
  for (auto* toast : window.findChildren<errors::ErrorToast*>()) texts << toast->text();
  return texts;
}

QStringList bodyLines(QWidget* dialog) {
  QStringList lines;
  for (int i = 0;; ++i) {
    auto* line = dialog->findChild<QLabel*>(QStringLiteral("step-delete-line-%1").arg(i));
    if (!line) return lines;
    lines << line->text();
  }
}

// "插入下一步" of the header after the step, with the popover's choice (0 logical, 1 narrative).
bool insertNextFromTheHeader(SolutionFlowEditorPage* page, const Uuid& after, int choice) {
  page->select(after);
  settle();
  QTest::mouseClick(headerOf(page)->insertNext(), Qt::LeftButton);
  if (!waitFor([&] { return headerOf(page)->popover() != nullptr; })) return false;
  headerOf(page)->choose(choice);
  return true;
}

StructureHistoryButtons* historyButtons(SolutionFlowEditorPage* page) {
  for (auto* buttons : page->findChildren<StructureHistoryButtons*>())
    if (!buttons->property(flow_canvas::kRetiredSlot).toBool()) return buttons;
  return nullptr;
}

// A → B → C, all logical; A is no stem step.
SolutionFlow lineFlow() {
  return flowFrom(QStringLiteral("A B C"), QStringLiteral("A>B B>C"));
}

}  // namespace

class TestFlowStructurePage : public QObject {
  Q_OBJECT
 private slots:
  // "插入下一步" and "添加并列环节" from the header act on the selected step, select the new one and
  // have the canvas reveal it once; each is one snapshot.
  void theHeaderInsertsNextAndParallelSteps() {
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    QVERIFY(insertNextFromTheHeader(page, idOf(u'A'), 1));
    const SolutionFlow& flow = page->model()->flow();
    QCOMPARE(flow.segments.size(), size_t(4));
    const SolutionSegment added = flow.segments.back();
    QCOMPARE(added.type, SolutionSegmentType::narrative);
    QCOMPARE(page->model()->selectedSegmentId(), std::optional(added.id));
    QCOMPARE(page->canvas()->inputs().revealSegmentKey, std::optional(added.id));
    QCOMPARE(int(page->model()->history().undoEntries().size()), 1);
    // The canvas brings it into view and clears the mark.
    QVERIFY(waitFor([&] {
      settle();
      return !page->model()->insertedSegmentId();
    }));
    QVERIFY(!page->canvas()->inputs().revealSegmentKey);

    page->select(idOf(u'B'));
    settle();
    QVERIFY(headerOf(page)->insertParallel());
    QTest::mouseClick(headerOf(page)->insertParallel(), Qt::LeftButton);
    QVERIFY(waitFor([&] { return headerOf(page)->popover() != nullptr; }));
    headerOf(page)->choose(0);
    const SolutionFlow& after = page->model()->flow();
    QCOMPARE(after.segments.size(), size_t(5));
    QCOMPARE(after.segments.back().role, SolutionSegmentRole::branch);
    QCOMPARE(flow::segmentStepKey(after.segments.back()),
             flow::segmentStepKey(*page->model()->segmentById(idOf(u'B'))));
    QCOMPARE(int(page->model()->history().undoEntries().size()), 2);
    // Every change reached the draft.
    QCOMPARE(w.drafts.changed.back().segments.size(), size_t(5));
  }

  // The dialog names the neighbours, is bounded to 60 % of the window's height, and only "删除" deletes;
  // a cancel and a dismissal change nothing and record nothing.
  void aDeletionAsksAndOnlyAYesDeletes() {
    PageWindow w(false, {1100, 500});
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    // The card's delete on the canvas.
    const auto ask = [&]() -> QWidget* {
      const std::optional<QRectF> button =
          page->canvas()->rectOfKey(flow_canvas::segmentCardDeleteKey(idOf(u'B')));
      if (!button) return nullptr;
      QTest::mouseClick(page->canvas()->surface(), Qt::LeftButton, {}, button->center().toPoint());
      waitFor([&] { return w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")) != nullptr; });
      return w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog"));
    };
    QWidget* dialog = ask();
    QVERIFY(dialog);
    QCOMPARE(bodyLines(dialog), (QStringList{QStringLiteral("删除后将自动重连 1 个上游与 1 个下游。"),
                                             QStringLiteral("上游环节："), QStringLiteral("• 第1步"),
                                             QStringLiteral("下游环节："), QStringLiteral("• 第3步")}));
    auto* body = dialog->findChild<QScrollArea*>(QStringLiteral("flow-dialog-body"));
    QVERIFY(body && body->maximumHeight() <= 300);
    screenshot(&w.window, QStringLiteral("flow-step-delete-dialog-light"));
    w.button(QStringLiteral("step-delete-cancel"))->click();
    QVERIFY(waitFor([&] { return !w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")); }));
    QCOMPARE(page->model()->flow().segments.size(), size_t(3));

    QVERIFY(ask());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, Qt::Key_Escape);
    QVERIFY(waitFor([&] { return !w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")); }));
    QCOMPARE(page->model()->flow().segments.size(), size_t(3));
    QCOMPARE(int(page->model()->history().undoEntries().size()), 0);

    page->select(idOf(u'B'));
    QVERIFY(ask());
    w.button(QStringLiteral("step-delete-confirm"))->click();
    QVERIFY(waitFor([&] { return page->model()->flow().segments.size() == 2; }));
    QCOMPARE(edgesText(page->model()->flow().edges), QStringLiteral("A>C"));
    QCOMPARE(page->model()->selectedSegmentId(), std::optional(idOf(u'C')));
    QCOMPARE(int(page->model()->history().undoEntries().size()), 1);
  }

  // A step's edge to itself names no neighbour in the dialog, and the deletion reconnects the others.
  void aStepsEdgeToItselfIsNoNeighbour() {
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(flowFrom(QStringLiteral("A B C"), QStringLiteral("A>B B>B B>C")));
    QVERIFY(page);
    page->select(idOf(u'B'));
    settle();
    const std::optional<QRectF> button =
        page->canvas()->rectOfKey(flow_canvas::segmentCardDeleteKey(idOf(u'B')));
    QVERIFY(button);
    QTest::mouseClick(page->canvas()->surface(), Qt::LeftButton, {}, button->center().toPoint());
    QVERIFY(waitFor([&] { return w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")); }));
    const QStringList lines = bodyLines(w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("删除后将自动重连 1 个上游与 1 个下游。"));
    w.button(QStringLiteral("step-delete-confirm"))->click();
    QVERIFY(waitFor([&] { return page->model()->flow().segments.size() == 2; }));
    QCOMPARE(edgesText(page->model()->flow().edges), QStringLiteral("A>C"));
  }

  void refusalsToastAndAskNothing_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("toast");
    QTest::newRow("one segment") << "A"
                                 << ""
                                 << "无法删除\n至少保留一个解题步骤";
    QTest::newRow("the stem step") << "S/s A"
                                   << "S>A"
                                   << "无法删除\n题干线索整理是固定起点，不可删除。";
  }
  void refusalsToastAndAskNothing() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, toast);
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(flowFrom(segments, edges));
    QVERIFY(page);
    page->deleteStep(page->model()->flow().segments.front().id);
    QVERIFY(waitFor([&] { return !toastTexts(w.window).isEmpty(); }));
    QCOMPARE(toastTexts(w.window), QStringList{toast});
    QVERIFY(!w.window.findChild<QWidget*>(QStringLiteral("step-delete-dialog")));
    QCOMPARE(page->model()->flow().segments.size(), size_t(segments.count(u' ') + 1));
  }

  // A confirmation that comes after the page went is dropped.
  void aConfirmationAfterThePageClosedIsDropped() {
    auto w = std::make_unique<PageWindow>();
    SolutionFlowEditorPage* page = w->open(lineFlow());
    QVERIFY(page);
    page->deleteStep(idOf(u'B'));
    QVERIFY(waitFor([&] { return w->button(QStringLiteral("step-delete-confirm")) != nullptr; }));
    QPointer<QAbstractButton> confirm = w->button(QStringLiteral("step-delete-confirm"));
    const size_t reports = w->drafts.changed.size();
    w->navigator->close(page);
    QVERIFY(waitFor([&] { return w->page.isNull(); }));
    if (confirm) confirm->click();
    settle();
    QCOMPARE(w->drafts.changed.size(), reports);
  }

  // The history buttons follow the history: muted and inert when empty, an undo empties the undo side
  // and fills the redo side; the row's key carries the revision. The claim the app's keys use says the
  // same and undoes the same way.
  void theHistoryButtonsAndTheClaimFollowTheHistory() {
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    StructureHistoryButtons* buttons = historyButtons(page);
    QVERIFY(buttons);
    QCOMPARE(buttons->objectName(), QStringLiteral("structure-history-0"));
    QCOMPARE(buttons->undoButton()->toolTip(), QStringLiteral("撤销结构操作"));
    QCOMPARE(buttons->redoButton()->toolTip(), QStringLiteral("重做结构操作"));
    QCOMPARE(buttons->undoButton()->objectName(), QStringLiteral("solution-flow-structure-undo-button"));
    QVERIFY(!buttons->undoButton()->isEnabled() && !buttons->redoButton()->isEnabled());
    QCOMPARE(static_cast<views::IconButton*>(buttons->undoButton())->role(),
             views::IconRole::mutedForeground);
    QVERIFY(waitFor([&] { return w.claim().owner == page->ownerToken(); }));
    QVERIFY(!w.claim().canUndo && !w.claim().canRedo);

    page->model()->insertRelative(idOf(u'C'), false);
    settle();
    buttons = historyButtons(page);
    QCOMPARE(buttons->objectName(),
             QStringLiteral("structure-history-%1").arg(page->model()->historyRevision()));
    QVERIFY(buttons->undoButton()->isEnabled() && !buttons->redoButton()->isEnabled());
    QCOMPARE(static_cast<views::IconButton*>(buttons->undoButton())->role(), views::IconRole::foreground);
    QVERIFY(waitFor([&] {
      settle();
      return w.claim().canUndo;
    }));

    QTest::mouseClick(buttons->undoButton(), Qt::LeftButton);
    QVERIFY(waitFor([&] {
      settle();
      return page->model()->flow().segments.size() == 3 && !page->model()->isReplaying();
    }));
    buttons = historyButtons(page);
    QVERIFY(!buttons->undoButton()->isEnabled() && buttons->redoButton()->isEnabled());
    QVERIFY(waitFor([&] {
      settle();
      return !w.claim().canUndo && w.claim().canRedo;
    }));
    screenshot(headerOf(page), QStringLiteral("flow-history-buttons-light"));

    // The app's redo key goes through the claim.
    w.claim().redo();
    QVERIFY(waitFor([&] {
      settle();
      return page->model()->flow().segments.size() == 4 && !page->model()->isReplaying();
    }));
  }

  // A replay whose flow the draft refuses: the failure is toasted from the button and from the app's key
  // alike instead of leaving the click, and the replay still ends, so the next one runs.
  void aFailingUndoIsReportedAndTheReplayStillEnds() {
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    page->model()->insertRelative(idOf(u'C'), false);
    page->model()->insertRelative(idOf(u'A'), false);
    settle();
    QVERIFY(waitFor([&] {
      settle();
      return w.claim().canUndo;
    }));
    w.drafts.failChange = true;
    QTest::mouseClick(historyButtons(page)->undoButton(), Qt::LeftButton);
    QVERIFY(waitFor([&] { return toastTexts(w.window).size() == 1; }));
    QVERIFY(waitFor([&] {
      settle();
      return !page->model()->isReplaying();
    }));
    QCOMPARE(page->model()->flow().segments.size(), size_t(4));
    w.claim().undo();
    QVERIFY(waitFor([&] { return toastTexts(w.window).size() == 2; }));
    QVERIFY(waitFor([&] {
      settle();
      return !page->model()->isReplaying();
    }));
    QCOMPARE(page->model()->flow().segments.size(), size_t(3));
    w.drafts.failChange = false;
    w.claim().redo();
    QVERIFY(waitFor([&] {
      settle();
      return page->model()->flow().segments.size() == 4 && !page->model()->isReplaying();
    }));
    QCOMPARE(w.drafts.changed.back().segments.size(), size_t(4));
  }

  // Text typed while an undo replays, and a leave right after it, before the replay's frames: back saves
  // the typed text with the undone structure; a discard restores the entry and no queued undo runs after.
  void aLeaveDuringAReplayTakesWhatWasTyped_data() {
    QTest::addColumn<bool>("discard");
    QTest::newRow("back") << false;
    QTest::newRow("discard") << true;
  }
  void aLeaveDuringAReplayTakesWhatWasTyped() {
    QFETCH(bool, discard);
    PageWindow w;
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    QVERIFY(insertNextFromTheHeader(page, idOf(u'A'), 0));
    page->select(idOf(u'A'));
    QVERIFY(waitFor([&] {
      settle();
      return w.claim().canUndo && page->fieldOf(idOf(u'A'));
    }));
    w.claim().undo();
    QVERIFY(page->model()->isReplaying());
    w.claim().undo();
    page->fieldOf(idOf(u'A'))->controller()->replaceText(0, 0, QStringLiteral("受力分析"));
    size_t reports = w.drafts.changed.size();
    if (discard) {
      w.button(QStringLiteral("flow-editor-discard"))->click();
      QVERIFY(waitFor([&] { return w.button(QStringLiteral("flow-discard-confirm")) != nullptr; }));
      reports = w.drafts.changed.size();
      w.button(QStringLiteral("flow-discard-confirm"))->click();
    } else {
      w.button(QStringLiteral("flow-editor-back"))->click();
    }
    QVERIFY(w.gone());
    QCOMPARE(*w.result, (SolutionFlowEditorResult{true, discard}));
    settle();
    QCOMPARE(w.drafts.changed.size(), reports);
    if (discard) {
      QVERIFY(w.drafts.saved.empty());
      return;
    }
    QCOMPARE(w.drafts.saved.size(), size_t(1));
    const SolutionFlow& saved = w.drafts.saved.back();
    QCOMPARE(saved.segments.size(), size_t(3));
    QVERIFY(richtext::deltaPlainTextWithPlaceholders(*saved.segments[0].derivationDelta)
                .startsWith(QStringLiteral("受力分析")));
  }

  void historyButtonsScreenshotDark() {
    PageWindow w(true);
    SolutionFlowEditorPage* page = w.open(lineFlow());
    QVERIFY(page);
    page->model()->insertRelative(idOf(u'C'), false);
    settle();
    screenshot(headerOf(page), QStringLiteral("flow-history-buttons-dark"));
    page->deleteStep(idOf(u'B'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("step-delete-confirm")) != nullptr; }));
    screenshot(&w.window, QStringLiteral("flow-step-delete-dialog-dark"));
    w.button(QStringLiteral("step-delete-cancel"))->click();
  }
};

QTEST_MAIN(TestFlowStructurePage)
#include "test_flow_structure_page.moc"
