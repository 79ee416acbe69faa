// Draft detection: a node rebuilt from its editor against the working copy's, normalised, compared as
// JSON, with the differences that are not the author's work forgiven, and stale sessions dropped.
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "node/sessions/draft_compare.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/pending_draft.h"
#include "node/sessions/session_drafts_port.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// A loaded working copy of the given nodes; counts its builds.
int mindmapBuilds = 0;
// Stands in for the working copy through editMindmapProvider.overrideWith, so that a test decides
// which nodes are loaded. The nodes are a copy, and changing a ServerNode in a test afterwards
// does not reach the document.
class FakeMindmap : public EditMindmap {
 public:
  explicit FakeMindmap(std::vector<ServerNode> nodes) : nodes_(std::move(nodes)) {}
  QCoro::Task<EditMindmapState> build(state::Ref) override {
    // Counted before anything else, so a count of 0 proves that no build was even started.
    ++mindmapBuilds;
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->nodes = spectrum::shareNodes(nodes_);
    EditMindmapState s;
    s.document = document;
    co_return s;
  }

 private:
  std::vector<ServerNode> nodes_;
};

// The same id goes to the problem and to its content, so that the two agree. The text is pasted
// into the JSON as it is and must hold no quote or backslash.
Problem questionWith(const QString& text, const Uuid& contentId) {
  ProblemContent content;
  content.id = contentId;
  // In the raw literal the \n stays a backslash and an n, which is the JSON escape for a line end.
  // "已知" gives [{"insert":"已知\n"}].
  content.content = QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
  content.answer = QStringLiteral(R"([{"insert":"\n"}])");
  Problem p;
  p.name = QStringLiteral("题1");
  p.contentId = contentId;
  p.content = content;
  return p;
}

// The deleted-node row further down relies on each call giving a node with an id of its own.
ServerNode questionNode() {
  ServerNode n;
  n.title = QStringLiteral(R"([{"insert":"二次函数\n"}])");
  // Two tags are the least that can be put in another order.
  n.tags = std::vector<QString>{"a", "b"};
  n.problems = {questionWith("已知", Uuid::generate())};
  return n;
}

// One loaded node, a container over it and the sessions opened on it. The owner of the watches is
// declared after the container and so is destroyed before it.
struct World {
  ServerNode stored = questionNode();
  std::unique_ptr<state::StateContainer> container;
  QObject owner;

  explicit World(std::optional<ServerNode> node = std::nullopt) {
    // Must come before the container is made: the override captures a copy of stored, which is
    // what the working copy will hold.
    if (node) stored = *node;
    container =
        std::make_unique<state::StateContainer>(std::vector<state::Override>{editMindmapProvider.overrideWith(
            [n = stored] { return std::make_unique<FakeMindmap>(std::vector<ServerNode>{n}); })});
    // Both are watched for as long as owner lives, so the document and the session stack stay in
    // use between a test's separate reads.
    container->watch(editMindmapDocumentProvider, &owner);
    container->watch(nodeEditSessionStackProvider, &owner);
  }
  bool loaded() { return container->read(editMindmapDocumentProvider).has_value(); }
  // Plays an open editor: rebuild stands for the node the editor's fields would give back, and
  // stored is the node the session was opened with.
  void open(std::function<ServerNode()> rebuild) {
    NodeEditSession s;
    s.node = stored;
    s.buildCurrentNode = std::move(rebuild);
    container->notifier(nodeEditSessionStackProvider).pushUnique(s);
  }
  bool pending() { return container->read(pendingDraftForNodeProvider(stored.id)); }
};

}  // namespace

