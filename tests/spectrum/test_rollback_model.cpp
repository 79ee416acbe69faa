// Rollback mode's model: the diff index with its ghosts, the three status maps and their switches,
// putting a branch back from an older version, and a node's three versions on the compare page.
#include <QtTest>

#include "node/sessions/rollback_state.h"
#include "spectrum/document/branch_restore.h"
#include "spectrum/document/diff_index.h"
#include "spectrum/workspace/rollback_actions.h"
#include "spectrum/workspace/snapshot_content.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using node_sessions::NodeDiffStatus;

namespace {

Uuid id(char c) {
  return Uuid::fromText(QStringLiteral("00000000-0000-4000-8000-") +
                        QString::number(int(c), 16).rightJustified(12, u'0'));
}

ServerNode node(char c, std::vector<char> children = {}, QString title = {}) {
  ServerNode n;
  n.id = id(c);
  n.kind = ServerNodeKind::section;
  n.title = title.isEmpty() ? QString(QChar(c)) : title;
  for (char child : children) n.childrenIds.push_back(id(child));
  return n;
}

IdList ids(const std::string& chars) {
  IdList out;
  for (char c : chars) out.push_back(id(c));
  return out;
}

// The tree as "parent:children" per node with children, roots first ("[roots]").
QString shape(const MindMapIndex& index) {
  QStringList parts;
  QString roots;
  for (const NodePtr& root : index.roots()) roots += root->title;
  parts << QStringLiteral("[%1]").arg(roots);
  for (const NodePtr& n : index.nodes()) {
    QString children;
    for (const NodePtr& child : index.childrenOf(n->id)) children += child->title;
    if (!children.isEmpty()) parts << n->title + u':' + children;
  }
  return parts.join(u' ');
}

QString ghosts(const IdSet& set, const MindMapIndex& index) {
  QStringList out;
  for (const Uuid& g : set) out << index.nodeById(g)->title;
  out.sort();
  return out.join(QString());
}

EditMindmapState stateOf(std::vector<ServerNode> working, IdList roots, std::vector<ServerNode> cloud,
                         IdList cloudRoots, IdList removed = {}, IdSet changed = {}) {
  auto document = std::make_shared<MindmapDocument>();
  document->nodes = shareNodes(working);
  document->rootNodeOrder = std::move(roots);
  document->rootOrderExplicit = true;
  document->removedNodeIds = std::move(removed);
  document->changedNodeIds = std::move(changed);
  EditMindmapState s;
  s.document = document;
  Spectrum spectrum;
  spectrum.id = 1;
  spectrum.nodes = std::move(cloud);
  spectrum.rootNodeOrder = std::move(cloudRoots);
  s.spectrum = std::make_shared<const Spectrum>(std::move(spectrum));
  return s;
}

Problem stored(const QString& text, std::optional<Uuid> contentId, std::optional<Uuid> previous = {}) {
  Problem p;
  p.contentId = contentId;
  p.previousContentId = previous;
  if (!text.isEmpty()) {
    ProblemContent c;
    c.content = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text);
    c.answer = QStringLiteral("[{\"insert\":\"\\n\"}]");
    p.content = std::move(c);
  }
  return p;
}

}  // namespace

class TestRollbackModel : public QObject {
  Q_OBJECT

