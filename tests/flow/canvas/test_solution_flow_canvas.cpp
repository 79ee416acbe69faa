// The flow canvas view: its layout pass with the first fit and restore, focus and reveal requests once,
// the geometry sync, the header's hints, the working flow, scrolling and what it paints.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/flow_canvas_surface.h"
#include "flow/canvas/flow_column_canvas.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow_fixtures.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace flow_fixtures;
using flow::FlowFocusViewportMode;
using flow::FlowViewportProfile;

namespace {

void settle() {
  frame::FramePhase::instance().pump();
}

SolutionFlowCanvasInputs inputsOf(const QString& segments, const QString& edges = {}) {
  SolutionFlowCanvasInputs inputs;
  inputs.setFlow(flowFrom(segments, edges));
  return inputs;
}

// Card heights by segment name (100 unless given), counting how often the canvas asks.
class CountingCards : public FlowCardPainter {
 public:
  QHash<QChar, double> heights;
  int asked = 0;
  double heightFor(const FlowCardContext& card, double) override {
    ++asked;
    return heights.value(nameOf(card.segment->id), 100);
  }
  void paint(QPainter&, const FlowCardContext&, const QRectF&) override {}
};

// A canvas under a theme with a stepped animation; passes run for the viewport the test gives.
struct Host {
  QWidget window;
  SolutionFlowCanvas* canvas = nullptr;
  ManualAnimationDriver* animation = nullptr;
  int revealsHandled = 0;
  int widthChanges = 0;
  std::vector<Matrix4d> reported;

  explicit Host(SolutionFlowCanvasInputs inputs, bool dark = false, bool show = false) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(themed);
    auto* inner = new QVBoxLayout(themed);
    inner->setContentsMargins(0, 0, 0, 0);
    auto driver = std::make_unique<ManualAnimationDriver>(280);
    animation = driver.get();
    canvas = new SolutionFlowCanvas(withCallbacks(std::move(inputs)), nullptr, std::move(driver));
    inner->addWidget(canvas);
    if (show) {
      window.resize(720, 520);
      window.show();
    }
  }
  SolutionFlowCanvasInputs withCallbacks(SolutionFlowCanvasInputs inputs) {
    inputs.onRevealHandled = [this] { ++revealsHandled; };
    inputs.onCanvasWidthChanged = [this] { ++widthChanges; };
    inputs.onViewportChanged = [this](const Matrix4d& m) { reported.push_back(m); };
    return inputs;
  }
  void set(SolutionFlowCanvasInputs inputs) { canvas->setInputs(withCallbacks(std::move(inputs))); }
  // A pass, then every frame's work and the animation run out.
  void layout(QSizeF viewport = {600, 300}) {
    canvas->layoutFor(viewport);
    finish();
  }
  void finish() {
    for (int round = 0; round < 4; ++round) {
      settle();
      animation->finish();
    }
    settle();
  }
  double ty() const { return canvas->viewport().transform().ty(); }
  QRectF cardOf(QChar name) const { return canvas->layout().placements().find(idOf(name))->rect(); }
};

}  // namespace

class SolutionFlowCanvasTest : public QObject {
  Q_OBJECT
 private slots:
  void cardsAreAskedTheirSizeOnlyWhenItMayHaveChanged() {
    theme::ThemeScope scope(theme::themeFor({}, theme::Brightness::light));
    auto cards = std::make_unique<CountingCards>();
    CountingCards* counting = cards.get();
    counting->heights.insert(u'A', 120);
    auto* canvas = new SolutionFlowCanvas(inputsOf("A B C", "A>B B>C"), std::move(cards), nullptr, &scope);
    const auto heightOf = [&](QChar name) {
      return canvas->layout().placements().find(idOf(name))->size.height();
    };
    // How often the cards were asked once a pass for the viewport and its frames ran.
    const auto askedAfterPass = [&](QSizeF viewport) {
      canvas->layoutFor(viewport);
      settle();
      return counting->asked;
    };
    // The first show asks each card once; the pass that places the measured sizes asks again none.
    QCOMPARE(askedAfterPass({600, 300}), 3);
    QCOMPARE(heightOf('A'), 120.0);
    QCOMPARE(askedAfterPass({600, 300}), 3);
    // New inputs may carry new texts: every card is asked, and a new height is placed.
    counting->heights.insert(u'A', 80);
    canvas->setInputs(inputsOf("A B C", "A>B B>C"));
    settle();
    QCOMPARE(heightOf('A'), 80.0);
    QCOMPARE(counting->asked, 6);
    // Another width makes other cards.
    QCOMPARE(askedAfterPass({500, 300}), 9);
  }

