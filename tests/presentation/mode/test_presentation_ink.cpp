// Ink on the presented content in the real app: strokes drawn over a flow's card, the lecture's paper and
// the map stay on what they were drawn over while the teacher zooms, pans, reveals, leaves and comes back.
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QtTest>

#include "board_fixture.h"
#include "flow/canvas/canvas_zoom_controls.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/views/kit_button.h"
#include "presentation/mode/presentation_intro_scene.h"
#include "presentation/mode/presentation_split_view.h"
#include "presentation_app_fixture.h"

using namespace vorlen;
using namespace vorlen::test;
using blackboard::BlackboardLayerKind;

namespace {

// Where a stroke's first point was drawn: on which card, and where on it at scale 1.
struct Mark {
  size_t stroke;
  QString card;
  QPointF onCard;
};

}  // namespace

class TestPresentationInk : public QObject, public PresentationAppFixture {
  Q_OBJECT

  presentation::PresentationProblemView* view() const { return page()->contentView(); }
  blackboard::BlackboardController& board() const { return *page()->blackboard(); }
  const blackboard::BlackboardStroke& stroke(size_t i) const {
    return board().strokesOf(BlackboardLayerKind::inner)[i];
  }

  // The canvas once laid out, with nothing moving and no zoom waiting for its pass.
  flow_canvas::SolutionFlowCanvas* settledCanvas() {
    flow_canvas::SolutionFlowCanvas* canvas = nullptr;
    const bool settled = QTest::qWaitFor(
        [&] {
          QCoreApplication::processEvents();
          return (canvas = view()->canvas()) && canvas->layoutPasses() > 0 &&
                 !canvas->viewport().isAnimating() && !canvas->viewState().frozenTransform &&
                 !canvas->viewState().waitingRestore && view()->innerBoard() &&
                 (view()->innerBoard()->listenerInput() || view()->innerBoard()->passthroughInput());
        },
        kBound);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return settled ? canvas : nullptr;
  }
  // The card of a revealed step, in the order they are revealed.
  QString cardKey(int step) const {
    return QStringLiteral("segment-card-") + view()->canvas()->inputs().segments->at(size_t(step)).id.text();
  }
  double scale() const { return view()->canvas()->viewport().transform().scale(); }

  // Draws a short stroke at a place of a card, through the window.
  Mark drawOnCard(int step, QPointF fraction) {
    flow_canvas::SolutionFlowCanvas* canvas = view()->canvas();
    const QRectF card = *canvas->rectOfKey(cardKey(step));
    const QPointF at(card.left() + card.width() * fraction.x(), card.top() + card.height() * fraction.y());
    const size_t before = board().strokesOf(BlackboardLayerKind::inner).size();
    mouseStroke(canvas->surface(), at);
    [&] { QCOMPARE(board().strokesOf(BlackboardLayerKind::inner).size(), before + 1); }();
    return {before, cardKey(step), (at - card.topLeft()) / scale()};
  }
  // Each mark's stroke is painted on its card at its place: within a pixel at scale 1, scaled otherwise.
  bool marksOnTheirCards(const std::vector<Mark>& marks, const QString& when) {
    flow_canvas::SolutionFlowCanvas* canvas = view()->canvas();
    const QTransform shown = view()->innerBoard()->config().contentTransform;
    for (const Mark& mark : marks) {
      const std::optional<QRectF> card = canvas->rectOfKey(mark.card);
      if (!card) return fail(when, QStringLiteral("no card %1").arg(mark.card));
      const QPointF expected = card->topLeft() + mark.onCard * scale();
      const QPointF painted = shown.map(stroke(mark.stroke).points().front().position);
      if (!near(painted, expected, scale()))
        return fail(when, QStringLiteral("stroke %1 at (%2, %3), its place on the card at (%4, %5)")
                              .arg(mark.stroke)
                              .arg(painted.x())
                              .arg(painted.y())
                              .arg(expected.x())
                              .arg(expected.y()));
      const QRectF surface = QRectF(canvas->surface()->rect()).adjusted(3, 3, -3, -3);
      if (surface.contains(expected) && !inkNear(view()->innerBoard(), expected))
        return fail(when, QStringLiteral("no ink painted at stroke %1's place").arg(mark.stroke));
    }
    return true;
  }
  static bool fail(const QString& when, const QString& what) {
    qWarning().noquote() << when << ":" << what;
    return false;
  }
  // How much of the flow area, on each side, the canvas leaves unpainted.
  QMarginsF uncovered() const {
    flow_canvas::SolutionFlowCanvas* canvas = view()->canvas();
    const QRectF shown = canvas->viewport().transform().mapRect(canvas->layout().canvasRect);
    const QRectF area(canvas->surface()->rect());
    return {std::max(0.0, shown.left() - area.left()), std::max(0.0, shown.top() - area.top()),
            std::max(0.0, area.right() - shown.right()), std::max(0.0, area.bottom() - shown.bottom())};
  }
  static bool within(const QMarginsF& a, const QMarginsF& b) {
    return a.left() <= b.left() + 0.5 && a.top() <= b.top() + 0.5 && a.right() <= b.right() + 0.5 &&
           a.bottom() <= b.bottom() + 0.5;
  }

