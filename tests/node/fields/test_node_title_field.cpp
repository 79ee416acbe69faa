// The node title with the real editor, offscreen: one line (Enter does nothing), the formula button
// editing the formula at the caret or inserting one, the symbol picker, "/todo" and the to-do chord
// opening the to-do dialog, the keyboard scope while focused and its release when the field turns
// inactive; screenshots light and dark.
#include <QPlainTextEdit>
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "frame/views/active_scope.h"
#include "math_embed.h"
#include "node/fields/node_title_field.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/toolbar/insert_symbol_button.h"
#include "todo_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using node_fields::NodeTitleField;
using richtext::Delta;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using views::AppFocusScope;

// Lets whole documents be used as a test column, which the formula button's rows need.
Q_DECLARE_METATYPE(Delta)

namespace {

// A formula, a space and "abc".
Delta formulaTitle() {
  Delta document;
  document.insertEmbed(richtext::createMathEmbed(QStringLiteral("x^2")));
  // The formula takes offset 0, the space 1, the letters 2 to 4 and the newline 5, six in all.
  document.insert(QStringLiteral(" abc\n"));
  return document;
}

// The field works directly on the world's container, with nothing overridden. Members are
// destroyed in reverse order, so the window goes before the world whose container it was built on.
struct TitleWindow {
  test::SignedInWorld world;
  std::unique_ptr<test::TodoWindow> shown;
  std::shared_ptr<RichTextController> controller;
  NodeTitleField* field = nullptr;

  explicit TitleWindow(const Delta& document = richtext::emptyDocument(), bool dark = false) {
    test::seedTodoAuthor(world);
    shown = std::make_unique<test::TodoWindow>(*world.container, dark, QSize(640, 360));
    controller = std::make_shared<RichTextController>(document);
    field = new NodeTitleField(*world.container,
                               {controller, NodeTitleField::placeholderFor(ServerNodeKind::section), true});
    auto* layout = new QVBoxLayout(shown->page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(field);
    // The stretch takes the spare height, so the field stays at the top of the page at its own
    // height.
    layout->addStretch();
    // Widgets added to a shown page appear once the loop has run.
    QCoreApplication::processEvents();
    shown->window.activateWindow();
    // Focus and key tests need an active window. A QVERIFY here would only leave the constructor,
    // so qFatal stops the run.
    if (!QTest::qWaitForWindowActive(&shown->window)) qFatal("the window did not activate");
  }
  AppFocusScope scope() const { return world.container->read(views::activeScopeProvider).scope; }
  // Pumps a frame after moving the focus, so the scope is up to date when this returns.
  void focus() {
    field->editor()->setFocus();
    frame::FramePhase::instance().pump();
  }
};

}  // namespace

class NodeTitleFieldTest : public QObject {
  Q_OBJECT
 private slots:
  void enterInsertsNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad's Enter is a different key code and arrives with a modifier, so a filter that
    // knows only Return would let it through.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  }
  void enterInsertsNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TitleWindow title(formulaTitle());
    title.focus();
    // Offset 3 lies between 'a' and 'b', where an Enter that got through would visibly split the
    // line.
    title.controller->updateSelection(TextSelection::collapsed(3));
    const Delta before = title.controller->document();
    QTest::keyClick(title.field->editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(title.controller->document(), before);
    // Typing still works around it.
    QTest::keyClicks(title.field->editor(), QStringLiteral("d"));
    // The one newline is the document's own ending; a second would mean that a line break had
    // slipped in.
    QCOMPARE(title.controller->plainTextOf(title.controller->document()).count(QLatin1Char('\n')), 1);
  }

