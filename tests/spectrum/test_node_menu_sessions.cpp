// The node menu sessions: who may set and clear the shared node target, one menu at a time, no menu
// while an action runs, and the target frozen for a running action.
#include <QtTest>

#include "spectrum/document/node_menu_sessions.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;

namespace {

ServerNode node(const QString& name) {
  ServerNode n;
  n.id = test::idOf(name);
  n.title = name;
  return n;
}

struct Desk {
  state::StateContainer container;
  NodeMenuSessions sessions;
  QObject owner;
  Desk() { container.watch(contextMenuTargetNodeProvider, &owner); }
  std::optional<QString> target() {
    const auto& t = container.read(contextMenuTargetNodeProvider);
    return t ? std::optional(t->node.title) : std::nullopt;
  }
  int open(const QString& name, int* closes = nullptr) {
    const std::optional<int> id = sessions.beginMenuSession();
    if (!id) return 0;
    sessions.setSessionTarget(container, *id, node(name), std::nullopt);
    if (closes) {
      sessions.setSessionOnClose(*id, [this, closes, id] {
        ++*closes;
        close(*id);
      });
    }
    return *id;
  }
  void close(int id) {
    sessions.endMenuSession(id);
    sessions.releaseMenuTarget(container, id);
  }
};

}  // namespace

class TestNodeMenuSessions : public QObject {
  Q_OBJECT

 private slots:
  void aSecondMenuClosesTheFirstAndTakesTheTarget() {
    Desk d;
    int closes = 0;
    const int first = d.open(QStringLiteral("A"), &closes);
    QCOMPARE(d.target(), QStringLiteral("A"));
    const int second = d.open(QStringLiteral("B"));
    QCOMPARE(closes, 1);
    QVERIFY(second > first);
    QCOMPARE(d.sessions.openSessionId(), second);
    // The first menu's own close came before the second took over: the target is the second's.
    QCOMPARE(d.target(), QStringLiteral("B"));
    d.close(second);
    QCOMPARE(d.target(), std::nullopt);
  }

  void aMenuClosingLateLeavesAnotherOwnersTarget() {
    Desk d;
    const int first = d.open(QStringLiteral("A"));  // no close callback: it closes on its own later
    const int second = d.open(QStringLiteral("B"));
    d.close(first);
    QCOMPARE(d.target(), QStringLiteral("B"));
    QCOMPARE(d.sessions.openSessionId(), second);
    // A tap takes the target from the menu: the menu's close leaves it.
    d.sessions.takeTargetForTap(d.container, {node(QStringLiteral("C")), std::nullopt});
    d.close(second);
    QCOMPARE(d.target(), QStringLiteral("C"));
  }

  void aRunningActionKeepsItsTargetAndOpensNoMenu() {
    Desk d;
    const int menu = d.open(QStringLiteral("A"));
    QVERIFY(d.sessions.beginMenuAction(d.container, menu));
    // The menu has finished closing while its action waits for a dialog.
    d.close(menu);
    QCOMPARE(d.target(), QStringLiteral("A"));
    QCOMPARE(d.sessions.capturedTarget()->node.title, QStringLiteral("A"));
    QCOMPARE(d.sessions.beginMenuSession(), std::nullopt);
    d.sessions.takeTargetForTap(d.container, {node(QStringLiteral("B")), std::nullopt});
    QCOMPARE(d.target(), QStringLiteral("A"));
    // Another session's action is refused; the same session's nests without capturing again.
    QVERIFY(!d.sessions.beginMenuAction(d.container, menu + 1));
    QVERIFY(d.sessions.beginMenuAction(d.container, menu));
    QCOMPARE(d.sessions.actionDepth(), 2);
    d.sessions.endMenuAction(d.container, menu + 1);  // not the running one: nothing
    QCOMPARE(d.sessions.actionDepth(), 2);
    d.sessions.endMenuAction(d.container, menu);
    QCOMPARE(d.target(), QStringLiteral("A"));
    d.sessions.endMenuAction(d.container, menu);
    QVERIFY(!d.sessions.actionRunning());
    QCOMPARE(d.sessions.capturedTarget(), std::nullopt);
    QCOMPARE(d.sessions.openSessionId(), std::nullopt);
    QCOMPARE(d.target(), std::nullopt);
    QVERIFY(d.sessions.beginMenuSession().has_value());
  }

  void anActionWithoutItsMenuCapturesTheSharedTarget() {
    Desk d;
    d.sessions.takeTargetForTap(d.container, {node(QStringLiteral("T")), std::nullopt});
    QVERIFY(d.sessions.beginMenuAction(d.container, 99));
    QCOMPARE(d.sessions.capturedTarget()->node.title, QStringLiteral("T"));
    d.sessions.endMenuAction(d.container, 99);
    // It did not own the target: the tap's target stays.
    QCOMPARE(d.target(), QStringLiteral("T"));
  }

  void oneItemOfAMenuRunsAtATime() {
    NodeMenuSessions sessions;
    QVERIFY(sessions.tryMarkMenuBusy(1));
    QVERIFY(!sessions.tryMarkMenuBusy(1));
    QVERIFY(sessions.tryMarkMenuBusy(2));
    sessions.clearMenuBusy(1);
    QVERIFY(sessions.tryMarkMenuBusy(1));
  }

  void theOverrideIsRestoredAlsoOnError() {
    NodeMenuSessions sessions;
    const NodeActionTarget outer{node(QStringLiteral("O")), std::nullopt};
    sessions.withMenuTargetOverride(outer, [&] {
      try {
        sessions.withMenuTargetOverride(NodeActionTarget{node(QStringLiteral("I")), std::nullopt}, [&] {
          QCOMPARE(sessions.menuTargetOverride()->node.title, QStringLiteral("I"));
          throw std::runtime_error("entry test failed");
        });
      } catch (const std::runtime_error&) {
      }
      QCOMPARE(sessions.menuTargetOverride(), outer);
    });
    QCOMPARE(sessions.menuTargetOverride(), std::nullopt);
  }
};

QTEST_MAIN(TestNodeMenuSessions)
#include "test_node_menu_sessions.moc"
