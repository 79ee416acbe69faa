// What an editor holds unsaved: the node rebuilt from its editors, the save payload against its
// baseline, the dirty state written only when it flips, the confirm decision, and the 400 ms commit of a
// pending node's draft on the page.
#include <QtTest>

#include "../../client/await_task.h"
#include "../../frame_core/run_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/history_bridge.h"
#include "node/sessions/node_editor_dirty_controller.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/session_node_rebuild.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/clipboard/paste_pipeline.h"

using namespace vorlen;
using namespace vorlen::node_sessions;
using V = NodeEditorConfirmButtonVariant;
using P = NodeEditorConfirmPressSemantics;

namespace {

// Media addresses are not renewed in these tests.
state::Override noMediaRefresh() {
  // Each call completes with nullopt and sends nothing, so the question test runs without a
  // server.
  return problemMediaRefreshProvider.overrideWithValue(
      [](qint64, Uuid, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
}

// Stands in for the working copy with a single node. When pending, the node's id is put in
// pendingNodeIds, and that is what turns on the confirm button and the delayed commit for an
// untouched node.
class FakeMindmap : public EditMindmap {
 public:
  FakeMindmap(ServerNode node, bool pending) : node_(std::move(node)), pending_(pending) {}
  QCoro::Task<EditMindmapState> build(state::Ref) override {
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->nodes = spectrum::shareNodes({node_});
    if (pending_) document->pendingNodeIds = {node_.id};
    EditMindmapState s;
    s.document = document;
    co_return s;
  }

 private:
  ServerNode node_;
  bool pending_;
};

// Replaces the real commit with a counter, so the tests can see how often the dirty controller
// asks for one. The override never reaches the base class, which was given a null argument.
class CountingCommitter : public SessionCommitter {
 public:
  CountingCommitter() : SessionCommitter(nullptr) {}
  QCoro::Task<bool> commitSessionForNode(Uuid) override {
    ++commits;
    co_return true;
  }
  int commits = 0;
};

// Parses stored text into a document and wraps it in a live controller. The caller must dispose of
// the controller, as ~Editor and the question test do.
std::shared_ptr<RichTextController> controllerOf(const QString& stored) {
  return richtext::clipboard::createRichTextController(richtext::documentFromStoredText(stored));
}

// introBody has to be set, because the Editor constructor dereferences it to make the body
// controller.
ServerNode lectureNode() {
  ServerNode n;
  n.kind = ServerNodeKind::section;
  n.title = QStringLiteral(R"([{"insert":"精讲\n"}])");
  n.introBody = QStringLiteral(R"([{"insert":"正文\n"}])");
  return n;
}

// Runs the work put off until after the frame. A baseline asked for by onBuild exists only once
// this has run, so call it before relying on the dirty state.
void endFrame() {
  frame::FramePhase::instance().pump();
}

// One lecture editor over a loaded working copy, its title and body as live controllers.
struct Editor {
  // Declared first, so the clock is there before the dirty controller whose delay it drives and is
  // destroyed after it.
  frame::FakeClock clock;
  ServerNode node = lectureNode();
  std::shared_ptr<CountingCommitter> committer = std::make_shared<CountingCommitter>();
  std::unique_ptr<state::StateContainer> container;
  QObject view;
  NodeSessionEditors editors;
  std::unique_ptr<NodeEditorDirtyController> dirty;

  // Wires one editor in the order its parts need: container and working copy, then the editors
  // with their text controllers, and last the dirty controller, whose payload callback reads all
  // of them. The working copy may still be loading afterwards, so tests wait for loaded().
  Editor(bool pending, bool inPanel) {
    container = std::make_unique<state::StateContainer>(std::vector<state::Override>{
        editMindmapProvider.overrideWith(
            [n = node, pending] { return std::make_unique<FakeMindmap>(n, pending); }),
        sessionCommitterProvider.overrideWithValue(std::shared_ptr<SessionCommitter>(committer))});
    // Watching starts the load of the working copy and keeps it in use for as long as view lives.
    container->watch(editMindmapProvider, &view);
    editors.outerContainer = container.get();
    editors.context = makeNodeEditorOwner({.node = node});
    editors.content.node = node;
    editors.content.title = node.title;
    editors.hasBody = true;
    editors.titleController = controllerOf(node.title);
    editors.bodyController = controllerOf(*node.introBody);
    dirty = std::make_unique<NodeEditorDirtyController>(NodeEditorDirtyController::Inputs{
        container.get(), inPanel, [this] {
          // The payload is built afresh from the live controllers at each call, so comparing it
          // with the baseline always uses the current text. The callback holds this, which ties
          // the Editor to its place in memory.
          return buildNodeSavePayload(editors.content, editors.bodyController.get(), editors, nullptr, true);
        }});
  }
  ~Editor() {
    // The dirty controller goes first because its callback reads the editors; after that the text
    // controllers can be disposed of.
    dirty.reset();
    editors.titleController->dispose();
    editors.bodyController->dispose();
  }
  bool loaded() { return container->read(editMindmapDocumentProvider).has_value(); }
  const NodeEditorSessionDirtyState& state() {
    return container->read(nodeEditorSessionDirtyProvider(node.id));
  }
  // Replacing zero characters makes this an insertion. The text must change before
  // onContentChanged is called, so that the payload compared with the baseline already contains
  // it.
  void type(qint64 at, const QString& text) {
    editors.bodyController->replaceText(at, 0, text);
    dirty->onContentChanged();
  }
  void erase(qint64 at) {
    editors.bodyController->replaceText(at, 1, QString());
    dirty->onContentChanged();
  }
};

}  // namespace

// The confirm decision is tested as a plain function, the lecture through Editor, and the question
// with a container of its own. Tests of the dirty state share one order: wait for loaded(), call
// onBuild, end the frame for the baseline, then type.
class TestNodeDirty : public QObject {
  Q_OBJECT
 private slots:
  void confirmDecision_data() {
    QTest::addColumn<bool>("baseline");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("inPanel");
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("press");
    // A missing baseline outranks the other inputs: even a dirty, pending node leaves the button
    // disabled.
    QTest::newRow("no baseline") << false << true << true << false << int(V::outlineDisabled) << false
                                 << int(P::none);
    QTest::newRow("dirty") << true << true << false << true << int(V::primaryEnabled) << true
                           << int(P::commitSave);
    // Pending alone is enough to offer a save, as the new node itself still has to be committed.
    QTest::newRow("pending, nothing typed")
        << true << false << true << true << int(V::primaryEnabled) << true << int(P::commitSave);
    // This row and the next differ only in inPanel. A clean editor on the page can still be closed
    // with a press that writes nothing, while in the panel there is nothing for the button to do.
    QTest::newRow("clean on the page")
        << true << false << false << false << int(V::outlineEnabled) << true << int(P::zeroWritePop);
    QTest::newRow("clean in the panel")
        << true << false << false << true << int(V::outlineDisabled) << false << int(P::none);
  }
  void confirmDecision() {
    QFETCH(bool, baseline);
    QFETCH(bool, dirty);
    QFETCH(bool, pending);
    QFETCH(bool, inPanel);
    QFETCH(int, variant);
    QFETCH(bool, enabled);
    QFETCH(int, press);
    const NodeEditorConfirmDecision d = decideConfirmButton(baseline, dirty, pending, inPanel);
    QCOMPARE(int(d.variant), variant);
    QCOMPARE(d.enabled, enabled);
    QCOMPARE(int(d.press), press);
  }

  void typingAndErasingGivesDirtyThenClean() {
    Editor e(false, false);
    QTRY_VERIFY(e.loaded());
    // The spy counts changes of the dirty provider, which is how the test tells one write from
    // several with the same result.
    QSignalSpy written(e.container->watch(nodeEditorSessionDirtyProvider(e.node.id), &e.view),
                       &state::Subscription::changed);
    e.dirty->onContentChanged();  // before the baseline: nothing
    endFrame();
    QVERIFY(!e.state().baselinePresent);
    e.dirty->onBuild(e.node.id);
    QVERIFY(!e.state().baselinePresent);  // taken after the frame
    endFrame();
    // The fields are baselinePresent and dirty, in that order.
    QCOMPARE(e.state(), (NodeEditorSessionDirtyState{true, false}));
    QCOMPARE(int(e.dirty->confirmDecision().variant), int(V::outlineEnabled));
    // Taking the baseline causes changes of its own, so they are counted here and subtracted
    // below.
    const int afterBaseline = int(written.count());

    e.type(1, "x");
    e.type(2, "y");  // still dirty: no second write
    endFrame();
    QCOMPARE(e.state(), (NodeEditorSessionDirtyState{true, true}));
    QCOMPARE(int(e.dirty->confirmDecision().variant), int(V::primaryEnabled));
    // Removes the y first, which leaves the x and keeps the node dirty; removing the x then brings
    // back the baseline text.
    e.erase(2);
    e.erase(1);
    endFrame();
    QCOMPARE(e.state(), (NodeEditorSessionDirtyState{true, false}));
    // Two writes for four edits: x turns dirty on, y and its removal change nothing, and removing
    // x turns dirty off.
    QCOMPARE(int(written.count()) - afterBaseline, 2);
    const auto& mindmap = *e.container->read(editMindmapProvider).valueOrNull();
    QVERIFY2(mindmap.hasUnsavedChanges, "the first change marks the working copy for good");
    // The node stays among the edited ones although its text equals the baseline again, so dirty
    // and edited must not be taken for the same thing.
    QVERIFY(e.container->notifier(editMindmapProvider).editedNodeIds.count(e.node.id));
    // A rebuild of the same node takes no second baseline.
    e.type(1, "z");
    // If this took a new baseline, the z would be part of it and the editor would wrongly count as
    // clean.
    e.dirty->onBuild(e.node.id);
    endFrame();
    QVERIFY(e.state().dirty);
  }

  void fiveChangesOfAPendingNodeGiveOneCommit_data() {
    QTest::addColumn<bool>("inPanel");
    QTest::addColumn<int>("commits");
    QTest::newRow("on the page") << false << 1;
    // In the panel the delay never leads to a commit, however long the clock runs.
    QTest::newRow("in the panel") << true << 0;
  }
  void fiveChangesOfAPendingNodeGiveOneCommit() {
    QFETCH(bool, inPanel);
    QFETCH(int, commits);
    Editor e(true, inPanel);
    QTRY_VERIFY(e.loaded());
    e.dirty->onBuild(e.node.id);
    endFrame();
    QVERIFY(e.dirty->confirmDecision().enabled);  // pending: primary even untouched
    // The edits come 60 ms apart and each must restart the 400 ms wait. The first is 240 ms older
    // than the last, so a wait that did not restart would end 160 ms after the last edit.
    for (int i = 0; i < 5; ++i) {
      e.type(1, "a");
      e.clock.advance(60);
    }
    // The loop has already moved 60 ms past the last edit, so adding 339 gives 399 ms, one short
    // of the delay.
    e.clock.advance(399 - 60);
    QCOMPARE(e.committer->commits, 0);
    e.clock.advance(1);
    QCOMPARE(e.committer->commits, commits);
    // A long stretch without edits must bring no further commit.
    e.clock.advance(2000);
    QCOMPARE(e.committer->commits, commits);
  }

  // Title and body are changed in the controllers alone, so the rebuilt node shows that the text
  // is read from there and not from the stored node, while id and kind are kept.
  void aLectureRebuildsFromItsEditors() {
    Editor e(false, false);
    QTRY_VERIFY(e.loaded());
    // Media entries live beside the text in the editors and must end up in the node's
    // introBodyCosIndexes.
    e.editors.mediaIndexes->push_back(CosIndex{.stringUuidKey = "m1", .contentType = "image"});
    e.editors.titleController->replaceText(0, 0, QStringLiteral("新"));
    e.editors.bodyController->replaceText(0, 0, QStringLiteral("加"));
    const ServerNode rebuilt = buildNodeFromSessionEditors(e.editors);
    QCOMPARE(rebuilt.id, e.node.id);
    QCOMPARE(rebuilt.kind, ServerNodeKind::section);
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(rebuilt.title), QStringLiteral("新精讲"));
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(*rebuilt.introBody), QStringLiteral("加正文"));
    QCOMPARE(rebuilt.introBodyCosIndexes->size(), size_t(1));
    // The count is present and zero, not absent, for a lecture without to-dos.
    QCOMPARE(rebuilt.todoCount, std::optional<qint64>(0));
    QVERIFY(rebuilt.problems.empty());
  }