  // A wheel event through the window.
  static void sendWheel(QWidget* over, QPointF at, QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
    QWidget* window = over->window();
    const QPointF p = over->mapTo(window, at);
    QWheelEvent event(p, window->mapToGlobal(p), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
  }
  // A mouse wheel over the flow, notches away from the reader zooming out.
  static void wheel(QWidget* over, QPointF at, int notches) {
    sendWheel(over, at, {}, {0, 120 * notches}, Qt::NoScrollPhase);
  }
  // A two-finger trackpad scroll over the flow: it pans.
  static void trackpadPan(QWidget* over, QPointF at, QPoint pixels) {
    sendWheel(over, at, pixels, pixels, Qt::ScrollUpdate);
  }
  // Two fingers on the flow moving apart by the factor.
  void pinch(QWidget* over, double factor) {
    static QPointingDevice* screen = QTest::createTouchDevice();
    QWidget* window = over->window();
    const QPointF c = QRectF(over->rect()).center();
    auto at = [&](double dx) { return over->mapTo(window, c + QPointF(dx, 0)).toPoint(); };
    QTest::touchEvent(window, screen).press(0, at(-60)).press(1, at(60));
    QTest::touchEvent(window, screen).move(0, at(-60 * (1 + factor) / 2)).move(1, at(60 * (1 + factor) / 2));
    QTest::touchEvent(window, screen).move(0, at(-60 * factor)).move(1, at(60 * factor));
    QTest::touchEvent(window, screen).release(0, at(-60 * factor)).release(1, at(60 * factor));
  }
  flow_canvas::CanvasZoomControls* zoomControls() const {
    return view()->zoomControlsSlot()->findChild<flow_canvas::CanvasZoomControls*>();
  }
  void clickZoom(const QString& label) {
    for (QAbstractButton* button : zoomControls()->buttons())
      if (button->toolTip() == label) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    QFAIL(qPrintable(label));
  }
  // The paper card's rectangle in the stage's viewer, as painted.
  static QRectF paperCardOnStage(presentation::PresentationIntroScene* intro) {
    QGraphicsProxyWidget* proxy = intro->paperCard()->window()->graphicsProxyWidget();
    const QRectF card(intro->paperCard()->geometry());
    return QRectF(intro->viewer()->mapFromScene(proxy->mapToScene(card.topLeft())),
                  intro->viewer()->mapFromScene(proxy->mapToScene(card.bottomRight())));
  }
  // A stroke of a layer lies at a place of a rectangle drawn at `scale`: its first point is painted
  // within a pixel (scaled) of that place, and ink shows there.
  static bool strokeAt(blackboard::BlackboardLayer* layer, const blackboard::BlackboardStroke& stroke,
                       const QRectF& rect, QPointF onRect, double scale, const QString& when) {
    const QPointF expected = rect.topLeft() + onRect * scale;
    const QPointF painted = layer->config().contentTransform.map(stroke.points().front().position);
    if (!near(painted, expected, std::max(scale, 0.5)))
      return fail(when, QStringLiteral("painted at (%1, %2), its place at (%3, %4)")
                            .arg(painted.x())
                            .arg(painted.y())
                            .arg(expected.x())
                            .arg(expected.y()));
    if (QRectF(layer->rect()).adjusted(3, 3, -3, -3).contains(expected) && !inkNear(layer, expected))
      return fail(when, QStringLiteral("no ink at its place"));
    return true;
  }
  void openBraking() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    key(Qt::Key_B);
    key(Qt::Key_B);
    QVERIFY(state()->blackboardMode == blackboard::BlackboardMode::drawing);
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
  }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  void cleanup() { app_.reset(); }

