// Which edges of the tree exist only locally and how their branch lines look, and which nodes have
// lost their place in the structure.
#include <QtTest>

#include "spectrum/document/structure_edges.h"

using namespace vorlen;
using namespace vorlen::spectrum;

// The macro specializes a Qt template, so it stands outside the namespaces and before the
// addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::optional<BranchLinePaint>)

namespace {

// The character becomes the last digit of the UUID, so it has to be a hexadecimal digit: id('a')
// ends in 00a. The same character gives the same id, which is how separately built nodes refer to
// each other.
Uuid id(char c) {
  return Uuid::fromText(QStringLiteral("00000000-0000-4000-8000-00000000000") + QChar(c));
}

ServerNode node(char c, std::vector<char> children = {}, ServerNodeKind kind = ServerNodeKind::problem) {
  ServerNode n;
  n.id = id(c);
  n.kind = kind;
  for (char child : children) n.childrenIds.push_back(id(child));
  return n;
}

// The cloud copy: root 1 with the question a and the lecture b under it.
std::vector<ServerNode> cloud() {
  // The root stays at index 0 and its children in the order a, b: the branchLines rows edit entry
  // 0 and swap these two places.
  return {node('1', {'a', 'b'}), node('a'), node('b', {}, ServerNodeKind::section)};
}

// A question line has a paint of its own while it is local; once synced, the expected result is no
// paint. A lecture line keeps its colour and width in both cases and changes from solid to dashed.
const BranchLinePaint kDashed{BranchLineColour::defaultLine, MindmapBranchLineStyle::dashed, 2};
const BranchLinePaint kLecture{BranchLineColour::lectureLine, MindmapBranchLineStyle::solid, 1.5};
const BranchLinePaint kLectureDashed{BranchLineColour::lectureLine, MindmapBranchLineStyle::dashed, 1.5};

}  // namespace

class TestStructureEdges : public QObject {
  Q_OBJECT

 private slots:
  void branchLines_data() {
    QTest::addColumn<std::vector<ServerNode>>("shown");
    QTest::addColumn<char>("parent");
    QTest::addColumn<char>("child");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("rollback");
    QTest::addColumn<std::optional<BranchLinePaint>>("line");
    using Line = std::optional<BranchLinePaint>;
    const std::vector<ServerNode> same = cloud();
    std::vector<ServerNode> appended = cloud();
    appended[0].childrenIds.push_back(id('c'));
    appended.push_back(node('c'));
    std::vector<ServerNode> appendedLecture = appended;
    appendedLecture.back().kind = ServerNodeKind::section;
    std::vector<ServerNode> swapped = cloud();
    // b moves from place 1 to 0 and a from 0 to 1. The parent is unchanged, yet both edges count
    // as local, so the place among the siblings matters as well.
    std::swap(swapped[0].childrenIds[0], swapped[0].childrenIds[1]);
    std::vector<ServerNode> newParent = cloud();
    // a is now listed under both 1 and f. The cloud knows a but not f, so the edge from f is a
    // local one.
    newParent.push_back(node('f', {'a'}));
    QTest::newRow("synced question child") << same << '1' << 'a' << false << false << Line();
    QTest::newRow("synced lecture child") << same << '1' << 'b' << false << false << Line(kLecture);
    QTest::newRow("appended locally") << appended << '1' << 'c' << false << false << Line(kDashed);
    QTest::newRow("lecture appended locally")
        << appendedLecture << '1' << 'c' << false << false << Line(kLectureDashed);
    QTest::newRow("swapped: first") << swapped << '1' << 'b' << false << false << Line(kLectureDashed);
    QTest::newRow("swapped: second") << swapped << '1' << 'a' << false << false << Line(kDashed);
    QTest::newRow("pending at its cloud place") << same << '1' << 'a' << true << false << Line(kDashed);
    QTest::newRow("under a parent the cloud lacks")
        << newParent << 'f' << 'a' << false << false << Line(kDashed);
    QTest::newRow("rollback dashes nothing") << appended << '1' << 'c' << false << true << Line();
    QTest::newRow("parent not shown") << same << '9' << 'a' << false << false << Line();
  }
  void branchLines() {
    QFETCH(std::vector<ServerNode>, shown);
    QFETCH(char, parent);
    QFETCH(char, child);
    QFETCH(bool, pending);
    QFETCH(bool, rollback);
    QFETCH(std::optional<BranchLinePaint>, line);
    const MindMapIndex displayed = MindMapIndex::build(shown, {id('1')});
    const MindMapIndex synced = MindMapIndex::build(cloud(), {id('1')}, true);
    StructureEdgeSyncContext sync{&displayed, &synced, {}, rollback};
    if (pending) sync.pendingNodeIds.insert(id(child));
    const StructureDraftEdgeContext draft{nullptr, &displayed, nullptr};
    // The bare nodes are replaced by their shown versions, since the kind decides the paint: b
    // starts as a question and becomes a lecture here. Parent 9 is not in the list and stays bare,
    // which gives the row without a line.
    ServerNode parentNode = node(parent);
    ServerNode childNode = node(child);
    for (const ServerNode& n : shown) {
      if (n.id == parentNode.id) parentNode = n;
      if (n.id == childNode.id) childNode = n;
    }
    QCOMPARE(branchLineStyleFor(sync, draft, parentNode, childNode), line);
  }

