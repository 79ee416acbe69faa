// The panels beside a solution flow on a test host with the flow editor's parts faked: the step
// navigation header with its insert buttons and segment-type popover, the child-node management panel,
// the editor's help button that marks the first-entry guide done, and the flow preview dialog.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "frame/app_state/app_sources.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/modal_overlay.h"
#include "screenshots.h"
#include "social/user_guide_controller.h"
#include "spectrum/workspace/flow_side_panels.h"
#include "themed_host.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::workspace;

namespace {

QString shotName(const QString& name, bool dark) {
  return name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

struct Insert {
  int position;
  bool parallel;
  bool narrative;
  bool operator==(const Insert&) const = default;
};

QStringList labelTexts(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

class TestFlowSidePanels : public QObject {
  Q_OBJECT

 private slots:
  void theHeaderInsertsThroughTheSegmentTypeChoice() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      std::vector<Insert> inserts;
      auto* issues = new QPushButton(u"问题 2"_qs);
      auto* history = new QPushButton(u"撤销"_qs);
      auto* header = new StepNavigationHeader({.insert =
                                                   [&](int p, bool parallel, bool narrative) {
                                                     inserts.push_back({p, parallel, narrative});
                                                   },
                                               .insertPosition = 3,
                                               .subtitle = u"当前共 4 个环节"_qs,
                                               .issuesButton = issues,
                                               .blockingIssues = 1,
                                               .issueCount = 2,
                                               .historyButtons = history});
      test::ThemedHost host(container, header, dark, 480);
      QVERIFY(labelTexts(header).contains(u"Vorlen环节导航与编辑"_qs));
      QVERIFY(header->insertNext() && header->insertParallel());
      QCOMPARE(header->insertNext()->text(), u"插入下一步"_qs);
      QCOMPARE(header->insertParallel()->text(), u"添加并列环节"_qs);
      QVERIFY(issues->isVisible());
      // History buttons need both callbacks.
      QVERIFY(!history->isVisible());
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-step-navigation"_qs, dark));
      header->insertNext()->click();
      QVERIFY(header->popover());
      QCOMPARE(header->popover()->objectName(), u"solution_flow_segment_type_popover_panel"_qs);
      QVERIFY(labelTexts(header->popover()).contains(u"用于有前后推导顺序的后续步骤"_qs));
      header->choose(1);
      QVERIFY(!header->popover());
      header->insertParallel()->click();
      header->popover()->findChild<QPushButton*>(u"segment-type-choice-0"_qs)->click();
      QCOMPARE(inserts, (std::vector<Insert>{{3, false, true}, {3, true, false}}));
    }
    state::StateContainer container;
    auto* header = new StepNavigationHeader({.hideParallel = true});
    test::ThemedHost host(container, header);
    QVERIFY(!header->insertParallel());
    // Without a handler a choice inserts nothing and does not fail.
    header->insertNext()->click();
    header->choose(0);
  }

  void theIssuesButtonShowsByTheSummary_data() {
    QTest::addColumn<int>("blocking");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("whenClean");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("shown");
    QTest::newRow("blocking") << 1 << 1 << false << false << true;
    QTest::newRow("hints only") << 0 << 2 << false << false << true;
    QTest::newRow("clean, asked") << 0 << 0 << true << false << true;
    QTest::newRow("clean, fallback on") << 0 << 0 << false << true << true;
    QTest::newRow("clean, fallback off") << 0 << 0 << false << false << false;
  }
  void theIssuesButtonShowsByTheSummary() {
    QFETCH(int, blocking);
    QFETCH(int, count);
    QFETCH(bool, whenClean);
    QFETCH(bool, fallback);
    QFETCH(bool, shown);
    QCOMPARE(showsFlowIssuesButton(blocking, count, whenClean, fallback), shown);
  }

  void theChildPanelWaitsForItsNode() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      QWidget* waiting =
          childNodeManagementPanel({.catalogNode = [] { return std::optional<ServerNode>(); }});
      QCOMPARE(qobject_cast<QLabel*>(waiting)->text(), u"父节点尚未就绪"_qs);
      delete waiting;
      ServerNode node;
      node.title = u"最值"_qs;
      QWidget* panel = childNodeManagementPanel(
          {.catalogNode = [node] { return std::optional(node); },
           .childCount = [](const ServerNode&) { return 3; },
           .childSection = [](const ServerNode& n) { return new QLabel(u"子节点区：%1"_qs.arg(n.title)); }});
      test::ThemedHost host(container, panel, dark, 420, 320);
      const QStringList texts = labelTexts(panel);
      QVERIFY(texts.contains(u"子节点管理"_qs));
      QVERIFY(texts.contains(u"3 个"_qs));
      QVERIFY(texts.contains(u"子节点区：最值"_qs));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-child-nodes"_qs, dark));
    }
  }

  void theHelpButtonMarksTheFirstEntryGuideDone() {
    for (const bool dark : {false, true}) {
      // Nobody signed in: the guide is marked here only.
      state::StateContainer container(
          {app_state::serverAccessProvider.overrideWithValue(app_state::ServerAccess{})});
      const auto& autoOpen = feature_holders::problemEditorHelpAutoOpenProvider;
      shell::HelpPopoverButton* button = flowEditorHelpButton(container, autoOpen);
      test::ThemedHost host(container, button, dark);
      QCOMPARE(button->objectName(), u"solution_flow_edit_title_guide"_qs);
      QCOMPARE(button->content().tooltip, u"不熟悉这里？点开看说明"_qs);
      const int before = container.read(social::userGuideControllerProvider);
      // A first visit raises the counter: the help opens itself, consumes the request and marks the guide.
      container.notifier(autoOpen).set(1);
      QTRY_COMPARE(container.read(autoOpen), -1);
      QTRY_VERIFY(container.read(social::userGuideControllerProvider) > before);
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-help-button"_qs, dark));
    }
  }

  void thePreviewShowsTheFlowOrSaysItIsEmpty() {
    for (const bool dark : {false, true}) {
      state::StateContainer container;
      auto* anchor = new QWidget;
      test::ThemedHost host(container, anchor, dark, 900, 640);
      SolutionFlow flow;
      // Without segments.
      auto empty =
          showFlowPreviewDialog(anchor, flow, [](const SolutionFlow&) { return new QLabel(u"画布"_qs); });
      QTRY_VERIFY(host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs));
      QCOMPARE(host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs)->text(),
               u"暂无Vorlen内容"_qs);
      QVERIFY(labelTexts(&host.window).contains(u"Vorlen预览"_qs));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-preview-empty"_qs, dark));
      host.window.findChild<QToolButton*>(u"solution-flow-preview-close"_qs)->click();
      QTRY_VERIFY(!host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs) ||
                  !host.window.findChild<QLabel*>(u"solution-flow-preview-empty"_qs)->isVisible());
      // With a segment the host's canvas shows.
      flow.segments.push_back(SolutionSegment{});
      auto full = showFlowPreviewDialog(anchor, flow, [](const SolutionFlow&) {
        auto* canvas = new QLabel(u"只读画布"_qs);
        canvas->setObjectName(u"fake-flow-canvas"_qs);
        canvas->setAlignment(Qt::AlignCenter);
        return canvas;
      });
      QTRY_VERIFY(host.window.findChild<QLabel*>(u"fake-flow-canvas"_qs));
      VORLEN_CHECK_VIEW(&host.window, shotName(u"flow-preview"_qs, dark));
      for (auto* close : host.window.findChildren<QToolButton*>(u"solution-flow-preview-close"_qs))
        close->click();
    }
  }
};

QTEST_MAIN(TestFlowSidePanels)
#include "test_flow_side_panels.moc"
