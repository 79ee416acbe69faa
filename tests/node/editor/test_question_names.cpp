// The question name field as the name control opens it: its heading and counter lines, the soft limit of
// 30 user-perceived characters, Enter and "确认" closing once; the control's rename (trimmed, unchanged,
// vanished question) and the busy flag that keeps a second dialog from opening.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs.h"
#include "frame/app_state/app_sources.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_dialog.h"
#include "node/editor/question_name_control.h"
#include "node/editor/question_name_field.h"
#include "node/sessions/edit_content.h"
#include "run_task.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "view_checks.h"

using namespace vorlen;
using node_editor::QuestionNameField;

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

QString repeat(const QString& piece, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Recorded : spectrum::MindmapToasts {
  QStringList titles;
  void show(const QPointer<QWidget>&, const QString& title, const QString&) override { titles << title; }
};

struct NameWorld {
  std::shared_ptr<Recorded> toasts = std::make_shared<Recorded>();
  state::StateContainer container;
  theme::ThemeScope scope;
  node_sessions::NodeEditorOwner owner;
  node_editor::QuestionNameControl* control = nullptr;
  int changes = 0;
  explicit NameWorld(std::vector<Problem> problems, bool dark = false)
      : container({app_state::serverAccessProvider.overrideWithValue(app_state::ServerAccess{}),
                   spectrum::mindmapToastsProvider.overrideWithValue(
                       std::static_pointer_cast<spectrum::MindmapToasts>(toasts))}),
        scope(theme::themeFor(
            {.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
            theme::Brightness::light)) {
    ServerNode node;
    node.id = Uuid::generate();
    node.kind = ServerNodeKind::problem;
    node.problems = std::move(problems);
    owner = node_sessions::makeNodeEditorOwner({.node = node});
    container.watch(node_sessions::editContentProvider(owner), &scope);
    // The workspace holds the working copy while its editors are open.
    container.watch(spectrum::editMindmapProvider, &scope);
    QTRY_VERIFY(container.read(node_sessions::editContentProvider(owner)).valueOrNull());
    node_editor::QuestionNameControlInputs in;
    in.container = &container;
    in.owner = owner;
    in.question = problemsNow()[0];
    in.index = 0;
    in.onNameChanged = [this] { ++changes; };
    control = new node_editor::QuestionNameControl(std::move(in), &scope);
    scope.resize(640, 420);
    scope.show();
  }
  const std::vector<Problem>& problemsNow() {
    return container.read(node_sessions::editContentProvider(owner)).valueOrNull()->problems;
  }
  QuestionNameField* field() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = top->findChild<QuestionNameField*>()) return f;
    return nullptr;
  }
  void press() {
    control->button()->click();
    QTRY_VERIFY(field());
  }
};

}  // namespace

