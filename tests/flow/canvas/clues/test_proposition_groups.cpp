// The picker's groups: buckets by home segment in step-key order, then unplaced drafts, then clues of no
// known segment; titles with the whole group's count; the search over titles and clue texts.
#include <QtTest>

#include "flow/canvas/clues/proposition_groups.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_clues;
using namespace flow_fixtures;

namespace {

// Builds a clue whose home is the segment of the given letter. With std::nullopt the
// originSegmentId is left as clueFrom made it, which is how the ledger below gets a clue of no
// known home.
SolutionProposition clueAt(QChar name, std::optional<QChar> origin,
                           const QString& text = QStringLiteral("线索")) {
  SolutionProposition clue = clueFrom(name, text);
  if (origin) clue.originSegmentId = idOf(*origin);
  return clue;
}

// Steps s1 = {A, C} and s2 = {B}: step-key order puts C before B.
SolutionFlow stepFlow() {
  // The ledger fixes the size of each group: b is at A, e at C, a and f are at B, c is an unplaced
  // draft and d has neither an origin nor a visible text. That gives the counts 1, 1, 2, 1 and 1.
  // Both the order test and search() expect them in their titles, so a clue added here changes
  // both.
  SolutionFlow flow = flowFrom("A@s1 B@s2 C@s1", "A>B B>C");
  SolutionProposition unplaced = clueAt(u'c', u'C');
  unplaced.isUnplacedDraft = true;
  flow.propositionLedger = std::vector{
      clueAt(u'a', u'B', QStringLiteral("Force balance")), clueAt(u'b', u'A'), unplaced,
      clueAt(u'd', std::nullopt, QStringLiteral("  ")),    clueAt(u'e', u'C'), clueAt(u'f', u'B')};
  return flow;
}

flow::IdMap<QString> labels() {
  flow::IdMap<QString> map;
  // C gets no label, so its group has to fall back to the title 未命名环节.
  map[idOf(u'A')] = QStringLiteral("第1步");
  map[idOf(u'B')] = QStringLiteral("第2步");
  return map;
}

QStringList titlesOf(const std::vector<PropositionGroup>& groups) {
  QStringList out;
  for (const PropositionGroup& group : groups) out << group.title;
  return out;
}

}  // namespace

class PropositionGroupsTest : public QObject {
  Q_OBJECT
 private slots:
  void groupsFollowStepOrderThenUnplacedThenUnclassified() {
    const SolutionFlow flow = stepFlow();
    const auto groups = buildPropositionGroups(flow, *flow.propositionLedger, {}, labels());
    QCOMPARE(titlesOf(groups), (QStringList{u"第1步 (1)"_qs, u"未命名环节 (1)"_qs, u"第2步 (2)"_qs,
                                            u"未落点 (1)"_qs, u"未归类来源 (1)"_qs}));
    QStringList keys;
    for (const PropositionGroup& group : groups) keys << group.key;
    QCOMPARE(keys, (QStringList{u"segment:"_qs + idOf(u'A').text(), u"segment:"_qs + idOf(u'C').text(),
                                u"segment:"_qs + idOf(u'B').text(), u"unplaced"_qs, u"unclassified"_qs}));
    // A draft goes to the unplaced group although it names an origin; groups keep ledger order.
    QCOMPARE(groups[3].propositions.front().id, clueIdOf(u'c'));
    // The unplaced group stands for no segment, so its segmentId is empty even though draft c
    // names C as its origin.
    QVERIFY(!groups[3].segmentId);
    QCOMPARE(groups[2].segmentId, idOf(u'B'));
    QCOMPARE(groups[2].propositions[0].id, clueIdOf(u'a'));
    QCOMPARE(groups[2].propositions[1].id, clueIdOf(u'f'));
    // Five keys joined by the character 0x1E hold four separators.
    QCOMPARE(joinedGroupKeys(groups).count(QChar(0x1E)), 4);
  }

  // The flow still has three segments here, but a segment without clues makes no group, so the
  // result is empty and not a list of empty groups.
  void noCluesGiveNoGroups() { QVERIFY(buildPropositionGroups(stepFlow(), {}, {}, labels()).empty()); }

  void search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("label with spaces") << u"  第2步 "_qs << QStringList{u"第2步 (2)"_qs};
    // The query is matched against the finished title, so "(2" finds the one group that holds two
    // clues.
    QTest::newRow("the count takes part") << u"(2"_qs << QStringList{u"第2步 (2)"_qs};
    // Only clue a contains the word, yet the title still says 2: the count is that of the whole
    // group, not of the hits.
    QTest::newRow("clue text, any case") << u"FORCE"_qs << QStringList{u"第2步 (2)"_qs};
    // The blank clue never matches by text, but its group's title does.
    QTest::newRow("blank clue's group by title") << u"未归类"_qs << QStringList{u"未归类来源 (1)"_qs};
    QTest::newRow("nothing") << u"zzz"_qs << QStringList{};
    // A query of spaces is trimmed to nothing and then filters nothing, unlike "zzz", which
    // removes every group.
    QTest::newRow("blank query keeps all")
        << u"   "_qs
        << QStringList{u"第1步 (1)"_qs, u"未命名环节 (1)"_qs, u"第2步 (2)"_qs, u"未落点 (1)"_qs,
                       u"未归类来源 (1)"_qs};
  }
  void search() {
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    const SolutionFlow flow = stepFlow();
    QCOMPARE(titlesOf(buildPropositionGroups(flow, *flow.propositionLedger, query, labels())), titles);
  }

  void contentTextIsSearchedBeforeTheTitle() {
    SolutionProposition clue = clueFrom(u'a', QStringLiteral("标题"));
    // The clue has both a text and a content delta. The search text comes from the delta's insert
    // without its closing line break, and 标题 takes no part in it.
    clue.contentDelta = uR"([{"insert":"动量守恒\n"}])"_qs;
    QCOMPARE(propositionSearchText(clue), u"动量守恒"_qs);
    QVERIFY(!propositionSearchText(clueFrom(u'b', QStringLiteral("  "))));
  }

  void emptyTexts() {
    // With true the text says that there are no clues yet, and its hint on how to add one depends
    // on the layout. With false it says that the search found nothing.
    QCOMPARE(emptyPickerText(true, PropositionPickerLayout::dialog),
             u"暂无线索。可在底部输入框添加未落点线索，或从题干/环节中提取。"_qs);
    QCOMPARE(emptyPickerText(true, PropositionPickerLayout::toolbarInline),
             u"暂无线索。请使用「插入空线索」创建，或从列表选择已有线索。"_qs);
    QCOMPARE(emptyPickerText(false, PropositionPickerLayout::dialog),
             u"没有匹配的线索，请调整搜索关键词。"_qs);
  }
};

QTEST_GUILESS_MAIN(PropositionGroupsTest)
#include "test_proposition_groups.moc"
