// The editor's read-only views: which changes of the state the chrome's and the tree's fingerprints
// notice, the reasons that block publishing in their order, and the drawer's gates.
#include <QtTest>

#include "spectrum/document/document_seams.h"
#include "spectrum/document/editor_status.h"
#include "spectrum/workspace/mindmap_drawer.h"
#include "spectrum_world.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::blankNode;
using vorlen::test::StandInHost;

namespace {

// The fixed id overwrites whatever blankNode set, so two separately built documents can compare
// equal. The node gets one tag, which the "a tag renamed" row needs in order to have something to
// replace.
ServerNode node(const char* id, const QString& title, std::vector<Uuid> children = {}) {
  ServerNode n = blankNode(title, ServerNodeKind::problem);
  n.id = Uuid::fromText(QString::fromLatin1(id));
  n.childrenIds = std::move(children);
  n.tags = std::vector<QString>{QStringLiteral("力学")};
  return n;
}

// kA is the root and kB and kC its children. The rows below also reach them by position in the
// node list: 0 is kA, 1 is kB, 2 is kC.
const char* const kA = "00000000-0000-4000-8000-00000000000a";
const char* const kB = "00000000-0000-4000-8000-00000000000b";
const char* const kC = "00000000-0000-4000-8000-00000000000c";

// Builds new objects on each call and shares nothing between two results. Comparing two base
// states therefore tests the values held, not the addresses. Keep the node order, since nodeAt is
// called with fixed positions.
EditMindmapState baseState() {
  auto d = std::make_shared<MindmapDocument>();
  d->nodes = shareNodes(
      {node(kA, u"根"_qs, {Uuid::fromText(QString::fromLatin1(kB)), Uuid::fromText(QString::fromLatin1(kC))}),
       node(kB, u"甲"_qs), node(kC, u"乙"_qs)});
  d->rootNodeOrder = {Uuid::fromText(QString::fromLatin1(kA))};
  // Given as B, then C; the row about another order inserts C, then B.
  d->changedNodeIds = {Uuid::fromText(QString::fromLatin1(kB)), Uuid::fromText(QString::fromLatin1(kC))};
  EditMindmapState state;
  state.document = d;
  auto spectrum = std::make_shared<Spectrum>();
  spectrum->id = 7;
  spectrum->spectrumVersion = 2;
  state.spectrum = spectrum;
  return state;
}

// The state with its document changed by `edit`.
EditMindmapState withDocument(const std::function<void(MindmapDocument&)>& edit) {
  // The edit works on a copy of the document, but copying the document copies only the pointers to
  // its nodes. An edit that changes a node must go through nodeAt, which gives that node its own
  // copy first.
  EditMindmapState state = baseState();
  auto d = std::make_shared<MindmapDocument>(*state.document);
  edit(*d);
  state.document = d;
  return state;
}

// Replaces the shared node with a private copy and returns a reference into it. The document's
// list owns that copy, so a second call for the same position replaces it again and leaves the
// earlier reference dangling.
ServerNode& nodeAt(MindmapDocument& d, size_t i) {
  auto copy = std::make_shared<ServerNode>(*d.nodes[i]);
  d.nodes[i] = copy;
  return *copy;
}

// Takes the place of the open node draft sessions behind the provider. The test keeps a pointer to
// it and flips `pending` between checks, so the container need not be started again for each
// reason.
class DraftSessions : public NodeDraftSessions {
 public:
  bool pending = false;
  std::vector<SessionDraft> openSessions() const override {
    if (!pending) return {};
    // The node id is new on each call and matches no node of the document, so what counts for the
    // publish check is hasPendingDraft alone.
    return {SessionDraft{.nodeId = Uuid::generate(), .hasPendingDraft = true}};
  }
  void clearScope(const Uuid&) override {}
};

}  // namespace

class TestEditorStatus : public QObject {
  Q_OBJECT