  // Ink stays on the card, the map and the paper it was drawn over while they zoom and pan.
  void inkStaysOnWhatItWasDrawnOver_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void inkStaysOnWhatItWasDrawnOver() {
    QFETCH(QString, theme);
    theme_ = theme;
    using blackboard::BlackboardLayerKind;
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    key(Qt::Key_B);
    key(Qt::Key_B);
    QVERIFY(state()->blackboardMode == blackboard::BlackboardMode::drawing);
    blackboard::BlackboardController* board = page()->blackboard();

    // The mind map: drawn on a card, then the map zooms out and scrolls.
    workspace::MindmapTreeView* tree = page()->mindmapPanel()->tree();
    const Uuid braking = node(QStringLiteral("刹车问题")).id;
    std::optional<QPoint> centre;
    QTRY_VERIFY_WITH_TIMEOUT((centre = tree->viewportCentreOf(braking)).has_value(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(page()->mindmapPanel()->board()->listenerInput(), kBound);
    mouseStroke(tree->viewport(), *centre);
    QCOMPARE(board->strokesOf(BlackboardLayerKind::mindmap).size(), size_t(1));
    const QPointF onMap = board->strokesOf(BlackboardLayerKind::mindmap).front().points().front().position;
    tree->setScale(tree->scale() * 0.6, QPointF(0, 0));
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    centre = tree->viewportCentreOf(braking);
    QVERIFY(near(tree->contentTransform().map(onMap), *centre));
    QVERIFY(inkNear(page()->mindmapPanel()->board(), *centre));

    // The presented canvas: drawn on the first revealed card, then zoomed in.
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    key(Qt::Key_Right);
    presentation::PresentationProblemView* view = page()->contentView();
    flow_canvas::SolutionFlowCanvas* canvas = nullptr;
    const QString card = QStringLiteral("segment-card-") + state()->currentFlow->segments.front().id.text();
    QTRY_VERIFY_WITH_TIMEOUT((canvas = view->canvas()) && canvas->rectOfKey(card), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(view->innerBoard()->listenerInput() &&
                                 view->innerBoard()->config().contentRect &&
                                 !view->innerBoard()->config().contentRect->isEmpty(),
                             kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!canvas->viewport().isAnimating(), kBound);
    const QRectF before = *canvas->rectOfKey(card);
    mouseStroke(canvas->surface(), before.center());
    QCOMPARE(board->strokesOf(BlackboardLayerKind::inner).size(), size_t(1));
    const QPointF onCard = board->strokesOf(BlackboardLayerKind::inner).front().points().front().position;
    auto placeOnCard = [&] {
      const QRectF rect = *canvas->rectOfKey(card);
      const Matrix4d& m = canvas->viewport().transform();
      const QPointF at = m.map(onCard);
      return QPointF((at.x() - rect.left()) / rect.width(), (at.y() - rect.top()) / rect.height());
    };
    QVERIFY(near(placeOnCard(), QPointF(0.5, 0.5), 0.02));
    const double scale = canvas->currentCanvasScale();
    QVERIFY(canvas->zoomPresentationTo(scale * 1.5, before.center() + QPointF(0, 60)));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(canvas->viewport().transform().scale() - scale * 1.5) < 0.01 &&
                                 !canvas->viewport().isAnimating(),
                             kBound);
    QCoreApplication::processEvents();
    QVERIFY(near(placeOnCard(), QPointF(0.5, 0.5), 0.02));
    QVERIFY(inkNear(view->innerBoard(), canvas->viewport().transform().map(onCard)));
    check(QStringLiteral("presentation-ink-on-zoomed-flow"));

    // The paper of a lecture: drawn on the card, then zoomed and panned.
    holder().selectNode(node(QStringLiteral("加速度的定义")), true);
    waitCurrent(QStringLiteral("加速度的定义"));
    presentation::PresentationIntroScene* intro = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (intro = view->introScene()) && intro->paperCard() && intro->board()->listenerInput(), kBound);
    QCoreApplication::processEvents();
    auto cardCentreOnStage = [&] {
      QGraphicsView* viewer = intro->viewer();
      QGraphicsProxyWidget* proxy = intro->paperCard()->window()->graphicsProxyWidget();
      const QPointF onPaper = QRectF(intro->paperCard()->geometry()).center();
      return QPointF(viewer->mapFromScene(proxy->mapToScene(onPaper)));
    };
    mouseStroke(intro->viewer()->viewport(), cardCentreOnStage());
    QCOMPARE(board->strokesOf(BlackboardLayerKind::inner).size(), size_t(1));
    const QPointF onPaper = board->strokesOf(BlackboardLayerKind::inner).front().points().front().position;
    intro->zoomIn();
    intro->zoomIn();
    intro->setStageTransform(
        {intro->stageTransform().scale, intro->stageTransform().tx - 40, intro->stageTransform().ty + 200});
    QCoreApplication::processEvents();
    QVERIFY(intro->board()->rect().contains(cardCentreOnStage().toPoint()));
    QVERIFY(near(intro->board()->config().contentTransform.map(onPaper), cardCentreOnStage(), 2));
    QVERIFY(inkNear(intro->board(), cardCentreOnStage()));
    check(QStringLiteral("presentation-ink-on-zoomed-paper"));
  }

  // Drawn at any zoom, a stroke stays on its card through wheel, pinch, the zoom actions, reveals and pans.
  void inkFollowsEveryZoomOfTheFlow() {
    openBraking();
    key(Qt::Key_Right);
    QVERIFY(settledCanvas());
    std::vector<Mark> marks{drawOnCard(0, {0.5, 0.5})};
    auto step = [&](const QString& what) {
      QVERIFY(settledCanvas());
      QVERIFY2(marksOnTheirCards(marks, what), qPrintable(what));
    };
    key(Qt::Key_Right);
    step(QStringLiteral("a second step revealed"));
    key(Qt::Key_Right);
    step(QStringLiteral("the third step revealed"));
    QWidget* surface = view()->canvas()->surface();
    const QPointF middle = QRectF(surface->rect()).center();
    clickZoom(QStringLiteral("缩小"));
    step(QStringLiteral("zoomed out by the button"));
    wheel(surface, middle, -1);
    step(QStringLiteral("a wheel notch out"));
    // Below the fit the canvas is laid out again with room around the cards.
    QVERIFY(scale() < 0.99);
    QVERIFY(within(uncovered(), {}));
    marks.push_back(drawOnCard(0, {0.2, 0.3}));
    step(QStringLiteral("drawn below the fit"));
    clickZoom(QStringLiteral("放大"));
    step(QStringLiteral("zoomed in by the button"));
    clickZoom(QStringLiteral("放大"));
    clickZoom(QStringLiteral("放大"));
    step(QStringLiteral("zoomed in above 1"));
    QVERIFY(scale() > 1.1);
    trackpadPan(surface, middle, QPoint(0, -60));
    step(QStringLiteral("panned"));
    wheel(surface, middle, -3);
    step(QStringLiteral("three wheel notches out"));
    key(Qt::Key_Left);
    step(QStringLiteral("a step taken back"));
    // The lecture narrows while the map's divider is dragged, and settles.
    QWidget* divider = page()->splitView()->divider();
    const QPoint grip = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, grip);
    QTest::mouseMove(divider, grip + QPoint(60, 0));
    step(QStringLiteral("the map's divider dragged"));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, grip + QPoint(60, 0));
    step(QStringLiteral("the divider let go"));
    app_->host->resize(1180, 760);
    QTRY_VERIFY_WITH_TIMEOUT(surface->width() < 900, kBound);
    step(QStringLiteral("the window resized"));
    clickZoom(QStringLiteral("适应内容"));
    step(QStringLiteral("fitted"));
    // Browsing, fingers reach the cards: a pinch.
    key(Qt::Key_B);
    pinch(surface, 1.5);
    step(QStringLiteral("pinched open"));
    pinch(surface, 0.5);
    step(QStringLiteral("pinched shut"));
    check(QStringLiteral("presentation-ink-after-zooms"));
  }

  // Leaving a question and coming back, each stroke lies on its card at its place, and the view comes
  // back as it was left: at its zoom, filling the flow area, the cards where they were.
  void inkComesBackOnItsCard_data() {
    // zoom: "1", "in" (one step) or "below" (two steps out with three steps shown); leave by
    // another "tab" or another "node" on the map.
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("resized");
    QTest::newRow("another tab at scale 1") << "1"
                                            << "tab" << false;
    QTest::newRow("another node, zoomed in") << "in"
                                             << "node" << false;
    QTest::newRow("another tab below the fit") << "below"
                                               << "tab" << false;
    QTest::newRow("another node below the fit") << "below"
                                                << "node" << false;
    QTest::newRow("resized while away, below the fit") << "below"
                                                       << "node" << true;
    QTest::newRow("resized while away, zoomed in") << "in"
                                                   << "tab" << true;
  }
  void inkComesBackOnItsCard() {
    QFETCH(QString, zoom);
    QFETCH(QString, leave);
    QFETCH(bool, resized);
    openBraking();
    key(Qt::Key_Right);
    QVERIFY(settledCanvas());
    std::vector<Mark> marks{drawOnCard(0, {0.5, 0.5})};
    key(Qt::Key_Right);
    QVERIFY(settledCanvas());
    marks.push_back(drawOnCard(1, {0.3, 0.6}));
    if (zoom == u"in") clickZoom(QStringLiteral("放大"));
    if (zoom == u"below") {
      key(Qt::Key_Right);
      QVERIFY(settledCanvas());
      clickZoom(QStringLiteral("缩小"));
      clickZoom(QStringLiteral("缩小"));
    }
    QVERIFY(settledCanvas());
    if (zoom == u"below") QVERIFY(scale() < 0.99);
    QVERIFY(marksOnTheirCards(marks, QStringLiteral("before leaving")));
    const double leftAt = scale();
    const QMarginsF unpainted = uncovered();
    if (zoom == u"below") QVERIFY(within(unpainted, {}));
    const QRectF firstCard = *view()->canvas()->rectOfKey(marks.front().card);

    auto away = [&](bool there) {
      if (leave == u"tab") {
        QTabBar* tabs = view()->problemTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(there ? 1 : 0).center());
        QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, there ? 1 : 0, kBound);
      } else {
        tapOnMap(there ? QStringLiteral("速度与加速度") : QStringLiteral("刹车问题"));
        waitCurrent(there ? QStringLiteral("速度与加速度") : QStringLiteral("刹车问题"));
      }
    };
    away(true);
    QTRY_VERIFY_WITH_TIMEOUT(board().strokesOf(BlackboardLayerKind::inner).empty(), kBound);
    if (resized) app_->host->resize(1100, 720);
    away(false);
    QTRY_COMPARE_WITH_TIMEOUT(board().strokesOf(BlackboardLayerKind::inner).size(), marks.size(), kBound);
    QVERIFY(settledCanvas());
    QVERIFY(std::abs(scale() - leftAt) < 0.001);
    QVERIFY(within(uncovered(), unpainted));
    if (!resized)
      QVERIFY(near(view()->canvas()->rectOfKey(marks.front().card)->topLeft(), firstCard.topLeft(), 1));
    QVERIFY(marksOnTheirCards(marks, QStringLiteral("back")));

    // The flow goes on where it was left.
    if (zoom != u"below") {
      key(Qt::Key_Right);
      QVERIFY(settledCanvas());
      QVERIFY(marksOnTheirCards(marks, QStringLiteral("a step revealed after coming back")));
    }
    clickZoom(QStringLiteral("缩小"));
    QVERIFY(settledCanvas());
    QVERIFY(marksOnTheirCards(marks, QStringLiteral("zoomed after coming back")));
  }

  // Ink on a lecture's paper stays on the card through the zoom buttons, a drag, a window resized while
  // there and while away, and a return to the lecture (which starts unzoomed).
  void inkStaysOnThePaper() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    key(Qt::Key_B);
    key(Qt::Key_B);
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    presentation::PresentationIntroScene* intro = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (intro = view()->introScene()) && intro->paperCard() && intro->board()->listenerInput(), kBound);
    QCoreApplication::processEvents();
    QWidget* stage = intro->viewer()->viewport();
    const QRectF card = paperCardOnStage(intro);
    const QPointF at = card.topLeft() + QPointF(card.width() * 0.7, card.height() * 0.4);
    mouseStroke(stage, at);
    QCOMPARE(board().strokesOf(BlackboardLayerKind::inner).size(), size_t(1));
    const QPointF onCard = at - card.topLeft();
    auto onItsCard = [&](const QString& when) {
      QCoreApplication::processEvents();
      intro = view()->introScene();
      return intro && strokeAt(intro->board(), stroke(0), paperCardOnStage(intro), onCard,
                               intro->stageTransform().scale, when);
    };
    auto zoomButton = [&](const QString& label) {
      for (QAbstractButton* button : intro->zoomControlsSlot()->findChildren<QAbstractButton*>())
        if (button->toolTip() == label) return button;
      return static_cast<QAbstractButton*>(nullptr);
    };
    QTest::mouseClick(zoomButton(QStringLiteral("放大")), Qt::LeftButton);
    QTest::mouseClick(zoomButton(QStringLiteral("放大")), Qt::LeftButton);
    QVERIFY(onItsCard(QStringLiteral("zoomed in")));
    QTest::mouseClick(zoomButton(QStringLiteral("缩小")), Qt::LeftButton);
    QTest::mouseClick(zoomButton(QStringLiteral("缩小")), Qt::LeftButton);
    QTest::mouseClick(zoomButton(QStringLiteral("缩小")), Qt::LeftButton);
    QVERIFY(intro->stageTransform().scale < 0.9);
    QVERIFY(onItsCard(QStringLiteral("zoomed out")));
    // Browsing, the mouse drags the paper.
    key(Qt::Key_B);
    const QPointF from = QRectF(stage->rect()).center();
    sendMouse(stage, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(stage, QEvent::MouseMove, from + QPointF(30, 50), Qt::LeftButton);
    sendMouse(stage, QEvent::MouseButtonRelease, from + QPointF(30, 50), Qt::NoButton);
    QVERIFY(onItsCard(QStringLiteral("dragged")));
    app_->host->resize(1500, 820);
    QTRY_VERIFY_WITH_TIMEOUT(onItsCard(QStringLiteral("the window resized")), kBound);
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    app_->host->resize(1180, 780);
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    QTRY_VERIFY_WITH_TIMEOUT(view()->introScene() && view()->introScene()->paperCard() &&
                                 board().strokesOf(BlackboardLayerKind::inner).size() == 1,
                             kBound);
    QTRY_VERIFY_WITH_TIMEOUT(onItsCard(QStringLiteral("back, resized while away")), kBound);
  }

  // Ink on the map stays on its card while the map zooms and scrolls and while nodes are presented and
  // left, which marks them on the map.
  void inkStaysOnTheMap() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    key(Qt::Key_B);
    key(Qt::Key_B);
    workspace::MindmapTreeView* tree = page()->mindmapPanel()->tree();
    const Uuid braking = node(QStringLiteral("刹车问题")).id;
    const Uuid lecture = node(QStringLiteral("速度与加速度")).id;
    auto cardOf = [&](const Uuid& id) {
      for (const auto& card : tree->layout().cards)
        if (card.nodeId == id) return QRectF(tree->viewportRectOf(card.rect));
      return QRectF();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!cardOf(braking).isEmpty() && page()->mindmapPanel()->board()->listenerInput(),
                             kBound);
    std::vector<std::pair<Uuid, QPointF>> marks;
    for (const Uuid& id : {braking, lecture}) {
      const QRectF card = cardOf(id);
      mouseStroke(tree->viewport(), card.center());
      marks.emplace_back(id, (card.center() - card.topLeft()) / tree->scale());
    }
    QCOMPARE(board().strokesOf(BlackboardLayerKind::mindmap).size(), size_t(2));
    auto onTheirCards = [&](const QString& when) {
      QCoreApplication::processEvents();
      for (size_t i = 0; i < marks.size(); ++i)
        if (!strokeAt(page()->mindmapPanel()->board(), board().strokesOf(BlackboardLayerKind::mindmap)[i],
                      cardOf(marks[i].first), marks[i].second, tree->scale(), when))
          return false;
      return true;
    };
    tree->setScale(tree->scale() * 0.7);
    QVERIFY(onTheirCards(QStringLiteral("zoomed out")));
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QVERIFY(onTheirCards(QStringLiteral("scrolled")));
    // Presented, each node is marked on the map, beside the node being shown.
    for (const QString& title :
         {QStringLiteral("运动学导学"), QStringLiteral("速度与加速度"), QStringLiteral("刹车问题")}) {
      tapOnMap(title);
      waitCurrent(title);
      QTRY_VERIFY_WITH_TIMEOUT(onTheirCards(title), kBound);
    }
    key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!state()->currentNode, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(onTheirCards(QStringLiteral("back on the overview")), kBound);
  }

  // A stroke being drawn while the view zooms: with the mouse on the desktop (the wheel and the zoom
  // buttons), with the stylus on a touch-first layout where fingers reach the cards (a pinch too). Every
  // point stays where it was drawn on the card under it, and the stroke ends as one.
  void zoomsWhileDrawingKeepTheStrokeOnItsCard_data() {
    QTest::addColumn<bool>("stylus");
    QTest::addColumn<QStringList>("zooms");
    // Out ("-") below the fit and in ("+").
    QTest::newRow("mouse") << false << QStringList{"wheel-", "button+", "wheel-"};
    QTest::newRow("stylus") << true << QStringList{"pinch+", "wheel-", "button+", "pinch-"};
  }
  void zoomsWhileDrawingKeepTheStrokeOnItsCard() {
    QFETCH(bool, stylus);
    QFETCH(QStringList, zooms);
    openBraking();
    if (stylus) page()->setPlatformProbe({[] { return true; }});
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QVERIFY(settledCanvas());
    clickZoom(QStringLiteral("适应内容"));
    flow_canvas::SolutionFlowCanvas* canvas = settledCanvas();
    QVERIFY(canvas);
    QVERIFY(view()->innerBoard()->usesPassthrough() == stylus);
    QWidget* surface = canvas->surface();
    QWidget* window = surface->window();
    const QString card = cardKey(1);
    auto cardRect = [&] { return *canvas->rectOfKey(card); };
    std::vector<QPointF> onCard;
    auto drawTo = [&](QEvent::Type type, double along) {
      const QRectF rect = cardRect();
      const QPointF at(rect.left() + rect.width() * along, rect.center().y());
      if (stylus) {
        const QPointF p = surface->mapTo(window, at);
        QTabletEvent event(type, blackboard::test::stylusDevice(), p, window->mapToGlobal(p), 0.6, 0, 0, 0, 0,
                           0, Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
        QCoreApplication::sendEvent(window->windowHandle(), &event);
      } else {
        sendMouse(surface, type, at,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
      }
      if (type != QEvent::MouseButtonRelease && type != QEvent::TabletRelease)
        onCard.push_back((at - rect.topLeft()) / scale());
    };
    drawTo(stylus ? QEvent::TabletPress : QEvent::MouseButtonPress, 0.1);
    // A stylus is given to one board after the task that saw it go down.
    QTRY_VERIFY_WITH_TIMEOUT(board().drawingLayer() == BlackboardLayerKind::inner, kBound);
    drawTo(stylus ? QEvent::TabletMove : QEvent::MouseMove, 0.15);
    double along = 0.2;
    for (const QString& zoom : zooms) {
      const double before = scale();
      const bool in = zoom.endsWith(u'+');
      if (zoom.startsWith(u"wheel")) wheel(surface, cardRect().center(), in ? 1 : -1);
      if (zoom.startsWith(u"button")) clickZoom(in ? QStringLiteral("放大") : QStringLiteral("缩小"));
      if (zoom.startsWith(u"pinch")) pinch(surface, in ? 1.4 : 0.6);
      canvas = settledCanvas();
      QVERIFY2(std::abs(scale() - before) > 0.05, qPrintable(zoom));
      drawTo(stylus ? QEvent::TabletMove : QEvent::MouseMove, along);
      along += 0.1;
    }
    drawTo(stylus ? QEvent::TabletRelease : QEvent::MouseButtonRelease, along);
    QCOMPARE(board().strokesOf(BlackboardLayerKind::inner).size(), size_t(1));
    QVERIFY(!board().activeStrokeLayer());
    const auto& points = stroke(0).points();
    QCOMPARE(points.size(), onCard.size());
    canvas = settledCanvas();
    const QTransform shown = view()->innerBoard()->config().contentTransform;
    for (size_t i = 0; i < points.size(); ++i)
      QVERIFY2(near(shown.map(points[i].position), cardRect().topLeft() + onCard[i] * scale(), scale()),
               qPrintable(QString::number(i)));
  }
};

QTEST_MAIN(TestPresentationInk)
#include "test_presentation_ink.moc"
