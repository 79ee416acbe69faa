// The clue overlay over a canvas of our own: collapsed and expanded in both modes, the handle a page
// opens it with, the ledger list's tools by height, tracing from the lists (scoped, with the canvas
// following), and pictures in light and dark.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/canvas/clues/flow_preview_views.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/clues/proposition_ledger_list.h"
#include "flow/canvas/clues/proposition_picker_panel.h"
#include "flow/canvas/flow_canvas_surface.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/clue_tracker_pieces.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "screenshots.h"

using namespace vorlen;
using namespace vorlen::flow_clues;
using namespace flow_fixtures;
using Mode = PropositionHighlightOverlayMode;

namespace {

void settle() {
  // Work done in one frame may queue more for the next, so frames and events are run in turn three
  // times. This is a fixed number of rounds and not a wait for a condition, which is why position
  // checks after a change of size use QTRY_VERIFY.
  for (int i = 0; i < 3; ++i) {
    frame::FramePhase::instance().pump();
    QCoreApplication::processEvents();
  }
}

// Clue a in A's and C's derivations, b in B's; c has no text.
SolutionFlow tracedFlow() {
  SolutionFlow flow = flowFrom("A B C", "A>B B>C");
  flow.segments[0].derivationDelta = clueDelta("#a");
  flow.segments[1].derivationDelta = clueDelta("#b");
  flow.segments[2].derivationDelta = clueDelta("#a");
  SolutionProposition a = clueFrom(u'a', u"受力平衡"_qs);
  a.originSegmentId = idOf(u'A');
  SolutionProposition b = clueFrom(u'b', u"动量守恒"_qs);
  b.originSegmentId = idOf(u'B');
  // The third clue has an empty text and no origin, for the tests on rows that cannot be traced.
  flow.propositionLedger = std::vector{a, b, clueFrom(u'c', QString())};
  return flow;
}

// A canvas under a theme with the overlay as its side overlay, following the trace.
struct CanvasHost {
  QWidget window;
  flow::PropositionTraceController trace;
  // Canvas and overlay are plain pointers. Both belong to the widget tree under the window and go
  // with it.
  flow_canvas::SolutionFlowCanvas* canvas = nullptr;
  PropositionHighlightOverlay* overlay = nullptr;
  // Shared, so a test can keep the handle after the host and its overlay are gone.
  std::shared_ptr<PropositionHighlightOverlayHandle> handle =
      std::make_shared<PropositionHighlightOverlayHandle>();

  CanvasHost(const SolutionFlow& flow, Mode mode, bool dark = false,
             std::function<void(PropositionHighlightOverlayInputs&)> adjust = {}) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(themed);
    auto* inner = new QVBoxLayout(themed);
    inner->setContentsMargins(0, 0, 0, 0);
    // Built before the canvas, because the canvas takes it as one of its inputs.
    overlay = new PropositionHighlightOverlay(overlayInputs(flow, mode, adjust));
    flow_canvas::SolutionFlowCanvasInputs inputs;
    inputs.setFlow(flow);
    inputs.traceController = &trace;
    inputs.sideOverlay = overlay;
    canvas = new flow_canvas::SolutionFlowCanvas(std::move(inputs));
    // Links the trace to the canvas: activating a clue moves the canvas focus, which tests read
    // from focusSignature().
    new TraceCanvasFollower(canvas, &trace);
    inner->addWidget(canvas);
    window.resize(760, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
  }
  // Also used by tests to build a second set of inputs for a refresh. It keeps the same trace and
  // handle, so only what the test changes differs.
  PropositionHighlightOverlayInputs overlayInputs(
      const SolutionFlow& flow, Mode mode,
      const std::function<void(PropositionHighlightOverlayInputs&)>& adjust) {
    PropositionHighlightOverlayInputs in;
    in.traceController = &trace;
    // A flow without a ledger counts as one with no clues.
    in.propositions = flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
    in.flow = flow;
    in.mode = mode;
    // Read-only overlays are shifted by 80, which shows up as 80 of extra width once the panel is
    // open.
    in.inset = mode == Mode::readonly ? QPoint(-80, 0) : QPoint();
    in.handle = handle;
    // Runs last, so a test can override any of the defaults above.
    if (adjust) adjust(in);
    return in;
  }
  PropositionPickerPanel* picker() const {
    // Null while the overlay shows no ledger list, for example when it is collapsed.
    return overlay->ledgerList() ? overlay->ledgerList()->picker() : nullptr;
  }
  // The overlay sits 16 from the canvas's right and bottom edges.
  bool placed() const {
    const QWidget* surface = overlay->parentWidget();
    const QRect at = overlay->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1. On a surface 760
    // wide, an overlay 300 wide has to start at 444: its right() is 743, and 760 - 743 - 1 = 16.
    return surface && at.size() == overlay->sizeHint().boundedTo(surface->size()) &&
           surface->width() - at.right() - 1 == 16 && surface->height() - at.bottom() - 1 == 16;
  }
};

SolutionFlow withoutClues() {
  SolutionFlow flow = tracedFlow();
  // Only the ledger goes. The clue marks in the derivations stay, so a trace can still find
  // occurrences where the overlay has nothing to list.
  flow.propositionLedger.reset();
  return flow;
}

}  // namespace