 private slots:
  // Each row holds a function that makes the changed state, then whether the status and the tree
  // view should differ from the base. The explicit Change(...) is needed because a bare lambda
  // would be stored under its own type and not match the column's type.
  void whatEachFingerprintNotices_data() {
    QTest::addColumn<std::function<EditMindmapState()>>("change");
    QTest::addColumn<bool>("statusChanges");
    QTest::addColumn<bool>("treeChanges");
    using Change = std::function<EditMindmapState()>;
    // The control row: the document is another object with equal content, so a fingerprint that
    // compared document pointers would fail here.
    QTest::newRow("an equal copy of the document")
        << Change([] { return withDocument([](MindmapDocument&) {}); }) << false << false;
    QTest::newRow("changed ids given in another order") << Change([] {
      return withDocument([](MindmapDocument& d) {
        d.changedNodeIds.clear();
        d.changedNodeIds.insert(Uuid::fromText(QString::fromLatin1(kC)));
        d.changedNodeIds.insert(Uuid::fromText(QString::fromLatin1(kB)));
      });
    }) << false << false;
    // A's children go from [B, C] to [C, B]. No id is added or lost, so both views have to compare
    // the order and not just the set of children.
    QTest::newRow("a child moved within its parent") << Change([] {
      return withDocument([](MindmapDocument& d) {
        auto& children = nodeAt(d, 0).childrenIds;
        std::swap(children[0], children[1]);
      });
    }) << true << true;
    QTest::newRow("a tag renamed") << Change([] {
      return withDocument([](MindmapDocument& d) { nodeAt(d, 1).tags = std::vector<QString>{u"电学"_qs}; });
    }) << true << false;
    // The marker sits on the state and not in the document, so the tree view has to take in more
    // than the document to notice it.
    QTest::newRow("a new violation marker") << Change([] {
      EditMindmapState s = baseState();
      s.violationMarkers.push_back(ViolationMarker{.field = u"title"_qs});
      return s;
    }) << true << true;
    QTest::newRow("a solution flow added") << Change([] {
      return withDocument([](MindmapDocument& d) { d.solutionFlows.push_back(SolutionFlow{}); });
    }) << false << true;
    // This row relies on a new state starting with savedLocally true; with a false default nothing
    // would change and the expected difference would not appear.
    QTest::newRow("saved locally") << Change([] {
      EditMindmapState s = baseState();
      s.savedLocally = false;
      return s;
    }) << true << false;
    // C is only put on the removed list; it stays in the node list and among A's children. The
    // tree view must therefore read the removed list itself.
    QTest::newRow("a branch recycled") << Change([] {
      return withDocument(
          [](MindmapDocument& d) { d.removedNodeIds.push_back(Uuid::fromText(QString::fromLatin1(kC))); });
    }) << false << true;
    QTest::newRow("a pending draft node") << Change([] {
      return withDocument(
          [](MindmapDocument& d) { d.pendingNodeIds.insert(Uuid::fromText(QString::fromLatin1(kB))); });
    }) << true << false;
    // Position 2 is C, which had no question added by baseState, so this goes from no question to
    // one.
    QTest::newRow("a question's content edited") << Change([] {
      return withDocument([](MindmapDocument& d) {
        nodeAt(d, 2).problems.push_back(
            Problem{.content = ProblemContent{.content = u"[]"_qs, .answer = u"[]"_qs}});
      });
    }) << true << true;
  }
  void whatEachFingerprintNotices() {
    QFETCH(std::function<EditMindmapState()>, change);
    QFETCH(bool, statusChanges);
    QFETCH(bool, treeChanges);
    // The base is built here apart from the changed state, so the rows expecting no difference
    // also prove that separate but equal objects count as the same.
    const EditMindmapState before = baseState();
    const EditMindmapState after = change();
    QCOMPARE(MindmapEditorStatus(before) != MindmapEditorStatus(after), statusChanges);
    QCOMPARE(MindmapTreeDocumentView(before) != MindmapTreeDocumentView(after), treeChanges);
  }

  // Two questions are put on B and the second one's content id is looked up, so the result must be
  // B with the zero-based index 1. An id that no question carries gives an empty result, not a
  // default location.
  void theQuestionOfAContentIsFound() {
    EditMindmapState state = withDocument([](MindmapDocument& d) {
      ServerNode& n = nodeAt(d, 1);
      n.problems = {Problem{.contentId = Uuid::fromText(u"00000000-0000-4000-8000-0000000000f1"_qs)},
                    Problem{.contentId = Uuid::fromText(u"00000000-0000-4000-8000-0000000000f2"_qs)}};
    });
    const MindmapEditorStatus status(state);
    const auto found = status.problemLocation(Uuid::fromText(u"00000000-0000-4000-8000-0000000000f2"_qs));
    QVERIFY(found);
    QCOMPARE(found->first->id, Uuid::fromText(QString::fromLatin1(kB)));
    QCOMPARE(found->second, 1);
    QVERIFY(!status.problemLocation(Uuid::generate()));
  }

