// The hover text of a node's card: which lines it has and in what order.
#include <QtTest>

#include "spectrum/workspace/node_card_text.h"

using namespace vorlen;
using spectrum::NodeSyncVisualState;

Q_DECLARE_METATYPE(std::optional<NodeSyncVisualState>)

class TestNodeCardText : public QObject {
  Q_OBJECT

 private slots:
  void tooltipLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<NodeSyncVisualState>>("state");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QString>("tooltip");
    using State = std::optional<NodeSyncVisualState>;
    QTest::newRow("all three") << u"匀加速直线运动"_qs << State(NodeSyncVisualState::unsavedDraft) << true
                               << u"匀加速直线运动\n存在未保存的草稿\n右键可查看更多操作"_qs;
    QTest::newRow("saved, not synced")
        << u"位移"_qs << State(NodeSyncVisualState::savedNotSynced) << false << u"位移\n已保存，尚未同步"_qs;
    QTest::newRow("untitled, synced")
        << QString() << State(NodeSyncVisualState::synced) << false << u"已与云端同步"_qs;
    QTest::newRow("no sync state given") << u"位移"_qs << State() << false << u"位移"_qs;
    QTest::newRow("only the menu") << QString() << State() << true << u"右键可查看更多操作"_qs;
    QTest::newRow("nothing") << QString() << State() << false << QString();
  }
  void tooltipLines() {
    QFETCH(QString, title);
    QFETCH(std::optional<NodeSyncVisualState>, state);
    QFETCH(bool, menu);
    QFETCH(QString, tooltip);
    QCOMPARE(workspace::nodeCardTooltip(title, state, menu), tooltip);
  }
};

QTEST_MAIN(TestNodeCardText)
#include "test_node_card_text.moc"
