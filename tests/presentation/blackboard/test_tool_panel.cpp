/*
 * Puts a blackboard tool panel into a themed body of fixed size and checks where it sits, how it
 * expands and collapses, what its buttons do and how it looks. PanelPage plays the owner of the
 * mode: the panel reports a choice through a callback and is handed the result back. Cases build
 * their own store and page, act through button texts or the panel's setters, and compare its
 * geometry with the body's 12 pixel margins. After expanding, collapsing or clicking, sizes are
 * final only once settle has run; the entrance case skips it on purpose to watch the motion.
 */
#include <QLabel>
#include <QSlider>
#include <QtTest>
#include <cmath>

#include "board_fixture.h"
#include "frame/prefs/preferences.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_fonts.h"
#include "frame/views/kit_button.h"
#include "presentation/blackboard/blackboard_tool_panel.h"
#include "presentation/blackboard/board_icons.h"
#include "presentation/blackboard/board_input.h"
#include "presentation/blackboard/brush_position.h"
#include "presentation/blackboard/panel_motion.h"
#include "screenshots.h"

using namespace vorlen;
using namespace vorlen::blackboard;
using views::ButtonVariant;
using views::KitButton;

namespace {

// A store whose writes fail.
class FailingPreferences : public MemoryPreferences {
 public:
  // Drops the value without throwing, so the panel gets no sign that its write was lost.
  void setValue(const QString&, const PreferenceValue&) override { ++attempts; }
  int attempts = 0;
};

// The panel in a themed body, with the page's mode held here as the page would.
struct PanelPage {
  // Owns the body, and through it the panel, as Qt parent and child, so neither is deleted by
  // hand.
  theme::ThemeScope scope;
  QWidget* body;
  BlackboardController controller;
  // The panel is told the mode separately, so a test that sets this field directly must also call
  // setBlackboardMode.
  BlackboardMode mode = BlackboardMode::preserveScroll;
  BlackboardToolPanel* panel = nullptr;

  // The preferences are kept by address and must outlive the page. Two pages built one after the
  // other on the same store act as a restart.
  explicit PanelPage(Preferences& prefs, bool dark = false, QSize size = {800, 500})
      : scope(theme::themeFor(
            {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
            theme::Brightness::light)) {
    scope.resize(size);
    body = new QWidget(&scope);
    body->setGeometry(scope.rect());
    body->setAutoFillBackground(true);
    BlackboardPanelInputs inputs;
    inputs.controller = &controller;
    inputs.preferences = &prefs;
    inputs.mode = mode;
    // Reads panel when it is called, not when it is made: panel is still null here, so the
    // callback can run only after the panel's constructor has returned. It also holds this, so a
    // page must stay where it was built.
    inputs.setMode = [this](BlackboardMode m) {
      mode = m;
      panel->setBlackboardMode(m);
    };
    panel = new BlackboardToolPanel(inputs, body);
    scope.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scope));
    settle();
  }

  void resize(QSize size) {
    scope.resize(size);
    // No layout ties the body to the scope, so its geometry has to follow by hand.
    body->setGeometry(scope.rect());
    settle();
  }

  // Lets the measurement pass, the save after it and the panel's easing run.
  void settle() {
    // Several rounds, because work posted by one round, such as a save after measuring, may run
    // only in the next.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    // The size easing and the sheet's entrance are reported separately, so both must have ended.
    QVERIFY(QTest::qWaitFor([this] { return !panel->isResizing() && !panel->sheetEntranceScale(); }, 2000));
    QCoreApplication::processEvents();
  }

