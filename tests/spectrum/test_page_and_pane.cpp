// A node's edit page and the workspace pane beside it hold one text: what the author confirms on one
// shows on the other at once, and the next confirm on either keeps it, through "保存", a new start of the
// app and "同步". A node deleted on the server meanwhile keeps what was confirmed.
#include <QTest>

#include "frame/views/kit_button.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/node_title_field.h"
#include "richtext/plain_text.h"
#include "spectrum/workspace/workspace_bars.h"
#include "two_question_seed.h"
#include "workspace_fixture.h"

using namespace vorlen;
using richtext::editor::RichTextEditor;
using vorlen::test::eventually;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using workspace::PanelEntryView;

namespace {

enum class Field { lectureBody, questionContent, title };

QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson) : QString();
}

// The field's text as the node stores it.
QString storedText(const ServerNode& node, Field field) {
  switch (field) {
    case Field::lectureBody:
      return plainOf(node.introBody);
    case Field::questionContent:
      return node.problems.empty() || !node.problems[0].content ? QString()
                                                                : plainOf(node.problems[0].content->content);
    case Field::title:
      return plainOf(node.title);
  }
  return {};
}

// The field's editor inside one body (the page's or a pane entry's).
RichTextEditor* editorIn(QWidget* body, Field field) {
  switch (field) {
    case Field::lectureBody: {
      auto* editor = body->findChild<node_fields::IntroBodyEditor*>();
      return editor ? editor->editor() : nullptr;
    }
    case Field::questionContent: {
      auto* tabs = body->findChild<node_editor::QuestionTabsEditor*>();
      node_editor::ProblemEditorView* question = tabs ? tabs->selectedEditor() : nullptr;
      return question ? question->contentEditor() : nullptr;
    }
    case Field::title: {
      auto* editor = body->findChild<node_fields::NodeTitleField*>();
      return editor ? editor->editor() : nullptr;
    }
  }
  return nullptr;
}

QString shownText(QWidget* body, Field field) {
  RichTextEditor* editor = editorIn(body, field);
  return editor ? editor->toPlainText() : QString();
}

// Types at the end of the field: a new paragraph, or words at the end of a title (which has one line).
bool typeInto(QWidget* window, QWidget* body, Field field, const QString& text) {
  RichTextEditor* editor = editorIn(body, field);
  if (!editor) return false;
  window->activateWindow();
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  if (field != Field::title) QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, text);
  return true;
}

bool holdsAll(const QString& text, const QStringList& parts) {
  for (const QString& part : parts) {
    if (!text.contains(part)) return false;
  }
  return true;
}

struct Desk {
  StandInHost host{test::twoQuestionSeed()};
  test::AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<test::WorkspaceWindow> w;

  Desk() { open(); }
  void open() {
    w = std::make_unique<test::WorkspaceWindow>(app, false, 1440);
    w->window.resize(1440, 900);
  }
  workspace::NodeEditorWorkspacePanel* panel() {
    return w->route->page()->findChild<workspace::NodeEditorWorkspacePanel*>();
  }
  // The pane's editor of the node once its fields are built, also while a page covers it.
  PanelEntryView* paneEntryOf(const Uuid& id) {
    PanelEntryView* entry = nullptr;
    eventually([&] {
      entry = panel() ? panel()->entryFor(id) : nullptr;
      return entry && entry->body()->hasFields() && entry->body()->confirmButton();
    });
    return entry;
  }
  const ServerNode* documentNode(const Uuid& id) { return app.state().nodeById(id); }
  const ServerNode* serverNode(const Uuid& id) {
    for (const ServerNode& n : host.stored(1).nodes)
      if (n.id == id) return &n;
    return nullptr;
  }
  // Presses the page's "确定" once the edit made it a save, and waits for the page to close.
  bool confirmPage(node_edit::NodeEditPage* page) {
    const bool saves = eventually([&] {
      return page->body()->confirmDecision().press ==
             node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    });
    return saves && click(page->body()->confirmButton()) && w->waitForEditPageGone();
  }
  bool click(QPushButton* button) {
    if (!button || !button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  }
};

}  // namespace

class TestPageAndPane : public QObject {
  Q_OBJECT

