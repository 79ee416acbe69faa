// The inline format bar of the answer field: active states from the selection's style whatever the
// value, toggles that remove and set, clearing only the four character styles, the host's hook once
// before every effect, the formula callback after it, the symbol picker's open state; screenshots.
#include <QtTest>

#include "richtext/editors/toolbar/inline_format_toolbar.h"
#include "richtext/editors/views/rich_toolbar_icon_button.h"
#include "themed_host.h"
#include "toolbar_fixture.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::toolbar;
using editor_views::RichToolbarIconButton;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using test::attributesAt;

namespace {

// Finds a button by its object name, so "bold" looks for "inline-format-bold". The result is null
// when no child has that name or the child is of another widget type, and the tests use it
// unchecked, so a renamed button crashes here instead of failing neatly.
RichToolbarIconButton* buttonOf(const InlineFormatToolbar& bar, const char* name) {
  return bar.findChild<RichToolbarIconButton*>(u"inline-format-"_qs + QLatin1String(name));
}

}  // namespace

// Each private slot is one test, and a slot with a `_data` partner runs once per row. No test
// keeps members, so the order in which they run does not matter.
class InlineFormatToolbarTest : public QObject {
  Q_OBJECT
 private slots:
  void theOrderAndTooltips() {
    auto controller = test::controllerOf("[{'insert':'x\\n'}]");
    InlineFormatToolbar bar({controller.get()});
    QStringList labels;
    for (auto* button : bar.buttons()) labels << button->label();
    QCOMPARE(labels, (QStringList{u"粗体"_qs, u"斜体"_qs, u"下划线"_qs, u"删除线"_qs, u"清除行内样式"_qs,
                                  u"插入公式"_qs}));
    QVERIFY(bar.symbolButton());
  }

  void boldAtTheCaretTogglesOffAndOn() {
    auto controller = test::controllerOf("[{'insert':'F=ma','attributes':{'bold':true}},{'insert':'\\n'}]");
    // Covers the four characters of "F=ma" and stops before the line break at offset 4, which
    // carries no bold.
    controller->updateSelection({0, 4});
    InlineFormatToolbar bar({controller.get()});
    QVERIFY(buttonOf(bar, "bold")->isActive());
    test::press(buttonOf(bar, "bold"));
    // Switching off has to remove the key. A leftover `bold: false` would still count as active,
    // because the bar looks at the key alone.
    QVERIFY(!attributesAt(*controller, 0).contains("bold"));
    QVERIFY(!buttonOf(bar, "bold")->isActive());
    test::press(buttonOf(bar, "bold"));
    // The default `false` turns a missing key into an ordinary mismatch instead of an exception.
    QCOMPARE(attributesAt(*controller, 0).value("bold", false), true);
    QVERIFY(buttonOf(bar, "bold")->isActive());
  }

  // The key decides, not its value.
  void anyValueCountsAsActive() {
    auto controller = test::controllerOf("[{'insert':'斜','attributes':{'italic':'yes'}},{'insert':'\\n'}]");
    controller->updateSelection({0, 1});
    InlineFormatToolbar bar({controller.get()});
    QVERIFY(bar.isActive("italic"));
    QVERIFY(buttonOf(bar, "italic")->isActive());
    controller->updateSelection(TextSelection::collapsed(1));
    // A zero-length format at the caret touches no stored character, so the text keeps its italic.
    // The bar still has to report italic as off, which means it follows the controller's style at
    // the caret and not just the attributes in the document.
    controller->formatText(1, 0, Json{{"italic", nullptr}});
    QVERIFY(!bar.isActive("italic"));
  }

  void clearingKeepsColourAndLink() {
    auto controller = test::controllerOf(
        "[{'insert':'答案','attributes':{'bold':true,'italic':true,'underline':true,'strike':true,"
        "'color':'#16A34A','link':'https://example.org','size':'18'}},{'insert':'\\n'}]");
    controller->updateSelection({0, 2});
    InlineFormatToolbar bar({controller.get()});
    test::press(buttonOf(bar, "clear"));
    // Compares the whole attribute object, so a cleared style left behind as null or false fails
    // just like one that was not cleared.
    QCOMPARE(attributesAt(*controller, 0),
             (Json{{"color", "#16A34A"}, {"link", "https://example.org"}, {"size", "18"}}));
    for (const char* key : {"bold", "italic", "underline", "strike"})
      QVERIFY(!buttonOf(bar, key)->isActive());
  }

