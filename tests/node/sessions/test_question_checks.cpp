// The question rules before a save: no concrete equation as a question type's title, no hollow
// derivation, no derivation that solves another question of the topic.
#include <QtTest>

#include "node/sessions/question_checks.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

QString delta(const QString& text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
}

ServerNode nodeOf(ServerNodeKind kind, const QString& title, const QString& stem = {}) {
  ServerNode n;
  n.kind = kind;
  n.title = delta(title);
  if (!stem.isEmpty()) {
    ProblemContent content;
    content.id = Uuid::generate();
    content.content = delta(stem);
    Problem p;
    p.contentId = content.id;
    p.content = content;
    n.problems = {p};
  }
  return n;
}

SolutionFlow flowFor(const ServerNode& node, std::vector<std::optional<QString>> derivations) {
  SolutionFlow flow;
  flow.scopeRefId = node.problems.front().contentId->text();
  for (auto& d : derivations) {
    SolutionSegment s;
    s.derivationDelta = d;
    flow.segments.push_back(s);
  }
  return flow;
}

// A guide node over the topic 2x+3=7, whose sub question type reads 2x+5=9.
struct Topic {
  ServerNode guide = nodeOf(ServerNodeKind::directory, "导学");
  ServerNode topic = nodeOf(ServerNodeKind::problem, "一元一次方程", "2x+3=7");
  ServerNode child = nodeOf(ServerNodeKind::problem, "移项", "2x+5=9");
  spectrum::MindmapDocument document;
  Topic() {
    guide.childrenIds = {topic.id};
    topic.childrenIds = {child.id};
    document.nodes = spectrum::shareNodes({guide, topic, child});
    document.rootNodeOrder = {guide.id};
  }
};

}  // namespace

class TestQuestionChecks : public QObject {
  Q_OBJECT
 private slots:
  void concreteEquationsInTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("full-width equals") << "解方程 2x + 3 ＝ 7" << true;
    QTest::newRow("x=0") << "x=0" << true;
    QTest::newRow("decimal coefficient") << "0.5x=1" << true;
    QTest::newRow("full-width minus and plus") << "3x－1＋2＝5" << true;
    QTest::newRow("letters only") << "ax+b=c" << false;
    QTest::newRow("zeros with letters") << "ax+b=0" << false;
    QTest::newRow("x over a number is no term") << "x/2=y" << false;
    QTest::newRow("a name") << "一元一次方程" << false;
  }
  void concreteEquationsInTitles() {
    QFETCH(QString, title);
    QFETCH(bool, refused);
    const auto issue = questionTitleIssue(nodeOf(ServerNodeKind::problem, title));
    QCOMPARE(issue.has_value(), refused);
    if (refused) QCOMPARE(*issue, QString::fromUtf8(kConcreteTitleText));
    QVERIFY(!questionTitleIssue(nodeOf(ServerNodeKind::section, title)));  // lectures are free
  }

  void equationsParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::newRow("sums per side") << "2x+3-x = 7+x" << true << 1.0 << 3.0 << 1.0 << 7.0;
    QTest::newRow("plain") << "2x+3=7" << true << 2.0 << 3.0 << 0.0 << 7.0;
    QTest::newRow("bare x and fractions") << "-x+1/2=3x" << true << -1.0 << 0.5 << 3.0 << 0.0;
    QTest::newRow("a full-width plus is dropped, not read") << "2x＋3=7" << false << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("a zero denominator") << "x+1/0=2" << false << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no equals") << "2x+3" << false << 0.0 << 0.0 << 0.0 << 0.0;
  }
  void equationsParse() {
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    const auto sides = parseLinearEquation(text);
    QCOMPARE(sides.has_value(), parses);
    if (parses) QCOMPARE(*sides, (LinearEquationSides{a, b, c, d}));
  }

  void hollowDerivations_data() {
    QTest::addColumn<QString>("derivation");  // "-" for none
    QTest::addColumn<bool>("hollow");
    QTest::newRow("none") << "-" << true;
    QTest::newRow("blank lines") << R"([{"insert":"  \n\n"}])" << true;
    QTest::newRow("an empty formula")
        << "[{\"insert\":{\"custom\":\"{\\\"math\\\":\\\"\\\"}\"}},{\"insert\":\"\\n\"}]" << true;
    QTest::newRow("text") << R"([{"insert":"移项 2x=7-3\n"}])" << false;
    QTest::newRow("a clue reference only")
        << R"([{"insert":{"proposition":{"id":"p"}}},{"insert":"\n"}])" << false;
    QTest::newRow("undecodable text") << "2x=7-3" << false;
  }
  void hollowDerivations() {
    QFETCH(QString, derivation);
    QFETCH(bool, hollow);
    Topic t;
    std::optional<QString> d;
    if (derivation != u"-") d = derivation;
    // Two hollow steps, a branch and another flow give one message.
    SolutionFlow flow = flowFor(t.topic, {d, d});
    SolutionSegment branch;
    branch.role = SolutionSegmentRole::branch;
    flow.segments.push_back(branch);
    const auto issues = collectDerivationIssues({flow}, t.document, t.topic);
    QCOMPARE(issues.size(), size_t(hollow ? 1 : 0));
    if (hollow) QCOMPARE(issues[0], QStringLiteral("主题「一元一次方程」有空壳推导，请补正文"));
  }

  void aDerivationThatSolvesTheTopic() {
    Topic t;
    const auto solvesTopic =
        collectDerivationIssues({flowFor(t.child, {delta("2x=7-3")})}, t.document, t.child);
    QCOMPARE(solvesTopic.size(), size_t(1));
    QCOMPARE(solvesTopic[0],
             QStringLiteral("子题型「移项」推导在解另一道题，须写出本题步骤，题干「2x+5=9」，须含 5、9"));
    QVERIFY(collectDerivationIssues({flowFor(t.child, {delta("2x=9-5")})}, t.document, t.child).empty());
    // The topic itself must use its own numbers too.
    const auto topicIssue =
        collectDerivationIssues({flowFor(t.topic, {delta("2x=9-5")})}, t.document, t.topic);
    QCOMPARE(topicIssue,
             std::vector<QString>{QStringLiteral(
                 "主题「一元一次方程」推导在解另一道题，须写出本题步骤，题干「2x+3=7」，须含 3、7")});
    // Both hollow and without own numbers: the hollow message only (the other rule needs a derivation).
    const auto hollow = collectDerivationIssues({flowFor(t.child, {std::nullopt})}, t.document, t.child);
    QCOMPARE(hollow.size(), size_t(1));
    QVERIFY(hollow[0].startsWith(QStringLiteral("子题型「移项」有空壳推导")));
  }

  void twoTopicsUnderOneGuideAreNotCompared() {
    Topic t;
    ServerNode other = nodeOf(ServerNodeKind::problem, "另一题", "2x+5=9");
    t.guide.childrenIds = {t.topic.id, other.id};
    t.document.nodes = spectrum::shareNodes({t.guide, t.topic, other});
    QVERIFY(collectDerivationIssues({flowFor(other, {delta("2x=7-3")})}, t.document, other).empty());
  }

  void withoutAWorkingCopyTheCheckBlocks() {
    state::StateContainer c;
    NodeSessionEditors editors;
    editors.outerContainer = &c;
    QCOMPARE(derivationIssueBeforeSave(c, editors, nullptr),
             std::optional(QString::fromUtf8(kSnapshotNotReadyText)));
  }
};

QTEST_MAIN(TestQuestionChecks)
#include "test_question_checks.moc"