 private slots:
  void diffIndex_data() {
    QTest::addColumn<std::vector<ServerNode>>("current");
    QTest::addColumn<IdList>("roots");
    QTest::addColumn<std::vector<ServerNode>>("previous");
    QTest::addColumn<IdList>("previousGhosts");
    QTest::addColumn<std::vector<ServerNode>>("synced");
    QTest::addColumn<IdList>("hidden");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("ghostTitles");
    using N = std::vector<ServerNode>;
    QTest::newRow("a removed child is a ghost at the end of its old parent")
        << N{node('1', {'a'}), node('a')} << ids("1") << N{node('1', {'g', 'a'}), node('g'), node('a')}
        << ids("g") << N{} << IdList{} << "[1] 1:ag"
        << "g";
    QTest::newRow("its removed parent comes back first")
        << N{node('1')} << ids("1") << N{node('1', {'p'}), node('p', {'g'}), node('g')} << ids("g") << N{}
        << IdList{} << "[1] 1:p p:g"
        << "gp";
    QTest::newRow("a ghost whose parent no table knows becomes a root")
        << N{node('1')} << ids("1") << N{node('g')} << ids("g") << N{} << IdList{} << "[1g]"
        << "g";
    QTest::newRow("a cloud-only node comes back with its cloud content")
        << N{node('1')} << ids("1") << N{node('c', {}, "旧")} << IdList{}
        << N{node('1', {'c'}), node('c', {}, "云")} << IdList{} << "[1] 1:云"
        << "云";
    QTest::newRow("children pointing nowhere are dropped")
        << N{node('1', {'x', 'a'}), node('a')} << ids("1") << N{} << IdList{} << N{} << IdList{} << "[1] 1:a"
        << "";
    QTest::newRow("a recycled node still in the cloud is a ghost, not live")
        << N{node('1'), node('r')} << ids("1") << N{} << IdList{} << N{node('1', {'r'}), node('r')}
        << ids("r") << "[1] 1:r"
        << "r";
    QTest::newRow("two removed nodes that swapped parent and child do not loop")
        << N{node('1')} << ids("1") << N{node('a', {'b'}), node('b', {'a'})} << ids("ab") << N{} << IdList{}
        << "[1b] b:a"
        << "ab";
  }
  void diffIndex() {
    QFETCH(std::vector<ServerNode>, current);
    QFETCH(IdList, roots);
    QFETCH(std::vector<ServerNode>, previous);
    QFETCH(IdList, previousGhosts);
    QFETCH(std::vector<ServerNode>, synced);
    QFETCH(IdList, hidden);
    QFETCH(QString, tree);
    QFETCH(QString, ghostTitles);
    DiffIndexInputs inputs{.currentNodes = &current,
                           .currentRootOrder = roots,
                           .previousNodes = &previous,
                           .hiddenIds = idSetOf(hidden),
                           .previousGhostIds = previousGhosts,
                           .syncedNodes = &synced};
    inputs.syncedGhostIds = hidden;
    for (const ServerNode& s : synced) {
      if (std::none_of(current.begin(), current.end(), [&](const ServerNode& c) { return c.id == s.id; }))
        inputs.syncedGhostIds.push_back(s.id);
    }
    const MindMapDiffIndex once = buildDiffMindMapIndex(inputs);
    QCOMPARE(shape(once.index), tree);
    QCOMPARE(ghosts(once.ghostIds, once.index), ghostTitles);
    const MindMapDiffIndex twice = buildDiffMindMapIndex(inputs);
    QCOMPARE(shape(twice.index), tree);
    QCOMPARE(twice.ghostIds, once.ghostIds);
  }

  void hiddenIdsAreRecycledNodesAndOrphans() {
    MindmapDocument d;
    d.nodes = shareNodes({node('1', {'a'}), node('a'), node('o'), node('r')});
    d.rootNodeOrder = ids("1");
    d.removedNodeIds = ids("r");
    QCOMPARE(hiddenIdsOf(d), idSetOf(ids("or")));
  }

