// The floating toolbar over a long lecture body on a test page inside an overlay host: it appears at
// once when the focused body's top passes the top line and goes when it comes back; collapsed with the
// handle it stays collapsed for that field across scrolling, while another field still shows it; a
// host without editors shows nothing. Screenshots shown and collapsed, light and dark.
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "frame/views/icon_button.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/fields/toolbar_geometry_reporter.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "todo_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::node_fields;
using richtext::Delta;
using richtext::editor::RichTextController;

namespace {

void pump() {
  frame::FramePhase::instance().pump();
}

Delta longBody(const QString& first) {
  Delta document;
  document.insert(first + QLatin1Char('\n'));
  for (int i = 1; i <= 60; ++i) document.insert(QStringLiteral("第 %1 段：受力分析与运动学公式。\n").arg(i));
  return document;
}

struct HostPage {
  state::StateContainer root;
  std::unique_ptr<test::TodoWindow> shown;
  NodeEditorOverlayHost* host = nullptr;
  QScrollArea* scroll = nullptr;
  std::vector<std::shared_ptr<RichTextController>> controllers;
  std::vector<IntroBodyEditor*> bodies;
  std::vector<std::unique_ptr<ToolbarGeometryReporter>> reporters;

  explicit HostPage(bool dark = false, int bodyCount = 2) {
    formula::installFormulaAndSymbolInputs();
    shown = std::make_unique<test::TodoWindow>(root, dark, QSize(760, 560));
    host = new NodeEditorOverlayHost(root, true);
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 16, 16, 16);
    for (int i = 0; i < bodyCount; ++i) {
      controllers.push_back(
          std::make_shared<RichTextController>(longBody(QStringLiteral("精讲 %1").arg(i + 1))));
      IntroBodyEditorInputs inputs;
      inputs.nodeId = Uuid::fromText(QStringLiteral("6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e4%1").arg(i));
      inputs.controller = controllers.back();
      inputs.editorScopeId = QStringLiteral("body-%1").arg(i);
      auto* body = new IntroBodyEditor(host->container(), std::move(inputs));
      body->editor()->setMinimumHeight(1400);
      columnLayout->addWidget(body);
      bodies.push_back(body);
      auto reporter = std::make_unique<ToolbarGeometryReporter>(
          host->container(), body->inputs().editorScopeId, false, [body] { return body; });
      reporter->setScrollArea(scroll);
      reporters.push_back(std::move(reporter));
    }
    scroll->setWidget(column);
    host->setContent(scroll);
    auto* layout = new QVBoxLayout(shown->page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    QCoreApplication::processEvents();
    shown->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&shown->window)) qFatal("the window did not activate");
    pump();
    for (auto& reporter : reporters) reporter->reposition();
    pump();
  }
  void focus(int body) {
    bodies[size_t(body)]->editor()->setFocus();
    pump();
    reporters[size_t(body)]->reposition();
    pump();
  }
  // Scrolls so that the body's top lies this far above the scroll view's top (negative: below it).
  void scrollBodyAbove(int body, int pixels) {
    const int top = bodies[size_t(body)]->mapTo(scroll->widget(), QPoint()).y();
    scroll->verticalScrollBar()->setValue(std::max(0, top + pixels));
    pump();
    for (auto& reporter : reporters) reporter->reposition();
    pump();
  }
  bool toolbarShown() const {
    QWidget* layer = host->findChild<QWidget*>(QStringLiteral("floating-toolbar-layer"));
    return layer && layer->isVisible() && host->animationValue() > 0.99 && host->card();
  }
};

}  // namespace

class FloatingToolbarTest : public QObject {
  Q_OBJECT
 private slots:
  void itAppearsOnceTheFocusedFieldScrollsAboveTheTopLine() {
    HostPage page;
    page.focus(0);
    QVERIFY(page.host->isTargetFocused());
    QVERIFY(!page.toolbarShown());
    page.scrollBodyAbove(0, 300);
    QVERIFY(page.toolbarShown());
    QCOMPARE(page.host->card()->settings().variant, toolbar::NodeRichToolbarVariant::section);
    QCOMPARE(page.host->card()->settings().controller, page.controllers[0].get());
    QCOMPARE(page.host->handle()->toolTip(), u"收起编辑工具栏"_qs);
    // Back into view: it goes.
    page.scrollBodyAbove(0, -20);
    QTRY_VERIFY_WITH_TIMEOUT(!page.toolbarShown(), 2000);
  }

  void aCollapsedFieldStaysCollapsedWhileAnotherStillShowsIt() {
    HostPage page;
    page.focus(0);
    page.scrollBodyAbove(0, 300);
    QVERIFY(page.toolbarShown());
    QTest::mouseClick(page.host->handle(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page.host->animationValue(), 0.0, 2000);
    pump();
    QCOMPARE(page.host->handle()->toolTip(), u"展开编辑工具栏"_qs);
    page.scrollBodyAbove(0, -20);
    page.scrollBodyAbove(0, 400);
    QCOMPARE(page.host->animationValue(), 0.0);
    // The second body has its own key.
    page.focus(1);
    page.scrollBodyAbove(1, 200);
    QVERIFY(page.toolbarShown());
    QCOMPARE(page.host->card()->settings().controller, page.controllers[1].get());
    // And the handle brings the first one back.
    page.focus(0);
    page.scrollBodyAbove(0, 300);
    QTRY_COMPARE_WITH_TIMEOUT(page.host->animationValue(), 0.0, 2000);
    QTest::mouseClick(page.host->handle(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page.toolbarShown(), 2000);
  }

  void aHostThatGoesMidSlideLeavesNothingBehind() {
    HostPage page;
    page.focus(0);
    page.scrollBodyAbove(0, 300);
    QVERIFY(page.toolbarShown());
    QTest::mouseClick(page.host->handle(), Qt::LeftButton);
    page.scrollBodyAbove(0, -20);
    QPointer<NodeEditorOverlayHost> host(page.host);
    delete page.host;
    pump();
    QVERIFY(!host);
    QCoreApplication::processEvents();
  }

  void aHostWithoutEditorsShowsNothing() {
    HostPage page(false, 0);
    QVERIFY(page.host->target().isEmpty());
    QVERIFY(!page.toolbarShown());
    QVERIFY(!page.host->card());
  }

  void looksRightLightAndDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksRightLightAndDark() {
    QFETCH(bool, dark);
    HostPage page(dark);
    page.focus(0);
    page.scrollBodyAbove(0, 300);
    QVERIFY(page.toolbarShown());
    QTRY_COMPARE_WITH_TIMEOUT(page.host->handleOpacity(), 1.0, 2000);
    const QString suffix = dark ? u"-dark"_qs : u"-light"_qs;
    VORLEN_CHECK_VIEW(&page.shown->window, u"floating-toolbar-shown"_qs + suffix);
    QTest::mouseClick(page.host->handle(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page.host->animationValue(), 0.0, 2000);
    pump();
    VORLEN_CHECK_VIEW(&page.shown->window, u"floating-toolbar-collapsed"_qs + suffix);
  }
};

QTEST_MAIN(FloatingToolbarTest)
#include "test_floating_toolbar.moc"
