// The workspace's commands: the table and its key sets, the runner, the palette's entries and the
// palette itself, the keys of the command host (ignored in dialogs and below the top page), and the
// global undo and redo by focus scope.
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "../client/await_task.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state_error.h"
#include "richtext/editor/rich_text_controller.h"
#include "spectrum/workspace/command_palette.h"
#include "spectrum/workspace/workspace_commands.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::workspace;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

QStringList idsOf(const std::vector<PaletteEntry>& entries) {
  QStringList ids;
  for (const PaletteEntry& e : entries) ids << e.id;
  return ids;
}

feature_holders::WorkspaceLayout layoutOf(state::StateContainer& c) {
  return c.read(feature_holders::workspaceLayoutProvider).layout;
}

}  // namespace

class TestWorkspaceCommands : public QObject {
  Q_OBJECT

 private slots:
  void theTableKeepsItsOrderLabelsAndKeys() {
    state::StateContainer c;
    const auto registry = c.read(commandRegistryProvider);
    const QList<std::tuple<QString, QString, QString>> expected = {
        {"mindmap.undo", "撤销", ""},
        {"mindmap.redo", "重做", ""},
        {"mindmap.sync", "同步", "Cmd+Shift+S"},
        {"mindmap.save", "保存", "Cmd+S"},
        {"mindmap.toggleShowIndex", "显示排序", ""},
        {"mindmap.addRootNode", "新增根节点", ""},
        {"node.edit", "编辑节点", ""},
        {"node.addChild", "增加子级", ""},
        {"node.addParent", "增加父级", ""},
        {"node.delete", "删除节点", ""},
        {"node.pasteBoard.reference", "引用当前节点", ""},
        {"node.pasteBoard.saveAsDirect", "另存为副本", ""},
        {"node.pasteBoard.saveAsAfterEdit", "编辑后另存为副本", ""},
        {"node.copyToClipboard", "复制到暂存库", ""},
        {"editor.insertMath", "插入公式", "Cmd+M"},
        {"editor.insertImage", "插入图片", ""},
        {"editor.insertVideo", "插入视频", ""},
        {"node.save", "保存节点", "Cmd+Enter"},
        {"global.openCommandPalette", "打开命令面板", ""},
        {"global.toggleLayout", "切换布局", "Cmd+\\"},
        {"global.search", "搜索", ""},
        {"global.undo", "撤销", "Cmd+Z"},
        {"global.redo", "重做", "Cmd+Shift+Z"},
    };
    QList<std::tuple<QString, QString, QString>> actual;
    for (const CommandDefinition& d : registry->commands())
      actual.append({d.id, d.title, d.keyHint.value_or("")});
    QCOMPARE(actual, expected);

    QStringList keys;
    for (const auto& [shortcut, id] : buildCommandShortcutMap(c))
      keys << shortcut.sequence().toString() + "=" + id;
    QCOMPARE(keys,
             (QStringList{"Ctrl+Shift+S=mindmap.sync", "Ctrl+S=mindmap.save", "Ctrl+M=editor.insertMath",
                          "Ctrl+Return=node.save", "Ctrl+\\=global.toggleLayout", "Ctrl+Z=global.undo",
                          "Ctrl+Shift+Z=global.redo"}));
  }

  // Unknown and disabled ids run nothing; a failing handler reaches the caller of runCommand, while
  // launchCommand keeps it out of the event loop.
  void theRunnerRunsOnlyKnownEnabledCommands() {
    int runs = 0;
    auto registry = std::make_shared<CommandRegistry>();
    registry->add({.id = "on", .title = "on", .run = [&runs](CommandContext) -> QCoro::Task<void> {
                     ++runs;
                     co_return;
                   }});
    registry->add({.id = "off",
                   .title = "off",
                   .isEnabled = [](const CommandContext&) { return false; },
                   .run = [&runs](CommandContext) -> QCoro::Task<void> {
                     ++runs;
                     co_return;
                   }});
    registry->add({.id = "fails", .title = "fails", .run = [](CommandContext) -> QCoro::Task<void> {
                     throw state::StateError(QStringLiteral("坏了"));
                     co_return;
                   }});
    state::StateContainer c({commandRegistryProvider.overrideWithValue(registry)});
    test::run(runCommand("on", {&c, nullptr}))->get();
    test::run(runCommand("off", {&c, nullptr}))->get();
    test::run(runCommand("nobody", {&c, nullptr}))->get();
    QCOMPARE(runs, 1);
    const auto failed = test::run(runCommand("fails", {&c, nullptr}));
    QVERIFY(test::failureAs<state::StateError>(*failed));
    launchCommand("fails", {&c, nullptr});
    QCoreApplication::processEvents();
  }