// Most tests build a CanvasHost, which ties one trace controller to the overlay and, through a
// follower, to the canvas. A test acts at one end, by a click on a row, through the handle or on
// the trace itself, and checks the others. Changes pass through frames and events, so settle()
// comes between an action and the checks that depend on layout.
class ClueOverlayTest : public QObject {
  Q_OBJECT
 private slots:
  void collapsedButtons_data() {
    QTest::addColumn<bool>("withClues");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QSize>("size");
    QTest::newRow("author") << true << int(Mode::author) << false << QSize(44, 44);
    // The small button has two causes: no clues in author mode, as here, or the compact input, as
    // in the presentation row. Read-only mode without clues shows no button at all.
    QTest::newRow("author, no clues: compact") << false << int(Mode::author) << false << QSize(40, 40);
    QTest::newRow("read-only") << true << int(Mode::readonly) << false << QSize(44, 44);
    QTest::newRow("presentation compact") << true << int(Mode::readonly) << true << QSize(40, 40);
    QTest::newRow("read-only, no clues: nothing") << false << int(Mode::readonly) << false << QSize(0, 0);
  }
  void collapsedButtons() {
    QFETCH(bool, withClues);
    QFETCH(int, mode);
    QFETCH(bool, compact);
    QFETCH(QSize, size);
    CanvasHost host(withClues ? tracedFlow() : withoutClues(), Mode(mode), false,
                    [compact](PropositionHighlightOverlayInputs& in) { in.compact = compact; });
    QCOMPARE(host.overlay->sizeHint(), size);
    // An empty size in the table also means that no button may exist, not merely that it is
    // hidden.
    QCOMPARE(bool(host.overlay->collapsedButton()), !size.isEmpty());
    QVERIFY(host.placed());
  }

  void readOnlyWithoutCluesStaysEmptyWhileATraceRuns() {
    CanvasHost host(withoutClues(), Mode::readonly);
    // The trace is given a flow that does have the clue, so it really runs. The overlay's own
    // empty list is what has to keep it closed.
    host.trace.activate(clueIdOf(u'a').text(), tracedFlow());
    settle();
    QVERIFY(!host.overlay->isExpanded());
    QCOMPARE(host.overlay->sizeHint(), QSize(0, 0));
  }