  // Each row clears the reasons before it: the first that applies is the one told.
  void publishingIsBlockedInOrder() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    auto drafts = std::make_shared<DraftSessions>();
    // The override can only be given at start, so the app is stopped and started again before the
    // spectrum is opened. The cast to the base pointer gives the value the type the provider
    // holds.
    app.stop();
    app.start({nodeDraftSessionsProvider.overrideWithValue(std::shared_ptr<NodeDraftSessions>(drafts))});
    QVERIFY(app.open(1));
    // A local copy: the flags set below are seen by the check because the state is passed in, and
    // the app's own state stays as it was.
    EditMindmapState state = app.state();
    state.isSyncing = true;
    state.hasUnsavedChanges = true;
    drafts->pending = true;
    // Syncing, unsaved changes and a pending draft all apply at this point, and only the sync is
    // told.
    QCOMPARE(publishBlockReason(*app.container, state), u"同步进行中，请稍候"_qs);
    state.isSyncing = false;
    // Rollback mode comes before a pending draft.
    QCOMPARE(publishBlockReason(*app.container, state, true), u"回溯模式已开启，请先退出回溯后再发布"_qs);
    // The same state without the rollback argument: the draft is now told, although the unsaved
    // changes still apply.
    QCOMPARE(publishBlockReason(*app.container, state), u"有待确认的节点草稿，请先保存后再发布"_qs);
    drafts->pending = false;
    QCOMPARE(publishBlockReason(*app.container, state), u"题谱有未保存修改，请先保存并同步后再发布"_qs);
    state.hasUnsavedChanges = false;
    state.syncedToCloud = false;
    QCOMPARE(publishBlockReason(*app.container, state), u"题谱尚未与云端同步，请先同步后再发布"_qs);
    state.syncedToCloud = true;
    QCOMPARE(publishBlockReason(*app.container, state), std::nullopt);
    // No state at all and a state whose spectrum has no id give the same message, so a caller need
    // not tell the two apart.
    QCOMPARE(publishBlockReasonOrUninitialized(*app.container, std::nullopt),
             u"题谱尚未初始化，暂不可发布"_qs);
    EditMindmapState unnamed = state;
    unnamed.spectrum = std::make_shared<Spectrum>();
    QCOMPARE(publishBlockReason(*app.container, unnamed), u"题谱尚未初始化，暂不可发布"_qs);
  }

  void theDrawersGates() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const MindmapEditorCapabilities editable = MindmapEditorCapabilities::of(MindmapEditorMode::editable);
    EditMindmapState state = app.state();
    workspace::MindmapDrawerGates gates = workspace::drawerGatesOf(*app.container, editable, state);
    QVERIFY(gates.pathPreviewAllowed && gates.presentationAllowed && gates.publishingAllowed);
    // An empty spectrum has no path to preview, but can still be presented.
    state.document = std::make_shared<MindmapDocument>();
    // The gates follow the state passed in, so replacing the document in this local copy is enough
    // to empty the spectrum.
    gates = workspace::drawerGatesOf(*app.container, editable, state);
    QVERIFY(!gates.pathPreviewAllowed && gates.presentationAllowed);
    state.isSyncing = true;
    gates = workspace::drawerGatesOf(*app.container, editable, state);
    QVERIFY(!gates.presentationAllowed && !gates.publishingAllowed);
    QCOMPARE(gates.publishBlockReason, u"同步进行中，请稍候"_qs);
    // An errata session is never blocked by the working copy's flags.
    gates = workspace::drawerGatesOf(*app.container, MindmapEditorCapabilities::of(MindmapEditorMode::errata),
                                     state);
    // The state is still the empty, syncing one that closed publishing just above; only the
    // capabilities differ, so the mode alone opens the gate.
    QVERIFY(gates.publishingAllowed && !gates.publishBlockReason);
    // Without a state even the editable mode opens nothing.
    gates = workspace::drawerGatesOf(*app.container, editable, std::nullopt);
    QVERIFY(!gates.pathPreviewAllowed && !gates.presentationAllowed && !gates.publishingAllowed);
  }
};

QTEST_MAIN(TestEditorStatus)
#include "test_editor_status.moc"