  void statusMaps() {
    // The cloud has 1 with a and b; the document dropped b, keeps the orphan o, added n, edited a, and
    // holds q whose question was never uploaded.
    ServerNode q = node('q');
    q.kind = ServerNodeKind::problem;
    q.problems = {stored(QStringLiteral("新题"), std::nullopt)};
    const EditMindmapState s = stateOf(
        {node('1', {'a', 'n', 'q'}), node('a'), node('n'), node('o'), q}, ids("1"),
        {node('1', {'a', 'b'}), node('a'), node('b'), node('q'), node('o')}, ids("1"), {}, idSetOf(ids("a")));
    const node_sessions::DiffStatuses current = node_sessions::rollbackPreviousDiffStatuses(&s);
    const node_sessions::DiffStatuses expected{{id('b'), NodeDiffStatus::removedDark},
                                               {id('o'), NodeDiffStatus::removedDark},
                                               {id('n'), NodeDiffStatus::addedDark},
                                               {id('q'), NodeDiffStatus::addedDark},
                                               {id('a'), NodeDiffStatus::editedDark}};
    QCOMPARE(current, expected);
    QVERIFY(node_sessions::rollbackPreviousDiffStatuses(nullptr).empty());
    QVERIFY(node_sessions::rollbackSyncedDiffStatuses(nullptr).empty());

    // A later list of the summary wins; the dark layer wins over the bright one while both show.
    SyncDiffSummary summary{.addedNodeIds = ids("na"), .removedNodeIds = ids("b"), .editedNodeIds = ids("a")};
    const node_sessions::DiffStatuses synced = node_sessions::rollbackSyncedDiffStatuses(&summary);
    QCOMPARE(synced.at(id('a')), NodeDiffStatus::editedBright);
    QCOMPARE(synced.at(id('n')), NodeDiffStatus::addedBright);
    using node_sessions::mergeRollbackDiffStatuses;
    QCOMPARE(mergeRollbackDiffStatuses(synced, current, true, true).at(id('b')), NodeDiffStatus::removedDark);
    QCOMPARE(mergeRollbackDiffStatuses(synced, current, true, false).at(id('b')),
             NodeDiffStatus::removedBright);
    QCOMPARE(mergeRollbackDiffStatuses(synced, current, true, false).at(id('n')),
             NodeDiffStatus::addedBright);
    QCOMPARE(mergeRollbackDiffStatuses(synced, current, false, true), current);
    QVERIFY(mergeRollbackDiffStatuses(synced, current, false, false).empty());
  }

  void branchIdsDepthFirstLastChildFirst() {
    const std::vector<ServerNode> nodes{node('r', {'a', 'b'}), node('a', {'c'}), node('b', {'r'}), node('c')};
    std::unordered_map<Uuid, const ServerNode*> byId;
    for (const ServerNode& n : nodes) byId[n.id] = &n;
    QCOMPARE(collectBranchIds(id('r'), byId), ids("rbac"));
    QCOMPARE(collectBranchIds(id('x'), byId), ids("x"));
  }

  void restoreBranch_data() {
    QTest::addColumn<QString>("caseName");
    QTest::newRow("under its old parent, last") << "parent";
    QTest::newRow("its parent gone too: a root at its old position") << "root";
    QTest::newRow("out of the recycle bin") << "recycled";
    QTest::newRow("present nodes keep their working version") << "present";
    QTest::newRow("the source has no such node") << "unknown";
  }
  void restoreBranch() {
    QFETCH(QString, caseName);
    // History: roots 1 and 2; 1 holds a and g, g holds h.
    const std::vector<ServerNode> history{node('1', {'a', 'g'}), node('a'), node('g', {'h'}), node('h'),
                                          node('2')};
    const IdList historyRoots = ids("12");
    std::vector<ServerNode> working{node('1', {'a'}), node('a'), node('2')};
    IdList removed;
    ServerNode root = node('g');
    if (caseName == u"root") {
      working = {node('2')};
      root = node('1');
    } else if (caseName == u"recycled") {
      working = {node('1', {'a'}), node('a'), node('2'), node('g'), node('h')};
      removed = ids("gh");
    } else if (caseName == u"present") {
      working = {node('1', {'a'}), node('a'), node('2'), node('h', {}, "本地h")};
    } else if (caseName == u"unknown") {
      root = node('z');
    }
    const EditMindmapState s = stateOf(working, caseName == u"root" ? ids("2") : ids("12"), {}, {}, removed);
    const std::optional<MindmapDocumentPatch> patch = restoreBranchPatch(s, history, historyRoots, root, {});
    if (caseName == u"unknown") {
      QVERIFY(!patch);
      return;
    }
    QVERIFY(patch);
    MindmapHistory h({s.document});
    h.push(*patch, {});
    const MindmapDocument& d = *h.position().entry;
    const MindMapIndex index = MindMapIndex::build(d.nodes, d.rootNodeOrder, true);
    const QString tree = shape(index);
    if (caseName == u"root") {
      QCOMPARE(tree, u"[12] 1:ag g:h"_qs);
    } else if (caseName == u"present") {
      QCOMPARE(tree, u"[12] 1:ag g:本地h"_qs);
    } else {
      QCOMPARE(tree, u"[12] 1:ag g:h"_qs);
    }
    QVERIFY(d.removedNodeIds.empty());
    for (const Uuid& branchId : collectBranchIds(root.id, [&] {
           std::unordered_map<Uuid, const ServerNode*> byId;
           for (const ServerNode& n : history) byId[n.id] = &n;
           return byId;
         }()))
      QVERIFY(d.changedNodeIds.count(branchId));
  }

