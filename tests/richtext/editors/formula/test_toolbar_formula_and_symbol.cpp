// The node toolbar's formula and symbol actions over the formula dialog and the symbol picker the app
// installs: the real dialog opens on the toolbar's editor, the real picker puts its symbol at the caret.
#include <QPushButton>
#include <QtTest>

#include "formula_dialog_host.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/toolbar/formula_symbol_inputs.h"
#include "richtext/editors/toolbar/insert_symbol_button.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "screenshots.h"

using namespace formula_test;
using richtext::editor::TextSelection;

namespace {

QString textOf(const RichTextController& controller) {
  QString text;
  for (const auto& op : controller.document().ops()) text += op.text();
  return text;
}

// The toolbar over the host's editor, above it.
struct ToolbarHost : Host {
  QStringList log;
  toolbar::NodeRichToolbar* bar = nullptr;

  explicit ToolbarHost(const richtext::Delta& document, bool compact, bool dark = false)
      : Host(document, dark) {
    toolbar::NodeRichToolbarSettings settings;
    settings.controller = controller.get();
    settings.compactInsertButtons = compact;
    settings.onBeforeAction = [this] { log << u"before"_qs; };
    settings.onSymbolPickerOpenChanged = [this](bool open) { log << (open ? u"open"_qs : u"closed"_qs); };
    bar = new toolbar::NodeRichToolbar(settings);
    static_cast<QBoxLayout*>(themed->layout())->insertWidget(0, bar);
  }
};

}  // namespace

class ToolbarFormulaAndSymbolTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { formula::installFormulaAndSymbolInputs(); }
  void cleanup() { toolbar::setFormulaAndSymbolInputs({}); }

  // A new formula at a plain caret, the formula under the caret for an edit; compact or labelled.
  void theFormulaButtonOpensTheDialog_data() {
    QTest::addColumn<bool>("compact");
    QTest::addColumn<qint64>("caret");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("labelled, new") << false << qint64(1) << u"插入数学公式"_qs << QStringList{};
    QTest::newRow("compact, new") << true << qint64(1) << u"插入数学公式"_qs << QStringList{u"before"_qs};
    QTest::newRow("compact, at a formula")
        << true << qint64(2) << u"编辑数学公式"_qs << QStringList{u"before"_qs};
    // Just after the formula is no longer on it.
    QTest::newRow("compact, after a formula")
        << true << qint64(3) << u"插入数学公式"_qs << QStringList{u"before"_qs};
  }
  void theFormulaButtonOpensTheDialog() {
    QFETCH(bool, compact);
    QFETCH(qint64, caret);
    QFETCH(QString, title);
    QFETCH(QStringList, log);
    const Json formula = richtext::createMathEmbed(u"x^2"_qs, std::nullopt, std::nullopt, u"7_42"_qs);
    ToolbarHost host(richtext::Delta().insert("ab").insertEmbed(formula).insert("c\n"), compact);
    QVERIFY(host.exposed);
    host.controller->updateSelection(TextSelection::collapsed(caret));
    auto* button = host.bar->findChild<QAbstractButton*>(u"node-rich-toolbar-formula"_qs);
    QVERIFY(button && button->isEnabled());
    click(button);
    QTRY_VERIFY(host.dialog());
    QCOMPARE(host.dialog()->title(), title);
    QCOMPARE(host.log, log);
    // Cancelled, the text stays as it was.
    const richtext::Delta before = host.controller->document();
    click(host.dialog()->cancelButton());
    QTRY_VERIFY(!host.dialog());
    QCOMPARE(host.controller->document(), before);
  }

  void theSymbolButtonOpensThePicker() {
    ToolbarHost host(richtext::Delta().insert("abc\n"), true);
    QVERIFY(host.exposed);
    host.controller->updateSelection(TextSelection::collapsed(1));
    auto* symbol = host.bar->findChild<toolbar::InsertSymbolButton*>(u"node-rich-toolbar-symbol"_qs);
    QVERIFY(symbol);
    QVERIFY(symbol->button()->isEnabled());
    click(symbol->button());
    QVERIFY(symbol->popoverLayer());
    const auto cells = symbol->popoverLayer()->findChildren<QPushButton*>(u"symbol-cell"_qs);
    QCOMPARE(cells.size(), 77);
    click(cells[1]);  // β
    QCOMPARE(textOf(*host.controller), u"aβbc\n"_qs);
    QCOMPARE(host.controller->selection(), TextSelection::collapsed(2));
    QCOMPARE(host.log, (QStringList{u"before"_qs, u"open"_qs, u"before"_qs, u"closed"_qs}));
    QTRY_VERIFY(!symbol->popoverLayer());
  }

  // The installed symbol button sits among the toolbar's own buttons, labelled and compact.
  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("compact");
    QTest::newRow("light labelled") << false << false;
    QTest::newRow("dark compact") << true << true;
  }
  void looks() {
    QFETCH(bool, dark);
    QFETCH(bool, compact);
    ToolbarHost host(richtext::Delta().insert("abc\n"), compact, dark);
    QVERIFY(host.exposed);
    VORLEN_CHECK_VIEW(host.bar, u"node_toolbar_installed_"_qs + (compact ? u"compact"_qs : u"labelled"_qs) +
                                    (dark ? u"_dark"_qs : u"_light"_qs));
  }
};

QTEST_MAIN(ToolbarFormulaAndSymbolTest)
#include "test_toolbar_formula_and_symbol.moc"
