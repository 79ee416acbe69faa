// Closing the window over text typed and not confirmed: the window manager's close and the app menu's
// quit (which closes the windows first) ask as the in-app back does; "取消" keeps the window and the
// text, "确定" lets the window close.
#include "node_edit_page_world.h"
#include "spectrum/workspace/exit_confirm.h"
#include "typing.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

void closeWindow(QWidget& window, bool quit) {
  if (quit) {
    QEvent event(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &event);
  } else {
    window.close();
  }
}

QString askedText(WorkspaceWindow& w) {
  auto* message = w.overlay() ? w.overlay()->findChild<QLabel*>(QStringLiteral("message")) : nullptr;
  return message ? message->text() : QString();
}

}  // namespace

class TestWindowClose : public QObject {
  Q_OBJECT
 private slots:
  void closeAsksForTypedText_data() {
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<QString>("question");
    const QString page = QStringLiteral("返回将丢失精讲节点的修改，是否确定？");
    const QString pane = workspace::exitConfirmText(false);
    QTest::newRow("node page, window closed") << true << false << page;
    QTest::newRow("node page, app quit") << true << true << page;
    QTest::newRow("workspace pane, window closed") << false << false << pane;
    QTest::newRow("workspace pane, app quit") << false << true << pane;
  }
  void closeAsksForTypedText() {
    QFETCH(bool, onPage);
    QFETCH(bool, quit);
    QFETCH(QString, question);
    PageWorld world;
    QVERIFY(world.w->page());
    QWidget* body = nullptr;
    RichTextController* title = nullptr;
    if (onPage) {
      NodeEditPage* page = world.open(QStringLiteral("单调"));
      QVERIFY(page);
      body = page;
      title = titleOf(page);
    } else {
      QVERIFY(world.w->clickNode(world.node(QStringLiteral("单调")).id));
      workspace::PanelEntryView* entry = world.w->paneEntry();
      QVERIFY(entry);
      body = entry;
      title = entry->body()->editors().titleController.get();
    }
    auto* field = body->findChild<node_fields::NodeTitleField*>();
    QVERIFY(field);
    field->editor()->setFocus();
    title->updateSelection(richtext::editor::TextSelection::collapsed(title->length() - 1));
    typeText(field->editor(), QStringLiteral("性"));
    QCOMPARE(plainOf(title->document().toJsonText()), QStringLiteral("单调性"));
    if (onPage) {
      QVERIFY(world.waitDirty(static_cast<NodeEditPage*>(body)));
    } else {
      QVERIFY(waitFor([&] { return workspace::exitLosesChanges(*world.app.container); }));
    }

    closeWindow(world.w->window, quit);
    QVERIFY(world.w->waitForOverlay());
    QCOMPARE(askedText(*world.w), question);
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    QVERIFY(world.w->waitForOverlay(false));
    QVERIFY(dialogsSettled());
    QVERIFY(world.w->window.isVisible());
    QCOMPARE(plainOf(title->document().toJsonText()), QStringLiteral("单调性"));

    // Asked again, and confirmed: the window goes once the scopes under the page have asked as their own
    // back would.
    closeWindow(world.w->window, quit);
    QVERIFY(world.w->waitForOverlay());
    QCOMPARE(askedText(*world.w), question);
    for (int asked = 0; asked < 3 && world.w->window.isVisible(); ++asked) {
      QVERIFY(world.w->waitForOverlay());
      world.w->overlay()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
      QVERIFY(world.w->waitForOverlay(false));
      if (onPage && asked == 0) QVERIFY(world.pageGone());
      (void)waitFor([&] { return !world.w->window.isVisible() || world.w->overlay(); });
    }
    QVERIFY(!world.w->window.isVisible());
    QVERIFY(!world.w->overlay());
  }

  // Nothing typed: the window closes at once, without a question.
  void cleanWindowClosesAtOnce() {
    PageWorld world;
    QVERIFY(world.open(QStringLiteral("单调")));
    world.w->window.close();
    QVERIFY(!world.w->window.isVisible());
    QVERIFY(!world.w->overlay());
  }
};

QTEST_MAIN(TestWindowClose)
#include "test_window_close.moc"
