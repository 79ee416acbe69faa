// The presentation's pure rules: the keys its memories use, the step count, the split and paper
// metrics, the zoom about the stage centre and who moves the canvas after a step.
#include <QtTest>

#include "presentation/mode/presentation_intro_scene.h"
#include "presentation/mode/presentation_readonly_text.h"
#include "presentation/mode/presentation_reveal_focus.h"
#include "presentation/mode/presentation_split_view.h"
#include "presentation/mode/presentation_state.h"

using namespace vorlen;
using namespace vorlen::presentation;

namespace {

// Both ids are fixed, so the tests can spell out the expected keys from text().
const Uuid kNode = Uuid::fromText(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const Uuid kContent = Uuid::fromText(QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));

// An empty title becomes "[]", a delta without inserts, so a row that gives "" exercises an empty
// delta and not an empty string.
ServerNode nodeOf(ServerNodeKind kind, std::vector<Problem> problems = {}, QString title = {}) {
  ServerNode n;
  n.id = kNode;
  n.kind = kind;
  n.problems = std::move(problems);
  n.title = title.isEmpty() ? QStringLiteral("[]") : title;
  return n;
}

// The text goes into the JSON unescaped, so it must not hold quotes or backslashes. An empty text
// leaves narrativeDelta at its default, which is how the merge segment below is made empty.
SolutionSegment segment(SolutionSegmentRole role, QString text) {
  SolutionSegment s;
  s.role = role;
  if (!text.isEmpty()) s.narrativeDelta = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text);
  return s;
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after. Renaming one of such a pair means renaming the other. The class
// has no fields, so no test depends on another having run.
class TestPresentationRules : public QObject {
  Q_OBJECT

 private slots:
  void boardAndScopeKeys() {
    // A section's keys come from its id alone: the index 3 leaves no mark in the board key.
    const ServerNode lecture = nodeOf(ServerNodeKind::section);
    QCOMPARE(presentationBoardKey(lecture, 3), std::optional<QString>("board:section:" + kNode.text()));
    QCOMPARE(canvasScopeKey(lecture, 0), std::optional<QString>("section:" + kNode.text()));
    // A directory without problems still gets a board, with index 2 brought to question 0.
    const ServerNode guide = nodeOf(ServerNodeKind::directory);
    QCOMPARE(presentationBoardKey(guide, 2),
             std::optional<QString>("board:problem-node:" + kNode.text() + ":question:0"));
    QCOMPARE(canvasScopeKey(guide, 0), std::nullopt);
    // A question without stable id: keyed by the node and its clamped index, no scope.
    const ServerNode loose = nodeOf(ServerNodeKind::problem, {Problem{}, Problem{}});
    // Two questions allow the indexes 0 and 1, so 7 becomes 1.
    QCOMPARE(presentationBoardKey(loose, 7),
             std::optional<QString>("board:problem-node:" + kNode.text() + ":question:1"));
    QCOMPARE(canvasScopeKey(loose, 1), std::nullopt);
    // Only the second question has a content id, so the form of the key depends on the question
    // chosen and not on the node.
    const ServerNode keyed = nodeOf(ServerNodeKind::problem, {Problem{}, Problem{.contentId = kContent}});
    // -3 is clamped to 0, the question without an id, and the key falls back to the node form.
    // Index 9 becomes 1 and gives the content form.
    QCOMPARE(presentationBoardKey(keyed, -3),
             std::optional<QString>("board:problem-node:" + kNode.text() + ":question:0"));
    QCOMPARE(presentationBoardKey(keyed, 9),
             std::optional<QString>("board:problem:" + kContent.text() + ":question:1"));
    QCOMPARE(canvasScopeKey(keyed, 9), std::optional<QString>("problem:" + kContent.text()));
    QCOMPARE(presentationBoardKey(std::nullopt, 0), std::nullopt);
  }

