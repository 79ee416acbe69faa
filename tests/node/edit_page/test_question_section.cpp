// The question section of the node edit page in the workspace against the stand-in: a question node of two
// questions edited, a third added, moved, named, another deleted, "确定" and a sync; the delete
// confirmation, errata mode, the red dot, locating a question's name; the toolbars of the problem editor;
// the floating toolbar sliding out as the page scrolls past the content.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "dialogs.h"
#include "frame/phase/frame_phase.h"
#include "frame/views/kit_dialog.h"
#include "node/edit_page/node_edit_page.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/question_name_control.h"
#include "node/editor/question_name_field.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/sessions/edit_content.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/plain_text.h"
#include "spectrum/workspace/workspace_sheet.h"
#include "stand_in_problems.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::test;
using node_edit::NodeEditPage;
using node_editor::ProblemEditorTarget;
using node_editor::QuestionTabsEditor;
using richtext::editor::RichTextController;

namespace {

const char* kOwner = "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
const char* kFirst = "7a1b2c3d-0000-4000-8000-000000000001";
const char* kSecond = "7a1b2c3d-0000-4000-8000-000000000002";

std::string deltaJson(const char* text) {
  Json ops = Json::array();
  Json op = Json::object();
  op["insert"] = std::string(text) + "\n";
  ops.push_back(op);
  return dumpJson(ops).toStdString();
}

Json storedContent(const char* id, const char* content, const char* answer) {
  Json item = Json::object();
  item["id"] = id;
  item["spectrumId"] = 1;
  item["content"] = deltaJson(content);
  item["answer"] = deltaJson(answer);
  return item;
}

Json sectionSeed() {
  Json seed = Json::object();
  Json user = Json::object();
  user["authUserId"] = kOwner;
  user["scopeNames"] = Json::array({"author"});
  seed["users"] = Json::array({user});
  seed["problemContents"] = Json::array(
      {storedContent(kFirst, "甲：小车加速", "3 m/s"), storedContent(kSecond, "乙：追及问题", "5 s")});
  Json node = Json::object();
  node["title"] = "运动";
  node["kind"] = "problem";
  node["contents"] = Json::array({kFirst, kSecond});
  Json spectrum = Json::object();
  spectrum["id"] = 1;
  spectrum["spectrumVersion"] = 3;
  spectrum["owner"] = kOwner;
  spectrum["spectrumName"] = "测试题谱";
  spectrum["tree"] = Json::array({node});
  seed["spectra"] = Json::array({spectrum});
  return seed;
}

QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson).trimmed() : QString();
}

void append(RichTextController* controller, const QString& text) {
  controller->replaceText(controller->length() - 1, 0, text);
}

bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

template <class T>
T* findShown(const QString& name = {}) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (T* found : top->findChildren<T*>(name))
      if (found->isVisible()) return found;
  }
  return nullptr;
}

struct SectionWorld {
  StandInHost host{sectionSeed()};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  explicit SectionWorld(bool dark = false) { w = std::make_unique<WorkspaceWindow>(app, dark); }

  const ServerNode& node() { return *nodeTitled(app.state(), QStringLiteral("运动")); }
  NodeEditPage* open() {
    if (!w->page() || !w->clickNode(node().id, Qt::LeftButton, true)) return nullptr;
    NodeEditPage* page = w->editPage();
    if (!page || !waitFor([page] {
          auto* tabs = page->findChild<QuestionTabsEditor*>();
          return tabs && tabs->selectedEditor() && tabs->selectedEditor()->contentEditor();
        }))
      return nullptr;
    return page;
  }
  void activate() {
    w->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w->window));
  }
};

void closeOpenDialogs() {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* overlay : top->findChildren<views::ModalOverlay*>())
      if (!overlay->isClosed()) overlay->dismiss();
}

QuestionTabsEditor* tabsOf(NodeEditPage* page) {
  return page->findChild<QuestionTabsEditor*>();
}
node_editor::ProblemEditorView* selected(NodeEditPage* page) {
  return tabsOf(page)->selectedEditor();
}
bool showsEditorOf(NodeEditPage* page, const QString& content) {
  auto* editor = selected(page);
  return editor && editor->contentEditor() && editor->contentEditor()->toPlainText().trimmed() == content;
}

}  // namespace

class TestQuestionSection : public QObject {
  Q_OBJECT
 private slots:
  // The whole round: edits, a new question moved and named, another deleted, "确定", the sync.
  void aQuestionNodeEditReachesTheServer() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    world.activate();
    QuestionTabsEditor* tabs = tabsOf(page);
    QCOMPARE(tabs->tabs()->count(), 2);
    QCOMPARE(tabs->tabs()->tabText(1), QStringLiteral("题目 2"));
    QVERIFY(showsEditorOf(page, QStringLiteral("甲：小车加速")));