 private slots:
  void bothEditorsHoldOneText_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("pageFirst");
    const std::vector<std::tuple<const char*, Field, QString>> fields{
        {"lecture body", Field::lectureBody, QStringLiteral("单调")},
        {"question content", Field::questionContent, QStringLiteral("运动")},
        {"title", Field::title, QStringLiteral("单调")}};
    for (const auto& [name, field, title] : fields) {
      QTest::newRow(qPrintable(QStringLiteral("%1, page first").arg(QLatin1String(name))))
          << int(field) << title << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, pane first").arg(QLatin1String(name))))
          << int(field) << title << false;
    }
  }
  void bothEditorsHoldOneText() {
    QFETCH(int, field);
    QFETCH(QString, title);
    QFETCH(bool, pageFirst);
    const Field f = Field(field);
    Desk desk;
    QVERIFY(desk.w->page());
    const Uuid id = nodeTitled(desk.app.state(), title)->id;
    const QString earlier = storedText(*desk.documentNode(id), f).trimmed();
    QVERIFY(!earlier.isEmpty());
    QStringList expected{earlier};
    const QStringList typed{QStringLiteral("first added paragraph"),
                            QStringLiteral("second added paragraph")};

    for (int step = 0; step < 2; ++step) {
      const bool onPage = (step == 0) == pageFirst;
      if (onPage) {
        // A double click selects the node beside its pane editor and opens its page.
        QVERIFY(desk.w->clickNode(id, Qt::LeftButton, true));
        node_edit::NodeEditPage* page = desk.w->editPage();
        QVERIFY(page);
        QVERIFY2(holdsAll(shownText(page->body(), f), expected), qPrintable(shownText(page->body(), f)));
        QVERIFY(desk.paneEntryOf(id));
        QVERIFY(typeInto(&desk.w->window, page->body(), f, typed[step]));
        QVERIFY(desk.confirmPage(page));
        expected << typed[step];
        // The pane shows what the page confirmed at once.
        PanelEntryView* entry = desk.paneEntryOf(id);
        QVERIFY(entry);
        QVERIFY2(eventually([&] { return holdsAll(shownText(desk.paneEntryOf(id)->body(), f), expected); }),
                 qPrintable(shownText(desk.paneEntryOf(id)->body(), f)));
      } else {
        QVERIFY(desk.w->clickNode(id));
        QVERIFY(eventually(
            [&] { return desk.panel()->currentEntry() && desk.panel()->currentEntry()->nodeId() == id; }));
        PanelEntryView* entry = desk.w->paneEntry();
        QVERIFY(entry);
        QVERIFY2(holdsAll(shownText(entry->body(), f), expected), qPrintable(shownText(entry->body(), f)));
        QVERIFY(typeInto(&desk.w->window, entry->body(), f, typed[step]));
        QVERIFY(desk.w->confirmInPane(entry));
        expected << typed[step];
      }
      QVERIFY2(eventually([&] { return holdsAll(storedText(*desk.documentNode(id), f), expected); }),
               qPrintable(storedText(*desk.documentNode(id), f)));
    }

    // "保存" (a confirm saves too: the button is off once nothing is left to save), a new start over the
    // same data, "同步".
    QPushButton* save = desk.w->page()->saveBar()->saveButton();
    QVERIFY(eventually([&] { return desk.app.state().savedLocally || save->isEnabled(); }));
    if (save->isEnabled()) QVERIFY(desk.click(save));
    QVERIFY(eventually([&] { return desk.app.state().savedLocally && !save->isEnabled(); }));
    desk.w.reset();
    desk.app.restart();
    desk.open();
    QVERIFY(desk.w->page());
    QVERIFY(holdsAll(storedText(*desk.documentNode(id), f), expected));
    QVERIFY(desk.w->clickNode(id));
    PanelEntryView* entry = desk.w->paneEntry();
    QVERIFY(entry && entry->nodeId() == id);
    QVERIFY(holdsAll(shownText(entry->body(), f), expected));
    QVERIFY(desk.click(desk.w->page()->saveBar()->syncButton()));
    QVERIFY2(eventually([&] { return desk.app.toasts->shown.contains(QStringLiteral("同步成功")); }),
             qPrintable(desk.app.toasts->shown.join(u'\n')));
    QVERIFY(desk.serverNode(id));
    QVERIFY2(holdsAll(storedText(*desk.serverNode(id), f), expected),
             qPrintable(storedText(*desk.serverNode(id), f)));
  }

  // The pane holds typed text not confirmed yet when the node's page opens: the page starts from it, and
  // its confirm carries both.
  void aPageOverUnconfirmedPaneTextCarriesIt() {
    Desk desk;
    QVERIFY(desk.w->page());
    const Uuid id = nodeTitled(desk.app.state(), u"单调"_qs)->id;
    QVERIFY(desk.w->clickNode(id));
    PanelEntryView* entry = desk.w->paneEntry();
    QVERIFY(entry);
    QVERIFY(typeInto(&desk.w->window, entry->body(), Field::lectureBody, u"typed in the pane"_qs));
    QVERIFY(eventually([&] {
      return entry->body()->confirmDecision().press ==
             node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    }));
    QVERIFY(desk.w->clickNode(id, Qt::LeftButton, true));
    node_edit::NodeEditPage* page = desk.w->editPage();
    QVERIFY(page);
    QVERIFY(shownText(page->body(), Field::lectureBody).contains(u"typed in the pane"_qs));
    QVERIFY(typeInto(&desk.w->window, page->body(), Field::lectureBody, u"typed on the page"_qs));
    QVERIFY(desk.confirmPage(page));
    const QStringList both{u"开口向上"_qs, u"typed in the pane"_qs, u"typed on the page"_qs};
    QVERIFY(
        eventually([&] { return holdsAll(storedText(*desk.documentNode(id), Field::lectureBody), both); }));
    QVERIFY2(eventually(
                 [&] { return holdsAll(shownText(desk.paneEntryOf(id)->body(), Field::lectureBody), both); }),
             qPrintable(shownText(desk.paneEntryOf(id)->body(), Field::lectureBody)));
  }

  // Another client deleted the node on the server while its page and pane were open: the page's confirm
  // still lands in the working copy and the pane, the sync is refused as stale, and the local copy
  // keeps it across a new start.
  void aNodeDeletedOnTheServerKeepsWhatWasConfirmed() {
    Desk desk;
    QVERIFY(desk.w->page());
    const Uuid id = nodeTitled(desk.app.state(), u"单调"_qs)->id;
    QVERIFY(desk.w->clickNode(id, Qt::LeftButton, true));
    node_edit::NodeEditPage* page = desk.w->editPage();
    QVERIFY(page && desk.paneEntryOf(id));
    // Meanwhile on the server: the node is gone and the version moved on.
    auto& stored = desk.host.stored(1);
    std::erase_if(stored.nodes, [&](const ServerNode& n) { return n.id == id; });
    for (ServerNode& n : stored.nodes) std::erase(n.childrenIds, id);
    ++desk.host.server.spectra()[1].version;
    QVERIFY(typeInto(&desk.w->window, page->body(), Field::lectureBody, u"kept paragraph"_qs));
    QVERIFY(desk.confirmPage(page));
    QVERIFY(eventually([&] {
      return shownText(desk.paneEntryOf(id)->body(), Field::lectureBody).contains(u"kept paragraph"_qs);
    }));
    QVERIFY(eventually([&] { return desk.app.state().savedLocally; }));
    QVERIFY(desk.click(desk.w->page()->saveBar()->syncButton()));
    QVERIFY2(eventually([&] { return desk.app.toasts->last().startsWith(u"检测到快照已过期"_qs); }),
             qPrintable(desk.app.toasts->shown.join(u'\n')));
    QVERIFY(storedText(*desk.documentNode(id), Field::lectureBody).contains(u"kept paragraph"_qs));
    // The pane's own confirm on the node lands too, and "同步" is ready for another try.
    QVERIFY(desk.w->clickNode(id));
    PanelEntryView* entry = desk.w->paneEntry();
    QVERIFY(entry && entry->nodeId() == id);
    QVERIFY(typeInto(&desk.w->window, entry->body(), Field::lectureBody, u"pane paragraph"_qs));
    QVERIFY(desk.w->confirmInPane(entry));
    const QStringList both{u"kept paragraph"_qs, u"pane paragraph"_qs};
    QVERIFY(
        eventually([&] { return holdsAll(storedText(*desk.documentNode(id), Field::lectureBody), both); }));
    QVERIFY(eventually([&] { return desk.app.state().savedLocally; }));
    QPushButton* sync = desk.w->page()->saveBar()->syncButton();
    QVERIFY(eventually([&] { return sync->isEnabled(); }));
    desk.w.reset();
    desk.app.restart();
    desk.open();
    QVERIFY(desk.w->page());
    QVERIFY(desk.documentNode(id));
    QVERIFY2(holdsAll(storedText(*desk.documentNode(id), Field::lectureBody),
                      {u"kept paragraph"_qs, u"pane paragraph"_qs}),
             qPrintable(storedText(*desk.documentNode(id), Field::lectureBody)));
  }
};

QTEST_MAIN(TestPageAndPane)
#include "test_page_and_pane.moc"
