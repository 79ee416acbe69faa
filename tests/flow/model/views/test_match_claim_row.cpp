// The match-claim row: the rewrites of picking and clearing, what the row shows for a claim, the toasts
// of a node that is gone or has no children, the picker and its empty texts, the confirmation where only
// "确认" clears, and a row removed while its picker is open.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include "card_host.h"
#include "flow/model/match_claim_targets.h"
#include "flow/model/views/match_claim_target_row.h"

using namespace vorlen;
using namespace vorlen::flow_views;
using card_host::nodeNamed;
using card_host::settle;
using card_host::waitFor;

namespace {

SolutionMatchClaim claimOf(std::optional<Uuid> target, const QString& relation = QStringLiteral("ordered")) {
  SolutionMatchClaim claim;
  claim.targetSubtypeNodeId = target;
  claim.flowRelation = relation;
  claim.targetNodeTitle = QStringLiteral("旧标题");
  claim.routeMustPass = true;
  SolutionEvidenceStage stage;
  stage.relation = SolutionEvidenceRelation::any;
  claim.stages = {stage, stage};
  return claim;
}

struct Row {
  card_host::Host host;
  std::vector<std::vector<SolutionMatchClaim>> reported;
  QPointer<MatchClaimTargetRow> row;

  MatchClaimTargetRow* show(std::vector<SolutionMatchClaim> claims) {
    row = new MatchClaimTargetRow(
        {std::move(claims),
         [this](std::vector<SolutionMatchClaim> claims) { reported.push_back(claims); },
         {host.container.get(), {card_host::kNode}},
         {}});
    host.show(row);
    return row;
  }
  QAbstractButton* button(const QString& name) const {
    for (auto* button : host.window.findChildren<QAbstractButton*>(name))
      if (button->isVisible()) return button;
    return nullptr;
  }
  QWidget* pickerRow(const ServerNode& node) const {
    auto* found = host.window.findChild<QWidget*>(u"child-node-picker-row-"_qs + node.id.text());
    return found && found->isVisible() ? found : nullptr;
  }
};

}  // namespace

class TestMatchClaimRow : public QObject {
  Q_OBJECT
 private slots:
  // Only the first claim changes; its old conditions and token fields go, its relation stays.
  void pickingAndClearingRewriteTheFirstClaim() {
    const ServerNode child = nodeNamed(QStringLiteral("匀加速"));
    const SolutionMatchClaim first = claimOf(Uuid::generate(), QStringLiteral("parallel"));
    const SolutionMatchClaim second = claimOf(Uuid::generate());
    const auto replaced = flow::replaceMatchClaimTarget({first, second}, child);
    QCOMPARE(replaced.size(), size_t(2));
    QCOMPARE(replaced[0].targetSubtypeNodeId, std::optional(child.id));
    QVERIFY(replaced[0].stages.empty() && !replaced[0].targetNodeTitle && !replaced[0].routeMustPass);
    QCOMPARE(replaced[0].flowRelation, QStringLiteral("parallel"));
    QCOMPARE(replaced[1], second);
    QCOMPARE(flow::replaceMatchClaimTarget({}, child).at(0).flowRelation, QStringLiteral("ordered"));

    QVERIFY(flow::clearMatchClaimTarget({}).empty());
    const auto cleared = flow::clearMatchClaimTarget({first, second});
    QVERIFY(!cleared[0].targetSubtypeNodeId && cleared[0].stages.empty());
    QCOMPARE(cleared[0].flowRelation, QStringLiteral("parallel"));
    QCOMPARE(cleared[1], second);
  }