    // The first question's content, the second's answer.
    append(selected(page)->contentEditor()->controller(), QStringLiteral("，求末速度"));
    tabs->tabs()->tabButton(1)->click();
    QVERIFY(waitFor([page] { return showsEditorOf(page, QStringLiteral("乙：追及问题")); }));
    RichTextController* answer = selected(page)->answerEditor()->controller();
    answer->replaceText(0, answer->length() - 1, QStringLiteral("6 s"));

    // A third, moved in front of the second, named, with a content.
    tabs->button(QStringLiteral("problem-add"))->click();
    QVERIFY(waitFor([tabs] { return tabs->tabs()->count() == 3 && tabs->tabs()->currentIndex() == 2; }));
    QCOMPARE(tabs->tabs()->tabText(2), QStringLiteral("题目 3"));
    tabs->button(QStringLiteral("problem-move-back"))->click();
    QVERIFY(waitFor([tabs] { return tabs->tabs()->currentIndex() == 1; }));
    QVERIFY(waitFor([page] { return showsEditorOf(page, QString()); }));
    append(selected(page)->contentEditor()->controller(), QStringLiteral("丙：相遇时间"));
    tabs->nameControl()->button()->click();
    QVERIFY(waitFor([] { return findShown<node_editor::QuestionNameField>() != nullptr; }));
    auto* field = findShown<node_editor::QuestionNameField>();
    QCOMPARE(findShown<views::KitDialog>(QStringLiteral("problem-name-dialog"))->findChild<QLabel*>()->text(),
             QStringLiteral("题目名称 · 题目 2"));
    field->field()->insert(QStringLiteral("相遇"));
    QTest::keyClick(field->field(), Qt::Key_Return);
    QVERIFY(waitFor([tabs] { return tabs->tabs()->tabText(1) == QStringLiteral("相遇"); }));