  void theHookRunsOnceBeforeEveryEffect_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("log");
    // The text starts bold, so each of these presses changes the document: bold and clear take the
    // style away, the other three add one.
    for (const char* name : {"bold", "italic", "underline", "strike", "clear"})
      QTest::newRow(name) << QString::fromLatin1(name) << QStringList{u"before"_qs, u"changed"_qs};
    // The formula button only calls back. Inserting is left to the host, hence no "changed" in its
    // log.
    QTest::newRow("formula") << u"formula"_qs << QStringList{u"before"_qs, u"formula"_qs};
  }
  void theHookRunsOnceBeforeEveryEffect() {
    QFETCH(QString, button);
    QFETCH(QStringList, log);
    auto controller = test::controllerOf("[{'insert':'ab','attributes':{'bold':true}},{'insert':'\\n'}]");
    controller->updateSelection({0, 2});
    QStringList seen;
    // One press may emit the signal several times, so only the first is noted. The hook's entry is
    // not filtered that way, and a second call would show up as an extra "before".
    connect(controller.get(), &RichTextController::changed, this, [&seen] {
      if (!seen.contains(u"changed"_qs)) seen << u"changed"_qs;
    });
    InlineFormatToolbar bar(
        {controller.get(), [&seen] { seen << u"formula"_qs; }, [&seen] { seen << u"before"_qs; }});
    test::press(bar.findChild<QWidget*>(u"inline-format-"_qs + button));
    QCOMPARE(seen, log);
  }

  void theSymbolPickerReportsItsOpenState() {
    QStringList seen;
    // Has to exist before the bar, because `symbolSettings` is filled while the bar builds its
    // symbol button.
    test::RecordedInputs inputs(&seen);
    auto controller = test::controllerOf("[{'insert':'x\\n'}]");
    std::vector<bool> reported;
    int before = 0;
    InlineFormatToolbar bar({controller.get(),
                             {},
                             [&before] { ++before; },
                             [&reported](bool open) { reported.push_back(open); }});
    QVERIFY(inputs.symbolSettings);
    QCOMPARE(inputs.symbolSettings->label, u"符号"_qs);
    QCOMPARE(inputs.symbolSettings->tooltip, u"插入符号"_qs);
    QVERIFY(inputs.symbolSettings->compact);
    // The picker's own reports reach the host as they are; its dismissal runs the host's hook.
    inputs.symbolSettings->onOpenChanged(true);
    inputs.symbolSettings->onOpenChanged(false);
    QCOMPARE(reported, (std::vector<bool>{true, false}));
    inputs.symbolSettings->onDismissed();
    test::press(bar.symbolButton());
    // One call comes from the dismissal and one from the press. The two open-state reports above
    // add none, otherwise this would be 4.
    QCOMPARE(before, 2);
    QCOMPARE(seen.last(), u"symbol"_qs);
  }

  void theBarStopsListeningWhenItGoes() {
    auto controller = test::controllerOf("[{'insert':'ab\\n'}]");
    { InlineFormatToolbar bar({controller.get()}); }
    // The bar is already destroyed here. A connection it left on the controller would be called by
    // this selection change or the format after it.
    controller->updateSelection({0, 2});
    controller->formatText(0, 2, Json{{"bold", true}});
    QCOMPARE(attributesAt(*controller, 0).value("bold", false), true);
  }

  void looksInBothThemes_data() { test::lightAndDarkRows(); }
  void looksInBothThemes() {
    QFETCH(bool, dark);
    QStringList seen;
    test::RecordedInputs inputs(&seen);
    auto controller =
        test::controllerOf("[{'insert':'v = 3','attributes':{'bold':true,'italic':true}},{'insert':'\\n'}]");
    // Lies inside the bold and italic run of five characters, so both buttons are drawn active.
    controller->updateSelection({0, 3});
    test::ThemedHost host(dark, {320, 70});
    host.add(new InlineFormatToolbar({controller.get()}));
    host.show();
    VORLEN_CHECK_VIEW(host.scope.get(), u"inline-format-toolbar-"_qs + (dark ? u"dark"_qs : u"light"_qs));
  }
};

// The class is declared in a .cpp file, so its moc output has to be included below it for the
// meta-object to link.
QTEST_MAIN(InlineFormatToolbarTest)
#include "test_inline_format_toolbar.moc"
