// The symbol picker's button on an editor: where a chosen symbol goes, the open state it reports, and a tap
// outside the open picker that closes it without pressing what lies beneath.
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/insert_symbol_button.h"
#include "richtext/editors/toolbar/symbol_picker.h"
#include "screenshots.h"

using namespace vorlen;
using namespace vorlen::toolbar;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// Joins the text of all operations and drops their attributes. A symbol stored as an operation of
// its own therefore reads the same as one merged into its neighbours.
QString textOf(const RichTextController& controller) {
  QString text;
  for (const auto& op : controller.document().ops()) text += op.text();
  return text;
}

// What the button reports outlives the window, which goes first.
struct Window {
  RichTextController controller{richtext::Delta().insert("abc\n")};
  QList<bool> reports;
  int dismissed = 0;
  int beforeActions = 0;
  // Members are destroyed in reverse order, so the window takes its child button along while the
  // controller, the report list and the counters still exist. Declared above them, an open picker
  // would report its close into a destroyed list.
  QWidget window;
  theme::ThemeScope* themed;
  QPushButton* beneath;
  InsertSymbolButton* button = nullptr;

  explicit Window(bool dark = false) {
    window.resize(700, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    themed = new theme::ThemeScope(
        theme::themeFor({theme::AppThemePalette::blue,
                         dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(themed);
    auto* page = new QVBoxLayout(themed);
    InsertSymbolButtonOptions options;
    // The callbacks hold `this`, so a Window must stay where it was built. Its QWidget member
    // already rules out copying it.
    options.onOpenChanged = [this](bool open) { reports << open; };
    options.onDismissed = [this] { ++dismissed; };
    options.onBeforeAction = [this] { ++beforeActions; };
    button = new InsertSymbolButton(&controller, options);
    page->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    beneath = new views::KitButton(QStringLiteral("beneath"), views::ButtonVariant::outline);
    // Gives the lower button at least 400 of the window's 600 pixels, which leaves an area near
    // its bottom corner for the tap outside the picker.
    beneath->setMinimumHeight(400);
    page->addWidget(beneath);
    window.show();
    // A QVERIFY here would only leave the constructor and let the test run on, so the result is
    // stored for each test to check.
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  bool exposed = false;
};

// The point is in the widget's own coordinates, and the event goes straight to that widget, even
// when another one lies on top of it.
void click(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

}  // namespace

class InsertSymbolButtonTest : public QObject {
  Q_OBJECT
 private slots:
  void whereTheSymbolGoes_data() {
    QTest::addColumn<QString>("text");
    // The offsets are cast to `qint64` in the rows below because a plain int would not match the
    // column's type and QtTest would abort.
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("result");
    QTest::addColumn<qint64>("caret");
    QTest::newRow("caret after b") << "abc\n"
                                   << qint64(2) << qint64(2) << "α"
                                   << "abαc\n"
                                   << qint64(3);
    // The symbol replaces the selection: "b" goes, "π" takes offset 1, and the caret lands at 1 +
    // 1 = 2.
    QTest::newRow("b selected") << "abc\n"
                                << qint64(1) << qint64(2) << "π"
                                << "aπc\n"
                                << qint64(2);
    // Base 3 lies after extent 1, so the insertion has to start at the smaller offset. "bc" is
    // removed, "∑" goes in at 1 and the caret ends at 2; counting from the base would give 4.
    QTest::newRow("backwards selection") << "abc\n"
                                         << qint64(3) << qint64(1) << "∑"
                                         << "a∑\n"
                                         << qint64(2);
    // The closing line break stays behind the symbol, so the document still ends with one.
    QTest::newRow("empty document") << "\n"
                                    << qint64(0) << qint64(0) << "Ω"
                                    << "Ω\n"
                                    << qint64(1);
  }
  void whereTheSymbolGoes() {
    QFETCH(QString, text);
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(QString, symbol);
    QFETCH(QString, result);
    QFETCH(qint64, caret);
    RichTextController controller(richtext::Delta().insert(text));
    controller.updateSelection({base, extent});
    QVERIFY(insertSymbol(controller, symbol));
    QCOMPARE(textOf(controller), result);
    QCOMPARE(controller.selection(), TextSelection::collapsed(caret));
  }

  void openStateAndChoosing() {
    Window w;
    QVERIFY(w.exposed);
    // Set before the picker opens. Opening it must leave this caret alone, since the symbol chosen
    // below is expected at offset 1.
    w.controller.updateSelection(TextSelection::collapsed(1));
    click(w.button->button(), w.button->button()->rect().center());
    QCOMPARE(w.reports, QList<bool>{true});
    QVERIFY(w.button->popoverLayer());
    // The picker hangs under the button.
    QWidget* panel = w.button->popoverLayer()->findChild<QWidget*>(u"symbol-picker-panel"_qs);
    // The panel's top is in its parent's coordinates and the button's lower edge in the window's,
    // so the comparison relies on the layer starting at the window's top left corner.
    QVERIFY(panel->geometry().top() >=
            w.button->button()->mapTo(&w.window, QPoint(0, w.button->button()->height())).y());
    const auto cells = panel->findChildren<QPushButton*>(u"symbol-cell"_qs);
    // Also guards the index below, because a mismatch leaves the test before `cells[1]` is read.
    QCOMPARE(cells.size(), 77);
    click(cells[1], cells[1]->rect().center());  // β
    QCOMPARE(textOf(w.controller), u"aβbc\n"_qs);
    QCOMPARE(w.controller.selection(), TextSelection::collapsed(2));
    QCOMPARE(w.reports, (QList<bool>{true, false}));
    // Two clicks so far, the opening press and the choice, and the hook has run twice.
    QCOMPARE(w.beforeActions, 2);
    // The close is reported at once, but the layer may go later through the event loop, so this
    // polls until it is gone.
    QTRY_VERIFY(!w.button->popoverLayer());
    // Pressing twice opens and closes.
    click(w.button->button(), w.button->button()->rect().center());
    click(w.button->button(), w.button->button()->rect().center());
    QCOMPARE(w.reports, (QList<bool>{true, false, true, false}));
    // Neither choosing a symbol nor pressing the button again counts as a dismissal; the tap
    // outside, tested below, does.
    QCOMPARE(w.dismissed, 0);
  }

  void aTapOutsideClosesAndPressesNothing() {
    Window w;
    QVERIFY(w.exposed);
    QSignalSpy pressed(w.beneath, &QPushButton::clicked);
    click(w.button->button(), w.button->button()->rect().center());
    QWidget* layer = w.button->popoverLayer();
    const QPoint outside =
        w.beneath->mapTo(&w.window, QPoint(w.beneath->width() - 20, w.beneath->height() - 20));
    // The click is sent to the layer itself with a point measured in the window, which lies over
    // the lower button. The test shows that the layer takes the tap and does not pass it on.
    click(layer, outside);
    QCOMPARE(w.reports, (QList<bool>{true, false}));
    QCOMPARE(w.dismissed, 1);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(textOf(w.controller), u"abc\n"_qs);
  }

  void removedWhileOpenReportsTheClose() {
    Window w;
    QVERIFY(w.exposed);
    click(w.button->button(), w.button->button()->rect().center());
    // From here on `w.button` dangles. The close has to be reported during the deletion, because
    // the next line checks it without waiting.
    delete w.button;
    QCOMPARE(w.reports, (QList<bool>{true, false}));
    // Searches from the window, since the button that knew the layer no longer exists, and polls
    // because the layer may be deleted later.
    QTRY_VERIFY(!w.window.findChild<QWidget*>(u"anchored-popover-layer"_qs));
  }

  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looks() {
    QFETCH(bool, dark);
    Window w(dark);
    QVERIFY(w.exposed);
    click(w.button->button(), w.button->button()->rect().center());
    // Takes the whole window, because the open picker is drawn over it and not inside the button.
    VORLEN_CHECK_VIEW(&w.window, dark ? u"symbol_picker_dark"_qs : u"symbol_picker_light"_qs);
  }
};

QTEST_MAIN(InsertSymbolButtonTest)
#include "test_insert_symbol_button.moc"