  void labels_data() {
    // The kind travels as an int and is cast back in labels(), which avoids needing a meta type
    // for the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("label");
    QTest::newRow("titled") << int(ServerNodeKind::problem) << "[{\"insert\":\" 刹车 \\n\"}]"
                            << ""
                            << "刹车";
    // A title of spaces counts as no title, so the label comes from the kind.
    QTest::newRow("blank lecture") << int(ServerNodeKind::section) << "[{\"insert\":\"  \\n\"}]"
                                   << ""
                                   << "精讲";
    QTest::newRow("guide") << int(ServerNodeKind::directory) << ""
                           << ""
                           << "导学";
    // A problem has no label of its own kind: without title and fallback the result is empty.
    QTest::newRow("question") << int(ServerNodeKind::problem) << ""
                              << ""
                              << "";
    // The fallback goes before the kind's label, otherwise this section would read as the blank
    // lecture above does.
    QTest::newRow("fallback") << int(ServerNodeKind::section) << ""
                              << "未命名节点"
                              << "未命名节点";
  }
  void labels() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, fallback);
    QFETCH(QString, label);
    QCOMPARE(nodeTitleOrKindLabel(nodeOf(ServerNodeKind(kind), {}, title), fallback), label);
  }

  void emptyMergeSegmentsAreNoSteps() {
    SolutionFlow flow;
    const SolutionSegment a = segment(SolutionSegmentRole::main, QStringLiteral("一"));
    const SolutionSegment merge = segment(SolutionSegmentRole::merge, {});
    const SolutionSegment b = segment(SolutionSegmentRole::main, QStringLiteral("二"));
    flow.segments = {a, merge, b};
    // The empty merge sits between the two narrated segments, so three linked segments must count
    // as two steps.
    flow.edges = {{a.id, merge.id, SolutionSegmentEdgeType::next},
                  {merge.id, b.id, SolutionSegmentEdgeType::next}};
    QCOMPARE(revealableStepCount(flow), 2);
    QCOMPARE(revealableStepCount(std::nullopt), 0);
    SolutionFlow onlyMerge;
    onlyMerge.segments = {merge};
    QCOMPARE(revealableStepCount(onlyMerge), 0);
  }

  void splitClamps_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    // The second pane keeps its minimum first: 1000 - 704 leaves 296, less than the 320 wanted.
    QTest::newRow("narrow") << 1000.0 << 704.0 << 320.0 << 296.0 << 704.0;
    // Here 1400 - 704 leaves 696, so the first pane gets its 320 and the second takes the rest,
    // 1080.
    QTest::newRow("wide") << 1400.0 << 704.0 << 320.0 << 320.0 << 1080.0;
    QTest::newRow("tiny") << 21.0 << 11.0 << 320.0 << 10.0 << 11.0;
    // The first pane never drops below 10 here, even when 0 is wanted, and the second gets 1000 -
    // 10 = 990.
    QTest::newRow("dragged to nothing") << 1000.0 << 704.0 << 0.0 << 10.0 << 990.0;
  }
  void splitClamps() {
    QFETCH(double, width);
    QFETCH(double, minimum);
    QFETCH(double, wanted);
    QFETCH(double, first);
    QFETCH(double, second);
    // The parentheses around the braced value are needed: the preprocessor would otherwise take
    // its comma as a separator of macro arguments.
    QCOMPARE(splitLayout(width, minimum, wanted), (SplitWidths{first, second}));
  }

  void paperMetrics() {
    // The width is raised to 768 but a larger one is kept, as the next check shows. Without the
    // optional value the height passes through unchanged.
    QCOMPARE(paperSize({600, 700}, std::nullopt), QSizeF(768, 700));
    QCOMPARE(paperSize({1200, 700}, std::nullopt), QSizeF(1200, 700));
    QCOMPARE(paperSize({1200, 700}, 2000.0), QSizeF(1200, 2048));
  }

  void zoomAboutTheCentre() {
    const QPointF c(400, 300);
    // At scale 4 zooming in returns the whole transform unchanged, offsets included, so repeated
    // zooming at the limit does not shift the stage. The same holds at 0.25 when zooming out.
    QCOMPARE(zoomStageAbout({4, 0, 0}, 1.2, c), (StageTransform{4, 0, 0}));
    QCOMPARE(zoomStageAbout({0.25, 10, 10}, 1 / 1.2, c), (StageTransform{0.25, 10, 10}));
    // The stage point under the centre is (c - t) / scale. To keep x at 400 with scale 1.2, tx
    // must become 400 - 480 = -80.
    const StageTransform in = zoomStageAbout({1, 0, 0}, 1.2, c);
    QCOMPARE(in.scale, 1.2);
    // The centre stays where it was.
    QVERIFY(qAbs((c.x() - in.tx) / in.scale - c.x()) < 1e-9);
    // With an offset already present, the point under the centre is (400 + 100) / 2 = 250 and (300
    // + 50) / 2 = 175. Both must survive the change to scale 1.
    const StageTransform back = zoomStageAbout({2, -100, -50}, 0.5, c);
    QCOMPARE(back.scale, 1.0);
    QVERIFY(qAbs((c.x() - back.tx) / back.scale - (c.x() + 100) / 2) < 1e-9);
    QVERIFY(qAbs((c.y() - back.ty) / back.scale - (c.y() + 50) / 2) < 1e-9);
  }

  void visibleContent_data() {
    QTest::addColumn<QString>("delta");
    QTest::addColumn<bool>("visible");
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("empty list") << "[]" << false;
    QTest::newRow("line breaks") << "[{\"insert\":\"\\n \\n\"}]" << false;
    QTest::newRow("text") << "[{\"insert\":\"a\\n\"}]" << true;
    // An embed counts as visible although it inserts no text.
    QTest::newRow("embed") << "[{\"insert\":{\"formula\":\"x\"}}]" << true;
    // A delta that cannot be parsed counts as visible, unlike a blank one.
    QTest::newRow("broken") << "[{" << true;
  }
  void visibleContent() {
    QFETCH(QString, delta);
    QFETCH(bool, visible);
    QCOMPARE(deltaHasVisibleContent(delta), visible);
  }
  // A step wins over the clue trace until the trace moves on: to another occurrence when one was
  // applied at the step, else past the first position asked after it.
  void aStepWinsOverTheTraceUntilItMovesOn_data() {
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QStringList>("requests");
    // The index of the request that clears the anchor, or -1 if none does.
    QTest::addColumn<int>("clearedAt");
    // Request 0 supplies the key, request 1 repeats it and request 2 differs, so the anchor goes
    // at index 2.
    QTest::newRow("no trace: the first key is taken, a second clears")
        << QString() << QStringList{"c:0", "c:0", "c:1"} << 2;
    QTest::newRow("no trace, no move") << QString() << QStringList{"c:0", "c:0"} << -1;
    QTest::newRow("a trace: the same position holds") << "c:0" << QStringList{"c:0", "c:0"} << -1;
    QTest::newRow("a trace: another occurrence clears") << "c:0" << QStringList{"c:0", "c:1"} << 1;
    QTest::newRow("a trace: another clue clears") << "c:0" << QStringList{"d:0"} << 0;
  }
  void aStepWinsOverTheTraceUntilItMovesOn() {
    QFETCH(QString, applied);
    QFETCH(QStringList, requests);
    QFETCH(int, clearedAt);
    const Uuid second = Uuid::generate();
    // An empty string in the row stands for no trace.
    const std::optional<QString> appliedKey = applied.isEmpty() ? std::nullopt : std::optional(applied);
    RevealFocus focus;
    focus.stepRevealed(second);
    QCOMPARE(focus.focusSegment(), std::optional(second));
    QVERIFY(focus.pending() && !focus.traceFocusAllowed());
    // Applying the focus turns the step into the anchor and reports true only the first time.
    // Nothing is pending afterwards, yet the anchor still holds the trace back.
    QVERIFY(focus.focusApplied(appliedKey));
    QVERIFY(!focus.focusApplied(appliedKey));  // once
    QCOMPARE(focus.anchor(), std::optional(second));
    QVERIFY(!focus.pending() && !focus.traceFocusAllowed());
    int cleared = -1;
    for (int i = 0; i < requests.size() && cleared < 0; ++i) {
      // anchorCheck names the action and this loop carries it out, so a caller has to store the
      // key or clear the anchor itself.
      switch (focus.anchorCheck(requests[i])) {
        case RevealFocus::AnchorStep::takeFirstKey:
          focus.takeFirstRequestKey(requests[i]);
          break;
        case RevealFocus::AnchorStep::clear:
          focus.clearAnchor();
          cleared = i;
          break;
        case RevealFocus::AnchorStep::none:
          break;
      }
    }
    QCOMPARE(cleared, clearedAt);
    QCOMPARE(focus.traceFocusAllowed(), clearedAt >= 0);
    // Without a request the anchor stands.
    if (clearedAt < 0) QVERIFY(focus.anchorCheck(std::nullopt) == RevealFocus::AnchorStep::none);
  }

  // Taking a step back anchors on the step being left (or, after a settled step, keeps its anchor);
  // revealing again drops the anchor and focuses the new step.
  void aStepBackAnchorsOnTheStepLeft() {
    const Uuid first = Uuid::generate();
    const Uuid second = Uuid::generate();
    RevealFocus focus;
    focus.stepRevealed(second);
    // The focus still pending on the second step decides the anchor, not the segment passed in.
    // The focus target is dropped, but the move stays pending.
    focus.stepTakenBack(first, QStringLiteral("c:0"));  // before the canvas reached the second step
    QCOMPARE(focus.anchor(), std::optional(second));
    QCOMPARE(focus.anchorTraceKey(), std::optional(QStringLiteral("c:0")));
    QVERIFY(!focus.focusSegment() && focus.pending());
    focus.stepTakenBack(std::nullopt, std::nullopt);  // the anchor stays
    QCOMPARE(focus.anchor(), std::optional(second));
    focus.stepRevealed(first);
    QVERIFY(!focus.anchor());
    QCOMPARE(focus.focusSegment(), std::optional(first));
    RevealFocus fresh;
    // With neither a pending focus nor an anchor, the segment passed in becomes the anchor.
    fresh.stepTakenBack(first, std::nullopt);
    QCOMPARE(fresh.anchor(), std::optional(first));
    // A missing trace key is kept as an empty string, not as nullopt, while an anchor stands.
    QCOMPARE(fresh.anchorTraceKey(), std::optional(QString()));
    fresh.reset();
    QVERIFY(fresh.traceFocusAllowed());
  }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it, or the program would not link.
QTEST_MAIN(TestPresentationRules)
#include "test_presentation_rules.moc"