  // A token names its target without the catalog; a target id the catalog lacks shows the pick button.
  void whatTheRowShows() {
    Row r;
    QVERIFY(r.host.exposed);
    const ServerNode child = nodeNamed(QStringLiteral("受力精讲"), ServerNodeKind::section);
    r.host.catalog->children = {child};
    SolutionMatchClaim token = claimOf(std::nullopt);
    token.targetNodeToken = QStringLiteral("  tok  ");
    token.targetNodeTitle = QStringLiteral(" ");
    r.show({token});
    QCOMPARE(r.row->findChild<QLabel*>(QStringLiteral("match-claims-target-title"))->text(),
             QStringLiteral("关联节点"));

    r.show({claimOf(child.id)});
    QCOMPARE(r.row->findChild<QLabel*>(QStringLiteral("match-claims-target-prefix"))->text(),
             QStringLiteral("精讲："));
    QCOMPARE(r.row->findChild<QLabel*>(QStringLiteral("match-claims-target-title"))->text(),
             QStringLiteral("受力精讲"));
    QVERIFY(r.button(QStringLiteral("match-claims-replace")));
    QCOMPARE(r.button(QStringLiteral("match-claims-clear"))->toolTip(),
             QStringLiteral("取消与当前子节点的关联"));
    // The child renamed elsewhere: the chip follows.
    r.host.catalog->children[0].title = QStringLiteral("受力分析精讲");
    r.host.childrenChanged();
    QVERIFY(waitFor([&] {
      auto* title = r.row->findChild<QLabel*>(QStringLiteral("match-claims-target-title"));
      return title && title->text() == QStringLiteral("受力分析精讲");
    }));

    r.show({claimOf(Uuid::generate())});
    QVERIFY(r.button(QStringLiteral("match-claims-pick")));
  }

  // The app's state gone: nothing is watched or resolved any more, the row offers picking and picking
  // says the node cannot be resolved.
  void aDisposedStateIsNotWatched() {
    Row r;
    QVERIFY(r.host.exposed);
    const ServerNode child = nodeNamed(QStringLiteral("匀加速"));
    r.host.catalog->children = {child};
    r.show({claimOf(child.id)});
    QVERIFY(r.row->findChild<QLabel*>(QStringLiteral("match-claims-target-title")));
    r.host.container->dispose();
    r.row->setInputs(r.row->inputs());
    settle();
    QVERIFY(r.button(QStringLiteral("match-claims-pick")));
    r.button(QStringLiteral("match-claims-pick"))->click();
    QVERIFY(waitFor([&] { return !r.host.toasts().isEmpty(); }));
    QVERIFY(r.host.toasts().front().startsWith(QStringLiteral("无法选择子题型")));
  }

  // A node the catalog cannot resolve, and one without children: a toast, nothing reported.
  void pickingRefusals_data() {
    QTest::addColumn<bool>("nodeGone");
    QTest::addColumn<QString>("toast");
    QTest::newRow("node gone") << true << u"无法选择子题型\n当前编辑节点已失效，请关闭后重新进入编辑页"_qs;
    QTest::newRow("no children")
        << false << u"暂无可选子题型\n当前节点还没有子节点，请先在Vorlen左侧子节点面板新增"_qs;
  }
  void pickingRefusals() {
    QFETCH(bool, nodeGone);
    QFETCH(QString, toast);
    Row r;
    QVERIFY(r.host.exposed);
    if (nodeGone) {
      r.host.catalog->edited.reset();
      r.host.catalog->children = {nodeNamed(QStringLiteral("孤儿"))};
    }
    r.show({});
    r.button(QStringLiteral("match-claims-pick"))->click();
    QVERIFY(waitFor([&] { return !r.host.toasts().isEmpty(); }));
    QCOMPARE(r.host.toasts(), QStringList{toast});
    settle();
    QVERIFY(!r.host.window.findChild<QWidget*>(QStringLiteral("child-node-picker-list")));
    QVERIFY(r.reported.empty());
  }

  // "选择子节点" lists the children; a tap reports the new first claim.
  void pickingReportsTheNewTarget() {
    Row r;
    QVERIFY(r.host.exposed);
    const ServerNode first = nodeNamed(QStringLiteral("匀加速"));
    const ServerNode second = nodeNamed(QStringLiteral("受力精讲"), ServerNodeKind::section);
    r.host.catalog->children = {first, second};
    const SolutionMatchClaim old = claimOf(std::nullopt, QStringLiteral("parallel"));
    r.show({old});
    r.button(QStringLiteral("match-claims-pick"))->click();
    QVERIFY(waitFor([&] { return r.pickerRow(second) != nullptr; }));
    QVERIFY(r.pickerRow(first));
    QTest::mouseClick(r.pickerRow(second), Qt::LeftButton);
    QVERIFY(waitFor([&] { return !r.reported.empty(); }));
    QCOMPARE(r.reported.back(), flow::replaceMatchClaimTarget({old}, second));
  }