class TestDraftDetection : public QObject {
  Q_OBJECT
 private slots:
  // Each change is a word that whatCountsAsADraft looks up in its chain of ifs. A word that
  // matches none of them leaves the node as stored, which is how the first row works.
  void whatCountsAsADraft_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("edited");  // the node was edited in this session
    QTest::addColumn<bool>("expected");
    QTest::newRow("nothing") << "" << false << false;
    // This row and the next make the same change and differ in the edit mark alone: a title that
    // moved without an edit here is forgiven, the same title after an edit is a draft.
    QTest::newRow("title changed elsewhere") << "title" << false << false;
    QTest::newRow("title after an edit in this session") << "title" << true << true;
    QTest::newRow("tags in another order") << "tag order" << true << false;
    QTest::newRow("question renamed elsewhere") << "name" << false << false;
    QTest::newRow("children only") << "children" << true << false;
    QTest::newRow("ids and update flags only") << "ids" << true << false;
    // Typed content needs no edit mark to count, unlike a title.
    QTest::newRow("content typed") << "content" << false << true;
  }
  void whatCountsAsADraft() {
    QFETCH(QString, change);
    QFETCH(bool, edited);
    QFETCH(bool, expected);
    World w;
    QTRY_VERIFY(w.loaded());
    // Needs the loaded working copy, hence the wait above.
    if (edited) w.container->notifier(editMindmapProvider).markNodeEdited(w.stored.id);
    // Starting from a copy of the stored node makes the named change the one difference that the
    // comparison can find.
    ServerNode rebuilt = w.stored;
    if (change == "title") rebuilt.title = QStringLiteral(R"([{"insert":"三次函数\n"}])");
    if (change == "tag order") rebuilt.tags = std::vector<QString>{"b", "a"};
    if (change == "name") rebuilt.problems[0].name = QStringLiteral("改名");
    if (change == "children") rebuilt.childrenIds = {Uuid::generate()};
    // Sets four fields at once, a lost id, a previous id, an update flag and a temporary id, and
    // leaves the text alone. If any of them counted, the row would turn into a draft.
    if (change == "ids") {
      rebuilt.problems[0].contentId.reset();
      rebuilt.problems[0].previousContentId = Uuid::generate();
      rebuilt.problems[0].needUpdate = true;
      rebuilt.problems[0].content->tempId = QStringLiteral("tmp");
    }
    // Relies on a copied ServerNode having contents of its own. If the copy shared them with
    // stored, this line would change both sides and no difference would be left.
    if (change == "content")
      rebuilt.problems[0].content->content = QStringLiteral(R"([{"insert":"已知 x\n"}])");
    w.open([rebuilt] { return rebuilt; });
    QCOMPARE(w.pending(), expected);
  }

  // A stored body or question content against what an editor opened on it gives back untouched: no
  // draft, whatever form the server sent; a typed body is one.
  void anUntouchedFieldIsNoDraft_data() {
    // Tells a field that was never set from one set to an empty text, which the stored column
    // alone could not do.
    QTest::addColumn<bool>("hasStored");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");  // the editor's operations
    // What an editor shows for nothing at all: a single line end.
    const QString empty = QStringLiteral(R"([{"insert":"\n"}])");
    QTest::newRow("absent") << false << QString() << empty;
    QTest::newRow("empty text") << true << QString() << empty;
    QTest::newRow("empty list") << true << QStringLiteral("[]") << empty;
    // The server's object with an ops list and the editor's bare list must compare as equal once
    // normalised.
    QTest::newRow("an ops object") << true << QStringLiteral(R"({"ops":[{"insert":"开口\n"}]})")
                                   << QStringLiteral(R"([{"insert":"开口\n"}])");
    // Text that is not JSON counts as one insert, with the line end that the editor adds.
    QTest::newRow("plain text") << true << QStringLiteral("开口向上")
                                << QStringLiteral(R"([{"insert":"开口向上\n"}])");
  }
  void anUntouchedFieldIsNoDraft() {
    QFETCH(bool, hasStored);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    ServerNode guide;
    guide.kind = ServerNodeKind::directory;
    guide.title = QStringLiteral(R"([{"insert":"导学\n"}])");
    if (hasStored) guide.introBody = stored;
    ServerNode question = questionNode();
    if (hasStored) {
      question.problems[0].content->content = stored;
    } else {
      question.problems[0].content->content.clear();
    }
    // Each row is run twice, once for the body of a directory and once for the content of a
    // question, with a fresh World each time so that no session or edit mark carries over.
    for (const ServerNode& node : {guide, question}) {
      World w(node);
      QTRY_VERIFY(w.loaded());
      // With the mark set, a pass cannot come from the leniency shown to nodes that were not
      // edited in this session.
      w.container->notifier(editMindmapProvider).markNodeEdited(w.stored.id);
      ServerNode rebuilt = w.stored;
      if (rebuilt.kind == ServerNodeKind::directory) {
        rebuilt.introBody = shown;
      } else {
        rebuilt.problems[0].content->content = shown;
      }
      w.open([rebuilt] { return rebuilt; });
      QVERIFY2(!w.pending(), node.kind == ServerNodeKind::directory ? "guide body" : "question content");
      // The counter-check: a comparison that forgave everything would pass the line above, so the
      // same field with new text must be told apart.
      ServerNode typed = rebuilt;
      if (typed.kind == ServerNodeKind::directory) {
        typed.introBody = QStringLiteral(R"([{"insert":"新写\n"}])");
      } else {
        typed.problems[0].content->content = QStringLiteral(R"([{"insert":"新写\n"}])");
      }
      QVERIFY(!nodesEquivalentForDraft(w.stored, typed));
    }
  }

  // The second question's content is missing from the working copy while the editor has it. That
  // gap alone must not look like typing.
  void anUnloadedContentShownByTheEditorIsNoDraft() {
    ServerNode stored = questionNode();
    const Uuid secondId = Uuid::generate();
    stored.problems.push_back(questionWith("第二题", secondId));
    ServerNode unloaded = stored;
    unloaded.problems[1].content = nullptr;  // the working copy has not loaded it
    World w(unloaded);
    QTRY_VERIFY(w.loaded());
    NodeEditSession s;
    s.node = unloaded;  // the session's node lacks it too: nothing to hydrate from
    // Gives back both questions with their contents, so it differs from the working copy in the
    // second content only.
    s.buildCurrentNode = [stored] { return stored; };
    w.container->notifier(nodeEditSessionStackProvider).pushUnique(s);
    QVERIFY(!w.container->read(pendingDraftForNodeProvider(stored.id)));
    // With another question changed as well, it is a draft.
    ServerNode changed = stored;
    // The first question is loaded on both sides, so this difference is a real one, and the
    // missing second content must not hide it.
    changed.problems[0].content->content = QStringLiteral(R"([{"insert":"改了\n"}])");
    s.buildCurrentNode = [changed] { return changed; };
    w.container->notifier(nodeEditSessionStackProvider).pushUnique(s);
    // (The per-node holder waits for its keys; the check itself answers at once.)
    QVERIFY(w.container->read(draftDetectionProvider)
                ->hasPendingDraftForNode(w.container->read(editMindmapDocumentProvider),
                                         w.container->read(nodeEditSessionStackProvider), stored.id));
  }

  void sessionsOfDeletedNodesAndFailingRebuildsAreDropped_data() {
    QTest::addColumn<bool>("deleted");
    QTest::newRow("node deleted") << true;
    QTest::newRow("rebuild fails") << false;
  }
  // Two reasons for dropping a session, one path: it is no draft, it stays on the stack for the
  // moment, and the next frame phase removes it.
  void sessionsOfDeletedNodesAndFailingRebuildsAreDropped() {
    QFETCH(bool, deleted);
    World w;
    QTRY_VERIFY(w.loaded());
    NodeEditSession s;
    // A newly made node was never in the working copy, which to the check is the same as a deleted
    // one.
    s.node = deleted ? questionNode() : w.stored;
    s.buildCurrentNode = []() -> ServerNode {
      throw state::StateError(QStringLiteral("Problem content counts do not match problem data"));
    };
    w.container->notifier(nodeEditSessionStackProvider).pushUnique(s);
    QVERIFY(!w.container->read(pendingDraftForNodeProvider(s.node.id)));
    // The check has answered but the stack is untouched: the removal is put off until the pump
    // below, so reading a holder does not change another one on the spot.
    QCOMPARE(w.container->read(nodeEditSessionStackProvider).sessions.size(), size_t(1));
    frame::FramePhase::instance().pump();
    QVERIFY(w.container->read(nodeEditSessionStackProvider).sessions.empty());
  }

  void pendingIdsSkipTheWorkingCopyWhileNoEditorIsOpen() {
    // The counter is shared by the whole process, and the tests before this one have raised it.
    mindmapBuilds = 0;
    // A bare container instead of World, because World watches the document and would build the
    // working copy itself.
    state::StateContainer c({editMindmapProvider.overrideWith(
        [] { return std::make_unique<FakeMindmap>(std::vector<ServerNode>{}); })});
    QVERIFY(c.read(pendingDraftNodeIdsProvider).empty());
    QCOMPARE(mindmapBuilds, 0);
    // Stronger than the count: the provider was not even created in this container.
    QVERIFY(!c.contains(editMindmapProvider));
  }

  void pendingIdsListTheOpenDrafts() {
    World w;
    QTRY_VERIFY(w.loaded());
    ServerNode changed = w.stored;
    changed.problems[0].content->content = QStringLiteral(R"([{"insert":"改\n"}])");
    w.open([changed] { return changed; });
    QObject view;
    // Watched before it is read, so the list has a listener while its value is worked out.
    w.container->watch(pendingDraftNodeIdsProvider, &view);
    QCOMPARE(w.container->read(pendingDraftNodeIdsProvider), spectrum::IdSet{w.stored.id});
  }

  void theSaveServiceSeesTheOpenEditors() {
    World w;
    QTRY_VERIFY(w.loaded());
    ServerNode changed = w.stored;
    changed.problems[0].content->content = QStringLiteral(R"([{"insert":"改\n"}])");
    w.open([changed] { return changed; });
    NodeEditSession failing;
    failing.node = w.stored;
    // An id of its own keeps this session beside the first one on the stack. The working copy has
    // no node with this id.
    failing.node.id = Uuid::generate();
    failing.buildCurrentNode = []() -> ServerNode { throw std::runtime_error("no editors"); };
    // Flow drafts live in the session's links and not in the rebuilt node, so they can be handed
    // over even when the rebuild throws.
    failing.links->replaceFlowDrafts({SolutionFlow{}});
    w.container->notifier(nodeEditSessionStackProvider).pushUnique(failing);
    StackDraftSessions port(w.container.get());
    const auto drafts = port.openSessions();
    // The failing session is listed too, in the order the sessions were pushed, and its exception
    // does not escape from openSessions.
    QCOMPARE(drafts.size(), size_t(2));
    QCOMPARE(drafts[0].nodeId, w.stored.id);
    QVERIFY(drafts[0].node && drafts[0].hasPendingDraft);
    QVERIFY(!drafts[1].node);  // its rebuild failed: the save names it
    QCOMPARE(drafts[1].flowDrafts.size(), size_t(1));
    // Empties the links but leaves the session on the stack, as the lookup below still finds it.
    port.clearScope(failing.node.id);
    QVERIFY(
        !w.container->read(nodeEditSessionStackProvider).sessionFor(failing.node.id)->links->hasPending());
  }

  // The path names the first difference met, starting from the name given for the top value.
  void jsonDiffPaths_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("path");
    QTest::newRow("equal") << R"({"x":1})"
                           << R"({"x":1})"
                           << "";
    // Both keys differ and b is written first, but keys are walked in sorted order, so a is the
    // one reported.
    QTest::newRow("keys in sorted order") << R"({"b":1,"a":1})"
                                          << R"({"b":2,"a":2})"
                                          << "root.a";
    QTest::newRow("a missing key") << R"({"a":1})"
                                   << R"({})"
                                   << "root.a";
    // Lists of 1 and 2 items are told apart by their length, and the path ends there instead of
    // naming the extra item.
    QTest::newRow("list lengths") << R"({"l":[1]})"
                                  << R"({"l":[1,2]})"
                                  << "root.l.length";
    // Item 0 is equal, so the walk goes on to item 1 and then into its key k, which gives
    // root.l[1].k.
    QTest::newRow("list items") << R"({"l":[1,{"k":"x"}]})"
                                << R"({"l":[1,{"k":"y"}]})"
                                << "root.l[1].k";
    QTest::newRow("scalar") << "1"
                            << "2"
                            << "root";
  }
  void jsonDiffPaths() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, path);
    // No difference comes back as an empty optional, which value_or turns into the empty path of
    // the first row.
    QCOMPARE(jsonDiffPath(parseJson(a.toUtf8()), parseJson(b.toUtf8()), QStringLiteral("root"))
                 .value_or(QString()),
             path);
  }
};

QTEST_MAIN(TestDraftDetection)
#include "test_draft_detection.moc"