  // Two questions share one node but only the first gets an open editor. The rebuild must take the
  // first from its live controllers and the second from the stored problem, and treat both answers
  // alike.
  void aQuestionRebuildsFromItsLoadedEditorElseFromTheStore() {
    state::StateContainer c(std::vector<state::Override>{noMediaRefresh()});
    ProblemContent content;
    content.id = Uuid::generate();
    content.content = QStringLiteral(R"([{"insert":"已知\n"}])");
    content.answer = QStringLiteral("x=1");  // not Delta JSON yet
    Problem loaded;
    loaded.name = QStringLiteral("甲");
    loaded.contentId = content.id;
    loaded.content = content;
    Problem stored = loaded;
    stored.name = QStringLiteral("乙");
    // The copy needs an id of its own, set on both the problem and its content, or the two
    // questions could not be told apart.
    stored.contentId = Uuid::generate();
    stored.content->id = stored.contentId;
    ServerNode node;
    node.problems = {loaded, stored};
    NodeSessionEditors editors;
    editors.outerContainer = &c;
    editors.context = makeNodeEditorOwner({.node = node, .readOnly = true});
    editors.content.node = node;
    editors.content.problems = node.problems;
    editors.titleController = controllerOf(QStringLiteral(R"([{"insert":"题型\n"}])"));
    std::vector<ProblemEditorArgs> registered;
    editors.registerProblemArgs = [&](const ProblemEditorArgs& a) { registered.push_back(a); };
    // Awaiting this provider opens an editor for the first question. The same args, context and
    // problem, must lead the rebuild to that editor.
    const ProblemEditorState live = test::runTask(app_state::awaitHolderValue(
        c, problemEditorProvider(ProblemEditorArgs::of(editors.context, loaded))));
    live.contentController->replaceText(0, 0, QStringLiteral("改"));

    const ServerNode rebuilt = buildNodeFromSessionEditors(editors);
    // Both questions are registered, including the one whose editor was never opened.
    QCOMPARE(registered.size(), size_t(2));
    QCOMPARE(rebuilt.problems.size(), size_t(2));
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(rebuilt.problems[0].content->content),
             QStringLiteral("改已知"));
    // The plain x=1 becomes Delta JSON on either path, from the live editor here and from the
    // stored content below.
    QCOMPARE(rebuilt.problems[0].content->answer, QStringLiteral(R"([{"insert":"x=1\n"}])"));
    QCOMPARE(rebuilt.problems[1].content->answer, QStringLiteral(R"([{"insert":"x=1\n"}])"));
    QCOMPARE(rebuilt.problems[1].name, std::optional(QStringLiteral("乙")));
    QCOMPARE(rebuilt.problems[1].contentId, stored.contentId);
    // Both are marked for update, even though the second was not edited.
    QVERIFY(rebuilt.problems[0].needUpdate && rebuilt.problems[1].needUpdate);
    editors.titleController->dispose();
    c.dispose();
  }
};

QTEST_MAIN(TestNodeDirty)
#include "test_node_dirty.moc"