  void aFirstShowSettlesInTwoPasses() {
    Host host(inputsOf("A B C", "A>B B>C"));
    host.canvas->layoutFor({600, 300});
    QCOMPARE(host.canvas->layout().placements().find(idOf('B'))->offset.y(), 40.0 + 100 + 72);
    settle();
    // The measured cards came back after the frame: one more pass, and none after it.
    QCOMPARE(host.canvas->layoutPasses(), 2);
    QCOMPARE(host.canvas->viewState().measuredSizes.size(), 3);
    const double a = host.canvas->viewState().measuredSizes.value(idOf('A').text()).height();
    QVERIFY(a > 0 && a != 100);
    QCOMPARE(host.canvas->layout().placements().find(idOf('B'))->offset.y(), 40.0 + a + 72);
    host.set(host.canvas->inputs());
    settle();
    QCOMPARE(host.canvas->layoutPasses(), 3);
    QVERIFY(host.canvas->viewState().initialFitDone);
  }

  void aNarrowerCanvasMeasuresItsCardsOnceMore() {
    SolutionFlow flow = flowFrom("A B", "A>B");
    flow.segments[0].derivationDelta = textDelta(QString(160, u'长'));
    SolutionFlowCanvasInputs inputs;
    inputs.setFlow(flow);
    Host host(inputs);
    host.canvas->layoutFor({600, 300});
    settle();
    QCOMPARE(host.canvas->layoutPasses(), 2);
    const QSizeF wide = host.canvas->viewState().measuredSizes.value(idOf('A').text());
    // The text wraps to more lines: both cards report their new size in one frame, one pass follows.
    host.canvas->layoutFor({360, 300});
    settle();
    settle();
    QCOMPARE(host.canvas->layoutPasses(), 4);
    const QSizeF narrow = host.canvas->viewState().measuredSizes.value(idOf('A').text());
    QCOMPARE(narrow.width(), 240.0);
    QVERIFY(narrow.height() > wide.height());
    QCOMPARE(host.cardOf('B').top(), 40.0 + narrow.height() + 72);
  }