  void readOnlyOpensByItselfWhenATraceStarts() {
    CanvasHost host(tracedFlow(), Mode::readonly);
    // Nothing opens the overlay here but the trace, and the traced clue becomes the focused one.
    host.trace.activate(clueIdOf(u'b').text(), tracedFlow());
    settle();
    QVERIFY(host.overlay->isExpanded());
    QCOMPARE(host.overlay->focusedPropositionId(), clueIdOf(u'b'));
    PropositionReadonlyPanel* panel = host.overlay->readonlyPanel();
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), u"proposition-overlay-expanded-panel"_qs);
    QCOMPARE(panel->width(), 280);
    QCOMPARE(panel->height(), 420);
    // The read-only inset pads it 80 on the right.
    QCOMPARE(host.overlay->sizeHint(), QSize(280 + 80, 420));
    QTRY_VERIFY(host.placed());
    QVERIFY(panel->traceBar());
    test::screenshot(&host.window, u"clue_overlay_readonly_expanded_light"_qs);

    // The collapse button ends the trace's panel; a new trace opens it again.
    host.overlay->collapse();
    QVERIFY(!host.overlay->isExpanded());
    // Opened again without a settle() in between, so the overlay has to react within the call
    // itself.
    host.trace.activate(clueIdOf(u'a').text(), tracedFlow());
    QVERIFY(host.overlay->isExpanded());
  }

  void aReadOnlyChipTracesWithinTheScope() {
    // Clue a occurs in the derivations of A and C. With only C in the scope, one occurrence has to
    // remain.
    const QSet<Uuid> shown{idOf(u'C')};
    CanvasHost host(tracedFlow(), Mode::readonly, false, [&](PropositionHighlightOverlayInputs& in) {
      in.traceSegmentScope = shown;
      // One below the height of 84 from which the tools are shown, so the panel has no trace bar
      // but its chips still work.
      in.maxPanelHeight = 83;
    });
    QVERIFY(host.handle->open());
    PropositionReadonlyPanel* panel = host.overlay->readonlyPanel();
    QVERIFY(!panel->traceBar());
    QWidget* first = panel->itemAt(0);
    // Clicked near the left edge, half way down.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(10, first->height() / 2));
    QCOMPARE(host.trace.activeClueId(), clueIdOf(u'a').text());
    QCOMPARE(host.trace.occurrences().size(), size_t(1));
    QCOMPARE(host.trace.occurrences().front().segmentId, idOf(u'C'));
  }

  // Hosts refresh the overlay after every reveal: an open panel must not be torn down under the pointer.
  void aRefreshKeepsTheOpenReadOnlyPanelAndItsScroll() {
    const auto inputsWith = [](CanvasHost& host, const SolutionFlow& flow, int height) {
      return host.overlayInputs(flow, Mode::readonly, [height](PropositionHighlightOverlayInputs& in) {
        in.maxPanelHeight = height;
      });
    };
    SolutionFlow many = tracedFlow();
    // d to p are 13 more clues, 16 with a, b and c. That is more than a panel 200 high can show,
    // so the list has something to scroll.
    for (char16_t c = u'd'; c <= u'p'; ++c) many.propositionLedger->push_back(clueFrom(c, u"匀速"_qs));
    CanvasHost host(many, Mode::readonly, false,
                    [](PropositionHighlightOverlayInputs& in) { in.maxPanelHeight = 200; });
    QVERIFY(host.handle->open());
    settle();
    // Both pointers turn null if their widget is deleted, so a panel or chip that was rebuilt is
    // noticed even if the new one looks the same.
    QPointer<PropositionReadonlyPanel> panel = host.overlay->readonlyPanel();
    QPointer<QWidget> chip = panel->itemAt(0);
    QScrollBar* bar = panel->list()->verticalScrollBar();
    // setValue() limits its argument to the range, so without this check a short list would make
    // the scroll comparisons below fail for the wrong reason.
    QVERIFY(bar->maximum() > 40);
    bar->setValue(40);

    // The same content again: panel, chip and scroll position all have to survive, and the kept
    // chip has to go on reacting to a click.
    host.overlay->setInputs(inputsWith(host, many, 200));
    settle();
    QCOMPARE(host.overlay->readonlyPanel(), panel.data());
    QVERIFY(chip);
    QCOMPARE(bar->value(), 40);
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(10, chip->height() / 2));
    QCOMPARE(host.trace.activeClueId(), clueIdOf(u'a').text());

    // New clues: new chips in the same panel, the scroll kept.
    many.propositionLedger->push_back(clueFrom(u'q', u"静止"_qs));
    host.overlay->setInputs(inputsWith(host, many, 200));
    settle();
    QCOMPARE(host.overlay->readonlyPanel(), panel.data());
    // The index is that of the clue just added, so its chip must have been made in the panel that
    // was already open.
    QVERIFY(panel->itemAt(int(many.propositionLedger->size()) - 1));
    QCOMPARE(bar->value(), 40);
    // A layout that settles late changes the height: the same panel, resized, the trace bar only where it
    // fits.
    QVERIFY(panel->traceBar());
    // The flag bar hides the scroll bar of the same name inside this loop. The middle step drops
    // to 83, where the trace bar has to go, and the last returns to 200, where it has to come
    // back, in the same panel throughout.
    for (const auto& [height, bar] : {std::pair{260, true}, std::pair{83, false}, std::pair{200, true}}) {
      host.overlay->setInputs(inputsWith(host, many, height));
      settle();
      QCOMPARE(host.overlay->readonlyPanel(), panel.data());
      QCOMPARE(panel->height(), height);
      QCOMPARE(bool(panel->traceBar()), bar);
      QTRY_VERIFY(host.placed());
    }
    // Still the first chip from before all the refreshes.
    QVERIFY(chip);
  }

  void theHandleOpensAtAClueAndTellsWhenTheOverlayIsGone() {
    auto handle = std::make_shared<PropositionHighlightOverlayHandle>();
    // A handle that was never given to an overlay answers false.
    QVERIFY(!handle->revealProposition(std::nullopt));
    {
      CanvasHost host(tracedFlow(), Mode::author);
      QVERIFY(!host.handle->isOpen());
      QVERIFY(host.handle->open());
      QVERIFY(host.handle->isOpen());
      QVERIFY(!host.overlay->focusedPropositionId());
      QVERIFY(host.picker());
      QTRY_VERIFY(host.placed());
      host.handle->close();
      QVERIFY(!host.handle->isOpen());

      // Opening at a clue sets the focus as well, both in the overlay and on the clue's row. The
      // plain open() above leaves it empty.
      QVERIFY(host.handle->openAt(clueIdOf(u'b')));
      QCOMPARE(host.overlay->focusedPropositionId(), clueIdOf(u'b'));
      PropositionDialogRow* row = host.picker()->rowOf(clueIdOf(u'b'));
      QVERIFY(row && row->inputs().isFocused);
      // Keeps the host's handle beyond the scope, so that it can be asked again once its overlay
      // has been destroyed.
      handle = host.handle;
    }
    // The overlay went with its host.
    QVERIFY(!handle->revealProposition(clueIdOf(u'a')));
    // With the overlay destroyed, the handle has to report closed.
    QVERIFY(!handle->isOpen());
  }

  void aNewHandleTakesTheOverlayAndTheOldOneLetsGo() {
    CanvasHost host(tracedFlow(), Mode::author);
    auto other = std::make_shared<PropositionHighlightOverlayHandle>();
    // A copy of the current inputs with only the handle exchanged, so nothing else can explain the
    // result.
    PropositionHighlightOverlayInputs in = host.overlay->inputs();
    in.handle = other;
    host.overlay->setInputs(in);
    // The old handle no longer reaches the overlay and reports that by false, while the new one
    // opens it.
    QVERIFY(!host.handle->open());
    QVERIFY(other->open());
  }

  void theLedgerListsToolsDependOnItsHeight_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("tools");
    // 84 is the smallest height with a trace bar and a composer; one less leaves only the list.
    QTest::newRow("83") << 83 << false;
    QTest::newRow("84") << 84 << true;
  }
  void theLedgerListsToolsDependOnItsHeight() {
    QFETCH(int, height);
    QFETCH(bool, tools);
    flow::PropositionTraceController trace;
    int created = 0;
    PropositionLedgerListInputs in;
    in.traceController = &trace;
    in.flow = withoutClues();
    in.maxPanelHeight = height;
    // The list offers a composer only if it can pass on what is created, so this has to be set for
    // the height to make the difference.
    in.onCreate = [&created](const richtext::Delta&) { ++created; };
    PropositionLedgerList list(in);
    QCOMPARE(list.height(), height);
    QVERIFY(list.emptyText());
    QCOMPARE(static_cast<QLabel*>(list.emptyText())->text(), u"暂无线索"_qs);
    QCOMPARE(bool(list.traceBar()), tools);
    QCOMPARE(bool(list.composer()), tools);
    if (tools) QCOMPARE(list.composer()->field()->objectName(), u"proposition-overlay-create-field"_qs);
  }

  void creationHappensOnlyWhereTheListAllowsIt() {
    flow::PropositionTraceController trace;
    PropositionLedgerListInputs in;
    in.traceController = &trace;
    in.flow = withoutClues();
    // Without onCreate there is no composer, although the default height of 420 would have room
    // for one.
    PropositionLedgerList none(in);
    QVERIFY(none.emptyText() && !none.composer());
    QCOMPARE(none.height(), 420);
    QCOMPARE(none.sizeHint().width(), 300);

    in.flow = tracedFlow();
    in.propositions = *in.flow.propositionLedger;
    in.onCreate = [](const richtext::Delta&) {};
    PropositionLedgerList withClues(in);
    // Once there are clues, the picker brings its own composer, and the list must not show a
    // second one.
    QVERIFY(!withClues.composer());
    QVERIFY(withClues.picker()->composer()->field()->isEnabled());
    // These inputs set nothing for deleting, so the row has no delete button either.
    QVERIFY(!withClues.picker()
                 ->rowOf(clueIdOf(u'a'))
                 ->findChild<QWidget*>(u"proposition-delete-"_qs + clueIdOf(u'a').text()));
  }

  void aLocateTracesWithinTheScopeAndTheCanvasFollows() {
    const QSet<Uuid> scope{idOf(u'A'), idOf(u'C')};
    CanvasHost host(tracedFlow(), Mode::author, false, [&](PropositionHighlightOverlayInputs& in) {
      // 400 available gives 384, which leaves 16 free and is below the limit of 420.
      in.maxPanelHeight = editorClueOverlayHeight(400);
    });
    QVERIFY(host.handle->open());
    QCOMPARE(host.overlay->ledgerList()->height(), 384);
    PropositionDialogRow* row = host.picker()->rowOf(clueIdOf(u'b'));
    // The click goes to the main area of the row, the part that starts a trace.
    QTest::mouseClick(row->mainArea(), Qt::LeftButton, {}, QPoint(20, 18));
    QCOMPARE(host.trace.activeClueId(), clueIdOf(u'b').text());
    settle();
    QVERIFY(host.canvas->focusSignature());
    // Clue b occurs in B only, so that is where the canvas has to move.
    QVERIFY(host.canvas->focusSignature()->contains(idOf(u'B').text()));
    // The trace focuses the traced clue in the list.
    QVERIFY(host.picker()->rowOf(clueIdOf(u'b'))->inputs().isFocused);
    // One occurrence in all, shown as the first of one.
    QCOMPARE(host.overlay->ledgerList()->traceBar()->position()->text(), u"第 1 / 1 处"_qs);
    test::screenshot(&host.window, u"clue_overlay_author_tracing_light"_qs);

    // A clue without text offers no trace from its row.
    PropositionDialogRow* blank = host.picker()->rowOf(clueIdOf(u'c'));
    // The row of clue c has no tap action at all, so a click cannot start an empty trace.
    QVERIFY(!blank->inputs().onTap);

    // With a scope only the scope's occurrences are traced.
    PropositionHighlightOverlayInputs scoped = host.overlay->inputs();
    // Set on a copy of the inputs of an overlay already in use, so the scope has to take effect
    // through a refresh as well.
    scoped.traceSegmentScope = scope;
    host.overlay->setInputs(scoped);
    host.overlay->expand();
    host.picker()->rowOf(clueIdOf(u'a'));
    QTest::mouseClick(host.picker()->rowOf(clueIdOf(u'a'))->mainArea(), Qt::LeftButton, {}, QPoint(20, 18));
    // Clue a occurs in A and C, and both are in the scope. The canvas then goes to the first of
    // them, A.
    QCOMPARE(host.trace.occurrences().size(), size_t(2));
    settle();
    QVERIFY(host.canvas->focusSignature()->contains(idOf(u'A').text()));
  }

  void theFlowPreviewShowsTheRealCanvasWithTheReadOnlyOverlay() {
    flow::PropositionTraceController trace;
    const SolutionFlow flow = tracedFlow();
    QWidget window;
    auto* themed = new theme::ThemeScope(theme::themeFor({}, theme::Brightness::light), &window);
    // Canvas and overlay are not built here: the body gets them through flowPreviewViews, and the
    // casts below check which types it received.
    auto* body =
        new flow::FlowPreviewBody(flow, *flow.propositionLedger, {}, {}, flowPreviewViews(&trace), themed);
    window.resize(700, 560);
    // No layout connects these three widgets, so the sizes are passed down by hand.
    themed->resize(window.size());
    body->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
    QVERIFY(qobject_cast<flow_canvas::SolutionFlowCanvas*>(body->canvas()));
    auto* layer = qobject_cast<ClueOverlayLayer*>(body->overlay());
    QVERIFY(layer);
    PropositionHighlightOverlay* overlay = layer->overlay();
    QCOMPARE(overlay->inputs().mode, Mode::readonly);
    QCOMPARE(overlay->inputs().inset, QPoint(-80, 0));
    // Only the overlay takes the pointer: the canvas keeps the rest of the body.
    QCOMPARE(body->childAt(QPoint(20, 20)) == layer, false);
    const QPoint button = overlay->geometry().center();
    // childAt() returns the innermost widget, which may be the button inside the layer or the
    // overlay itself. Either means that the pointer reaches the overlay.
    QVERIFY(layer->isAncestorOf(body->childAt(button)) || body->childAt(button) == overlay);

    trace.activate(clueIdOf(u'b').text(), flow);
    settle();
    QVERIFY(overlay->isExpanded());
    QTRY_COMPARE(overlay->geometry().size(), QSize(280 + 80, 420));
    // The open panel keeps its distance of 16 from the bottom. As above, the 1 makes up for
    // bottom() being the last row inside.
    QCOMPARE(layer->height() - overlay->geometry().bottom() - 1, 16);
  }

  void editorHeights_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("height");
    // The height is what is available less 16, kept between 84 and 420: 60 gives 44 and is raised
    // to 84, 300 gives 284, and 900 gives 884 and is cut to 420.
    QTest::newRow("small") << 60 << 84;
    QTest::newRow("middle") << 300 << 284;
    QTest::newRow("tall") << 900 << 420;
  }
  void editorHeights() {
    QFETCH(int, available);
    QFETCH(int, height);
    QCOMPARE(editorClueOverlayHeight(available), height);
  }

  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void pictures() {
    QFETCH(bool, dark);
    // Part of each picture's name, so the light and dark rows do not overwrite each other.
    const QString look = dark ? u"dark"_qs : u"light"_qs;
    {
      CanvasHost host(tracedFlow(), Mode::author, dark, [](PropositionHighlightOverlayInputs& in) {
        // Turns creation on, so the open panel is pictured with its composer in use.
        in.onCreate = [](const richtext::Delta&) {};
      });
      test::screenshot(&host.window, u"clue_overlay_collapsed_"_qs + look);
      host.handle->open();
      // The picture has to wait until the opened overlay has reached its place.
      QTRY_VERIFY(host.placed());
      test::screenshot(&host.window, u"clue_overlay_expanded_"_qs + look);
      // No clue contains this text, so the picker has to show its empty label instead of rows.
      host.picker()->searchField()->setText(u"不存在"_qs);
      QVERIFY(host.picker()->emptyLabel());
      test::screenshot(&host.window, u"clue_overlay_no_match_"_qs + look);
    }
    {
      // The author host has gone with its scope, so the read-only pictures start from a new window
      // and a new trace.
      CanvasHost host(tracedFlow(), Mode::readonly, dark);
      test::screenshot(&host.window, u"clue_overlay_readonly_collapsed_"_qs + look);
      host.handle->open();
      QTRY_VERIFY(host.placed());
      test::screenshot(&host.window, u"clue_overlay_readonly_expanded_"_qs + look);
    }
  }
};

QTEST_MAIN(ClueOverlayTest)
#include "test_clue_overlay.moc"