  void snapshotLayers() {
    const Uuid oldId = id('o'), newId = id('n'), onlyCloud = id('c');
    ServerNode n = node('q');
    n.kind = ServerNodeKind::problem;
    n.problems = {stored(QStringLiteral("本地改动"), newId, oldId), stored(QString(), onlyCloud),
                  stored(QStringLiteral("新建"), std::nullopt)};
    QCOMPARE(workspace::snapshotContentIds(n), (std::vector<Uuid>{oldId, newId, onlyCloud}));
    std::unordered_map<Uuid, ProblemContent> fetched;
    fetched[oldId] = *stored(QStringLiteral("历史"), oldId).content;
    fetched[newId] = *stored(QStringLiteral("云端"), newId).content;
    fetched[onlyCloud] = *stored(QStringLiteral("云端二"), onlyCloud).content;
    const Uuid owner = id('u');
    const workspace::SnapshotContent c = workspace::buildSnapshotContent(n, fetched, owner);
    auto text = [](const Problem& p) { return p.content ? p.content->content : QStringLiteral("<none>"); };
    QVERIFY(text(c.previous.problems[0]).contains(u"历史"_qs));
    QVERIFY(text(c.synced.problems[0]).contains(u"云端"_qs));
    QVERIFY(text(c.current.problems[0]).contains(u"本地改动"_qs));
    // A content id without a previous one: blank in the history, the cloud's in the others.
    QCOMPARE(c.previous.problems[1].content->authUserId, std::optional<Uuid>(owner));
    QVERIFY(!c.previous.problems[1].contentId);
    QVERIFY(text(c.synced.problems[1]).contains(u"云端二"_qs));
    // A question made locally: blank in both older layers, its own content now.
    QVERIFY(!text(c.synced.problems[2]).contains(u"新建"_qs));
    QVERIFY(c.synced.problems[2].content->tempId);
    QVERIFY(text(c.current.problems[2]).contains(u"新建"_qs));

    fetched.erase(onlyCloud);
    try {
      workspace::buildSnapshotContent(n, fetched, owner);
      QFAIL("a missing content must fail");
    } catch (const spectrum::ProblemContentHydrationException& e) {
      QCOMPARE(e.kind(), spectrum::ProblemContentHydrationKind::prefetchedMapMissing);
      QCOMPARE(e.text(),
               u"ProblemContentHydrationException(ProblemContentHydrationKind.prefetchedMapMissing): "
               u"prefetched map missing content for contentId="_qs +
                   onlyCloud.text());
    }
  }

  void inheritTakesTheLayersContents() {
    ServerNode working = node('q');
    working.kind = ServerNodeKind::problem;
    working.problems = {stored(QStringLiteral("甲"), id('a')), stored(QStringLiteral("乙"), id('b'))};
    working.problems[0].needUpdate = true;
    ServerNode layer = working;
    layer.problems = {stored(QStringLiteral("旧甲"), id('o'))};
    const ServerNode out = workspace::inheritedNode(working, layer);
    QCOMPARE(out.problems.size(), size_t(2));
    QVERIFY(out.problems[0].content->content.contains(u"旧甲"_qs));
    // Identity and flags stay the working question's.
    QCOMPARE(out.problems[0].contentId, std::optional<Uuid>(id('a')));
    QVERIFY(out.problems[0].needUpdate);
    QVERIFY(out.problems[1].content->content.contains(u"乙"_qs));

    ServerNode lecture = node('l', {}, "新标题");
    ServerNode oldLecture = node('l', {}, "旧标题");
    oldLecture.introBody = QStringLiteral("旧正文");
    const ServerNode taken = workspace::inheritedNode(lecture, oldLecture);
    QCOMPARE(taken.title, u"旧标题"_qs);
    QCOMPARE(taken.introBody, std::optional<QString>(u"旧正文"_qs));
  }
};

QTEST_MAIN(TestRollbackModel)
#include "test_rollback_model.moc"
