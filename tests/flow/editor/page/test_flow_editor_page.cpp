// The editor page: how each way off it answers and what it asks of the draft, one leave at a time, a
// failed save that keeps the page, the discard question, the split, the app focus scope and the undo
// claim it holds for its owner, the clue overlay's keys and the first-enter guide.
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QtTest>

#include "flow/canvas/clues/editor_clue_overlay.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/editor/views/flow_editor_help_hooks.h"
#include "flow_page_fixture.h"
#include "frame/shell/orientation_guard_overlay.h"
#include "frame/views/modal_overlay.h"
#include "view_checks.h"

using namespace flow_page;
using namespace flow_fixtures;

namespace {

// Joins the texts with a bar so that one contains check covers the whole tree. Hidden labels are
// left out: a text that is built but not on screen does not count as shown.
QString labelsText(QWidget* root) {
  QStringList texts;
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  return texts.join(u'|');
}

}  // namespace

// The page tests build a PageWindow of their own in each slot, so draft calls, the navigator and
// the container start fresh. The help hooks are the one thing the slots share. A slot whose name
// ends in _data feeds its rows to the slot of the same name.
class TestFlowEditorPage : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before every slot and every data row. The guide test installs a hook that
  // captures its locals by reference. Left in place, that hook would be called by the next page
  // opened, after those locals are gone.
  void init() { flowEditorHelpHooks() = {}; }

  void eachWayOffThePageAnswers_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<bool>("discarded");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("back button") << "back" << true << false << QStringList{"save"};
    QTest::newRow("system back") << "pop" << true << false << QStringList{"save"};
    QTest::newRow("landscape gate exit") << "gate" << true << false << QStringList{"save"};
    // Discarding still counts as committed, because the author chose to leave. The media is
    // cleared before the draft is discarded, and the comparison of calls holds that order.
    QTest::newRow("discard and leave") << "discard" << true << true << QStringList{"clearMedia", "discard"};
    // A page closed from outside answers false for both flags and asks the draft for nothing, not
    // even a save.
    QTest::newRow("closed by others") << "close" << false << false << QStringList{};
  }
  void eachWayOffThePageAnswers() {
    QFETCH(QString, way);
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    if (way == u"back") w.button(QStringLiteral("flow-editor-back"))->click();
    // The pop is refused at first: the page has to save before it may go. It then leaves by
    // itself, which gone() below waits for.
    if (way == u"pop") QVERIFY(!w.navigator->maybePop());
    if (way == u"gate") w.page->findChild<shell::OrientationGuardOverlay*>()->exit();
    if (way == u"close") w.navigator->close(w.page);
    if (way == u"discard") {
      w.button(QStringLiteral("flow-editor-discard"))->click();
      QVERIFY(waitFor([&] { return w.button(QStringLiteral("flow-discard-confirm")) != nullptr; }));
      w.button(QStringLiteral("flow-discard-confirm"))->click();
    }
    QVERIFY(w.gone());
    QFETCH(bool, committed);
    QFETCH(bool, discarded);
    // The result is filled when the page goes, so it is read after gone() has held. While a page
    // stays, it is empty.
    QCOMPARE(*w.result, (SolutionFlowEditorResult{committed, discarded}));
    QFETCH(QStringList, calls);
    QCOMPARE(w.drafts.calls, calls);
    // The saved flow is the normalised one and was not reported as a change while leaving.
    if (!w.drafts.saved.empty()) QCOMPARE(w.drafts.saved.front().segments.size(), size_t(3));
    QVERIFY(w.drafts.changed.empty());
  }

  void aDoubleBackSavesOnceAndAnUnmountDuringTheWaitStopsSilently() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    // An incomplete hold keeps the save pending. That opens the window in which a second press and
    // a system back can arrive.
    w.drafts.hold = frame::Completion();
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(waitFor([&] { return w.drafts.calls.size() == 1; }));
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(!w.navigator->maybePop());
    // Gives a wrongly started second save time to reach the draft before the calls are compared.
    settle();
    QCOMPARE(w.drafts.calls, QStringList{"save"});
    w.drafts.hold->complete();
    QVERIFY(w.gone());
    QCOMPARE(*w.result, (SolutionFlowEditorResult{true, false}));

    // The page goes while the save waits: nothing pops, nothing answers committed.
    w.drafts = {};
    // Set after the reset above, which would otherwise wipe it. The reset also empties the call
    // list, so the wait for one call below counts this page's save and not the earlier one.
    w.drafts.hold = frame::Completion();
    QVERIFY(w.open(questionFlow()));
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(waitFor([&] { return w.drafts.calls.size() == 1; }));
    w.navigator->close(w.page);
    QVERIFY(w.gone());
    // The save ends after its page has gone. Whatever resumes now must neither touch the page nor
    // pop, and settle gives it the chance to do so wrongly.
    w.drafts.hold->complete();
    settle();
    QCOMPARE(*w.result, (SolutionFlowEditorResult{false, false}));
    // Depth 1 is the base page alone. A late pop would have hit that page, since the editor is
    // already off the stack.
    QCOMPARE(w.navigator->depth(), 1);
  }

  // A save or a discard that fails keeps the page with the author's work, the draft gets that flow
  // again, and the page can be left after: the flags are clear. While the discard runs, its button asks
  // nothing more.
  void aFailedLeaveKeepsThePageAndTheFlowInTheDraft_data() {
    QTest::addColumn<bool>("discard");
    QTest::newRow("save") << false;
    QTest::newRow("discard") << true;
  }
  void aFailedLeaveKeepsThePageAndTheFlowInTheDraft() {
    QFETCH(bool, discard);
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    // The field is looked up after the step is selected and the page has settled, and it is
    // checked for null before use.
    w.page->select(idOf(u'A'));
    settle();
    auto* field = w.page->fieldOf(idOf(u'A'));
    QVERIFY(field);
    // Position 0 with length 0 removes nothing, so this inserts the text at the start. It is the
    // work that must survive the failed leave.
    field->controller()->replaceText(0, 0, QStringLiteral("受力"));
    // Drops anything the typing has reported so far. The single change counted further down is
    // then the one the failed leave hands to the draft.
    w.drafts.changed.clear();
    // Both flags are set for both rows. A row makes only its own kind of leave fail, and the
    // shared body needs no branch here.
    w.drafts.failSave = w.drafts.failDiscard = true;
    w.drafts.hold = frame::Completion();
    // Returns a bool because QVERIFY expands to a plain return and cannot stand in a lambda with a
    // result. The callers wrap it in QVERIFY instead. It runs twice: once to fail and once to
    // succeed.
    const auto leave = [&] {
      if (!discard) {
        w.button(QStringLiteral("flow-editor-back"))->click();
        return true;
      }
      w.button(QStringLiteral("flow-editor-discard"))->click();
      if (!waitFor([&] { return w.button(QStringLiteral("flow-discard-confirm")) != nullptr; })) return false;
      w.button(QStringLiteral("flow-discard-confirm"))->click();
      return true;
    };
    QVERIFY(leave());
    // The leave must have reached the draft before the checks go on. The hold then keeps it there,
    // neither done nor failed.
    QVERIFY(waitFor([&] {
      return w.drafts.calls.contains(discard ? QStringLiteral("discard") : QStringLiteral("save"));
    }));
    if (discard) {
      w.button(QStringLiteral("flow-editor-discard"))->click();
      settle();
      // No overlay means that the press during a running discard did not raise the question again.
      // isDiscarding() shows that the first discard is still under way.
      QVERIFY(!w.window.findChild<views::ModalOverlay*>());
      QVERIFY(w.page->isDiscarding());
    }
    // Releases the held call. With the fail flags still set it ends as a failure, and the page has
    // to clear its own flags afterwards.
    w.drafts.hold->complete();
    QVERIFY(waitFor([&] { return !w.page->isLeaving() && !w.page->isDiscarding(); }));
    settle();
    QVERIFY(w.page);
    QVERIFY(!w.result);
    QCOMPARE(w.drafts.changed.size(), size_t(1));
    // Segment 1 is step A, the one typed into above. The draft must receive the edited text and
    // not the flow the page was opened with.
    QVERIFY(w.drafts.changed.back().segments[1].derivationDelta->contains(QStringLiteral("受力")));
    w.drafts.failSave = w.drafts.failDiscard = false;
    // Without a hold the second attempt runs through. Had the first one left isLeaving or
    // isDiscarding set, this leave would be swallowed and gone() would fail.
    w.drafts.hold.reset();
    QVERIFY(leave());
    QVERIFY(w.gone());
    const QStringList once = discard ? QStringList{"clearMedia", "discard"} : QStringList{"save"};
    // Both attempts are in the list, the failed one first. For the discard row that reads
    // clearMedia, discard, clearMedia, discard: a retry repeats the whole sequence and does not
    // resume halfway.
    QCOMPARE(w.drafts.calls, once + once);
    QCOMPARE(*w.result, (SolutionFlowEditorResult{true, discard}));
  }

  void theDiscardQuestion() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    // Presses discard and waits for the keep button, since the dialog does not have to be there
    // when click returns. The caller gets false if it never shows.
    const auto ask = [&] {
      w.button(QStringLiteral("flow-editor-discard"))->click();
      return waitFor([&] { return w.button(QStringLiteral("flow-discard-keep")) != nullptr; });
    };
    QVERIFY(ask());
    auto* dialog = w.window.findChild<QWidget*>(QStringLiteral("flow-discard-dialog"));
    QVERIFY(dialog);
    const QString texts = labelsText(dialog);
    QVERIFY2(texts.contains(QStringLiteral("放弃本次Vorlen修改")), qPrintable(texts));
    QVERIFY(
        texts.contains(QStringLiteral("将回滚到进入Vorlen页时的内容，本次在Vorlen里的修改不会保留。\n\n"
                                      "已在左侧子节点面板新增的结构子节点不会随放弃Vorlen修改而撤销。")));
    QCOMPARE(w.button(QStringLiteral("flow-discard-confirm"))->text(), QStringLiteral("放弃修改并离开"));
    // A second press while it asks asks nothing more.
    w.button(QStringLiteral("flow-editor-discard"))->click();
    settle();
    QCOMPARE(w.window.findChildren<views::ModalOverlay*>().size(), qsizetype(1));
    w.button(QStringLiteral("flow-discard-keep"))->click();
    // The discard flag covers the question as well as the work. Until it clears, another press is
    // ignored, so asking again has to wait for it.
    QVERIFY(waitFor([&] { return !w.page->isDiscarding(); }));

    // A tap beside the dialog is "继续编辑".
    QVERIFY(ask());
    // Looked up anew, as the overlay of the first question belonged to a dialog that has been
    // closed. The point 4, 4 lies in its corner, outside the dialog.
    auto* overlay = w.window.findChild<views::ModalOverlay*>();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(waitFor([&] { return !w.page->isDiscarding(); }));
    settle();
    QVERIFY(w.page);
    // Two questions were asked and turned down, and the draft has heard nothing, not even a media
    // clear.
    QVERIFY(w.drafts.calls.isEmpty());

    // The hook runs before the host is asked.
    w.page->setBeforeLeaveHook([&]() -> QCoro::Task<void> {
      // The hook writes into the same list as the draft, so a single comparison shows the order of
      // hook and host calls.
      w.drafts.calls << QStringLiteral("hook");
      co_return;
    });
    QVERIFY(ask());
    w.button(QStringLiteral("flow-discard-confirm"))->click();
    QVERIFY(w.gone());
    QCOMPARE(w.drafts.calls, (QStringList{"hook", "clearMedia", "discard"}));
  }

  void theSplitShares_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<bool>("fixed");
    // A fraction of -1 stands for none stored and becomes nullopt below. The default is 5/11: 1100
    // × 5/11 = 500 for the canvas, leaving 600.
    QTest::newRow("default share") << 1100.0 << -1.0 << 500.0 << 600.0 << false;
    // Under 550 the two minimums of 250 and 300 no longer fit together. The stored 0.9 is ignored
    // and 440 × 5/11 = 200 is used, with the split marked fixed.
    QTest::newRow("narrow: fixed at 5/11") << 440.0 << 0.9 << 200.0 << 240.0 << true;
    // 600 × 0.1 is 60, which is raised to the canvas minimum of 250. The workspace takes the other
    // 350.
    QTest::newRow("canvas kept at 250") << 600.0 << 0.1 << 250.0 << 350.0 << false;
    // 600 × 0.9 is 540 and would leave 60. The canvas is held at 600 - 300 = 300 so that the
    // workspace keeps its minimum.
    QTest::newRow("workspace kept at 300") << 600.0 << 0.9 << 300.0 << 300.0 << false;
    // The boundary itself: 250 + 300 fits exactly, so the split is not fixed yet, although no
    // other position is possible.
    QTest::newRow("exactly 550") << 550.0 << 0.0 << 250.0 << 300.0 << false;
  }
  void theSplitShares() {
    QFETCH(double, width);
    QFETCH(double, fraction);
    const auto split = flowEditorSplit(width, fraction < 0 ? std::nullopt : std::optional(fraction));
    QVERIFY(split);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(bool, fixed);
    // Compared with a tolerance, because 5/11 has no exact double.
    QVERIFY(std::abs(split->left - left) < 1e-9);
    QVERIFY(std::abs(split->right - right) < 1e-9);
    QCOMPARE(split->fixed, fixed);
    // Holds for the fixed row too. There the sides are 200 and 240, so the minimums it reports
    // must have come down from 250 and 300.
    QVERIFY(split->left + 1e-9 >= split->minLeft && split->right + 1e-9 >= split->minRight);
    // A width of 0, as before a first layout, gives no split at all. In the same way a drag over a
    // total of 0 stores no fraction, where a division would have no meaning.
    QVERIFY(!flowEditorSplit(0, std::nullopt));
    QCOMPARE(splitFractionAfterDrag(400, 1000), std::optional(0.4));
    QVERIFY(!splitFractionAfterDrag(0, 0));
  }

  void theSplitOnThePage() {
    // A section's flow: no rail, the split takes the page's width.
    PageWindow w(false, {1006, 600});
    QVERIFY(w.exposed);
    QVERIFY(w.open(std::nullopt, SolutionFlowScopeKind::section));
    QSplitter* split = w.page->split();
    const int handle = split->handleWidth();
    // The window is 1006 wide, so this also pins the handle at 6: both panes together get 1000.
    QCOMPARE(split->width(), 1000 + handle);
    QVERIFY(waitFor([&] { return split->sizes() == QList<int>({455, 545}); }));
    // A drag that leaves the canvas 40 % of the width stores 0.4.
    split->setSizes({400, 600});
    // QSplitter emits splitterMoved for a user's drag but not for setSizes, so the test sends the
    // signal itself. The page then stores 400 / 1000 = 0.4.
    emit split->splitterMoved(400, 1);
    QCOMPARE(w.page->splitFraction(), std::optional(0.4));
    w.window.resize(440 + handle, 600);
    // The stored 0.4 would give 176 of 440. The narrow rule overrides it with 200 and 240.
    QVERIFY(waitFor([&] { return split->sizes() == QList<int>({200, 240}); }));
    // Handle 1 is the one between the two panes, as handle 0 of a QSplitter is never shown. A
    // fixed split must not be draggable.
    QVERIFY(!split->handle(1)->isEnabled());
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(w.gone());
    // A new page starts again at 5/11.
    w.window.resize(1000 + handle, 600);
    QVERIFY(w.open(std::nullopt, SolutionFlowScopeKind::section));
    QVERIFY(!w.page->splitFraction());
    // 1000 × 5/11 is 454.5…, which goes to whole pixels as 455 and 545.
    QVERIFY(waitFor([&] { return w.page->split()->sizes() == QList<int>({455, 545}); }));
  }

  void theScopeAndTheClaimBelongToTheOwner() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    const void* owner = w.page->ownerToken();
    // The token is a separate address from the page's own. Code that compares owners has to use
    // ownerToken(), as the page pointer would never match.
    QVERIFY(owner && owner != static_cast<const void*>(w.page.data()));
    QCOMPARE(w.scope().scope, views::AppFocusScope::solutionFlowEditor);
    QCOMPARE(w.scope().owner, owner);
    QCOMPARE(w.claim().owner, owner);
    QVERIFY(!w.claim().canUndo && !w.claim().canRedo);
    // A history change publishes again after the next frame, with the real flags.
    w.page->model()->recordSnapshot();
    // Checked before anything is processed: the claim still shows the old flags, because
    // publishing waits for the next frame.
    QVERIFY(!w.claim().canUndo);
    settle();
    QVERIFY(w.claim().canUndo);
    QVERIFY(w.claim().undo);
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(w.gone());
    // Leaving by the back button gives up both the claim and the scope, so that neither points at
    // a page that is gone.
    QVERIFY(!w.claim().owner);
    QCOMPARE(w.scope().scope, views::AppFocusScope::none);

    // Disposal releases them too, a microtask later.
    QVERIFY(w.open(questionFlow()));
    w.navigator->close(w.page);
    QVERIFY(w.gone());
    settle();
    QVERIFY(!w.claim().owner);
    QCOMPARE(w.scope().scope, views::AppFocusScope::none);
  }

  void neverFromADialogOrAnotherOwner() {
    PageWindow w;
    QVERIFY(w.exposed);
    // Its address serves as a foreign owner. The value is never read.
    int other = 0;
    w.container->watch(feature_holders::focusScopeClaimProvider, &w.window);
    w.container->notifier(feature_holders::focusScopeClaimProvider).claim({.owner = &other});
    QVERIFY(w.open(questionFlow()));
    QCOMPARE(w.claim().owner, static_cast<const void*>(&other));
    // A dialog took the scope before the page's first frame: it keeps it.
    w.container->notifier(views::activeScopeProvider).pushDialogScope();
    // Built and pushed by hand, because the dialog scope has to be in place before this page has
    // had its first frame.
    auto* again = new SolutionFlowEditorPage(w.launch(questionFlow()));
    views::pushOverlayPage(w.base, again);
    settle();
    QCOMPARE(w.scope().scope, views::AppFocusScope::dialog);
    w.navigator->close(again);
    // Depth 2 is the base with the first editor page on it, so just the second page has gone.
    QVERIFY(waitFor([&] { return w.navigator->depth() == 2; }));
  }

  void theClueOverlayKeys() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    // No overlay yet: the keys answer false and change nothing.
    QVERIFY(!w.page->openClueOverlay());
    int opened = 0;
    // Stands in for the overlay: it counts the requests and answers true when no clue is named and
    // false when one is. The second answer matters at the end of this test.
    w.page->clueOverlay().attach([&](const std::optional<Uuid>& clue) {
      ++opened;
      return !clue;
    });
    w.page->workspace()->setFocus();
    // Both Ctrl+Shift+L and Meta+Shift+L must reach the overlay, one call each.
    for (const auto modifier : {Qt::ControlModifier, Qt::MetaModifier})
      QTest::keyClick(w.page->workspace(), Qt::Key_L, modifier | Qt::ShiftModifier);
    QCOMPARE(opened, 2);
    // With a clue the page highlights it first.
    QVERIFY(!w.page->openClueOverlay(clueIdOf(u'a')));
    // The highlight is set although the overlay answered false, so it does not depend on the
    // overlay opening.
    QCOMPARE(w.page->model()->highlightedClueId(), std::optional(clueIdOf(u'a')));
  }

  void theClueOverlayOverTheCanvasOpensFromTheKeysAndALocate() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlow flow = questionFlow();
    SolutionProposition a = clueFrom(u'a', QStringLiteral("受力平衡"));
    a.originSegmentId = flow.segments[1].id;
    flow.propositionLedger = std::vector{a};
    SolutionFlowEditorLaunch launch = w.launch(flow);
    // Mounts the real overlay on the page, where the test above attaches a lambda.
    launch.services.clueOverlay = flow_clues::mountEditorClueOverlay;
    QVERIFY(w.open(std::move(launch)));
    auto* overlay = w.page->findChild<flow_clues::PropositionHighlightOverlay*>();
    QVERIFY(overlay);
    QVERIFY(!overlay->isExpanded());
    w.page->workspace()->setFocus();
    QTest::keyClick(w.page->workspace(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(overlay->isExpanded());
    // Closed again, so that the expansion seen next can come from the locate and not from the
    // keys.
    overlay->collapse();
    // A locate on a clue opens the ledger at it.
    QVERIFY(w.page->openClueOverlay(clueIdOf(u'a')));
    QVERIFY(overlay->isExpanded());
    QCOMPARE(overlay->focusedPropositionId(), std::optional(clueIdOf(u'a')));
  }

  void theFirstEnterGuideRunsOncePerPage() {
    PageWindow w;
    QVERIFY(w.exposed);
    int runs = 0;
    flowEditorHelpHooks().firstEnterGuide = [&](QPointer<QWidget> page) -> QCoro::Task<void> {
      // Counted only if the hook is handed this very page.
      if (page == w.page) ++runs;
      co_return;
    };
    QVERIFY(w.open(questionFlow()));
    // Hiding and showing sends a second show event to the same page. The guide must not take it
    // for a first entry.
    w.page->hide();
    w.page->show();
    settle();
    QCOMPARE(runs, 1);
    w.button(QStringLiteral("flow-editor-back"))->click();
    QVERIFY(w.gone());
    QVERIFY(w.open(questionFlow()));
    // The count goes up for a new page, so the once is kept per page and not for the whole
    // program.
    QCOMPARE(runs, 2);
  }

  void theEditorLooks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theEditorLooks() {
    QFETCH(bool, dark);
    const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
    PageWindow w(dark, {1180, 760});
    QVERIFY(w.exposed);
    SolutionFlow flow = questionFlow();
    flow.segments[1].derivationDelta = textDelta(QStringLiteral("由牛顿第二定律 F = ma 得小车的加速度"));
    flow.segments[1].outputDelta = textDelta(QStringLiteral("a = 2 m/s²"));
    QVERIFY(w.open(flow));
    w.page->select(idOf(u'A'));
    settle();
    // Puts the focus into a field before the picture is taken, so that the view is compared in its
    // focused state.
    w.page->fields()[0]->setFocus();
    settle();
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("flow-editor-question-") + tone);

    w.button(QStringLiteral("flow-editor-discard"))->click();
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("flow-discard-keep")) != nullptr; }));
    settle();
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("flow-editor-discard-dialog-") + tone);
    w.button(QStringLiteral("flow-discard-keep"))->click();
    // The question has to be fully put away before the page is closed and the window is used for
    // the next view.
    QVERIFY(waitFor([&] { return !w.page->isDiscarding(); }));
    w.navigator->close(w.page);
    QVERIFY(w.gone());

    SolutionFlow section =
        flowFrom(QStringLiteral("A B"), QStringLiteral("A>B"), SolutionFlowScopeKind::section);
    section.segments[0].derivationDelta = textDelta(QStringLiteral("开口向上时在对称轴左侧递减"));
    // The same window serves a section's flow next, so this view must carry nothing over from the
    // question page.
    QVERIFY(w.open(section, SolutionFlowScopeKind::section));
    settle();
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("flow-editor-section-") + tone);
  }
};

QTEST_MAIN(TestFlowEditorPage)
#include "test_flow_editor_page.moc"
