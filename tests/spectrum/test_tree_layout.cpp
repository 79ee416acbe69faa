// The mind-map layout: connectors, trunks and axes by node kind, order numbers, shared and cyclic
// nodes, and the card measurements a relayout keeps.
#include <QtTest>

#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/mindmap_tree_style.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::workspace;
using vorlen::test::idOf;
using vorlen::test::parseTree;

namespace {

MindmapLayout layoutOf(const test::Tree& tree, bool showIndex = true, MindmapLayoutEngine* engine = nullptr) {
  MindmapLayoutEngine own;
  MindmapLayoutEngine& e = engine ? *engine : own;
  const auto index = spectrum::MindMapIndex::build(tree.nodes, tree.roots, true);
  return e.layout(index, LayoutOptions{.showIndex = showIndex});
}

std::vector<ConnectorShape> shapesUnder(const MindmapLayout& layout, const QString& parent) {
  std::vector<ConnectorShape> out;
  for (const ConnectorItem& c : layout.connectors) {
    if (c.parentId == idOf(parent)) out.push_back(c.shape);
  }
  return out;
}

QRectF cardRect(const MindmapLayout& layout, const QString& name) {
  return layout.cardOf(idOf(name))->rect;
}

}  // namespace

class TestTreeLayout : public QObject {
  Q_OBJECT

 private slots:
  void questionChildrenHangOnATrunk() {
    const MindmapLayout one = layoutOf(parseTree("A(B)"), false);
    QCOMPARE(shapesUnder(one, "A"), std::vector<ConnectorShape>{ConnectorShape::straight});
    QVERIFY(one.lines.empty());
    // The single child sits right of its parent, on the same line.
    QCOMPARE(cardRect(one, "B").center().y(), cardRect(one, "A").center().y());
    QVERIFY(cardRect(one, "B").left() > cardRect(one, "A").right() + style::kConnectorWidth - 1);

    const MindmapLayout three = layoutOf(parseTree("A(B C D)"), false);
    QCOMPARE(
        shapesUnder(three, "A"),
        (std::vector<ConnectorShape>{ConnectorShape::first, ConnectorShape::straight, ConnectorShape::last}));
    const LineItem& trunk = three.lines[0];
    QCOMPARE(trunk.from.x(), trunk.to.x());
    const double anchors = cardRect(three, "D").center().y() - cardRect(three, "B").center().y();
    QCOMPARE(trunk.to.y() - trunk.from.y(), anchors - 2 * style::kConnectorRadius);
    // The parent's card is centred on the trunk.
    QCOMPARE(cardRect(three, "A").center().y(), (trunk.from.y() + trunk.to.y()) / 2);
  }

  void guideChildrenHangBelowOnAnAxis() {
    const MindmapLayout layout = layoutOf(parseTree("g:G(B)"), false);
    QCOMPARE(layout.lines.size(), size_t(1));
    const LineItem& axis = layout.lines[0];
    QCOMPARE(axis.width, style::kAxisWidth);
    QCOMPARE(axis.from.x(), cardRect(layout, "G").center().x());
    QCOMPARE(axis.to.y(), cardRect(layout, "B").center().y());
    QVERIFY(cardRect(layout, "B").top() > cardRect(layout, "G").bottom());
  }

  void orderNumbersRestartUnderEachParent() {
    const MindmapLayout layout = layoutOf(parseTree("A(B C) D(E) F"));
    QList<int> numbers;
    for (const IndexItem& i : layout.indexes) numbers << i.number;
    QCOMPARE(numbers, (QList<int>{1, 1, 2, 2, 1, 3}));
    QVERIFY(layoutOf(parseTree("A(B)"), false).indexes.empty());
  }

  void aSharedNodeIsDrawnUnderEachParent() {
    const MindmapLayout layout = layoutOf(parseTree("A(C(X)) B(C)"));
    int drawn = 0;
    for (const CardItem& card : layout.cards) drawn += card.nodeId == idOf("C");
    QCOMPARE(drawn, 2);
    QVERIFY(layout.cardOf(idOf("C"), idOf("A")));
    QVERIFY(layout.cardOf(idOf("C"), idOf("B")));
  }

  void theDestructiveVerdictReachesEveryCardOfTheNodeAndIsNotKept() {
    const test::Tree t = parseTree("A(C(X)) B(C)");
    const auto index = spectrum::MindMapIndex::build(t.nodes, t.roots, true);
    MindmapLayoutEngine engine;
    LayoutOptions options;
    options.destructiveOf = [](const ServerNode& node) { return node.id == idOf("C"); };
    const MindmapLayout marked = engine.layout(index, options);
    for (const CardItem& card : marked.cards) QCOMPARE(card.destructive, card.nodeId == idOf("C"));
    // The measured cards are kept; the verdict is asked again.
    const MindmapLayout cleared = engine.layout(index, {});
    for (const CardItem& card : cleared.cards) QVERIFY(!card.destructive);
  }

  void aNodeOnItsOwnPathIsALeaf() {
    const MindmapLayout layout = layoutOf(parseTree("R(A(B(A)))"));
    QCOMPARE(layout.cards.size(), size_t(4));
    QVERIFY(layout.cardOf(idOf("A"), idOf("B")));
  }

  void rootsNotInTheTreeAreSkipped() {
    test::Tree t = parseTree("A B");
    t.roots.insert(t.roots.begin(), Uuid::generate());
    QCOMPARE(layoutOf(t).cards.size(), size_t(2));
    QVERIFY(layoutOf(parseTree("")).size.isEmpty());
  }

  void aRelayoutMeasuresOnlyTheChangedCard() {
    const test::Tree t = parseTree("A(B C) D");
    MindmapLayoutEngine engine;
    spectrum::NodeList nodes = spectrum::shareNodes(t.nodes);
    engine.layout(spectrum::MindMapIndex::build(nodes, t.roots, true), {});
    QCOMPARE(engine.measuredCards(), 4);
    // The next document shares every node but the edited one.
    ServerNode c = *nodes[2];
    QCOMPARE(c.id, idOf("C"));
    c.title = QStringLiteral("一个长得多的标题，比原来的宽");
    nodes[2] = spectrum::shareNode(c);
    const MindmapLayout again = engine.layout(spectrum::MindMapIndex::build(nodes, t.roots, true), {});
    QCOMPARE(engine.measuredCards(), 5);
    QVERIFY(cardRect(again, "C").width() > cardRect(again, "B").width());
  }

  void longTitlesTakeTwoLinesAtMost() {
    test::Tree t = parseTree("A");
    t.node("A").title = QString(200, u'题');
    const MindmapLayout layout = layoutOf(t);
    QCOMPARE(layout.cards.front().text->lines.size(), 2);
    QVERIFY(layout.cards.front().text->lines[1].endsWith(QChar(0x2026)));
    test::Tree blank = parseTree("A");
    blank.node("A").title = QString();
    QVERIFY(layoutOf(blank).cards.front().untitled);
  }
};

QTEST_MAIN(TestTreeLayout)
#include "test_tree_layout.moc"
