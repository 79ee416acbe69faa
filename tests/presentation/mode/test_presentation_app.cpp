// Presenting a spectrum in the real app against the stand-in: the page opens on the map with the node
// presented last marked, nodes are chosen on the map and through references, a question's flow is
// revealed by keys and by the bar, every node keeps what was shown while the page is open, and leaving
// asks first. Every page state and the dialog are checked by eye in light and dark.
#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "flow/canvas/canvas_zoom_controls.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/app_state/app_sources.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/views/kit_button.h"
#include "presentation/blackboard/blackboard_tool_panel.h"
#include "presentation/mode/presentation_intro_scene.h"
#include "presentation/mode/presentation_split_view.h"
#include "presentation_app_fixture.h"
#include "run_task.h"
#include "stand_in_problems.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using namespace vorlen::test;
using presentation::PresentationPage;
using presentation::PresentationState;

class TestPresentationApp : public QObject, public PresentationAppFixture {
  Q_OBJECT

  std::optional<Uuid> storedBookmark() {
    const auto found = data().bookmarks.find({author_, 41});
    if (found == data().bookmarks.end()) return std::nullopt;
    return found->second.nodeId;
  }
  bool bookmarkedOnMap(const Uuid& id) const {
    for (const auto& card : page()->mindmapPanel()->tree()->layout().cards)
      if (card.nodeId == id) return card.badges.bookmark;
    return false;
  }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  void cleanup() { app_.reset(); }

