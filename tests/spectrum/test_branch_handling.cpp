// What guards a deletion beyond the recycle bin's rows: the references from question contents that block
// deleting a node, the branch pages and their node sheet, and editing a node from its preview.
#include <QtTest>

#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "view_checks.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::menuAction;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

QString nodeRefDelta(const Uuid& node) {
  Json nodes = Json::object({{"id", toStdString(node.text())}});
  Json custom = Json::object({{"nodes", std::string(dumpJson(nodes).constData())}});
  Json ops = Json::array(
      {Json::object({{"insert", Json::object({{"custom", custom}})}}), Json::object({{"insert", "\n"}})});
  return QString::fromUtf8(dumpJson(ops));
}

// The node gets a question whose content references the other node.
void referenceFromAQuestion(AuthorApp& app, const QString& holder, const QString& referenced) {
  ServerNode node = *nodeTitled(app.state(), holder);
  const Uuid content = Uuid::generate();
  node.problems.push_back(
      Problem{.content = ProblemContent{.id = content,
                                        .content = nodeRefDelta(nodeTitled(app.state(), referenced)->id),
                                        .answer = "[]"},
              .contentId = content});
  app.mindmap().commitNodeContent(node, false);
}

bool toastShown(AuthorApp& app, const QString& title) {
  for (const QString& shown : app.toasts->shown) {
    if (shown.section(u'|', 0, 0) == title) return true;
  }
  return false;
}

}  // namespace

class TestBranchHandling : public QObject {
  Q_OBJECT

 private slots:
  void aReferencedNodeIsNotDeleted_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void aReferencedNodeIsNotDeleted() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    referenceFromAQuestion(app, QStringLiteral("最值"), QStringLiteral("配方"));
    const Uuid holder = nodeTitled(app.state(), QStringLiteral("最值"))->id;
    const Uuid target = nodeTitled(app.state(), QStringLiteral("配方"))->id;
    QCOMPARE(app.state().document->problemContentNodeRefs.back().refedNodeId, target);

    QMenu* menu = w.openNodeMenu(target);
    QVERIFY(menu);
    menuAction(menu, QStringLiteral("node.delete"))->trigger();
    auto* edit = w.waitForChild<views::IconButton>(QStringLiteral("nodeReferenceEdit"));
    QVERIFY(edit);
    auto* text = w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferencedText"));
    QCOMPARE(text->text(), QStringLiteral("节点「配方」正在被以下位置引用，请先移除引用后再删除："));
    QCOMPARE(w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferenceTitle"))->text(),
             QStringLiteral("最值"));
    QCOMPARE(w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferenceProblem"))->text(),
             QStringLiteral("题目 1"));
    VORLEN_CHECK_VIEW(
        &w.window, dark ? QStringLiteral("node-referenced-dark") : QStringLiteral("node-referenced-light"));
    QVERIFY(app.state().nodeById(target));
    QVERIFY(!containsId(app.state().document->removedNodeIds, target));

    // The edit button closes the dialog and opens the referencing node; a save after that node went to
    // the recycle bin is refused.
    edit->click();
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    QCOMPARE(page->body()->nodeId(), std::optional<Uuid>(holder));
    QVERIFY(!w.overlay());
    const ServerNode* holderNode = nodeTitled(app.state(), QStringLiteral("最值"));
    const QString title = holderNode->title;
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, *holderNode,
                                       nodeTitled(app.state(), QStringLiteral("函数"))->id));
    QVERIFY(w.enterTitle(QStringLiteral("改过的标题")));
    QTRY_VERIFY(toastShown(app, QStringLiteral("无法保存该节点")));
    QCOMPARE(app.state().nodeById(holder)->title, title);
  }
};

QTEST_MAIN(TestBranchHandling)
#include "test_branch_handling.moc"