  // The bar and the sheet can carry the same text: "浏览" is clicked in both by these tests, so
  // inSheet picks the one meant. isVisibleTo skips buttons hidden inside the panel; null means
  // none is left.
  KitButton* button(const QString& text, bool inSheet) {
    for (KitButton* b : panel->findChildren<KitButton*>())
      if (b->text() == text && b->isVisibleTo(panel) && (findSheet()->isAncestorOf(b) == inSheet)) return b;
    return nullptr;
  }
  // Must be found even while the panel is collapsed, as button dereferences it for clicks on the
  // bar too.
  QWidget* findSheet() { return panel->findChild<QWidget*>(QStringLiteral("remote_tools_expanded")); }
  // Emits the button's click directly, without a mouse event, so it doesn't test whether something
  // covers the button.
  void click(const QString& text, bool inSheet = true) {
    KitButton* b = button(text, inSheet);
    QVERIFY2(b, qPrintable(text));
    b->click();
    settle();
  }
  // In the body's coordinates. QRect's right and bottom name the last pixel inside, hence the + 1
  // in the tests: a panel resting on the margin of a body 500 high has bottom 487, and 487 + 1 =
  // 500 - 12.
  QRect box() const { return panel->geometry(); }
};

}  // namespace

class TestToolPanel : public QObject {
  Q_OBJECT

