// The learning page's panels with what can go wrong in them: no question text, no answer, a lecture without
// content, Delta that does not read; none of them fails, each says so in its own words.
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/proposition_trace.h"
#include "flow_fixtures.h"
#include "frame/theme/app_theme.h"
#include "frame/theme/theme_scope.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_panels.h"
#include "learning/learning_problem_views.h"
#include "learning/lecture_lookup_page.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::learning;

namespace {

// The search goes through all descendants, so a card nested deep in a panel is found, and a hidden
// card counts too. Tests compare the whole list, so an unexpected extra notice fails them just as
// a missing one does; an empty list means that no notice was built.
QStringList noticesIn(const QWidget* root) {
  QStringList texts;
  for (const auto* card : root->findChildren<LearningNoticeCard*>()) texts << card->text();
  return texts;
}

// Gives a section node whose title is filled in, so the Delta is the only thing that differs
// between the lecture tests.
ViewerNodeView lecture(const QString& delta) {
  ViewerNodeView node;
  node.nodeToken = QStringLiteral("nt");
  node.kind = ServerNodeKind::section;
  node.title = QStringLiteral("位移与路程");
  node.contentDelta = delta;
  return node;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestLearningPanels : public QObject {
  Q_OBJECT

  struct Window {
    // The scope is both the themed root and the window itself. It gets its size before any content
    // arrives, because show() copies that size to the content.
    theme::ThemeScope scope;
    explicit Window(bool dark)
        : scope(theme::themeFor(
              {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
              theme::Brightness::light)) {
      scope.resize(480, 640);
    }
    // Takes over the content: setParent makes the scope its owner. No layout is involved, so the
    // size has to be set by hand.
    void show(QWidget* content) {
      content->setParent(&scope);
      content->resize(scope.size());
      // A child added to a shown window stays hidden until shown itself.
      content->show();
      scope.show();
      QVERIFY(QTest::qWaitForWindowExposed(&scope));
    }
  };

 private slots:
  // With no text, the loading flag decides between the skeleton and the failure notice. Text that
  // is present but cut off takes a third way, into the read-only body.
  void theQuestionBlockWithoutItsText() {
    LearningProblemContent loading({.loading = true});
    QVERIFY(loading.findChild<QWidget*>(QStringLiteral("learning-problem-content-skeleton")));
    LearningProblemContent failed({.loading = false});
    QCOMPARE(noticesIn(&failed), QStringList{QStringLiteral("题目内容加载失败")});
    // Text that is no Delta shows the body's own fallback, not a failure.
    LearningProblemContent broken({.questionDelta = QStringLiteral("[{\"insert\":")});
    QVERIFY(broken.findChild<QWidget*>(QStringLiteral("readonly-body-unavailable")));
  }

  // Without content the finalAnswer and detailed columns never reach the state, so their values in
  // such a row have no effect.
  void theAnswerSection_data() {
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QString>("finalAnswer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("finalCard");
    QTest::addColumn<QStringList>("notices");
    const QString answer = QStringLiteral("[{\"insert\":\"60\\n\"}]");
    const QString blank = QStringLiteral("[{\"insert\":\" \\n\"}]");
    const QString noAnswer = QStringLiteral("当前题目暂无可展示的答案内容。");
    QTest::newRow("no content") << false << false << answer << false << false << false
                                << QStringList{noAnswer};
    // A space and a line break count as no final answer, so checking reveals no card, and no
    // notice takes its place.
    QTest::newRow("blank final answer checked")
        << true << false << blank << false << true << false << QStringList{};
    QTest::newRow("unchecked") << true << false << answer << false << false << false << QStringList{};
    QTest::newRow("checked, no detailed answer") << true << false << answer << false << true << true
                                                 << QStringList{QStringLiteral("该题暂无详细解析。")};
    QTest::newRow("checked, detailed answer")
        << true << true << answer << false << true << true << QStringList{};
    // The state says the answer is shown but holds no flow, hence the notice. The final card
    // appears although checked is false: showing the answer is enough to reveal it.
    QTest::newRow("shown without a flow")
        << true << true << answer << true << false << true << QStringList{noAnswer};
    // An unreadable final answer only drops its card; the notice about the missing flow stays the
    // same as in the row above.
    QTest::newRow("shown, bad Delta")
        << true << true << QStringLiteral("{oops") << true << false << false << QStringList{noAnswer};
  }
  void theAnswerSection() {
    QFETCH(bool, content);
    QFETCH(bool, detailed);
    QFETCH(QString, finalAnswer);
    QFETCH(bool, shown);
    QFETCH(bool, checked);
    QFETCH(bool, finalCard);
    QFETCH(QStringList, notices);
    LearningPageState s = initialLearningPageState(21);
    if (content) {
      ViewerProblemContent c;
      c.problemToken = QStringLiteral("pt");
      c.contentDelta = QStringLiteral("[{\"insert\":\"题\\n\"}]");
      c.finalAnswerDelta = finalAnswer;
      c.hasDetailedAnswer = detailed;
      s.currentProblemContent = c;
    }
    s.isShowAnswer = shown;
    // Whether the final answer was checked is passed beside the state, not inside it. The section
    // builds its children in the constructor, so they can be searched without showing a window.
    LearningAnswerSection section(s, checked);
    QCOMPARE(bool(section.findChild<FinalAnswerCard*>()), finalCard);
    QCOMPARE(noticesIn(&section), notices);
  }

  void aLectureWithoutContent_data() {
    QTest::addColumn<QString>("delta");
    QTest::newRow("no ops") << QStringLiteral("[]");
    QTest::newRow("only a line break") << QStringLiteral("[{\"insert\":\"\\n\"}]");
    QTest::newRow("not JSON") << QStringLiteral("[{\"insert\":");
  }
  // An empty list, a lone line break and cut-off JSON all end in the same single notice.
  void aLectureWithoutContent() {
    QFETCH(QString, delta);
    LectureLookupPage page(lecture(delta), 21);
    QCOMPARE(noticesIn(&page), QStringList{QStringLiteral("该精讲暂无可展示的内容。")});
  }

  void aNewFlowClearsTheClueTrace() {
    SolutionFlow flow;
    flow.segments.push_back(SolutionSegment{});
    LearningFlowCanvas canvas({.flow = flow});
    // The clue id is random and the flow lists no such clue; the trace takes it as active all the
    // same, which is enough to see whether it survives.
    canvas.trace()->activate(Uuid::generate().text(), flow);
    QVERIFY(canvas.trace()->activeClueId());
    canvas.setInputs({.flow = flow});  // the same flow keeps it
    QVERIFY(canvas.trace()->activeClueId());
    SolutionFlow other = flow;
    // Only the id changes while the segments stay equal, so it is the flow's identity that ends
    // the trace.
    other.id = Uuid::generate();
    canvas.setInputs({.flow = other});
    QVERIFY(!canvas.trace()->activeClueId());
  }

  // Tracing a clue brings its place into view, once per place; another flow forgets the trace.
  void aTracedClueMovesTheCanvasToItsPlace() {
    SolutionFlow flow = flow_fixtures::flowFrom("A B", "A>B");
    // The same clue sits in A's derivation and in B's output. That gives the trace two places, A
    // at cursor 0 and B at cursor 1.
    flow.segments[0].derivationDelta = flow_fixtures::clueDelta("#a");
    flow.segments[1].outputDelta = flow_fixtures::clueDelta("#a");
    flow.propositionLedger = std::vector{flow_fixtures::clueFrom(u'a')};
    LearningFlowCanvas canvas({.flow = flow});
    // Looks the drawn canvas up again on each call, so no pointer is held across a change of
    // inputs.
    auto drawn = [&] { return canvas.display()->findChild<flow_canvas::SolutionFlowCanvas*>(); };
    QVERIFY(!drawn()->inputs().focusRequestKey);
    const QString clue = flow_fixtures::clueIdOf(u'a').text();
    canvas.trace()->activate(clue, flow);
    QCOMPARE(drawn()->inputs().focusSegmentKey, std::optional(flow_fixtures::idOf(u'A')));
    // The request key is the clue id, a colon and the cursor. Moving from 0 to 1 turns \":0\" into
    // \":1\", so the same clue at its next place counts as a new request.
    QCOMPARE(drawn()->inputs().focusRequestKey, std::optional(clue + QStringLiteral(":0")));
    QCOMPARE(drawn()->inputs().focusMode, flow::FlowFocusViewportMode::centerPreserveScale);
    canvas.trace()->setCursor(1);
    QCOMPARE(drawn()->inputs().focusSegmentKey, std::optional(flow_fixtures::idOf(u'B')));
    QCOMPARE(drawn()->inputs().focusRequestKey, std::optional(clue + QStringLiteral(":1")));
    SolutionFlow other = flow;
    other.id = Uuid::generate();
    canvas.setInputs({.flow = other});
    QVERIFY(!canvas.trace()->activeClueId());
    QVERIFY(!drawn()->inputs().focusRequestKey);
  }

  // The canvas shows the question beside the flow and keeps each question's viewport apart.
  void theCanvasGetsTheQuestionAndItsViewportKey() {
    SolutionFlow flow;
    flow.segments.push_back(SolutionSegment{});
    const QString question = QStringLiteral("[{\"insert\":\"求速度。\\n\"}]");
    LearningFlowCanvas canvas(
        {.flow = flow, .viewportKey = QStringLiteral("problem:a"), .questionDelta = question});
    auto* drawn = canvas.findChild<flow_canvas::SolutionFlowCanvas*>();
    QVERIFY(drawn);
    QCOMPARE(drawn->inputs().stemDocument, std::optional<QString>(question));
    QCOMPARE(drawn->inputs().viewportResetKey, std::optional<QString>(QStringLiteral("problem:a")));
    QVERIFY(drawn->inputs().readOnly);
  }

  // A total of 0 gives no progress value and no bar instead of a division by zero. Question 3 of 2
  // would be 1.5 and is held at 1.0.
  void theProgressLabel() {
    ProblemProgressLabel none(1, 0, 5);
    QCOMPARE(none.progress(), std::nullopt);
    QVERIFY(!none.findChild<QWidget*>(QStringLiteral("problem-progress-bar")));
    ProblemProgressLabel past(3, 2, 5);
    QCOMPARE(past.progress(), std::optional<double>(1.0));
  }

  void panelsInBothLooks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void panelsInBothLooks() {
    QFETCH(bool, dark);
    Window w(dark);
    auto* page = new LectureLookupPage(lecture(QStringLiteral("[{\"insert\":\"位移是有向线段。\\n\"}]")), 21);
    w.show(page);
    VORLEN_CHECK_VIEW(&w.scope, QStringLiteral("learning-lecture-%1").arg(dark ? "dark" : "light"));
    LearningPageState s = initialLearningPageState(21);
    s.degradeLevel = DegradeLevel::depthLimit;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(new LearningDegradeBanner(s));
    layout->addWidget(new ProblemProgressLabel(1, 2, 95));
    layout->addWidget(new LearningNoticeCard(QStringLiteral("该题暂无详细解析。")));
    layout->addWidget(new StemToggleButton(true, [] {}));
    // The stretch takes the spare height, so the panels stay together at the top of the window.
    layout->addStretch();
    // The page is still a child of the scope and would stay in the second picture, under the
    // column. Deleting it also takes it off the scope's child list, so it isn't deleted twice.
    delete page;
    w.show(column);
    VORLEN_CHECK_VIEW(&w.scope, QStringLiteral("learning-panels-%1").arg(dark ? "dark" : "light"));
  }
};

// Makes the application object before the first widget is built. The moc include after it is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestLearningPanels)
#include "test_learning_panels.moc"