class TestQuestionNames : public QObject {
  Q_OBJECT
 private slots:
  void headingAndCounterLines_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<int>("keptLength");
    QTest::newRow("no name") << std::optional<QString>() << QString() << QStringLiteral("题目名称 · 题目 1")
                             << QStringLiteral("0 / 30") << 0;
    QTest::newRow("29 and one more") << std::optional(repeat(QStringLiteral("甲"), 29))
                                     << QStringLiteral("乙")
                                     << QStringLiteral("题目名称 · ") + repeat(QStringLiteral("甲"), 29)
                                     << QStringLiteral("已达 30 字上限") << 30;
    QTest::newRow("a paste of 40") << std::optional<QString>() << repeat(QStringLiteral("丙"), 40)
                                   << QStringLiteral("题目名称 · 题目 1") << QStringLiteral("已达 30 字上限")
                                   << 30;
    QTest::newRow("30 emoji") << std::optional<QString>() << repeat(QStringLiteral("😀"), 31)
                              << QStringLiteral("题目名称 · 题目 1") << QStringLiteral("已达 30 字上限")
                              << 60;
    QTest::newRow("stored 35, edited")
        << std::optional(repeat(QStringLiteral("丁"), 35)) << QStringLiteral("戊")
        << QStringLiteral("题目名称 · ") + repeat(QStringLiteral("丁"), 35)
        << QStringLiteral("当前名称已超过 30 字，确认后将按原样保存") << 30;
  }
  void headingAndCounterLines() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, typed);
    QFETCH(QString, heading);
    QFETCH(QString, counter);
    QFETCH(int, keptLength);
    NameWorld world({question(stored)});
    world.press();
    auto* dialog =
        qobject_cast<views::KitDialog*>(test::openDialogNamed(QStringLiteral("problem-name-dialog")));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>()->text(), heading);
    QLineEdit* line = world.field()->field();
    line->setCursorPosition(line->text().size());
    if (!typed.isEmpty()) line->insert(typed);
    QCOMPARE(line->text().size(), keptLength);
    QCOMPARE(world.field()->counterText(), counter);
    world.field()->cancel();
    QVERIFY(test::dialogsSettled());
    QCOMPARE(world.problemsNow()[0].name, stored);
  }

  void aStoredLongNameIsConfirmedAsItIs() {
    const QString stored = repeat(QStringLiteral("丁"), 35);
    NameWorld world({question(stored), question(std::nullopt)});
    world.press();
    world.field()->confirm();
    QVERIFY(test::dialogsSettled());
    // Unchanged after trimming: nothing stored, nothing marked.
    QCOMPARE(world.changes, 0);
    QVERIFY(world.container.notifier(spectrum::editMindmapProvider).editedNodeIds.empty());
  }

  void enterAndConfirmCloseOnce_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void enterAndConfirmCloseOnce() {
    QFETCH(bool, dark);
    NameWorld world({question(QStringLiteral("旧名")), question(std::nullopt)}, dark);
    world.press();
    QLineEdit* line = world.field()->field();
    line->selectAll();
    line->insert(QStringLiteral("  追及问题  "));
    VORLEN_CHECK_VIEW(&world.scope, dark ? QStringLiteral("question-name-dialog-dark")
                                         : QStringLiteral("question-name-dialog-light"));
    QTest::keyClick(line, Qt::Key_Return);
    world.field()->confirm();
    QVERIFY(test::dialogsSettled());
    QCOMPARE(world.changes, 1);
    QCOMPARE(world.problemsNow()[0].name, std::optional<QString>(QStringLiteral("追及问题")));
    QVERIFY(
        world.container.notifier(spectrum::editMindmapProvider).editedNodeIds.count(world.owner->node->id));
  }

  void spacesRemoveTheName() {
    NameWorld world({question(QStringLiteral("旧名"))});
    world.press();
    world.field()->field()->selectAll();
    world.field()->field()->insert(QStringLiteral("   "));
    world.field()->confirm();
    QVERIFY(test::dialogsSettled());
    QCOMPARE(world.problemsNow()[0].name, std::nullopt);
  }

  void aQuestionGoneMeanwhileIsReported() {
    NameWorld world({question(std::nullopt), question(std::nullopt)});
    world.press();
    world.container.notifier(node_sessions::editContentProvider(world.owner)).removeProblemAt(0);
    world.field()->field()->insert(QStringLiteral("新名"));
    world.field()->confirm();
    QVERIFY(test::dialogsSettled());
    QCOMPARE(world.toasts->titles, QStringList{QStringLiteral("题目已不存在，无法保存名称")});
    QCOMPARE(world.problemsNow()[0].name, std::nullopt);
  }

  void aSecondPressOpensNothing() {
    NameWorld world({question(std::nullopt)});
    world.press();
    world.control->button()->click();
    QCoreApplication::processEvents();
    int fields = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      fields += int(top->findChildren<QuestionNameField*>().size());
    QCOMPARE(fields, 1);
    world.field()->cancel();
    QVERIFY(test::dialogsSettled());
  }
};

QTEST_MAIN(TestQuestionNames)
#include "test_question_names.moc"
