/*
 * Checks the rules of the one shared viewport memory: it holds at most 64 keys, ordered from the
 * oldest store to the newest, and keeps only the vertical offset of a matrix. The tests that store
 * something use the same instance, so each relies on the cleanup that runs after the one before
 * it. The last test covers the text keys built for editors.
 */
#include <QtTest>

#include "frame/wiring/flow_viewport_memory.h"

using namespace vorlen;

class FlowViewportMemoryTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { FlowViewportMemory::instance().clear(); }

  void keepsTheNewest64() {
    FlowViewportMemory& memory = FlowViewportMemory::instance();
    for (int i = 0; i < 64; ++i) memory.store(QString::number(i), Matrix4d::translation(0, -i));
    // Storing a known key again makes it the newest; a 65th key then drops the oldest, "1".
    memory.store(QStringLiteral("0"), Matrix4d::translation(0, -100));
    // Leaves 2 to 63, then 0, then new: 62 + 2 = 64 keys.
    memory.store(QStringLiteral("new"), Matrix4d::translation(0, -7));
    QCOMPARE(memory.size(), 64);
    QVERIFY(!memory.recall(QStringLiteral("1")));
    QCOMPARE(memory.recall(QStringLiteral("0")), std::optional(Matrix4d::translation(0, -100)));
    QCOMPARE(memory.keys().front(), QStringLiteral("2"));
    // Recalling "0" above must not have moved it to the end.
    QCOMPARE(memory.keys().back(), QStringLiteral("new"));
    memory.forget(QStringLiteral("new"));
    QVERIFY(!memory.recall(QStringLiteral("new")));
    QCOMPARE(memory.size(), 63);
  }

  void storesWhatATiledCanvasKeeps() {
    FlowViewportMemory& memory = FlowViewportMemory::instance();
    // Of these four numbers only -400 comes back.
    Matrix4d transform = Matrix4d::scaled(2, 30, -400, 5);
    memory.store(QStringLiteral("k"), transform);
    transform.m[13] = 0;  // the caller's copy changes; the stored one does not
    std::optional<Matrix4d> recalled = memory.recall(QStringLiteral("k"));
    QCOMPARE(recalled, std::optional(Matrix4d::translation(0, -400)));
    // The recalled value is a copy too, so this must not reach the store.
    recalled->m[13] = 99;
    QCOMPARE(memory.recall(QStringLiteral("k")), std::optional(Matrix4d::translation(0, -400)));
  }

  void editorKeys() {
    QCOMPARE(FlowViewportMemory::editorKey(SolutionFlowScopeKind::problem, QStringLiteral("p-1")),
             QStringLiteral("edit:problem:p-1"));
    QCOMPARE(FlowViewportMemory::editorKey(SolutionFlowScopeKind::section, QStringLiteral("s")),
             QStringLiteral("edit:section:s"));
  }
};

QTEST_GUILESS_MAIN(FlowViewportMemoryTest)
#include "test_flow_viewport_memory.moc"
