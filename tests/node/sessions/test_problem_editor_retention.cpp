// Question editor states stay while their question is in the node, a rename included, and are
// released after the frame in which the question left, or with the whole editor.
#include <QtTest>

#include "../../frame_core/run_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/phase/frame_phase.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/problem_editor_retention.h"
#include "node/sessions/problem_identity.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// Media addresses are not renewed in these tests.
state::Override noMediaRefresh() {
  // Answers none at once, so no load in these tests can wait for an address.
  return problemMediaRefreshProvider.overrideWithValue(
      [](qint64, Uuid, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
}

// The text is put into the JSON as it is, so it must hold no quotes or backslashes. Each call
// generates a new id and thus a new question.
Problem storedProblem(const QString& text) {
  ProblemContent content;
  content.id = Uuid::generate();
  content.content = QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
  content.answer = QStringLiteral(R"([{"insert":"\n"}])");
  Problem problem;
  problem.content = content;
  return problem;
}

ServerNode nodeWith(std::vector<Problem> problems) {
  ServerNode node;
  node.id = Uuid::generate();
  node.kind = ServerNodeKind::problem;
  node.problems = std::move(problems);
  return node;
}

// Ends a frame by hand. The retention puts its releases off until then, so a test decides exactly
// when they happen.
void endFrame() {
  frame::FramePhase::instance().pump();
}

// The order of the members matters: the owner is built from the problems and so comes after them,
// and the container, declared first, is destroyed last.
struct Editor {
  state::StateContainer container{std::vector<state::Override>{noMediaRefresh()}};
  std::vector<Problem> problems{storedProblem("一"), storedProblem("二"), storedProblem("三")};
  // Read-only, so that its content loads without a server.
  NodeEditorOwner owner = makeNodeEditorOwner({.node = nodeWith(problems), .readOnly = true});

  // Loads the state if there is none. Called for a released question it therefore returns a new
  // state with other controllers, not the old one.
  ProblemEditorState stateOf(const Problem& p) {
    return test::runTask(
        app_state::awaitHolderValue(container, problemEditorProvider(ProblemEditorArgs::of(owner, p))));
  }
  bool live(const Problem& p) {
    // The container is asked first whether it holds the state, so a question already released is
    // not read.
    return container.contains(problemEditorProvider(ProblemEditorArgs::of(owner, p))) &&
           container.read(problemEditorProvider(ProblemEditorArgs::of(owner, p))).hasValue();
  }
};

}  // namespace

class TestProblemEditorRetention : public QObject {
  Q_OBJECT
 private slots:
  void argumentsMatchByOwnerAndIdentityKey() {
    const NodeEditorOwner owner = makeNodeEditorOwner({});
    const NodeEditorOwner equalOwner = makeNodeEditorOwner({});
    Problem problem = storedProblem("题");
    Problem renamed = problem;
    renamed.name = QStringLiteral("新名字");
    Problem otherContent = problem;
    // The id inside the content is unchanged, but the question's own content id comes first in the
    // identity, so the key differs.
    otherContent.contentId = Uuid::generate();
    QVERIFY(ProblemEditorArgs::of(owner, problem) == ProblemEditorArgs::of(owner, renamed));
    QVERIFY(!(ProblemEditorArgs::of(owner, problem) == ProblemEditorArgs::of(equalOwner, problem)));
    QVERIFY(!(ProblemEditorArgs::of(owner, problem) == ProblemEditorArgs::of(owner, otherContent)));
    // A question without any id still finds its editor again.
    Problem bare;
    QCOMPARE(problemEditorIdentityKey(bare), problemEditorIdentityKey(Problem(bare)));
  }

  void aRenamedQuestionKeepsItsEditorAndCaret() {
    Editor e;
    const ProblemEditorState first = e.stateOf(e.problems[0]);
    // The caret is moved off its starting place, so a rebuilt controller would show up in the
    // selection as well as in the pointer.
    first.contentController->updateSelection(richtext::editor::TextSelection::collapsed(1));
    Problem renamed = e.problems[0];
    renamed.name = QStringLiteral("改名");
    const ProblemEditorState again = e.stateOf(renamed);
    QCOMPARE(again.contentController, first.contentController);
    QCOMPARE(again.contentController->selection().base, qint64(1));
  }

  void aRemovedQuestionIsReleasedAfterTheFrame() {
    Editor e;
    std::vector<ProblemEditorState> states;
    for (const auto& p : e.problems) states.push_back(e.stateOf(p));
    ProblemEditorRetention retention(e.container, e.owner);
    // The first list is what later lists are compared with; the second question counts as having
    // left only because it was in this one.
    retention.onProblemList(e.problems);
    retention.onProblemList({e.problems[0], e.problems[2]});
    QVERIFY2(!states[1].contentController->isDisposed(), "released only after the frame");
    endFrame();
    QVERIFY(states[1].contentController->isDisposed());
    // Either the state is gone or a new one has taken its place; both are fine so long as the
    // disposed controller is not handed out again.
    QVERIFY(!e.live(e.problems[1]) ||
            e.stateOf(e.problems[1]).contentController != states[1].contentController);
    QVERIFY(!states[0].contentController->isDisposed());
    QVERIFY(!states[2].contentController->isDisposed());
  }

  void removedAndAddedBackInOneFrameKeepsEverything() {
    Editor e;
    const ProblemEditorState second = e.stateOf(e.problems[1]);
    ProblemEditorRetention retention(e.container, e.owner);
    retention.onProblemList(e.problems);
    retention.onProblemList({e.problems[0], e.problems[2]});
    // The question is back before the frame ends, so the release noted for it must be dropped.
    // Acting on the second list alone would dispose an editor still on screen.
    retention.onProblemList({e.problems[1], e.problems[0], e.problems[2]});  // moved to the front
    endFrame();
    QVERIFY(!second.contentController->isDisposed());
  }

  void aQuestionReadBeforeTheListCaughtUpStays() {
    Editor e;
    ProblemEditorRetention retention(e.container, e.owner);
    retention.onProblemList(e.problems);
    const Problem added = storedProblem("四");
    const ProblemEditorState state = e.stateOf(added);
    // The question is not in the list the retention knows yet. Registering its args must not make
    // it look like one that has left.
    retention.registerArgs(ProblemEditorArgs::of(e.owner, added));
    std::vector<Problem> grown = e.problems;
    grown.push_back(added);
    retention.onProblemList(grown);
    endFrame();
    QVERIFY(!state.contentController->isDisposed());
  }

  void closingReleasesEveryStateAndTheContent() {
    Editor e;
    std::vector<ProblemEditorState> states;
    for (const auto& p : e.problems) states.push_back(e.stateOf(p));
    test::runTask(app_state::awaitHolderValue(e.container, editContentProvider(e.owner)));
    // Moves the selection away from its initial 0, so that a content built afresh can be told from
    // the old one.
    e.container.notifier(editContentProvider(e.owner)).selectProblem(2);
    QCOMPARE(e.container.read(editContentProvider(e.owner)).valueOrNull()->selectedProblemIndex, 2);
    auto retention = std::make_unique<ProblemEditorRetention>(e.container, e.owner);
    retention->onProblemList(e.problems);
    // Destroying the retention stands for closing the editor. The states must outlast it until the
    // frame ends.
    retention.reset();
    QVERIFY(!states[0].contentController->isDisposed());
    endFrame();
    for (const auto& s : states)
      QVERIFY(s.contentController->isDisposed() && s.answerController->isDisposed());
    // Asking again after the release builds a new content, which is why the selection of 2 is
    // gone.
    const NodeContentState fresh =
        test::runTask(app_state::awaitHolderValue(e.container, editContentProvider(e.owner)));
    QCOMPARE(fresh.selectedProblemIndex, 0);  // built afresh from the context
  }

  void closingDuringTheContainersDisposalIsSilent() {
    auto container = std::make_unique<state::StateContainer>(std::vector<state::Override>{noMediaRefresh()});
    const NodeEditorOwner owner = makeNodeEditorOwner({});
    const Problem p = storedProblem("一");
    const ProblemEditorState state = test::runTask(
        app_state::awaitHolderValue(*container, problemEditorProvider(ProblemEditorArgs::of(owner, p))));
    ProblemEditorRetention retention(*container, owner);
    retention.onProblemList({p});
    // Disposed while the container still exists. The container goes next, and then the frame ends
    // with the release still put off, so that work must not touch the destroyed container.
    retention.dispose();
    container.reset();
    endFrame();
    // The container released the state itself; the copy keeps the controller reachable for the
    // check.
    QVERIFY(state.contentController->isDisposed());
  }
};

QTEST_MAIN(TestProblemEditorRetention)
#include "test_problem_editor_retention.moc"
