// The question tabs on their own: labels with the red dot of a dirty node reference and its help bubble,
// the toolbar by question count and by errata mode, the delete button's tooltip, and a tab pick selecting
// the question.
#include <QAbstractButton>
#include <QtTest>

#include "frame/app_state/app_sources.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "node/editor/question_name_control.h"
#include "node/editor/question_tabs_editor.h"
#include "node/sessions/problem_content.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"

using namespace vorlen;
using node_editor::QuestionTabsEditor;

namespace {

Problem question(std::optional<QString> name) {
  Problem p;
  p.contentId = Uuid::generate();
  p.name = std::move(name);
  ProblemContent content;
  content.id = p.contentId;
  content.content = QStringLiteral(R"([{"insert":"题\n"}])");
  p.content = content;
  return p;
}

std::vector<ProblemContentNodeRef> dirtyRefs;

class RefsMindmap : public spectrum::EditMindmap {
 public:
  QCoro::Task<spectrum::EditMindmapState> build(state::Ref) override {
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->problemContentNodeRefs = dirtyRefs;
    spectrum::EditMindmapState s;
    s.document = document;
    co_return s;
  }
};

struct TabsWorld {
  state::StateContainer container;
  theme::ThemeScope scope;
  node_sessions::NodeEditorOwner owner;
  QuestionTabsEditor* tabs = nullptr;
  TabsWorld(std::vector<Problem> problems, bool errata)
      : container(
            {app_state::serverAccessProvider.overrideWithValue(app_state::ServerAccess{}),
             node_sessions::problemMediaRefreshProvider.overrideWithValue(
                 [](qint64, Uuid, QString) -> QCoro::Task<std::optional<QString>> {
                   co_return std::nullopt;
                 }),
             spectrum::editMindmapProvider.overrideWith([] { return std::make_unique<RefsMindmap>(); }),
             spectrum::mindmapEditorCapabilitiesProvider.overrideWithValue(
                 spectrum::MindmapEditorCapabilities::of(errata ? router::MindmapEditorMode::errata
                                                                : router::MindmapEditorMode::editable))}),
        scope(theme::themeFor({.mode = theme::AppThemeModeOption::light}, theme::Brightness::light)) {
    ServerNode node;
    node.id = Uuid::generate();
    node.kind = ServerNodeKind::problem;
    node.problems = std::move(problems);
    owner = node_sessions::makeNodeEditorOwner({.node = node});
    tabs =
        new QuestionTabsEditor(container, {.owner = owner, .editorScopeId = QStringLiteral("scope")}, &scope);
    scope.resize(900, 600);
    scope.show();
  }
  bool has(const char* name) { return tabs->button(QString::fromLatin1(name)) != nullptr; }
  QStringList helpTitles() {
    QStringList out;
    for (auto* help : tabs->toolbar()->findChildren<shell::HelpPopoverButton*>())
      out << help->content().title;
    return out;
  }
};

}  // namespace

class TestQuestionTabs : public QObject {
  Q_OBJECT
 private slots:
  void labelsAndTheRedDot() {
    const Problem first = question(std::nullopt);
    const Problem second = question(QStringLiteral("追及"));
    dirtyRefs = {ProblemContentNodeRef{.id = Uuid::generate(),
                                       .refParentId = *second.contentId,
                                       .refedNodeId = Uuid::generate(),
                                       .dirty = true},
                 ProblemContentNodeRef{.id = Uuid::generate(),
                                       .refParentId = *first.contentId,
                                       .refedNodeId = Uuid::generate(),
                                       .dirty = false}};
    TabsWorld world({first, second, question(std::nullopt)}, false);
    QTRY_COMPARE(world.tabs->tabs()->count(), 3);
    QTRY_VERIFY(world.tabs->tabs()->tabHasDot(1));
    QCOMPARE(world.tabs->tabs()->tabText(0), QStringLiteral("题目 1"));
    QCOMPARE(world.tabs->tabs()->tabText(1), QStringLiteral("追及"));
    QCOMPARE(world.tabs->tabs()->tabText(2), QStringLiteral("题目 3"));
    QVERIFY(!world.tabs->tabs()->tabHasDot(0));
    QCOMPARE(world.helpTitles(),
             (QStringList{QStringLiteral("为什么会出现红点提示？"), QStringLiteral("说明")}));
    // A pick selects the question; the arrows follow the selection.
    world.tabs->tabs()->tabButton(2)->click();
    QTRY_COMPARE(world.tabs->selectedEditor()->inputs().problemIndex, 2);
    QVERIFY(world.tabs->button(QStringLiteral("problem-move-back"))->isEnabled());
    QVERIFY(!world.tabs->button(QStringLiteral("problem-move-forward"))->isEnabled());
    dirtyRefs.clear();
  }

  void theToolbarByCountAndMode_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("errata");
    QTest::addColumn<bool>("arrows");
    QTest::addColumn<bool>("listButtons");
    QTest::addColumn<QString>("deleteTip");
    QTest::newRow("one question") << 1 << false << false << true << QStringLiteral("至少保留一题");
    QTest::newRow("two questions") << 2 << false << true << true << QStringLiteral("删除当前题目");
    QTest::newRow("errata") << 2 << true << false << false << QString();
  }
  void theToolbarByCountAndMode() {
    QFETCH(int, count);
    QFETCH(bool, errata);
    QFETCH(bool, arrows);
    QFETCH(bool, listButtons);
    QFETCH(QString, deleteTip);
    std::vector<Problem> problems;
    for (int i = 0; i < count; ++i) problems.push_back(question(std::nullopt));
    TabsWorld world(problems, errata);
    QTRY_COMPARE(world.tabs->tabs()->count(), count);
    QVERIFY(world.tabs->nameControl()->isVisibleTo(world.tabs));
    QCOMPARE(world.has("problem-move-back"), arrows);
    QCOMPARE(world.has("problem-move-forward"), arrows);
    QCOMPARE(world.has("problem-add"), listButtons);
    QCOMPARE(world.has("problem-delete"), listButtons);
    if (listButtons) {
      QCOMPARE(world.tabs->button(QStringLiteral("problem-delete"))->toolTip(), deleteTip);
      QCOMPARE(world.tabs->button(QStringLiteral("problem-delete"))->isEnabled(), count >= 2);
    }
    QCOMPARE(world.helpTitles().contains(QStringLiteral("说明")), !errata);
  }
};

QTEST_MAIN(TestQuestionTabs)
#include "test_question_tabs.moc"