  // The row gone while its picker is open: the pick reports nothing.
  void aRowRemovedWhilePickingReportsNothing() {
    Row r;
    QVERIFY(r.host.exposed);
    const ServerNode child = nodeNamed(QStringLiteral("匀加速"));
    r.host.catalog->children = {child};
    r.show({});
    r.button(QStringLiteral("match-claims-pick"))->click();
    QVERIFY(waitFor([&] { return r.pickerRow(child) != nullptr; }));
    delete r.row.data();
    QTest::mouseClick(r.pickerRow(child), Qt::LeftButton);
    settle();
    QVERIFY(r.reported.empty());
  }

  // Only "确认" clears; "取消" and a dismissal keep the target.
  void onlyConfirmClears_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("confirm") << u"match-claims-clear-confirm"_qs << true;
    QTest::newRow("cancel") << u"match-claims-clear-cancel"_qs << false;
    QTest::newRow("dismissed") << QString() << false;
  }
  void onlyConfirmClears() {
    QFETCH(QString, answer);
    QFETCH(bool, cleared);
    Row r;
    QVERIFY(r.host.exposed);
    const ServerNode child = nodeNamed(QStringLiteral("匀加速"));
    r.host.catalog->children = {child};
    const SolutionMatchClaim target = claimOf(child.id);
    r.show({target});
    r.button(QStringLiteral("match-claims-clear"))->click();
    QVERIFY(waitFor([&] { return r.button(QStringLiteral("match-claims-clear-confirm")) != nullptr; }));
    auto* dialog = r.host.window.findChild<QWidget*>(QStringLiteral("match-claims-clear-dialog"));
    QVERIFY(dialog);
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("确认取消关联")));
    QVERIFY(texts.contains(
        QStringLiteral("取消后将解除与当前子节点的关联。Vorlen页内可用结构撤销（Cmd+Z）恢复。")));
    if (answer.isEmpty()) {
      QTest::keyClick(r.button(QStringLiteral("match-claims-clear-confirm")), Qt::Key_Escape);
    } else {
      r.button(answer)->click();
    }
    settle();
    QVERIFY(waitFor([&] { return !r.button(QStringLiteral("match-claims-clear-confirm")); }));
    settle();
    QCOMPARE(r.reported.size(), size_t(cleared ? 1 : 0));
    if (cleared) QCOMPARE(r.reported.back(), flow::clearMatchClaimTarget({target}));
  }

  // The picker's own empty texts: the node gone after opening, no children once the first frame passed
  // (the initial candidates stand in until then).
  void thePickerListsEmptyTexts() {
    card_host::Host host;
    QVERIFY(host.exposed);
    const ServerNode initial = nodeNamed(QStringLiteral("初始"));
    auto* list = new ChildNodePickerList({host.container.get(), {card_host::kNode}}, {initial});
    host.show(list);
    QCOMPARE(list->candidates().size(), size_t(0));
    const auto emptyText = [&] {
      auto* label = list->findChild<QLabel*>(QStringLiteral("child-node-picker-empty"));
      return label ? label->text() : QString();
    };
    QCOMPARE(emptyText(), QStringLiteral("暂无可选子题型"));
    host.catalog->edited.reset();
    host.container->invalidate(node_sessions::childCatalogNodeProvider(card_host::kNode));
    host.childrenChanged();
    QVERIFY(waitFor([&] { return emptyText() == QStringLiteral("当前编辑节点已失效，请关闭后重试"); }));

    host.catalog->edited = nodeNamed(QStringLiteral("运动"));
    host.container->invalidate(node_sessions::childCatalogNodeProvider(card_host::kNode));
    auto* first = new ChildNodePickerList({host.container.get(), {card_host::kNode}}, {initial});
    // Before its first frame the list shows what the row found.
    QCOMPARE(first->candidates().size(), size_t(1));
    host.show(first);
    QCOMPARE(first->candidates().size(), size_t(0));
  }
};

QTEST_MAIN(TestMatchClaimRow)
#include "test_match_claim_row.moc"