  void thePaletteListsTheEnabledCommandsByTitle() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    // Two steps, one taken back: both undo and both redo commands are enabled.
    app.mindmap().insertRootNode(test::blankNode("甲"), 1);
    app.mindmap().insertRootNode(test::blankNode("乙"), 1);
    app.mindmap().undo();
    const Uuid node = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    app.container->notifier(spectrum::workspaceSelectedNodeProvider)
        .select(spectrum::WorkspaceSelection{node, {}});
    const std::vector<PaletteEntry> entries = buildCommandPaletteActions({app.container.get(), nullptr});
    const QStringList ids = idsOf(entries);
    QVERIFY(ids.contains("node.copyToClipboard"));
    for (const char* id :
         {"node.pasteBoard.reference", "node.pasteBoard.saveAsDirect", "node.pasteBoard.saveAsAfterEdit",
          "editor.insertImage", "editor.insertVideo", "node.save", "editor.insertMath"}) {
      QVERIFY2(!ids.contains(id), qPrintable(id));
    }
    QStringList labels;
    for (const PaletteEntry& e : entries) labels << e.label;
    QCOMPARE(labels.count("撤销"), 2);
    QCOMPARE(labels.count("重做"), 2);
    QStringList sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(labels, sorted);
    const auto sync =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == "mindmap.sync"; });
    QCOMPARE(sync->keyLabels, (QStringList{"Cmd", "Shift", "S"}));
  }

  void theHostsKeysAndPalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theHostsKeysAndPalette() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    state::StateContainer& c = *app.container;

    // Nothing to save: Cmd+S does nothing.
    w.key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(app.toasts->shown.isEmpty());

    const auto before = layoutOf(c);
    w.key(Qt::Key_Backslash, Qt::ControlModifier);
    QVERIFY(layoutOf(c) != before);
    // A dialog holds the keys.
    c.notifier(views::activeScopeProvider).pushDialogScope();
    w.key(Qt::Key_Backslash, Qt::ControlModifier);
    QVERIFY(layoutOf(c) != before);
    c.notifier(views::activeScopeProvider).popScope();
    w.key(Qt::Key_Backslash, Qt::ControlModifier);
    QCOMPARE(layoutOf(c), before);

    w.key(Qt::Key_K, Qt::ControlModifier);
    CommandPalette* palette = w.host->palette();
    QVERIFY(palette->isOpen());
    QCOMPARE(palette->searchField()->placeholderText(), QStringLiteral("输入命令..."));
    QVERIFY(!palette->shownIds().contains("mindmap.save"));
    QTRY_COMPARE_WITH_TIMEOUT(palette->opacity(), 1.0, 2000);
    VORLEN_CHECK_VIEW(
        &w.window, dark ? QStringLiteral("command-palette-dark") : QStringLiteral("command-palette-light"));
    QTest::keyClick(palette->searchField(), Qt::Key_Escape);
    QVERIFY(!palette->isOpen());

    w.key(Qt::Key_K, Qt::ControlModifier);
    palette->searchField()->setText(QStringLiteral("切换布局"));
    QCOMPARE(palette->shownIds(), QStringList{"global.toggleLayout"});
    QTest::keyClick(palette->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(layoutOf(c) != before, 2000);
    QVERIFY(!palette->isOpen());

    // A page pushed over the workspace leaves it below the top.
    QWidget* tree = w.page()->tree();
    QVERIFY(isOnTopRoute(tree));
    auto* cover = new QWidget;
    w.navigator->push(cover);
    QVERIFY(!isOnTopRoute(tree));
    QVERIFY(isOnTopRoute(cover));
  }

  void fuzzyQueriesMatchInOrder_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << ""
                           << "保存" << true;
    QTest::newRow("in order, with gaps") << "mdsv"
                                         << "mindmap.save" << true;
    QTest::newRow("out of order") << "vs"
                                  << "mindmap.save" << false;
    QTest::newRow("case and spaces ignored") << "Global  UNDO"
                                             << "global.undo" << true;
    QTest::newRow("chinese") << "增子"
                             << "增加子级" << true;
  }
  void fuzzyQueriesMatchInOrder() {
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(paletteQueryMatches(query, text), matches);
  }

  // Undo goes to the focused field, to the editor that claimed the scope, to the mind map, or nowhere.
  void globalUndoFollowsTheFocusScope() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    state::StateContainer& c = *app.container;
    // Another page without a loaded history: nothing happens and nothing fails.
    test::run(runGlobalUndoRedo({&c, nullptr}, false))->get();
    test::run(runGlobalUndoRedo({&c, nullptr}, true))->get();

    QVERIFY(app.open(1));
    app.mindmap().insertRootNode(test::blankNode("新根"), 1);
    const int steps = app.state().historyLength;

    richtext::editor::RichTextController field;
    field.replaceText(0, 0, QStringLiteral("写了字"));
    QVERIFY(field.canUndo());
    c.notifier(views::activeScopeProvider).enter(views::AppFocusScope::contentEditor, &field);
    test::run(runGlobalUndoRedo({&c, nullptr}, false))->get();
    QVERIFY(!field.canUndo());
    QVERIFY(app.state().canUndo);

    int claimUndos = 0;
    int owner = 0;
    int stranger = 0;
    c.notifier(feature_holders::focusScopeClaimProvider)
        .claim(
            {.undo = [&] { ++claimUndos; }, .redo = {}, .canUndo = true, .canRedo = false, .owner = &owner});
    // Another owner's registration is ignored while the claim is held.
    c.notifier(feature_holders::focusScopeClaimProvider).claim({.owner = &stranger});
    c.notifier(views::activeScopeProvider).claimSolutionFlowEditor(&owner);
    test::run(runGlobalUndoRedo({&c, nullptr}, false))->get();
    QCOMPARE(claimUndos, 1);
    // Nothing to redo there.
    test::run(runGlobalUndoRedo({&c, nullptr}, true))->get();

    c.notifier(views::activeScopeProvider).pushDialogScope();
    test::run(runGlobalUndoRedo({&c, nullptr}, false))->get();
    QCOMPARE(claimUndos, 1);
    QVERIFY(app.state().canUndo);

    c.notifier(views::activeScopeProvider).enter(views::AppFocusScope::mindmap);
    test::run(runGlobalUndoRedo({&c, nullptr}, false))->get();
    QVERIFY(!app.state().canUndo);
    QCOMPARE(app.state().historyLength, steps);
  }
};

QTEST_MAIN(TestWorkspaceCommands)
#include "test_workspace_commands.moc"
