// The dialogs a node's page opens close alone: Escape pressed where the keyboard is and a click outside
// close the dialog and leave the page in place; the window's close over a dialog asks first.
#include "node_edit_page_world.h"
#include "richtext/editors/formula/formula_inputs_installation.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

class TestNodePageDialogs : public QObject {
  Q_OBJECT

  // Presses the body toolbar's button; true once a dialog is open.
  static bool openDialog(PageWorld& world, node_fields::IntroBodyEditor* body, const QString& button) {
    body->editor()->setFocus();
    if (!waitFor([body] { return body->isToolbarShown(); })) return false;
    auto* found = body->inlineToolbar()->findChild<QAbstractButton*>(button);
    if (!found) return false;
    found->click();
    return world.w->waitForOverlay();
  }

 private slots:
  void initTestCase() { formula::installFormulaAndSymbolInputs(); }

  void aDialogClosesAlone_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("to-do") << "node-rich-toolbar-todo";
    QTest::newRow("formula") << "node-rich-toolbar-formula";
    QTest::newRow("table") << "node-rich-toolbar-insert-table";
  }
  void aDialogClosesAlone() {
    QFETCH(QString, button);
    PageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    QApplication::setActiveWindow(&world.w->window);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    QVERIFY(body);

    QVERIFY(openDialog(world, body, button));
    // Whatever the opening does after the frame, the keyboard is where it ends up.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QWidget* keyboard = QApplication::focusWidget();
    QVERIFY(keyboard);
    QTest::keyClick(keyboard, Qt::Key_Escape);
    QVERIFY(world.w->waitForOverlay(false));
    QVERIFY(dialogsSettled());
    QCOMPARE(world.w->navigator->currentWidget(), page);
    QVERIFY(!page->backRunning());

    // A click on the barrier, outside the dialog.
    QVERIFY(openDialog(world, body, button));
    QTest::mouseClick(world.w->overlay(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(world.w->waitForOverlay(false));
    QVERIFY(dialogsSettled());
    QCOMPARE(world.w->navigator->currentWidget(), page);

    // The window's close over the dialog of a changed page asks over it; "取消" keeps both.
    append(titleOf(page), QStringLiteral("性"));
    QVERIFY(world.waitDirty(page));
    QVERIFY(openDialog(world, body, button));
    QPointer<views::ModalOverlay> dialog = world.w->overlay();
    world.w->window.close();
    QPushButton* cancel = world.w->waitForChild<QPushButton>(QStringLiteral("cancel"));
    QVERIFY(cancel);
    QCOMPARE(views::ModalOverlay::of(cancel)->findChild<QLabel*>(QStringLiteral("message"))->text(),
             QStringLiteral("返回将丢失精讲节点的修改，是否确定？"));
    cancel->click();
    QVERIFY(waitFor([&] { return world.w->overlay() == dialog; }));
    QVERIFY(world.w->window.isVisible());
    QCOMPARE(world.w->navigator->currentWidget(), page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(world.w->waitForOverlay(false));
    QCOMPARE(world.w->navigator->currentWidget(), page);
  }
};

QTEST_MAIN(TestNodePageDialogs)
#include "test_node_page_dialogs.moc"