  void theFormulaButtonEditsTheFormulaAtTheCaretOrInsertsOne_data() {
    QTest::addColumn<Delta>("document");
    QTest::addColumn<qint64>("caret");
    // An empty value here means that the dialog must open to insert a new formula; any other value
    // is the formula it must open with.
    QTest::addColumn<QString>("editedLatex");
    QTest::newRow("at the formula") << formulaTitle() << qint64(0) << QStringLiteral("x^2");
    QTest::newRow("in the text") << formulaTitle() << qint64(3) << QString();
    QTest::newRow("empty title") << richtext::emptyDocument() << qint64(0) << QString();
  }
  void theFormulaButtonEditsTheFormulaAtTheCaretOrInsertsOne() {
    QFETCH(Delta, document);
    QFETCH(qint64, caret);
    QFETCH(QString, editedLatex);
    TitleWindow title(document);
    // The editor is never focused in this test, so the button has to take its position from the
    // controller's selection.
    title.controller->updateSelection(TextSelection::collapsed(caret));
    QTest::mouseClick(title.field->formulaButton(), Qt::LeftButton);
    auto* dialog = title.shown->waitForDialog<formula::MathInputDialog>();
    QVERIFY(dialog);
    const bool editing = !editedLatex.isEmpty();
    QCOMPARE(dialog->title() == QStringLiteral("编辑数学公式"), editing);
    if (editing) QCOMPARE(dialog->currentLatex(), editedLatex);
    // Confirming puts a formula in: over the old one when editing, at the caret otherwise.
    QTest::mouseClick(dialog->modeButton(formula::MathInputMode::custom), Qt::LeftButton);
    dialog->codeField()->setPlainText(QStringLiteral("y_1"));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    // document is the row's own copy and keeps the length from before the edit. Editing swaps one
    // embed for another, so 6 stays 6; inserting adds one offset, so 6 becomes 7 and the empty
    // title goes from 1 to 2.
    const qint64 length = document.length();
    // The dialog closes through the event loop, so the controller is read after the wait.
    QTRY_COMPARE_WITH_TIMEOUT(title.shown->openDialogs(), 0, 5000);
    const auto at = title.controller->leafAt(caret);
    QVERIFY(at && at.leaf->isEmbed());
    QCOMPARE(richtext::mathEmbedDataOf(at.leaf->embed())->latex, QStringLiteral("y_1"));
    QCOMPARE(title.controller->length(), editing ? length : length + 1);
  }

  void theSymbolButtonInsertsAtTheCaret() {
    TitleWindow title;
    auto* symbol = qobject_cast<toolbar::InsertSymbolButton*>(title.field->symbolButton());
    QVERIFY(symbol);
    QCOMPARE(symbol->button()->toolTip(), QStringLiteral("插入符号"));
    // Calls the button's insertion directly and leaves out picking a symbol in the popup; what is
    // tested is where the symbol lands.
    symbol->insertSymbol(QStringLiteral("α"));
    QCOMPARE(title.controller->plainTextOf(title.controller->document()), QStringLiteral("α\n"));
  }

  void slashTodoAndTheChordOpenTheTodoDialog_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("/todo") << true;
    QTest::newRow("Ctrl+Shift+T") << false;
  }
  void slashTodoAndTheChordOpenTheTodoDialog() {
    QFETCH(bool, typed);
    TitleWindow title;
    title.focus();
    QTest::keyClicks(title.field->editor(), QStringLiteral("ab"));
    if (typed) {
      QTest::keyClicks(title.field->editor(), QStringLiteral("/todo"));
    } else {
      QTest::keyClick(title.field->editor(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    }
    frame::FramePhase::instance().pump();
    QVERIFY(title.shown->waitForDialog<todo::TodoItemDialog>());
    QCOMPARE(title.controller->plainTextOf(title.controller->document()), QStringLiteral("ab\n"));
  }

  void theScopeFollowsTheFocusAndAnInactiveFieldLetsGo() {
    TitleWindow title;
    QCOMPARE(title.scope(), AppFocusScope::none);
    title.focus();
    QCOMPARE(title.scope(), AppFocusScope::titleEditor);
    QCOMPARE(title.world.container->read(views::activeScopeProvider).controller.data(),
             title.controller.get());
    // The scope is released at once, but the focus leaves with the next frame, hence the pump
    // before the focus check.
    title.field->setActive(false);
    QCOMPARE(title.scope(), AppFocusScope::none);
    frame::FramePhase::instance().pump();
    QVERIFY(!title.field->editor()->hasFocus());
    // Focus leaving an active field gives the scope up too, but never takes another editor's scope.
    title.field->setActive(true);
    title.focus();
    QCOMPARE(title.scope(), AppFocusScope::titleEditor);
    // Another editor takes the scope while the title still has the focus. When the title then
    // loses the focus, it must see that the scope is no longer its own and leave it; resetting it
    // blindly would give none.
    title.world.container->notifier(views::activeScopeProvider).enter(AppFocusScope::contentEditor);
    title.field->editor()->clearFocus();
    frame::FramePhase::instance().pump();
    QCOMPARE(title.scope(), AppFocusScope::contentEditor);
  }

  void looksRightLightAndDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksRightLightAndDark() {
    QFETCH(bool, dark);
    TitleWindow filled(formulaTitle(), dark);
    filled.focus();
    VORLEN_CHECK_VIEW(&filled.shown->window, dark ? u"node-title-dark"_qs : u"node-title-light"_qs);
    // A second window shows the placeholder, which the filled title hides. Unlike the first, it is
    // captured without focusing the field.
    TitleWindow empty(richtext::emptyDocument(), dark);
    VORLEN_CHECK_VIEW(&empty.shown->window,
                      dark ? u"node-title-empty-dark"_qs : u"node-title-empty-light"_qs);
  }
};

QTEST_MAIN(NodeTitleFieldTest)
#include "test_node_title_field.moc"
