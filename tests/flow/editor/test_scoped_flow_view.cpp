// The inline flow preview's panel: its height rule through the canvas's reports, the issue button and
// lines and what they open, and the one reset of a trace whose clue left the ledger.
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/editor/views/scoped_flow_view.h"
#include "flow_fixtures.h"
#include "frame/theme/theme_scope.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;

namespace {

// The clue is both in the ledger and embedded in B. A test can therefore take it out of the ledger
// while its embed stays in the flow.
SolutionFlow tracedFlow() {
  SolutionFlow flow = flowFrom("A B", "A>B");
  flow.segments[1].derivationDelta = clueDelta("用 #a");
  flow.propositionLedger = std::vector{clueFrom(u'a')};
  return flow;
}

// An issue leads somewhere when its locator names a segment. Otherwise the locator stays as
// constructed and there is nothing to open.
flow::SolutionFlowIssue issue(const char* message, bool actionable) {
  flow::SolutionFlowIssue found;
  found.message = QString::fromUtf8(message);
  if (actionable) found.locator.segmentId = idOf(u'B');
  return found;
}

// A themed window around the view that records each locator it asks to open. The handler captures
// this, so a Host has to stay where it was built. The widgets hang below window and go away with
// it.
struct Host {
  QWidget window;
  ScopedSolutionFlowView* view;
  QList<flow::SolutionFlowIssueLocator> opened;
  explicit Host(ScopedFlowViewInputs inputs) {
    auto* layout = new QVBoxLayout(&window);
    auto* themed = new theme::ThemeScope(theme::themeFor({}, theme::Brightness::light));
    layout->addWidget(themed);
    auto* page = new QVBoxLayout(themed);
    // Set before the inputs are moved into the view, and it replaces any handler that the caller
    // had put there.
    inputs.onOpenIssue = [this](QWidget*, const QString&, const flow::SolutionFlowIssueLocator& locator) {
      opened << locator;
    };
    view = new ScopedSolutionFlowView(std::move(inputs));
    page->addWidget(view);
    window.resize(700, 700);
    window.show();
  }
};

ScopedFlowViewInputs inputsWith(std::vector<flow::SolutionFlowIssue> issues, bool readOnly = false) {
  ScopedFlowViewInputs inputs;
  inputs.scopeRefId = u"q1"_qs;
  inputs.flow = tracedFlow();
  inputs.issues = std::move(issues);
  inputs.readOnly = readOnly;
  return inputs;
}

}  // namespace

class ScopedFlowViewTest : public QObject {
  Q_OBJECT
 private slots:
  // The reports fit a height of the content plus 160, held between 240 and 600: 70 gives 230 and
  // is raised to 240, 84 gives 244, and 500 gives 660 and is cut to 600.
  void theHeightFollowsTheFlow() {
    Host host(inputsWith({}));
    QCOMPARE(host.view->inlineCanvas()->objectName(), u"embed-preview:problem:q1:g0"_qs);
    host.view->onFlowCanvasContentSize(QRectF(0, 20, 100, 70));
    QCOMPARE(host.view->inlineHeight(), 240.0);
    host.view->onFlowCanvasContentSize(QRectF(0, 0, 100, 84));  // 244: by 4 only
    QCOMPARE(host.view->inlineHeight(), 240.0);
    host.view->onFlowCanvasContentSize(QRectF(0, 0, 100, 500));
    QCOMPARE(host.view->inlineHeight(), 600.0);
    // The height must also reach the widget that holds the canvas, not just the number the view
    // reports.
    QCOMPARE(host.view->inlineCanvas()->parentWidget()->height(), 600);
  }

  void issuesOpenWhereTheyLead() {
    Host host(inputsWith({issue("无处可去", false), issue("第二步缺少推导", true)}));
    auto* button = host.window.findChild<QAbstractButton*>(u"flow-preview-issues"_qs);
    QCOMPARE(button->toolTip(), u"无处可去\n第二步缺少推导"_qs);
    // The first issue leads nowhere, so the button has to skip it and open the second, although
    // its tooltip lists both.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(host.opened.size(), 1);
    QCOMPARE(host.opened[0].segmentId, std::optional(idOf(u'B')));
    // The lines: the one that leads somewhere is underlined and opens its place.
    QList<QLabel*> lines;
    for (QLabel* label : host.window.findChildren<QLabel*>()) {
      if (label->text() == u"无处可去"_qs || label->text() == u"第二步缺少推导"_qs) lines << label;
    }
    QCOMPARE(lines.size(), 2);
    // findChildren() follows the object tree, not the screen, so the labels are sorted from top to
    // bottom before they are told apart by index.
    std::sort(lines.begin(), lines.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    QVERIFY(!lines[0]->font().underline());
    QVERIFY(lines[1]->font().underline());
    QTest::mouseClick(lines[0], Qt::LeftButton);
    QTest::mouseClick(lines[1], Qt::LeftButton);
    // One locator was recorded by the button already. Of the two clicks on the lines, just the
    // underlined one adds another.
    QCOMPARE(host.opened.size(), 2);
  }

  void aReadOnlyNodeOpensNothing() {
    // The issue does name a segment, so an empty list of opened places is due to the read-only
    // flag, not to the issue.
    Host host(inputsWith({issue("第二步缺少推导", true)}, true));
    QTest::mouseClick(host.window.findChild<QAbstractButton*>(u"flow-preview-issues"_qs), Qt::LeftButton);
    QVERIFY(host.opened.isEmpty());
    QVERIFY(!host.window.findChild<QWidget*>(u"flow-preview-edit"_qs));
  }

  void aTraceOfARemovedClueIsResetOnceAfterTheFrame() {
    Host host(inputsWith({}));
    flow::PropositionTraceController* trace = host.view->trace();
    trace->activate(clueIdOf(u'a').text(), tracedFlow());
    // The spy is created after the activation, so that signal is not counted and the final count
    // covers the reset alone.
    QSignalSpy changed(trace, &flow::PropositionTraceController::changed);
    ScopedFlowViewInputs without = inputsWith({});
    without.flow->propositionLedger = std::vector{clueFrom(u'b')};
    host.view->setInputs(without);
    host.view->setInputs(without);
    // The clue is still active right after both updates, so the reset does not happen inside
    // setInputs(). QTRY_VERIFY then runs the event loop until it does, and the single signal shows
    // that two updates led to one reset.
    QVERIFY(trace->activeClueId());
    QTRY_VERIFY(!trace->activeClueId());
    QCOMPARE(changed.count(), 1);
  }

  void withoutContent() {
    ScopedFlowViewInputs inputs = inputsWith({});
    // Having no segments is what counts as no content here; the edges and the ledger are left in
    // place.
    inputs.flow->segments.clear();
    inputs.onEdit = [](QWidget*, const QString&) {};
    Host host(inputs);
    QVERIFY(!host.view->inlineCanvas());
    QVERIFY(!host.window.findChild<QWidget*>(u"flow-preview-fullscreen"_qs));
    QVERIFY(host.window.findChild<QWidget*>(u"flow-preview-edit"_qs));
    bool empty = false;
    // The result is gathered over the labels with |=, so a later label with other text does not
    // undo a match.
    for (QLabel* label : host.window.findChildren<QLabel*>()) empty |= label->text() == u"暂无Vorlen内容"_qs;
    QVERIFY(empty);
  }
};

QTEST_MAIN(ScopedFlowViewTest)
#include "test_scoped_flow_view.moc"