  void anAuthorPresentsASpectrum_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void anAuthorPresentsASpectrum() {
    QFETCH(QString, theme);
    theme_ = theme;
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    QCOMPARE(page()->titleText(), QStringLiteral("讲解演示 · 匀变速直线运动讲解"));
    QVERIFY(!page()->fullScreenButton()->isEnabled());
    QCOMPARE(page()->fullScreenButton()->toolTip(), QStringLiteral("选中节点后可进入全屏模式"));
    check(QStringLiteral("presentation-overview"));

    // A question node: its questions as tabs, nothing of the flow revealed yet.
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    QTabBar* tabs = page()->contentView()->problemTabs();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("刹车距离"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("题目 2"));
    // The empty merge segment is no step.
    QCOMPARE(revealText(), QStringLiteral("已揭示 0 / 3"));
    QVERIFY(!page()->contentView()->revealBar()->previousButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(storedBookmark(), std::optional<Uuid>(node(QStringLiteral("刹车问题")).id),
                              kBound);
    check(QStringLiteral("presentation-question-none-revealed"));
    // The zoom controls join only with a revealed step in a flow area of 244 and more.
    QVERIFY(!page()->contentView()->zoomControlsSlot()->isVisible());

    key(Qt::Key_Right);
    key(Qt::Key_Right, true);  // a held key counts once
    QCOMPARE(state()->revealedSegmentCount, 1);
    key(Qt::Key_Space);
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // at the end
    QCOMPARE(state()->revealedSegmentCount, 3);
    QCOMPARE(revealText(), QStringLiteral("已揭示 3 / 3"));
    QVERIFY(!page()->contentView()->revealBar()->nextButton()->isEnabled());
    key(Qt::Key_Left);
    QCOMPARE(state()->revealedSegmentCount, 2);
    QTest::mouseClick(page()->contentView()->revealBar()->previousButton(), Qt::LeftButton);
    QCOMPARE(state()->revealedSegmentCount, 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        page()->contentView()->canvas() && page()->contentView()->canvas()->inputs().segments->size() == 1,
        kBound);
    check(QStringLiteral("presentation-question-some-revealed"));
    QVERIFY(page()->contentView()->flowArea()->height() >= 244);
    QVERIFY(page()->contentView()->zoomControlsSlot()->isVisible());
    // The controls drive the presented canvas.
    auto* zoomControls =
        page()->contentView()->zoomControlsSlot()->findChild<flow_canvas::CanvasZoomControls*>();
    QVERIFY(zoomControls);
    QCOMPARE(zoomControls->buttons().size(), 3);
    const double fitted = page()->contentView()->canvas()->currentCanvasScale();
    zoomControls->buttons().front()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page()->contentView()->canvas()->currentCanvasScale() > fitted * 1.1, kBound);
    zoomControls->buttons().back()->click();
    QCOMPARE(page()->contentView()->canvas()->objectName(),
             QStringLiteral("presentation-inner-flow-%1:0:%2")
                 .arg(state()->currentNode->id.text(), state()->currentFlow->id.text()));

    // The second question has its own count; the first comes back as it was left.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, 1, kBound);
    QCOMPARE(state()->revealedSegmentCount, 0);
    QCOMPARE(revealText(), QStringLiteral("已揭示 0 / 4"));
    key(Qt::Key_Up);
    QCOMPARE(state()->revealedSegmentCount, 0);
    holder().selectProblem(0);
    QCOMPARE(state()->revealedSegmentCount, 1);
    QCOMPARE(page()->contentView()->problemTabs()->currentIndex(), 0);

    // A child that the content references: a drill, shown as the intro scene with the way back.
    holder().selectNode(node(QStringLiteral("加速度的定义")), true);
    waitCurrent(QStringLiteral("加速度的定义"));
    QCOMPARE(state()->nodeStack.size(), size_t(2));
    presentation::PresentationIntroScene* intro = page()->contentView()->introScene();
    QVERIFY(intro);
    QTRY_VERIFY_WITH_TIMEOUT(intro->returnButton(), kBound);
    QCOMPARE(intro->paper().width(), std::max<double>(intro->width(), 768));
    check(QStringLiteral("presentation-intro-in-branch"));
    key(Qt::Key_Backspace);
    waitCurrent(QStringLiteral("刹车问题"));
    QCOMPARE(state()->currentProblemIndex, 0);
    QCOMPARE(state()->revealedSegmentCount, 1);
    key(Qt::Key_Backspace);  // one node on the stack: nothing
    QCOMPARE(plainText(state()->currentNode->title), QStringLiteral("刹车问题"));

    // Full screen by the button: the map goes, the title names the node.
    QTest::mouseClick(page()->fullScreenButton(), Qt::LeftButton);
    QVERIFY(page()->isFullScreen());
    QCOMPARE(page()->titleText(), QStringLiteral("讲解演示 · 匀变速直线运动讲解 ｜ 当前：刹车问题"));
    QVERIFY(!page()->mindmapPanel()->isVisible());
    check(QStringLiteral("presentation-full-screen"));
    QTest::mouseClick(page()->fullScreenButton(), Qt::LeftButton);
    QVERIFY(!page()->isFullScreen());
    QTRY_VERIFY_WITH_TIMEOUT(page()->mindmapPanel()->isVisible(), kBound);

    // Escape returns to the overview; the marker follows the last node presented.
    key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!state()->currentNode, kBound);
    QVERIFY(bookmarkedOnMap(node(QStringLiteral("刹车问题")).id));
    key(Qt::Key_Escape);  // on the overview: nothing
    QVERIFY(!state()->currentNode);
  }

  // A reopened page marks the bookmark the server keeps, and starts on the map.
  void aReopenedPageMarksTheLastNode() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    const Uuid lecture = state()->currentNode->id;
    QTRY_COMPARE_WITH_TIMEOUT(storedBookmark(), std::optional<Uuid>(lecture), kBound);
    // Leaving through the exit dialog ends the page and its holder.
    page()->requestExit();
    QAbstractButton* confirm = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirm = buttonInOpenDialog(QStringLiteral("presentation-exit-confirm"))),
                             kBound);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page(), kBound);
    app_->router()->go(QStringLiteral("/presentation/41"));
    QTRY_VERIFY_WITH_TIMEOUT(page(), kBound);
    waitLoaded();
    QVERIFY(!state()->currentNode);
    QCOMPARE(state()->lastLectureNodeId, std::optional<Uuid>(lecture));
    QTRY_VERIFY_WITH_TIMEOUT(bookmarkedOnMap(lecture), kBound);
  }

  void keysCycleTheBoardMode() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    using blackboard::BlackboardMode;
    QVERIFY(state()->blackboardMode == BlackboardMode::preserveScroll);
    key(Qt::Key_B);
    QVERIFY(state()->blackboardMode == BlackboardMode::hidden);
    key(Qt::Key_B);
    QVERIFY(state()->blackboardMode == BlackboardMode::drawing);
    page()->blackboard()->setTool(blackboard::BlackboardTool::laser);
    key(Qt::Key_B);
    QVERIFY(state()->blackboardMode == BlackboardMode::preserveScroll);
    QVERIFY(page()->blackboard()->tool() == blackboard::BlackboardTool::pen);
    key(Qt::Key_B, true);
    QVERIFY(state()->blackboardMode == BlackboardMode::preserveScroll);
  }

  // Drawings follow the question; leaving asks once and forgets them.
  void drawingsFollowTheQuestionAndLeavingAsks() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    blackboard::BlackboardController* board = page()->blackboard();
    board->beginStroke(blackboard::BlackboardLayerKind::outer, {{10, 10}, 0.5});
    board->appendPoint(blackboard::BlackboardLayerKind::outer, {{40, 40}, 0.5});
    board->endStroke(blackboard::BlackboardLayerKind::outer);
    QCOMPARE(board->strokesOf(blackboard::BlackboardLayerKind::outer).size(), size_t(1));
    holder().selectProblem(1);
    QTRY_VERIFY_WITH_TIMEOUT(board->strokesOf(blackboard::BlackboardLayerKind::outer).empty(), kBound);
    holder().selectProblem(0);
    QTRY_COMPARE_WITH_TIMEOUT(board->strokesOf(blackboard::BlackboardLayerKind::outer).size(), size_t(1),
                              kBound);

    // Two presses of back: one dialog. Cancelling keeps everything.
    auto* back = page()->findChild<QAbstractButton*>(QStringLiteral("presentation-back"));
    QTest::mouseClick(back, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    QAbstractButton* cancel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cancel = buttonInOpenDialog(QStringLiteral("presentation-exit-cancel"))),
                             kBound);
    QCOMPARE(app_->host->findChildren<QWidget*>(QStringLiteral("presentation-exit-dialog")).size(), 1);
    check(QStringLiteral("presentation-exit-dialog"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!buttonInOpenDialog(QStringLiteral("presentation-exit-cancel")), kBound);
    QVERIFY(state()->currentNode);
    QCOMPARE(board->strokesOf(blackboard::BlackboardLayerKind::outer).size(), size_t(1));
    // The cancelled request ends once its answer is read: a press before that is still the same request.
    QAbstractButton* confirm = nullptr;
    auto pressBack = [&] {
      if (!(confirm = buttonInOpenDialog(QStringLiteral("presentation-exit-confirm"))))
        QTest::mouseClick(back, Qt::LeftButton);
      return confirm != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pressBack(), kBound);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->location() != QStringLiteral("/presentation/41"), kBound);
  }

  // Narrowing the map below 5 % of the body switches full screen on; the split keeps its clamps.
  void narrowingTheMapGoesFullScreen() {
    open(QStringLiteral("/presentation/41"), 1000, 700);
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    presentation::PresentationSplitView* split = page()->splitView();
    QTRY_VERIFY_WITH_TIMEOUT(split->isVisible() && split->width() == 1000, kBound);
    QCOMPARE(split->widths(), (presentation::SplitWidths{296, 704}));
    QWidget* divider = split->divider();
    const QPoint grip = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, grip);
    QTest::mouseMove(divider, grip - QPoint(250, 0));
    QVERIFY(split->isResizing());
    QTest::mouseRelease(divider, Qt::LeftButton, {}, grip - QPoint(250, 0));
    QVERIFY(!split->isResizing());
    QVERIFY(page()->sidePanelWidth());
    QVERIFY(*page()->sidePanelWidth() < 50);
    QVERIFY(page()->isFullScreen());
  }

  void failuresShowTheirTexts_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("nullAnswer");
    QTest::addColumn<QString>("text");
    QTest::newRow("another's") << "/presentation/42" << false << "讲课数据加载失败，请稍后重试";
    QTest::newRow("unknown") << "/presentation/999" << false << "讲课数据加载失败，请稍后重试";
    QTest::newRow("null") << "/presentation/41" << true << "题谱不存在或暂无访问权限";
  }
  void failuresShowTheirTexts() {
    QFETCH(QString, location);
    QFETCH(bool, nullAnswer);
    QFETCH(QString, text);
    if (nullAnswer)
      standin::spectrumDocumentsOf(app_->server).nullAnswers.insert(QStringLiteral("findEditSpectrumNodes"));
    open(location);
    waitLoaded();
    QCOMPARE(state()->errorMessage, std::optional<QString>(text));
    auto* shown = page()->findChild<QLabel*>(QStringLiteral("presentation-error-text"));
    QTRY_VERIFY_WITH_TIMEOUT(shown && shown->isVisible(), kBound);
    QCOMPARE(shown->text(), text);
    if (location == u"/presentation/42") check(QStringLiteral("presentation-load-failed"));
    // Retrying loads again from the start.
    standin::spectrumDocumentsOf(app_->server).nullAnswers.clear();
    auto* retry = page()->findChild<QAbstractButton*>(QStringLiteral("presentation-retry"));
    QTest::mouseClick(retry, Qt::LeftButton);
    if (location == u"/presentation/41")
      QTRY_VERIFY_WITH_TIMEOUT(state()->index && !state()->errorMessage, kBound);
  }

  // The bookmark and the contents are the owner's only.
  void onlyTheOwnerKeepsABookmark() {
    open(QStringLiteral("/presentation/42"));
    waitLoaded();
    QVERIFY(data().bookmarks.empty());
    ApiClient& client =
        state::StateScope::containerOf(page())->read(app_state::serverAccessProvider).requireClient();
    const Uuid foreignNode = standin::spectrumDocumentsOf(app_->server).documents[42].nodes.at(0).id;
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             runTask(client.endpoints().lectureBookmark.setBookmark(42, foreignNode)));
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(client.endpoints().lectureBookmark.getBookmark(42)));
    QVERIFY(data().bookmarks.empty());
    QCOMPARE(data().setCalls, 0);
    // The owner's own: the last write wins.
    const Uuid first = standin::spectrumDocumentsOf(app_->server).documents[41].nodes.at(0).id;
    const Uuid second = standin::spectrumDocumentsOf(app_->server).documents[41].nodes.at(1).id;
    runTask(client.endpoints().lectureBookmark.setBookmark(41, first));
    runTask(client.endpoints().lectureBookmark.setBookmark(41, second));
    const std::optional<LectureBookmark> kept = runTask(client.endpoints().lectureBookmark.getBookmark(41));
    QVERIFY(kept);
    QCOMPARE(kept->nodeId, second);
  }

  // A lecture's paper takes the page's theme, also after the theme is switched while it is shown.
  void theLecturePaperTakesThePagesTheme_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("switchedTo");
    QTest::newRow("light") << "light"
                           << "dark";
    QTest::newRow("dark") << "dark"
                          << "light";
  }
  void theLecturePaperTakesThePagesTheme() {
    QFETCH(QString, theme);
    QFETCH(QString, switchedTo);
    theme_ = theme;
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    presentation::PresentationIntroScene* intro = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((intro = page()->contentView()->introScene()) && intro->paperCard(), kBound);
    auto paintedInTheme = [&](bool dark) {
      QCoreApplication::processEvents();
      const theme::AppTheme& shown = theme::ThemeScope::themeOf(page());
      if (shown.dark != dark) return false;
      const QImage stage = intro->viewer()->viewport()->grab().toImage();
      QGraphicsProxyWidget* proxy = intro->paperCard()->window()->graphicsProxyWidget();
      const QRectF card(
          intro->viewer()->mapFromScene(proxy->mapToScene(intro->paperCard()->geometry().topLeft())),
          intro->viewer()->mapFromScene(proxy->mapToScene(intro->paperCard()->geometry().bottomRight())));
      const QColor paper = stage.pixelColor(QPoint(int(card.center().x()), int(card.bottom()) + 80));
      const QColor inCard = stage.pixelColor(QPoint(int(card.left()) + 3, int(card.center().y())));
      auto* label = intro->paperCard()->findChild<QLabel*>();
      return paper.rgba() == shown.colors.background.rgba() && inCard.rgba() == shown.colors.card.rgba() &&
             label &&
             label->palette().color(QPalette::WindowText).rgba() == shown.colors.mutedForeground.rgba();
    };
    QVERIFY(paintedInTheme(theme == u"dark"));
    check(QStringLiteral("presentation-lecture-paper"));
    state::StateScope::containerOf(page())
        ->notifier(theme::themeSettingsProvider)
        .setMode(switchedTo == u"dark" ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light);
    QTRY_VERIFY_WITH_TIMEOUT(paintedInTheme(switchedTo == u"dark"), kBound);
  }

  // The canvas's zoom and place and the question's scroll position come back with their question.
  void eachQuestionKeepsItsViewAndScroll() {
    open(QStringLiteral("/presentation/41"), 1280, 560);  // the long question scrolls
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    holder().selectProblem(1);  // the long question
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, 1, kBound);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    presentation::PresentationProblemView* view = page()->contentView();
    auto settledCanvas = [&]() -> flow_canvas::SolutionFlowCanvas* {
      flow_canvas::SolutionFlowCanvas* canvas = nullptr;
      if (!QTest::qWaitFor(
              [&] {
                return (canvas = view->canvas()) && canvas->layoutPasses() > 0 &&
                       !canvas->viewport().isAnimating();
              },
              kBound))
        return nullptr;
      QCoreApplication::processEvents();
      return canvas;
    };
    flow_canvas::SolutionFlowCanvas* canvas = settledCanvas();
    QVERIFY(canvas);
    const double scale = canvas->currentCanvasScale();
    QVERIFY(canvas->zoomPresentationTo(scale * 1.3, QPointF(canvas->width() / 2.0, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(canvas->viewport().transform().scale() - scale * 1.3) < 0.01 &&
                                 !canvas->viewport().isAnimating(),
                             kBound);
    QCoreApplication::processEvents();
    const double zoomed = canvas->viewport().transform().scale();
    const QString second = QStringLiteral("segment-card-") + canvas->inputs().segments->back().id.text();
    const QRectF placed = *canvas->rectOfKey(second);
    QScrollBar* scroll = view->problemArea()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(scroll->maximum() > 10, kBound);
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();

    // The other question starts afresh.
    holder().selectProblem(0);
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, 0, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(view->problemArea(), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(view->problemArea()->verticalScrollBar()->value(), 0, kBound);

    // Back on the long one, through another node: the zoom, the place and the scroll return.
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    holder().selectProblem(1);
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, 1, kBound);
    QCOMPARE(state()->revealedSegmentCount, 2);
    canvas = settledCanvas();
    QVERIFY(canvas);
    // The cards are where they were on screen, at the same zoom.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(canvas->viewport().transform().scale() - zoomed) < 0.001 &&
                                 canvas->rectOfKey(second) &&
                                 near(canvas->rectOfKey(second)->topLeft(), placed.topLeft(), 0.5),
                             kBound);
    QTRY_COMPARE_WITH_TIMEOUT(view->problemArea()->verticalScrollBar()->value(), scrolled, kBound);
  }

  // A body 20 wide or less shows nothing of the node; one more pixel shows it again.
  void aBodyTooNarrowShowsNothing() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    auto* body = page()->findChild<QWidget*>(QStringLiteral("presentation-page-body"));
    QVERIFY(body);
    auto shownChildren = [&] {
      int shown = 0;
      for (QWidget* child : body->findChildren<QWidget*>())
        if (child->isVisibleTo(body) && !child->rect().isEmpty() && child->findChildren<QWidget*>().isEmpty())
          ++shown;
      return shown;
    };
    body->resize(20, body->height());
    QCOMPARE(shownChildren(), 0);
    body->resize(21, body->height());
    QVERIFY(shownChildren() > 0);
  }

  // A step just revealed moves the canvas before the clue trace does; the trace covers only what is
  // revealed, and takes the canvas back once the presenter moves it on.
  void aRevealedStepWinsOverTheTrace_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aRevealedStepWinsOverTheTrace() {
    QFETCH(QString, theme);
    theme_ = theme;
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    presentation::PresentationProblemView* view = page()->contentView();
    std::vector<Uuid> steps;
    for (const SolutionSegment& segment : state()->currentFlow->segments)
      if (segment.role != SolutionSegmentRole::merge) steps.push_back(segment.id);
    QCOMPARE(steps.size(), size_t(3));
    QVERIFY(view->clueOverlay());
    QVERIFY(view->clueOverlay()->inputs().propositions.empty());  // nothing revealed, no clue

    key(Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(view->clueOverlay()->inputs().propositions.size(), size_t(1), kBound);
    const Uuid clue = view->clueOverlay()->inputs().propositions.front().id;
    QTRY_VERIFY_WITH_TIMEOUT(view->revealFocus().anchor() == steps[0], kBound);
    view->clueOverlay()->expand();
    QWidget* chip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        view->clueOverlay()->readonlyPanel() && (chip = view->clueOverlay()->readonlyPanel()->itemAt(0)),
        kBound);
    check(QStringLiteral("presentation-clue-panel"));
    QTest::mouseClick(chip, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(view->trace()->activeClueId(), std::optional(clue.text()), kBound);
    QVERIFY(view->trace()->occurrences().empty());  // its uses are not revealed yet

    // Each new step is brought into view, and the trace grows over it without moving the canvas.
    key(Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(view->trace()->occurrences().size(), size_t(1), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(view->revealFocus().anchor() == steps[1], kBound);
    key(Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(view->trace()->occurrences().size(), size_t(2), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(view->revealFocus().anchor() == steps[2], kBound);
    flow_canvas::SolutionFlowCanvas* canvas = view->canvas();
    QTRY_VERIFY_WITH_TIMEOUT(!canvas->viewport().isAnimating(), kBound);
    QVERIFY(!view->revealFocus().traceFocusAllowed());
    // The step sits in the middle band of the flow area, not low.
    const QRectF third = *canvas->rectOfKey(QStringLiteral("segment-card-") + steps[2].text());
    const double middle = canvas->surface()->height() / 2.0;
    QVERIFY2(std::abs(third.center().y() - middle) < canvas->surface()->height() / 4.0,
             qPrintable(QStringLiteral("%1 in %2").arg(third.center().y()).arg(canvas->surface()->height())));
    check(QStringLiteral("presentation-step-revealed-while-tracing"));

    // Moving the trace on hands the canvas back to it.
    view->trace()->setCursor(1);
    QTRY_VERIFY_WITH_TIMEOUT(view->revealFocus().traceFocusAllowed(), kBound);
    const Uuid traced = *view->trace()->occurrences()[1].segmentId;
    QTRY_VERIFY_WITH_TIMEOUT(canvas->focusSignature() && canvas->focusSignature()->contains(traced.text()),
                             kBound);
  }

  // A node reference in a question names the node it refers to; a tap on it opens that node.
  void aReferenceNamesAndOpensItsNode() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    tapOnMap(QStringLiteral("刹车问题"));
    waitCurrent(QStringLiteral("刹车问题"));
    QWidget* chip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((chip = page()->contentView()->findChild<QWidget*>(
                                  QStringLiteral("presentation-nodes-embed-shell"))) &&
                                 chip->isVisible(),
                             kBound);
    // Wide enough for its title, and drawn.
    QVERIFY(chip->width() > QFontMetrics(chip->font()).horizontalAdvance(QStringLiteral("加速度的定义")));
    const QImage face = chip->grab().toImage();
    const QColor corner = face.pixelColor(face.width() / 2, 1);
    bool inked = false;
    for (int x = 0; x < face.width() && !inked; ++x)
      for (int y = 0; y < face.height() && !inked; ++y) inked = face.pixelColor(x, y) != corner;
    QVERIFY(inked);
    QTest::mouseClick(chip, Qt::LeftButton);
    waitCurrent(QStringLiteral("加速度的定义"));
    QCOMPARE(state()->nodeStack.size(), size_t(2));  // a child: a drill, with the way back
  }

  // A selection overtaken by a newer one changes nothing when its contents arrive.
  void anOvertakenSelectionChangesNothing() {
    open(QStringLiteral("/presentation/41"));
    waitLoaded();
    auto pending = std::make_shared<standin::DeferredAnswer>();
    app_->server.onRaw(QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents"),
                       [pending](const standin::Call&) {
                         standin::Response r;
                         r.deferred = pending;
                         return r;
                       });
    holder().selectNode(node(QStringLiteral("刹车问题")));
    holder().selectNode(node(QStringLiteral("速度与加速度")));
    waitCurrent(QStringLiteral("速度与加速度"));
    standin::Response late;
    late.body = "[]";
    pending->resolve(late);
    QTest::qWait(50);
    QCOMPARE(plainText(state()->currentNode->title), QStringLiteral("速度与加速度"));
  }

  // A root order naming no parentless node: the map still shows every root after a selection.
  void aStrayRootOrderKeepsTheMap() {
    open(QStringLiteral("/"));
    standin::spectrumDocumentsOf(app_->server).documents[41].rootNodeOrder = {Uuid::generate()};
    app_->router()->go(QStringLiteral("/presentation/41"));
    QTRY_VERIFY_WITH_TIMEOUT(page(), kBound);
    waitLoaded();
    QCOMPARE(state()->index->roots().size(), size_t(1));
    tapOnMap(QStringLiteral("速度与加速度"));
    waitCurrent(QStringLiteral("速度与加速度"));
    QCOMPARE(state()->index->roots().size(), size_t(1));
  }

  // An invalid parameter names what it got.
  void aWrongParameterIsNamed() {
    open(QStringLiteral("/presentation/abc"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChildren<QLabel*>().size() > 0, kBound);
    bool found = false;
    for (auto* label : app_->host->findChildren<QLabel*>())
      if (label->isVisible() && label->text().contains(QStringLiteral("页面参数无效: spectrumId=abc")))
        found = true;
    QVERIFY(found);
  }
};

QTEST_MAIN(TestPresentationApp)
#include "test_presentation_app.moc"