  void swappingBackMakesTheLinesSolidAgain() {
    const MindMapIndex synced = MindMapIndex::build(cloud(), {id('1')}, true);
    const MindMapIndex displayed = MindMapIndex::build(cloud(), {id('1')});
    const StructureEdgeSyncContext sync{&displayed, &synced, {}, false};
    // The child comes first here and the parent second, the reverse of branchLineStyleFor. Equal
    // places in both indexes are enough for synced; no record of an earlier swap is involved.
    QCOMPARE(structureEdgeVisualState(sync, id('a'), id('1')), StructureEdgeVisualState::synced);
    QCOMPARE(structureEdgeVisualState(sync, id('b'), id('1')), StructureEdgeVisualState::synced);
  }

  void nodesThatLostTheirPlace_data() {
    QTest::addColumn<char>("node");
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("a root") << '1' << false;
    QTest::newRow("a listed child") << 'a' << false;
    QTest::newRow("in the recycle bin") << 'e' << true;
    QTest::newRow("neither root nor anyone's child") << 'd' << true;
  }
  void nodesThatLostTheirPlace() {
    QFETCH(char, node);
    QFETCH(bool, destroyed);
    MindmapDocument document;
    // The fetched column named node hides the helper, hence ::node. d and e are listed by no
    // parent and are not roots; e differs from d in that it is also in the removed set.
    for (ServerNode n : {::node('1', {'a'}), ::node('a'), ::node('e'), ::node('d')}) {
      document.nodes.push_back(shareNode(n));
    }
    document.rootNodeOrder = {id('1')};
    document.removedNodeIds = {id('e')};
    const MindMapIndex displayed = MindMapIndex::build(document.nodes, document.rootNodeOrder);
    const DocumentStructureSets sets = DocumentStructureSets::of(document);
    // From the sets, and from the document alone: the same verdict.
    for (const DocumentStructureSets* given : {&sets, static_cast<const DocumentStructureSets*>(nullptr)}) {
      const StructureDraftEdgeContext context{&document, &displayed, given};
      // The destructive look alone is pinned; a node that kept its place may have a different
      // appearance of whatever kind.
      QCOMPARE(structureDraftSurfaceOf(context, id(node)) ==
                   StructureDraftNodeSurfaceAppearance::destructiveStructural,
               destroyed);
    }
  }
};

QTEST_MAIN(TestStructureEdges)
#include "test_structure_edges.moc"