 private slots:
  // Numbers outside 0..1 are clamped, but text that isn't two finite numbers is refused. Qt's own
  // conversion accepts "nan" and "inf", so a successful conversion alone would not be enough.
  // Refused rows carry a position that is never compared.
  void storedPositionsAreReadStrictly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("empty") << "" << false << QPointF();
    QTest::newRow("one part") << "0.5" << false << QPointF();
    QTest::newRow("three parts") << "0.5,0.5,0.5" << false << QPointF();
    QTest::newRow("words") << "a,b" << false << QPointF();
    QTest::newRow("not a number") << "nan,0.5" << false << QPointF();
    QTest::newRow("infinite") << "0.5,inf" << false << QPointF();
    QTest::newRow("clamped") << "0.5,2" << true << QPointF(0.5, 1.0);
    QTest::newRow("below") << "-3,0.25" << true << QPointF(0, 0.25);
    QTest::newRow("exponent") << "1e-7,1.0" << true << QPointF(1e-7, 1.0);
  }
  void storedPositionsAreReadStrictly() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QPointF, position);
    const auto parsed = parseBrushPosition(text);
    QCOMPARE(parsed.has_value(), read);
    if (read) QCOMPARE(*parsed, position);
  }

  // Whole numbers keep their ".0", and the exponent form begins below 0.000001, which is still
  // written out. 0.1 + 0.2 needs all 17 digits, since fewer would read back as a neighbouring
  // double.
  void positionsAreWrittenInTheirShortestForm_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("one") << 1.0 << "1.0";
    QTest::newRow("quarter") << 0.25 << "0.25";
    QTest::newRow("tiny") << 1e-7 << "1e-7";
    QTest::newRow("small") << 0.000001 << "0.000001";
    QTest::newRow("long") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
  }
  void positionsAreWrittenInTheirShortestForm() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(shortestRealText(value), text);
    // QCOMPARE allows doubles a tiny relative difference, so the exact digits are pinned by the
    // text comparison above.
    QCOMPARE(text.toDouble(), value);
  }

  void withoutAStoredPlaceThePanelSitsAtTheBottomLeftMargin() {
    MemoryPreferences prefs;
    PanelPage page(prefs);
    QCOMPARE(page.box().left(), 12);
    QCOMPARE(page.box().bottom() + 1, 500 - 12);
    QVERIFY(page.box().width() >= 210);
  }

  void aStoredTopRightPlaceStaysPinned() {
    MemoryPreferences prefs;
    // The second part counts upwards: 1.0 is the top margin, not the bottom.
    prefs.setValue(kBrushPositionKey, QStringLiteral("1.0,1.0"));
    PanelPage page(prefs);
    QCOMPARE(page.box().right() + 1, 800 - 12);
    QCOMPARE(page.box().top(), 12);
    page.resize({1000, 700});
    // The place is kept as a share of the free room, not in pixels, so the right edge moves from
    // 788 to 988 with the body.
    QCOMPARE(page.box().right() + 1, 1000 - 12);
    QCOMPARE(page.box().top(), 12);
    // Hidden, the bar is narrower and still at the corner.
    const int wide = page.box().width();
    page.click(QStringLiteral("浏览"), false);
    // The hide button is looked up in the sheet, so the panel has to be expanded first.
    page.panel->setExpanded(true);
    page.settle();
    page.click(QStringLiteral("隐藏板书"));
    QVERIFY(page.box().width() < wide);
    QCOMPARE(page.box().right() + 1, 1000 - 12);
    // A narrower bar has more room to travel, yet that must not rewrite the stored share.
    QCOMPARE(page.panel->position(), QPointF(1, 1));
  }

  void dragsAreSavedAndReadAfterARestart() {
    MemoryPreferences prefs;
    {
      // The inner block ends this page before the next is built, so only the store carries the
      // place over.
      PanelPage page(prefs);
      page.panel->dragBy({100, -50});
      page.panel->endDrag();
      // 12 + 100 = 112, and a negative y moves up, to 438. There is no settle before this: a drag
      // moves the panel at once.
      QCOMPARE(page.box().left(), 112);
      QCOMPARE(page.box().bottom() + 1, 500 - 12 - 50);
    }
    const auto stored = prefs.getString(kBrushPositionKey);
    // The shares depend on the panel's measured size, so only their form is checked here; the
    // pixels of the second page prove the values.
    QVERIFY(stored && stored->contains(QLatin1Char(',')));
    PanelPage again(prefs);
    QCOMPARE(again.box().left(), 112);
    QCOMPARE(again.box().bottom() + 1, 500 - 12 - 50);
    // Dragging past the edges stops at the margins.
    again.panel->dragBy({5000, 5000});
    QCOMPARE(again.box().right() + 1, 800 - 12);
    QCOMPARE(again.box().bottom() + 1, 500 - 12);
  }

  void failingWritesKeepThePlaceInMemory() {
    FailingPreferences prefs;
    PanelPage page(prefs);
    page.panel->dragBy({60, -30});
    page.panel->endDrag();
    QVERIFY(prefs.attempts > 0);
    // Makes the panel place itself again. A place taken from the store, which kept nothing, would
    // give 12 instead of 12 + 60 = 72.
    page.panel->setExpanded(true);
    page.settle();
    page.panel->setExpanded(false);
    page.settle();
    QCOMPARE(page.box().left(), 72);
  }

  void aBodyWithoutRoomStoresNoTravel() {
    MemoryPreferences prefs;
    prefs.setValue(kBrushPositionKey, QStringLiteral("0.7,0.5"));
    // The margins leave 200 - 24 = 176 pixels, less than the 210 the panel takes at least in its
    // default place, so there is no sideways travel and the stored 0.7 becomes 0.0.
    PanelPage page(prefs, false, {200, 400});
    QCOMPARE(page.panel->position().x(), 0.0);
    // The save follows the change of position later, so the store is polled.
    QTRY_VERIFY_WITH_TIMEOUT(prefs.getString(kBrushPositionKey)->startsWith(QStringLiteral("0.0,")), 1000);
  }

  void expandingNearTheCornerStaysInsideAndCollapsingReturns() {
    MemoryPreferences prefs;
    prefs.setValue(kBrushPositionKey, QStringLiteral("1.0,1.0"));
    PanelPage page(prefs);
    const QRect collapsed = page.box();
    page.panel->setExpanded(true);
    page.settle();
    const QRect expanded = page.box();
    QVERIFY(expanded.width() <= 260);
    QVERIFY(expanded.left() >= 12 && expanded.right() + 1 <= 800 - 12);
    QVERIFY(expanded.top() >= 12 && expanded.bottom() + 1 <= 500 - 12);
    page.panel->setExpanded(false);
    page.settle();
    // Moving inside the margins to expand must not change the collapsed place, so the whole
    // rectangle has to match.
    QCOMPARE(page.box(), collapsed);
  }

  void theExpandedPanelRisesAboveTheRevealBar() {
    MemoryPreferences prefs;
    PanelPage page(prefs, false, {800, 900});
    page.panel->setExpanded(true);
    page.settle();
    const QRect resting = page.box();
    const QRect bar(0, 840, 800, 60);
    page.panel->setRevealBarRect(bar);
    // An inset of 900 - 840 + 12 = 72 puts the panel's lower edge at 828, which is 12 above the
    // bar.
    page.panel->setBottomInset(900 - 840 + 12);
    QCOMPARE(page.box().bottom() + 1, 840 - 12);
    page.panel->setRevealBarRect(std::nullopt);
    page.panel->setBottomInset(0);
    QCOMPARE(page.box(), resting);
  }

  void toolActions() {
    MemoryPreferences prefs;
    PanelPage page(prefs);
    BlackboardController& c = page.controller;
    c.beginStroke(BlackboardLayerKind::inner, {{1, 1}});
    c.endStroke(BlackboardLayerKind::inner);
    // This stroke is newer than the inner one, so an undo that went by time alone would take it
    // first.
    c.beginStroke(BlackboardLayerKind::mindmap, {{1, 1}});
    c.endStroke(BlackboardLayerKind::mindmap);
    page.panel->setExpanded(true);
    page.settle();
    // Undo with an empty outer layer takes the inner stroke, never the mind map's; then nothing.
    page.click(QStringLiteral("撤销"));
    QVERIFY(c.strokesOf(BlackboardLayerKind::inner).empty());
    page.click(QStringLiteral("撤销"));
    QCOMPARE(c.strokesOf(BlackboardLayerKind::mindmap).size(), 1u);

    page.click(QStringLiteral("橡皮擦"));
    QVERIFY(page.mode == BlackboardMode::drawing && c.tool() == BlackboardTool::eraser);
    QCOMPARE(page.button(QStringLiteral("橡皮擦"), true)->variant(), ButtonVariant::primary);
    QVERIFY(page.panel->findChildren<QLabel*>().size() > 0);
    // Browsing also puts the pen back, so an eraser or laser doesn't wait for the next time the
    // board is used.
    page.click(QStringLiteral("浏览"));
    QVERIFY(page.mode == BlackboardMode::preserveScroll && c.tool() == BlackboardTool::pen);
    page.click(QStringLiteral("激光笔"));
    QVERIFY(c.tool() == BlackboardTool::laser);
    page.click(QStringLiteral("书写"));
    QVERIFY(page.mode == BlackboardMode::drawing && c.tool() == BlackboardTool::pen);
    page.click(QStringLiteral("浏览"));
    QVERIFY(c.tool() == BlackboardTool::pen);

    // The pen slider offers 1..12 and shows one decimal.
    page.click(QStringLiteral("书写"));
    // Sliders of other tools may exist as hidden children, so the visible one is picked.
    auto sliders = page.panel->findChildren<QSlider*>();
    QSlider* pen = nullptr;
    for (QSlider* s : sliders)
      if (s->isVisibleTo(page.panel)) pen = s;
    QVERIFY(pen);
    // A QSlider holds whole numbers, so its end is set here and the resulting width read from the
    // controller.
    pen->setValue(pen->maximum());
    QCOMPARE(c.penWidth(), 12.0);
    bool shown = false;
    for (QLabel* l : page.panel->findChildren<QLabel*>()) shown |= l->text() == QStringLiteral("12.0");
    QVERIFY(shown);

    // Hiding while writing, then opening again: writing, expanded.
    page.click(QStringLiteral("隐藏板书"));
    QVERIFY(page.mode == BlackboardMode::hidden);
    QVERIFY(!page.panel->isExpanded());
    // Hiding collapsed the panel, so the way back is on the bar, outside the sheet.
    page.click(QStringLiteral("开启板书"), false);
    QVERIFY(page.mode == BlackboardMode::drawing);
    QVERIFY(page.panel->isExpanded());
  }

  // The expanded panel ends below its last button whatever the tool shows: the pen's colours, the
  // eraser's radius, or nothing (laser, browsing).
  void theExpandedPanelFitsItsTool_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("pen") << QStringLiteral("书写");
    QTest::newRow("laser") << QStringLiteral("激光笔");
    QTest::newRow("eraser") << QStringLiteral("橡皮擦");
    QTest::newRow("browsing") << QStringLiteral("浏览");
  }
  void theExpandedPanelFitsItsTool() {
    QFETCH(QString, tool);
    MemoryPreferences prefs;
    PanelPage page(prefs, false, {800, 900});
    page.panel->setExpanded(true);
    page.settle();
    page.click(tool);
    KitButton* last = page.button(QStringLiteral("隐藏板书"), true);
    QVERIFY(last);
    // One past the button's last row, in the panel's coordinates; with the padding added it must
    // equal the panel's height, give or take a pixel for rounding.
    const int contentBottom = last->mapTo(page.panel, QPoint(0, last->height())).y();
    QVERIFY2(
        std::abs(page.box().height() - (contentBottom + kPanelPadding)) <= 1,
        qPrintable(
            QStringLiteral("%1 high, its content ends at %2").arg(page.box().height()).arg(contentBottom)));
    // Whatever the tool's height, the lower edge stays at 888 and the top moves.
    QCOMPARE(page.box().bottom() + 1, 900 - 12);
  }

  void aBoardHiddenFromTheStartComesBackBrowsing() {
    MemoryPreferences prefs;
    PanelPage page(prefs);
    page.mode = BlackboardMode::hidden;
    page.panel->setBlackboardMode(BlackboardMode::hidden);
    page.settle();
    page.click(QStringLiteral("开启板书"), false);
    QVERIFY(page.mode == BlackboardMode::preserveScroll);
  }

  // Opening, the sheet grows from 0.92 about its corner and fades in with the scale while the panel
  // eases to its expanded size; closing eases back.
  void theSheetGrowsInAndThePanelEasesToItsSize() {
    MemoryPreferences prefs;
    PanelPage page(prefs);
    const QRect collapsed = page.box();
    page.panel->setExpanded(true);
    // Checked without settling: the entrance must stand at its start as soon as setExpanded
    // returns.
    QCOMPARE(page.panel->sheetEntranceScale(), std::optional<double>(kSheetStartScale));
    QVERIFY(page.panel->isResizing());
    double lastScale = kSheetStartScale;
    int lastHeight = page.box().height();
    bool between = false;
    // Samples the motion while events run. Neither scale nor height may ever go back, and the
    // scale may not pass 1. qFatal stands in for QVERIFY, whose bare return doesn't fit a lambda
    // returning bool.
    QVERIFY(QTest::qWaitFor(
        [&] {
          if (const auto scale = page.panel->sheetEntranceScale()) {
            if (*scale < lastScale || *scale > 1.0) qFatal("the sheet's scale went back");
            lastScale = *scale;
          }
          const int height = page.box().height();
          if (height < lastHeight) qFatal("the panel shrank while opening");
          // One sample taller than the collapsed panel while it still resizes rules out a jump
          // straight to the end.
          if (page.panel->isResizing() && height > collapsed.height()) between = true;
          lastHeight = height;
          return !page.panel->isResizing() && !page.panel->sheetEntranceScale();
        },
        2000));
    QVERIFY(between);
    // Eases out: most of the way is done in the first half.
    QVERIFY(panelEasing().valueForProgress(0.5) > 0.8);
    page.settle();
    const QRect expanded = page.box();
    QVERIFY(expanded.height() > collapsed.height());
    page.panel->setExpanded(false);
    QVERIFY(page.panel->isResizing());
    page.settle();
    QCOMPARE(page.box(), collapsed);
  }

  // Opacity runs linearly over 0.92..1.0: (0.96 - 0.92) / 0.08 = 0.5, and anything below the start
  // stays at 0.
  void theSheetFadesWithItsScale_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    QTest::newRow("start") << 0.92 << 0.0;
    QTest::newRow("below") << 0.5 << 0.0;
    QTest::newRow("half") << 0.96 << 0.5;
    QTest::newRow("in") << 1.0 << 1.0;
  }
  void theSheetFadesWithItsScale() {
    QFETCH(double, scale);
    QFETCH(double, opacity);
    QVERIFY(std::abs(sheetOpacityFor(scale) - opacity) < 1e-9);
  }

  // Every icon of the panel is a glyph the line icon font draws.
  void theIconsComeFromTheLineFont() {
    for (BoardIcon icon : {BoardIcon::dragHandle, BoardIcon::pen, BoardIcon::browse, BoardIcon::tools,
                           BoardIcon::laser, BoardIcon::eraser, BoardIcon::collapse, BoardIcon::hideBoard})
      QVERIFY2(views::fontHoldsGlyph(boardGlyph(icon)), qPrintable(QString::number(int(icon))));
  }

  void screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    MemoryPreferences prefs;
    PanelPage page(prefs, dark, {720, 720});
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_collapsed") + suffix);
    page.panel->setExpanded(true);
    // Needs no settle before it, as the sheet's button only has to be visible within the panel;
    // click settles afterwards.
    page.click(QStringLiteral("书写"));
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_pen") + suffix);
    page.panel->setExpanded(false);
    page.settle();
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_collapsed_writing") + suffix);
    page.panel->setExpanded(true);
    page.settle();
    page.click(QStringLiteral("橡皮擦"));
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_eraser") + suffix);
    page.click(QStringLiteral("激光笔"));
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_laser") + suffix);
    page.click(QStringLiteral("隐藏板书"));
    vorlen::test::screenshot(&page.scope, QStringLiteral("blackboard_panel_hidden") + suffix);

    // Ink on the lecture area: with pressure (a tablet), without (the mouse, fast then slow), a laser
    // trace and the eraser ring.
    blackboard::test::BoardFixture f;
    QPalette palette = f.window.palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xfa, 0xfa, 0xfa));
    f.lecture->setPalette(palette);
    f.mindmapPanel->setPalette(palette);
    f.presented->setPalette(palette);
    QList<QPointF> wave;
    for (int i = 0; i <= 60; ++i) wave.append(f.at(f.lecture, {20.0 + i * 8, 30 + 20 * std::sin(i / 6.0)}));
    // Pressure climbs from 0.05 by 1/40 a point and reaches its cap of 1.0 at point 38 of 60.
    f.tablet(QEvent::TabletPress, wave.front(), 0.05);
    for (int i = 1; i < wave.size(); ++i)
      f.tablet(QEvent::TabletMove, wave[i], std::min(1.0, 0.05 + i / 40.0));
    f.tablet(QEvent::TabletRelease, wave.back(), 0);
    f.controller.setPenColor(QColor::fromRgba(0xFF448AFF));
    QList<QPointF> mouse;
    for (int i = 0; i <= 40; ++i) {
      const double t = i / 40.0;
      // x grows with the square of t, so the points spread out along the stroke: the first step is
      // about 0.16 pixels wide, the last about 12.8, while y advances 1.5 each time.
      mouse.append(f.at(f.presented, {20 + 260 * t * t, 60 + 60 * t}));
    }
    f.mouseStroke(mouse);
    f.controller.setTool(BlackboardTool::laser);
    f.mouseStroke(
        {f.at(f.mindmapPanel, {30, 40}), f.at(f.mindmapPanel, {80, 120}), f.at(f.mindmapPanel, {150, 90})});
    f.controller.setTool(BlackboardTool::eraser);
    f.controller.setEraserRadius(20);
    auto* view = f.inner->listenerInput();
    const QPointF ring(200, 160);
    // The enter event is made by hand, so the ring appears at a fixed point without moving the
    // real cursor.
    QEnterEvent enter(ring, f.at(f.presented, ring), view->mapToGlobal(ring));
    QCoreApplication::sendEvent(view, &enter);
    QCoreApplication::processEvents();
    vorlen::test::screenshot(&f.window, QStringLiteral("blackboard_ink") + suffix);
  }
};

QTEST_MAIN(TestToolPanel)
#include "test_tool_panel.moc"