  void aFocusRequestMovesOncePerKey() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F G H", "A>B B>C C>D D>E E>F F>G G>H");
    Host host(inputs);
    host.layout();
    QCOMPARE(host.ty(), 0.0);
    inputs.focusSegmentKey = idOf('G');
    inputs.focusRequestKey = u"k1"_qs;
    host.set(inputs);
    QCOMPARE(host.canvas->focusSignature(),
             std::optional(u"segment:"_qs + idOf('G').text() +
                           u"|k1|FlowFocusViewportMode.centerPreserveScale"_qs));
    host.finish();
    const QRectF g = host.canvas->layout().placements().find(idOf('G'))->rect();
    QCOMPARE(host.ty(), 150 - g.center().y());
    // The same key again, after the view was rebuilt: nothing moves.
    host.canvas->viewport().applyTransform(Matrix4d::translation(0, -100), {600, 300},
                                           host.canvas->layout().canvasRect);
    inputs.selectedSegmentKey = idOf('A');
    host.set(inputs);
    host.finish();
    QCOMPARE(host.ty(), -100.0);
    // A new key for the same segment moves again.
    inputs.focusRequestKey = u"k2"_qs;
    host.set(inputs);
    host.finish();
    QCOMPARE(host.ty(), 150 - g.center().y());
    // A segment not in the flow is dropped.
    inputs.focusSegmentKey = idOf('Z');
    inputs.focusRequestKey = u"k3"_qs;
    host.set(inputs);
    QVERIFY(!host.canvas->viewState().pendingFocusSegment);
    host.finish();
    QCOMPARE(host.ty(), 150 - g.center().y());
  }

  void preserveScaleRevealsWithInsets() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F G H", "A>B B>C C>D D>E E>F F>G G>H");
    Host host(inputs);
    host.layout();
    inputs.focusSegmentKey = idOf('D');
    inputs.focusRequestKey = u"r"_qs;
    inputs.focusMode = FlowFocusViewportMode::preserveScale;
    host.set(inputs);
    host.finish();
    // Its bottom rises to the viewport's bottom less 96.
    QCOMPARE(host.cardOf('D').bottom() + host.ty(), 300.0 - 96);
  }

  void revealRequests() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F G H", "A>B B>C C>D D>E E>F F>G G>H");
    Host host(inputs);
    host.layout();
    inputs.revealSegmentKey = idOf('F');
    host.set(inputs);
    QCOMPARE(host.revealsHandled, 0);
    host.finish();
    QCOMPARE(host.revealsHandled, 1);
    const double revealed = host.ty();
    QVERIFY(revealed < 0);
    // Staying in the inputs, it is carried out once; cleared and given again, once more.
    host.canvas->viewport().applyTransform(Matrix4d::identity(), {600, 300},
                                           host.canvas->layout().canvasRect);
    host.set(inputs);
    host.finish();
    QCOMPARE(host.revealsHandled, 1);
    inputs.revealSegmentKey.reset();
    host.set(inputs);
    inputs.revealSegmentKey = idOf('F');
    host.set(inputs);
    host.finish();
    QCOMPARE(host.revealsHandled, 2);
    QCOMPARE(host.ty(), revealed);
    // A segment that is gone: dropped, and the host still hears of it after the frame.
    inputs.revealSegmentKey = idOf('Z');
    host.set(inputs);
    QCOMPARE(host.revealsHandled, 2);
    settle();
    QCOMPARE(host.revealsHandled, 3);
  }

  void tiledWidthChanges() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F G H", "A>B B>C C>D D>E E>F F>G G>H");
    inputs.initialMatrix = Matrix4d::translation(0, -200);
    Host host(inputs);
    host.canvas->layoutFor({600, 300});
    // Restored after the first frame, not during the pass.
    QCOMPARE(host.ty(), 0.0);
    host.finish();
    QCOMPARE(host.ty(), -200.0);
    QVERIFY(host.canvas->viewState().initialFitDone);
    // Half a pixel wider: nothing.
    host.canvas->layoutFor({600.5, 300});
    host.finish();
    QCOMPARE(host.widthChanges, 0);
    QCOMPARE(host.ty(), -200.0);
    // A pixel wider: the restored transform is forgotten, the host told, the content fitted again; the
    // pass that sees the change does not restore.
    host.canvas->layoutFor({601.5, 300});
    QCOMPARE(host.widthChanges, 1);
    QVERIFY(!host.canvas->viewState().lastRestoredTransform);
    host.finish();
    QCOMPARE(host.ty(), 0.0);
  }

  void aNewResetKeyRestoresInAMicrotask() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F G H", "A>B B>C C>D D>E E>F F>G G>H");
    inputs.initialMatrix = Matrix4d::translation(0, -120);
    for (const bool withKey : {false, true}) {
      if (withKey) inputs.viewportResetKey = u"preview:g1"_qs;
      Host host(inputs);
      // A callback queued before the pass runs after the pass's microtasks but before its own callbacks.
      std::optional<double> seen;
      frame::addPostFrameCallback([&] { seen = host.ty(); });
      host.canvas->layoutFor({600, 300});
      settle();
      QCOMPARE(seen, std::optional(withKey ? -120.0 : 0.0));
      QCOMPARE(host.ty(), -120.0);
    }
  }

  void theGeometrySignatureGuardsFitAndClamp() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D", "A>B B>C C>D");
    Host host(inputs);
    host.layout({600, 300});
    QCOMPARE(host.canvas->viewState().geometrySignature, u"4/3/0.0/600x300/4"_qs);
    // Out of the clamp range, and a pass with the same counts and whole-pixel size: nothing corrects it.
    host.canvas->viewport().setTransformSilently(Matrix4d::translation(0, -5000));
    host.canvas->layoutFor({600.2, 300.3});
    host.finish();
    QCOMPARE(host.ty(), -5000.0);
    // A taller viewport changes the signature: the transform is clamped.
    host.canvas->layoutFor({600.2, 320});
    host.finish();
    QVERIFY(host.ty() > -5000);
    // A pinned offset survives the clamp.
    host.canvas->viewport().interaction().pinnedVerticalOffset = -30;
    host.canvas->layoutFor({600.2, 330});
    host.finish();
    QCOMPARE(host.ty(), -30.0);
  }

  void trustedSizesHoldTheFirstFit_data() {
    QTest::addColumn<bool>("trust");
    QTest::addColumn<int>("measuredAtFit");
    QTest::newRow("after the first frame") << false << 0;
    QTest::newRow("once every card has its size") << true << 3;
  }
  void trustedSizesHoldTheFirstFit() {
    QFETCH(bool, trust);
    QFETCH(int, measuredAtFit);
    // Presentation fits by scaling, so the host hears of the first fit.
    SolutionFlowCanvasInputs inputs = inputsOf("A B C", "A>B B>C");
    inputs.viewportProfile = FlowViewportProfile::presentationFree;
    inputs.trustLayoutSizes = trust;
    Host host(inputs);
    std::optional<int> measured;
    SolutionFlowCanvas* canvas = host.canvas;
    inputs.onViewportChanged = [&](const Matrix4d&) {
      if (!measured) measured = int(canvas->viewState().measuredSizes.size());
    };
    canvas->setInputs(inputs);
    // Taller than the viewport, so that the fit moves the view.
    canvas->layoutFor({600, 300});
    host.finish();
    QCOMPARE(measured, std::optional(measuredAtFit));
  }

  void headerHintsAndInsertion() {
    SolutionFlowCanvasInputs inputs;
    SolutionFlow flow = flowFrom("A/s B C", "A>B B>C");
    inputs.setFlow(flow);
    inputs.readOnly = false;
    std::vector<std::tuple<std::optional<Uuid>, bool, bool>> inserted;
    inputs.onInsertStep = [&](const std::optional<Uuid>& at, bool parallel, bool logical) {
      inserted.emplace_back(at, parallel, logical);
    };
    Host host(inputs, false, true);
    FlowCanvasHeader* header = host.canvas->header();
    QVERIFY(header);
    QCOMPARE(header->hintLabel()->text(), QString::fromUtf8(header_text::kNothingSelected));
    QVERIFY(!header->insertParallel());
    QVERIFY(!header->insertNext()->isEnabled());
    inputs.selectedSegmentKey = idOf('A');
    inputs.isStemSelected = true;
    host.set(inputs);
    QCOMPARE(header->hintLabel()->text(), QString::fromUtf8(header_text::kStemSelected));
    QVERIFY(!header->insertParallel());
    inputs.selectedSegmentKey = idOf('B');
    inputs.isStemSelected = false;
    host.set(inputs);
    QCOMPARE(header->hintLabel()->text(), QString::fromUtf8(header_text::kStepSelected));
    QVERIFY(header->insertParallel() && header->insertParallel()->isVisible());
    header->insertParallel()->click();
    QVERIFY(header->popover());
    header->choose(1);
    QCOMPARE(inserted.size(), size_t(1));
    QCOMPARE(inserted[0], std::make_tuple(std::optional(idOf('B')), true, false));
    // Read-only: no header.
    inputs.readOnly = true;
    host.set(inputs);
    QVERIFY(!host.canvas->header());
  }

  void theHeaderShowsTheEditorsSlotsByItsRules() {
    FlowCanvasHeaderInputs header;
    QVERIFY(!showsFlowIssuesButton(header));
    header.stemMigrationPending = true;
    QVERIFY(showsFlowIssuesButton(header));
    header.stemMigrationPending = false;
    header.legacyStructure = true;
    QVERIFY(showsFlowIssuesButton(header));
    header.legacyStructure = false;
    header.blockingIssues.push_back({});
    QVERIFY(showsFlowIssuesButton(header));
    QVERIFY(!showsStructureHistory(header));
    header.onUndo = [] {};
    QVERIFY(!showsStructureHistory(header));
    header.onRedo = [] {};
    QVERIFY(showsStructureHistory(header));
    int made = 0;
    header.issuesButton = [&](const FlowCanvasHeaderInputs&) {
      ++made;
      return new QWidget;
    };
    header.historyButtons = header.issuesButton;
    SolutionFlowCanvasInputs inputs = inputsOf("A B", "A>B");
    inputs.readOnly = false;
    inputs.header = header;
    Host host(inputs);
    QCOMPARE(made, 2);
  }

  void theWorkingFlowFollowsSegmentsEdgesAndLedgerOnly() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B", "A>B");
    inputs.propositionLedger = std::make_shared<const std::vector<SolutionProposition>>();
    Host host(inputs);
    const auto first = host.canvas->workingFlow();
    QVERIFY(!first->propositionLedger);  // an empty ledger counts as none
    QCOMPARE(first->scopeRefId, u"solution-flow-canvas"_qs);
    inputs.selectedSegmentKey = idOf('B');
    inputs.focusSegmentKey = idOf('A');
    host.set(inputs);
    QCOMPARE(host.canvas->workingFlow(), first);
    inputs.propositionLedger = std::make_shared<const std::vector<SolutionProposition>>(1, clueFrom('a'));
    host.set(inputs);
    QVERIFY(host.canvas->workingFlow() != first);
    QCOMPARE(host.canvas->workingFlow()->propositionLedger->size(), size_t(1));
  }

  void presentationDropsRequestsWhenSegmentsShrink() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D", "A>B B>C C>D");
    inputs.viewportProfile = FlowViewportProfile::presentationFree;
    Host host(inputs);
    host.layout({1000, 700});
    // An animation with a waiting callback, then fewer segments with a focus and a reveal.
    host.canvas->viewport().centerOnRect({1000, 700}, host.canvas->layout().canvasRect,
                                         QRectF(0, 900, 10, 10), {}, true);
    bool ran = false;
    host.canvas->viewport().afterAnimation([&] { ran = true; });
    SolutionFlowCanvasInputs fewer = inputsOf("A B C", "A>B B>C");
    fewer.viewportProfile = FlowViewportProfile::presentationFree;
    fewer.focusSegmentKey = idOf('B');
    fewer.focusRequestKey = u"f"_qs;
    fewer.revealSegmentKey = idOf('C');
    host.set(fewer);
    QVERIFY(!host.canvas->viewport().isAnimating());
    QVERIFY(!ran);
    QVERIFY(!host.canvas->viewState().pendingFocusSegment && !host.canvas->viewState().pendingRevealSegment);
    host.finish();
    QCOMPARE(host.revealsHandled, 0);
  }

  void badViewportsAndGoneViews() {
    Host host(inputsOf("A B", "A>B"));
    host.canvas->layoutFor({0, 0});
    host.finish();
    QVERIFY(!host.canvas->viewState().initialFitDone);
    host.layout({400, 300});
    QVERIFY(host.canvas->viewState().initialFitDone);
    // Work queued for a view that goes away does nothing.
    SolutionFlowCanvasInputs inputs = inputsOf("A B C", "A>B B>C");
    inputs.revealSegmentKey = idOf('Z');
    host.set(inputs);
    delete host.canvas;
    settle();
    QCOMPARE(host.revealsHandled, 0);
  }

  void scrollingAndDragging() {
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    SolutionFlowCanvasInputs inputs = inputsOf("A B C D E F", "A>B B>C C>D D>E E>F");
    inputs.forwardUnusedWheel = true;
    auto* canvas = new SolutionFlowCanvas(inputs);
    canvas->setFixedHeight(300);
    layout->addWidget(new QWidget);
    layout->itemAt(0)->widget()->setFixedHeight(400);
    layout->addWidget(canvas);
    layout->addWidget(new QWidget);
    layout->itemAt(2)->widget()->setFixedHeight(800);
    page.setWidget(column);
    page.resize(600, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    settle();
    QWidget* surface = canvas->surface();
    const auto wheel = [&](int dy) {
      QWheelEvent event(QPointF(100, 100), surface->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, dy),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(surface, &event);
    };
    wheel(-120);  // down by 120
    QCOMPARE(canvas->viewport().transform().ty(), -120.0);
    QVERIFY(canvas->viewState().viewportTouched);
    const double limit = 300 - canvas->layout().canvasHeight;
    for (int i = 0; i < 20; ++i) wheel(-120);
    QCOMPARE(canvas->viewport().transform().ty(), limit);
    // At the end the page scrolls on (the last wheels went there already).
    QVERIFY(page.verticalScrollBar()->value() > 0);
    page.verticalScrollBar()->setValue(0);
    wheel(-120);
    QCOMPARE(page.verticalScrollBar()->value(), 120);
    // A drag pans vertically, clamped; a tap on a read-only canvas selects nothing.
    canvas->viewport().applyTransform(Matrix4d::identity(), QSizeF(surface->size()),
                                      canvas->layout().canvasRect);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(surface, QPoint(200, 150));
    QTest::mouseMove(surface, QPoint(200, 100));
    QVERIFY(canvas->viewState().interactionActive);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(200, 100));
    QVERIFY(!canvas->viewState().interactionActive);
    QCOMPARE(canvas->viewport().transform().ty(), -100.0);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(surface, QPoint(200, 400));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(200, 400));
    QCOMPARE(canvas->viewport().transform().ty(), 0.0);
  }

  void tapsSelectOnAnEditableCanvas() {
    SolutionFlowCanvasInputs inputs = inputsOf("A B C", "A>B B>C");
    inputs.readOnly = false;
    std::vector<Uuid> selected;
    inputs.onSelectSegment = [&](const Uuid& id) { selected.push_back(id); };
    Host host(inputs, false, true);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    host.finish();
    const QRectF b = *host.canvas->rectOfKey(segmentCardKey(idOf('B')));
    QCOMPARE(host.canvas->keyAt(b.center()), std::optional(segmentCardKey(idOf('B'))));
    QTest::mouseClick(host.canvas->surface(), Qt::LeftButton, {}, b.center().toPoint());
    QCOMPARE(selected, std::vector<Uuid>{idOf('B')});
    QVERIFY(!host.canvas->keyAt(QPointF(5, 5)));
  }

  void onlyWhatMeetsTheExposedRectIsPainted() {
    QString segments;
    QString edges;
    for (int i = 0; i < 20; ++i) {
      segments += QChar(u'A' + i) + QStringLiteral(" ");
      if (i > 0) edges += QChar(u'A' + i - 1) + QStringLiteral(">") + QChar(u'A' + i) + QStringLiteral(" ");
    }
    Host host(inputsOf(segments, edges), false, true);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    host.finish();
    auto* surface = static_cast<FlowCanvasSurface*>(host.canvas->surface());
    QImage image(surface->size(), QImage::Format_ARGB32);
    surface->render(&image);
    const int whole = surface->cardsPainted();
    QVERIFY(whole >= 2 && whole < 20);
    // A strip across the first card only.
    surface->render(&image, QPoint(), QRegion(0, 60, surface->width(), 10));
    QCOMPARE(surface->cardsPainted(), 1);
  }

  void theColumnCanvasInputsStillShowAFlow() {
    // The learning pane's inputs: a start offset, the content bounds and the offset reported back.
    SolutionFlow flow = flowFrom("A B/m C D E F", "A>B B>C C>D D>E E>F");
    std::optional<QRectF> bounds;
    std::optional<QTransform> transform;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* canvas = new FlowColumnCanvas(flow, nullptr,
                                        {.startTransform = QTransform::fromTranslate(0, -150),
                                         .onContentSize = [&](const QRectF& b) { bounds = b; },
                                         .onTransform = [&](const QTransform& t) { transform = t; }});
    layout->addWidget(canvas);
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(bounds && transform);
    QCOMPARE(canvas->transform().dy(), -150.0);
    QCOMPARE(transform->dy(), -150.0);
    // The empty merge segment is not shown.
    QCOMPARE(canvas->canvas()->layout().placements().size(), size_t(5));
    QCOMPARE(*bounds, canvas->contentBounds());
  }

  void screenshots() {
    for (const bool dark : {false, true}) {
      SolutionFlowCanvasInputs inputs = inputsOf("A/s B@k C@k D", "A>B A>C B>D C>D");
      inputs.readOnly = false;
      inputs.selectedSegmentKey = idOf('B');
      Host editable(inputs, dark, true);
      QVERIFY(QTest::qWaitForWindowExposed(&editable.window));
      editable.finish();
      VORLEN_CHECK_VIEW(&editable.window,
                        QStringLiteral("flow-canvas-editable-") + (dark ? u"dark"_qs : u"light"_qs));
      inputs.readOnly = true;
      inputs.selectedSegmentKey.reset();
      Host readOnly(inputs, dark, true);
      QVERIFY(QTest::qWaitForWindowExposed(&readOnly.window));
      readOnly.finish();
      VORLEN_CHECK_VIEW(&readOnly.window,
                        QStringLiteral("flow-canvas-read-only-") + (dark ? u"dark"_qs : u"light"_qs));
    }
  }
};

QTEST_MAIN(SolutionFlowCanvasTest)
#include "test_solution_flow_canvas.moc"