    // The first one goes, after the confirmation.
    tabs->tabs()->tabButton(0)->click();
    QVERIFY(waitFor([tabs] { return tabs->tabs()->currentIndex() == 0; }));
    tabs->button(QStringLiteral("problem-delete"))->click();
    QVERIFY(waitFor(
        [] { return findShown<views::KitDialog>(QStringLiteral("problem-delete-dialog")) != nullptr; }));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("question-delete-dialog-light"));
    findShown<views::KitDialog>(QStringLiteral("problem-delete-dialog"))
        ->findChild<QPushButton*>(QStringLiteral("delete"))
        ->click();
    QVERIFY(waitFor([tabs] { return tabs->tabs()->count() == 2; }));
    QCOMPARE(tabs->tabs()->tabText(0), QStringLiteral("相遇"));

    QVERIFY(waitFor(
        [page] { return page->body()->confirmButton() && page->body()->confirmButton()->isEnabled(); }));
    const Uuid id = *page->body()->nodeId();
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());

    const ServerNode* saved = world.app.state().nodeById(id);
    QVERIFY(saved);
    QCOMPARE(int(saved->problems.size()), 2);
    QCOMPARE(saved->problems[0].name.value_or(QString()), QStringLiteral("相遇"));
    QCOMPARE(plainOf(saved->problems[0].content->content), QStringLiteral("丙：相遇时间"));
    QCOMPARE(plainOf(saved->problems[1].content->content), QStringLiteral("乙：追及问题"));
    QCOMPARE(plainOf(saved->problems[1].content->answer), QStringLiteral("6 s"));

    // After the sync the stand-in holds both contents with their answers.
    runTask(world.app.service().sync(nullptr));
    const ServerNode* theirs = nullptr;
    for (const ServerNode& n : world.host.stored(1).nodes)
      if (n.id == id) theirs = &n;
    QVERIFY(theirs);
    QCOMPARE(int(theirs->problems.size()), 2);
    const auto& owned = standin::problemDataOf(world.host.server).owned;
    QStringList contents;
    QStringList answers;
    for (const Problem& p : theirs->problems) {
      QVERIFY(p.contentId);
      const auto found = owned.find(*p.contentId);
      QVERIFY(found != owned.end());
      contents << plainOf(found->second.content.content);
      answers << plainOf(found->second.content.answer);
    }
    QCOMPARE(contents, QStringList({QStringLiteral("丙：相遇时间"), QStringLiteral("乙：追及问题")}));
    QCOMPARE(answers.at(1), QStringLiteral("6 s"));
    QCOMPARE(theirs->problems[0].name.value_or(QString()), QStringLiteral("相遇"));
  }

  // The rich toolbar over the content, the inline one over the answer, none without focus; the content's
  // binding is the host's, the answer has none.
  void toolbarsFollowTheFieldInUse_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void toolbarsFollowTheFieldInUse() {
    QFETCH(bool, dark);
    SectionWorld world(dark);
    NodeEditPage* page = world.open();
    QVERIFY(page);
    world.activate();
    auto* editor = selected(page);
    QCOMPARE(editor->target(), ProblemEditorTarget::none);
    QVERIFY(!editor->richToolbar() && !editor->answerToolbar());
    editor->contentEditor()->setFocus();
    QVERIFY(waitFor([editor] { return editor->richToolbar() != nullptr; }));
    QCOMPARE(editor->target(), ProblemEditorTarget::content);
    QVERIFY(!editor->answerToolbar());
    VORLEN_CHECK_VIEW(&world.w->window, dark ? QStringLiteral("question-editor-dark")
                                             : QStringLiteral("question-editor-light"));
    editor->answerEditor()->setFocus();
    QVERIFY(waitFor([editor] { return editor->answerToolbar() != nullptr && !editor->richToolbar(); }));
    QCOMPARE(editor->target(), ProblemEditorTarget::answer);
    tabsOf(page)->tabs()->setFocus();
    QVERIFY(waitFor([editor] { return editor->target() == ProblemEditorTarget::none; }, 2000));
    QVERIFY(!editor->richToolbar() && !editor->answerToolbar());
    node_fields::NodeEditorOverlayHostState* host = &page->overlayHost()->hostState();
    const auto entry = host->entryFor(page->body()->editorScopeId());
    QVERIFY(entry.bindings.count(node_fields::AppFocusScope::contentEditor));
    QVERIFY(!entry.bindings.count(node_fields::AppFocusScope::answerEditor));
    QCOMPARE(entry.bindings.at(node_fields::AppFocusScope::contentEditor).controller.data(),
             editor->contentEditor()->controller());
  }

  // "/todo" and the chord open the to-do dialog in the content only; Ctrl+M in the answer opens the
  // formula dialog.
  void shortcutsBelongToTheirField() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    world.activate();
    auto* editor = selected(page);
    const auto open = [](const char* name) {
      return test::openDialogNamed(QString::fromLatin1(name)) != nullptr;
    };
    editor->answerEditor()->setFocus();
    editor->answerEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->answerEditor(), QStringLiteral("/todo"));
    QTest::keyClick(editor->answerEditor(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QVERIFY(!open("todo-item-dialog"));
    QVERIFY(editor->answerEditor()->toPlainText().contains(QStringLiteral("/todo")));
    QTest::keyClick(editor->answerEditor(), Qt::Key_M, Qt::ControlModifier);
    QVERIFY(waitFor([] { return findShown<formula::MathInputDialog>() != nullptr; }));
    closeOpenDialogs();
    QVERIFY(test::dialogsSettled());
    editor->contentEditor()->setFocus();
    editor->contentEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->contentEditor(), QStringLiteral("/todo"));
    QVERIFY(waitFor([open] { return open("todo-item-dialog"); }));
    QCOMPARE(editor->contentEditor()->toPlainText().trimmed(), QStringLiteral("甲：小车加速"));
    closeOpenDialogs();
    QVERIFY(test::dialogsSettled());
    QTest::keyClick(editor->contentEditor(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(waitFor([open] { return open("todo-item-dialog"); }));
    closeOpenDialogs();
    QVERIFY(test::dialogsSettled());
  }

  // An answer that normalises differently is rewritten once; an edit back to the stored answer marks
  // nothing.
  void theAnswerIsNormalisedOnceAndAnEditBackMarksNothing() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    auto* editor = selected(page);
    RichTextController* answer = editor->answerEditor()->controller();
    int changes = 0;
    connect(answer, &RichTextController::changed, this, [&changes] { ++changes; });
    append(answer, QStringLiteral("x"));
    QVERIFY(waitFor([page] {
      return page->body()->confirmDecision().press ==
             node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    }));
    const int afterEdit = changes;
    QCoreApplication::processEvents();
    QCOMPARE(changes, afterEdit);
    // Back to the stored text: the content's answer is the stored one again.
    answer->replaceText(answer->length() - 2, 1, QString());
    QVERIFY(waitFor([&world, page] {
      const auto* content =
          world.app.container->read(node_sessions::editContentProvider(page->body()->editors().context))
              .valueOrNull();
      return content && plainOf(content->problems[0].content->answer) == QStringLiteral("3 m/s");
    }));
  }

  // A locate event for the second question's name switches to it and opens the name dialog once.
  void locatingANameSwitchesTabsAndOpensTheDialogOnce() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    std::vector<int> handled;
    connect(page->body(), &node_edit::NodeEditorBody::questionLocateHandled, this,
            [&handled](qint64 serial) { handled.push_back(serial); });
    node_fields::IssueLocateEvent event{
        .serial = 7, .problemIndex = 1, .fieldPath = QStringLiteral("problem.name")};
    page->body()->setQuestionLocateEvent(event);
    QVERIFY(waitFor([page] { return tabsOf(page)->tabs()->currentIndex() == 1; }));
    QVERIFY(waitFor([] { return findShown<node_editor::QuestionNameField>() != nullptr; }));
    page->body()->setQuestionLocateEvent(event);
    QCoreApplication::processEvents();
    int dialogs = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      dialogs += int(top->findChildren<node_editor::QuestionNameField*>().size());
    QCOMPARE(dialogs, 1);
    findShown<node_editor::QuestionNameField>()->cancel();
    QVERIFY(waitFor([&handled] { return handled == std::vector<int>{7}; }));
    // A field no editor shows is acknowledged and moves nothing.
    page->body()->setQuestionLocateEvent(node_fields::IssueLocateEvent{
        .serial = 8, .problemIndex = 1, .fieldPath = QStringLiteral("spectrum.cover")});
    QVERIFY(waitFor([&handled] { return handled.size() == 2 && handled.back() == 8; }));
    QCOMPARE(tabsOf(page)->tabs()->currentIndex(), 1);
  }

  // A located passage of the second question's content is shown once; going to the first question
  // afterwards takes up nothing of it (no "not found" toast there, the caret stays where the author
  // puts it).
  void anotherQuestionTakesUpNoLocate() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    world.activate();
    std::vector<int> handled;
    connect(page->body(), &node_edit::NodeEditorBody::locateHandled, this,
            [&handled](qint64 serial) { handled.push_back(int(serial)); });
    node_fields::IssueLocateEvent event{
        .serial = 11, .problemIndex = 1, .fieldPath = QStringLiteral("content")};
    event.locator = values::ModerationHitLocator{.fieldPath = QStringLiteral("content"),
                                                 .keywords = {QStringLiteral("追及")}};
    page->body()->setLocateEvent(event);
    QVERIFY(waitFor([page] { return tabsOf(page)->tabs()->currentIndex() == 1; }));
    QVERIFY(waitFor([&handled] { return handled == std::vector<int>{11}; }));
    const qsizetype toasts = world.app.toasts->shown.size();

    QTest::mouseClick(tabsOf(page)->tabs()->tabButton(0), Qt::LeftButton);
    QVERIFY(waitFor([page] {
      auto* editor = tabsOf(page)->selectedEditor();
      return tabsOf(page)->tabs()->currentIndex() == 0 && editor && editor->isVisible();
    }));
    // What the switch leaves to run after it.
    frame::FramePhase& phase = frame::FramePhase::instance();
    for (int round = 0; round < 100 && !phase.idle(); ++round) {
      QCoreApplication::processEvents();
      phase.pump();
    }
    QVERIFY(phase.idle());
    QCOMPARE(handled, std::vector<int>{11});
    QCOMPARE(world.app.toasts->shown.size(), toasts);
  }

  // Past the content's top the floating toolbar slides in over the page; back in view it goes.
  void theFloatingToolbarFollowsThePageScroll() {
    SectionWorld world;
    NodeEditPage* page = world.open();
    QVERIFY(page);
    world.activate();
    auto* editor = selected(page);
    editor->contentEditor()->setMinimumHeight(1600);
    editor->contentEditor()->setFocus();
    QVERIFY(waitFor([page] { return page->overlayHost()->isTargetFocused(); }));
    const auto shown = [page] {
      QWidget* layer = page->overlayHost()->findChild<QWidget*>(QStringLiteral("floating-toolbar-layer"));
      return layer && layer->isVisible() && page->overlayHost()->animationValue() > 0.99 &&
             page->overlayHost()->card();
    };
    QVERIFY(!shown());
    QWidget* field = page->body()->toolbarField();
    QVERIFY(field);
    // The taller editor lays out later; scrolling before that clamps the value short of the field.
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    int top = 0;
    QVERIFY(waitFor([&] {
      top = field->mapTo(page->scrollArea()->widget(), QPoint()).y();
      return bar->maximum() >= top + 300;
    }));
    bar->setValue(top + 300);
    QVERIFY(waitFor(shown));
    QCOMPARE(page->overlayHost()->card()->settings().controller, editor->contentEditor()->controller());
    bar->setValue(std::max(0, top - 40));
    QVERIFY(waitFor([shown] { return !shown(); }));
  }
};

QTEST_MAIN(TestQuestionSection)
#include "test_question_section.moc"
