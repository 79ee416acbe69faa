// The formatting toolbar over a controller: active states that follow the selection, toggles that set
// and remove, the size and font pickers with their default entries, the text colour, clearing that keeps
// links, lists and alignment on lines, history, and a read-only text that takes nothing.
#include <QFrame>
#include <QMenu>
#include <QtTest>

#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "richtext/editors/toolbar/text_color_button.h"
#include "themed_host.h"
#include "toolbar_fixture.h"

using namespace vorlen;
using namespace vorlen::toolbar;
using richtext::editor::ChangeSource;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using test::attributesAt;

namespace {

// "粗体" bold, then "正文" plain, on one line; a second line "第二行".
const char* kMixed = "[{'insert':'粗体','attributes':{'bold':true}},{'insert':'正文\\n第二行\\n'}]";

// The attributes of the line break that ends the line holding the offset.
Json lineAttributesAt(const RichTextController& controller, qint64 offset) {
  // List and alignment are stored on the line break and not on the characters. In kMixed the
  // breaks are at 4 and 8, so offset 0 reads the attributes at 4 and offset 6 those at 8.
  const QString plain = controller.plainTextOf(controller.document());
  return attributesAt(controller, plain.indexOf(u'\n', offset));
}

// Opens the menu before reading its entries and triggers the one whose text matches exactly.
// Triggering an action from code does not close the menu, so that is done by hand. Without a match
// the test fails with the label it looked for.
void choose(ToolbarPicker* picker, const QString& label) {
  picker->openMenu();
  for (QAction* action : picker->menu()->actions()) {
    if (action->text() == label) {
      action->trigger();
      picker->menu()->close();
      return;
    }
  }
  QFAIL(qPrintable(u"no entry "_qs + label));
}

// A toolbar on its own controller. The toolbar gets a plain pointer, so the controller has to be
// declared first: it is then built before the toolbar and destroyed after it.
struct Bar {
  std::unique_ptr<RichTextController> controller;
  RichFormattingToolbar toolbar;
  // Counts the runs of the callback handed to the toolbar: two toggles make it 2, one picker
  // choice makes it 1.
  int before = 0;
  explicit Bar(const char* delta = kMixed)
      : controller(test::controllerOf(delta)),
        toolbar(controller.get(),
                {nodeEditorSizeChoices(), nodeEditorFontChoices(), false, [this] { ++before; }}) {}
  ToolbarIconButton* button(const char* name) const { return toolbar.button(QString::fromLatin1(name)); }
};

}  // namespace

// Each test makes its own Bar, places the selection through the controller and then works the
// toolbar's controls. Results are read from the document's attributes as well as from the
// controls, so a button that merely looks pressed is not enough.
class FormattingToolbarTest : public QObject {
  Q_OBJECT
 private slots:
  void theActiveStatesFollowTheSelection() {
    Bar bar;
    // Offset 1 lies between the two bold characters. The line has no align attribute, which counts
    // as left.
    bar.controller->updateSelection(TextSelection::collapsed(1));
    QVERIFY(bar.button("bold")->isSelected());
    QVERIFY(bar.button("align-left")->isSelected());
    bar.controller->updateSelection({0, 4});  // bold and plain together
    QVERIFY(!bar.button("bold")->isSelected());
    // The range covers one character, yet list and align take effect for the whole line, as the
    // selection still spans 0 to 4.
    bar.controller->formatText(0, 1, Json{{"list", "ordered"}, {"align", "center"}});
    QVERIFY(bar.button("ordered")->isSelected());
    QVERIFY(bar.button("align-center")->isSelected());
    QVERIFY(!bar.button("align-left")->isSelected());
    bar.controller->updateSelection(TextSelection::collapsed(6));  // the second line
    QVERIFY(!bar.button("ordered")->isSelected());
    QVERIFY(bar.button("align-left")->isSelected());
  }

  // A typed character changes the text and moves the caret at once: the buttons show the state after both,
  // and again when the caret comes back to where they last saw it.
  void theStatesFollowTypingAndACaretThatComesBack() {
    Bar bar;
    bar.controller->updateSelection(TextSelection::collapsed(1));
    QVERIFY(!bar.button("undo")->isEnabled());
    // The x goes in at offset 1, inside the bold run, and takes over its style. The line is then
    // 粗x体正文, with the plain text starting at 3, so caret 4 further down sits between 正 and 文.
    bar.controller->replaceText(1, 0, u"x"_qs, TextSelection::collapsed(2), ChangeSource::user);
    QVERIFY(bar.button("bold")->isSelected());
    QVERIFY(bar.button("undo")->isEnabled());
    bar.controller->updateSelection(TextSelection::collapsed(4));  // in the plain text
    QVERIFY(!bar.button("bold")->isSelected());
    bar.controller->updateSelection(TextSelection::collapsed(2));
    QVERIFY(bar.button("bold")->isSelected());
    // A change that leaves the caret where it is.
    bar.controller->formatText(0, 3, Json{{"bold", nullptr}});
    QVERIFY(!bar.button("bold")->isSelected());
    // Brings back the bold that formatText removed. The caret is then placed explicitly, so the
    // check does not depend on where undo leaves it.
    bar.controller->undo();
    bar.controller->updateSelection(TextSelection::collapsed(2));
    QVERIFY(bar.button("bold")->isSelected());
  }

  void aToggleSetsAndRemoves() {
    Bar bar;
    bar.controller->updateSelection({2, 4});
    test::press(bar.button("italic"));
    QCOMPARE(attributesAt(*bar.controller, 2).value("italic", false), true);
    QVERIFY(bar.button("italic")->isSelected());
    test::press(bar.button("italic"));
    // Switching off removes the key; a stored false would fail here.
    QVERIFY(!attributesAt(*bar.controller, 2).contains("italic"));
    QCOMPARE(bar.before, 2);
    // At a caret the style waits for the next typed text.
    bar.controller->updateSelection(TextSelection::collapsed(4));
    test::press(bar.button("underline"));
    QVERIFY(bar.button("underline")->isSelected());
    // Typed at the end of the first line, the new character lands at offset 4 and must carry the
    // underline that was waiting at the caret.
    bar.controller->replaceText(4, 0, u"新"_qs, TextSelection::collapsed(5), ChangeSource::user);
    QCOMPARE(attributesAt(*bar.controller, 4).value("underline", false), true);
  }

  // An empty value means that the attribute must be gone after the choice. The label shown can be
  // shorter than the menu entry: 正文（默认 / 16） reads as 正文 once chosen.
  void thePickersSetTheirAttributeAndReadIt_data() {
    QTest::addColumn<bool>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a size") << true << u"小二（18）"_qs << u"18"_qs << u"小二（18）"_qs;
    QTest::newRow("a named size") << true << u"标题（小一 / 24）"_qs << u"large"_qs
                                  << u"标题（小一 / 24）"_qs;
    QTest::newRow("the default size") << true << u"正文（默认 / 16）"_qs << QString() << u"正文"_qs;
    QTest::newRow("a family") << false << u"楷体"_qs << u"Kaiti SC"_qs << u"楷体"_qs;
    QTest::newRow("the default family") << false << u"默认"_qs << QString() << u"默认"_qs;
  }
  void thePickersSetTheirAttributeAndReadIt() {
    QFETCH(bool, size);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    Bar bar;
    const char* key = size ? "size" : "font";
    // Starts from a value that none of the rows choose, so each choice is a real change, also for
    // the default entries, which have something to remove.
    bar.controller->formatText(2, 2, Json{{key, size ? "22" : "Songti SC"}});
    bar.controller->updateSelection({2, 4});
    ToolbarPicker* picker = size ? bar.toolbar.sizePicker() : bar.toolbar.fontPicker();
    QCOMPARE(picker->currentLabel(), size ? u"副标题（二号 / 22）"_qs : u"宋体"_qs);
    choose(picker, label);
    const Json attributes = attributesAt(*bar.controller, 2);
    // A default entry is stored as no attribute at all, not as 16 or as a font name.
    if (value.isEmpty()) {
      QVERIFY(!attributes.contains(key));
    } else {
      QCOMPARE(QString::fromStdString(attributes.value(key, "")), value);
    }
    QCOMPARE(picker->currentLabel(), shown);
    QCOMPARE(bar.before, 1);
  }

  // A stored value that no entry offers is shown as it is.
  void anUnlistedSizeReadsAsItsValue() {
    Bar bar("[{'insert':'字','attributes':{'size':'20'}},{'insert':'\\n'}]");
    bar.controller->updateSelection({0, 1});
    QCOMPARE(bar.toolbar.sizePicker()->currentLabel(), u"20"_qs);
  }

  void theTextColourIsSetAndTakenAway() {
    Bar bar;
    bar.controller->updateSelection({2, 4});
    test::press(bar.toolbar.colorButton());
    // The palette exists once the button has been pressed. Its entries are found by object names
    // that end in the colour or in default.
    QFrame* palette = bar.toolbar.colorButton()->shownPalette();
    QVERIFY(palette);
    test::press(palette->findChild<QAbstractButton*>(u"text-color-#2563EB"_qs));
    QCOMPARE(QString::fromStdString(attributesAt(*bar.controller, 2).value("color", "")), u"#2563EB"_qs);
    QCOMPARE(bar.toolbar.colorButton()->barColor(), std::optional<QColor>(QColor(u"#2563EB"_qs)));
    // The palette is opened again and looked up afresh; the pointer from the first opening is not
    // reused.
    test::press(bar.toolbar.colorButton());
    test::press(
        bar.toolbar.colorButton()->shownPalette()->findChild<QAbstractButton*>(u"text-color-default"_qs));
    QVERIFY(!attributesAt(*bar.controller, 2).contains("color"));
    // With no colour attribute the bar has no colour at all, as opposed to holding a default one.
    QCOMPARE(bar.toolbar.colorButton()->barColor(), std::nullopt);
  }

  void clearingKeepsLinksAndLines() {
    Bar bar(
        "[{'insert':'链接','attributes':{'bold':true,'color':'#DC2626','size':'18','link':'https://"
        "example.org'}},"
        "{'insert':'\\n','attributes':{'list':'bullet'}}]");
    // Covers the two characters and stops before the line break at offset 2, which carries the
    // bullet.
    bar.controller->updateSelection({0, 2});
    test::press(bar.button("clear"));
    // The whole object is compared, so a leftover bold, colour or size would fail just as a lost
    // link would.
    QCOMPARE(attributesAt(*bar.controller, 0), (Json{{"link", "https://example.org"}}));
    QCOMPARE(lineAttributesAt(*bar.controller, 0), (Json{{"list", "bullet"}}));
  }

  void listsAndAlignmentGoOnTheLines_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("start");  // the line's attributes before, as JSON
    QTest::addColumn<QString>("after");
    QTest::newRow("ordered on") << u"ordered"_qs << u"{}"_qs << u"{\"list\":\"ordered\"}"_qs;
    QTest::newRow("ordered off") << u"ordered"_qs << u"{\"list\":\"ordered\"}"_qs << u"{}"_qs;
    // Both kinds are values of the one list key, so setting bullet overwrites ordered and the two
    // cannot be on together.
    QTest::newRow("bullet replaces ordered")
        << u"bullet"_qs << u"{\"list\":\"ordered\"}"_qs << u"{\"list\":\"bullet\"}"_qs;
    QTest::newRow("checklist on") << u"checklist"_qs << u"{}"_qs << u"{\"list\":\"unchecked\"}"_qs;
    // A ticked line holds checked where a new one gets unchecked. The button has to treat both as
    // on, or pressing it would untick the line and not remove the list.
    QTest::newRow("a ticked checklist off") << u"checklist"_qs << u"{\"list\":\"checked\"}"_qs << u"{}"_qs;
    QTest::newRow("centre") << u"align-center"_qs << u"{}"_qs << u"{\"align\":\"center\"}"_qs;
    // Left is the absence of align, so the button removes the key and does not write left.
    QTest::newRow("left takes alignment away") << u"align-left"_qs << u"{\"align\":\"right\"}"_qs << u"{}"_qs;
  }
  void listsAndAlignmentGoOnTheLines() {
    QFETCH(QString, button);
    QFETCH(QString, start);
    QFETCH(QString, after);
    Bar bar;
    const Json startAttributes = j(start);
    // For an empty start the first line is already as needed.
    if (!startAttributes.empty()) bar.controller->formatText(0, 1, startAttributes);
    bar.controller->updateSelection(TextSelection::collapsed(1));
    // A bare caret is enough, since these buttons act on the line that holds it.
    test::press(bar.toolbar.button(button));
    QCOMPARE(lineAttributesAt(*bar.controller, 0), j(after));
    // Offset 6 is in the second line, which must stay untouched.
    QCOMPARE(lineAttributesAt(*bar.controller, 6), Json::object());
  }

  void historyGoesBackAndForth() {
    Bar bar;
    QVERIFY(!bar.button("undo")->isEnabled());
    bar.controller->updateSelection({2, 4});
    test::press(bar.button("strike"));
    QVERIFY(bar.button("undo")->isEnabled());
    test::press(bar.button("undo"));
    // Undo takes the key away again, and redo below has to bring back the same attribute.
    QVERIFY(!attributesAt(*bar.controller, 2).contains("strike"));
    QVERIFY(bar.button("redo")->isEnabled());
    test::press(bar.button("redo"));
    QCOMPARE(attributesAt(*bar.controller, 2).value("strike", false), true);
  }

  void aReadOnlyTextTakesNothing() {
    Bar bar;
    // Set after the toolbar was built, so the controls have to follow the change and not just read
    // the state once at construction.
    bar.controller->setReadOnly(true);
    QVERIFY(!bar.button("bold")->isEnabled());
    QVERIFY(!bar.toolbar.sizePicker()->isEnabled());
    QVERIFY(!bar.toolbar.colorButton()->isEnabled());
  }

  // The rows wrap at a narrow width and stay one row when there is room.
  void theRowsWrap() {
    Bar bar;
    // At this width everything fits in one row, which gives the height to compare with. If that
    // were 40, the narrow bar would have to exceed 60, so a bar still on one row fails.
    const int wide = bar.toolbar.heightForWidth(2000);
    QVERIFY(bar.toolbar.heightForWidth(300) > 2 * wide - 20);
  }

  // Wherever a row wraps, the divider between two groups falls away: no row starts or ends with one, and
  // every divider shown stands between two controls of its row.
  void noRowStartsOrEndsWithADivider() {
    Bar bar;
    // The bar has to be shown, because the loop below judges the widgets by their visibility and
    // real geometry.
    bar.toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.toolbar));
    int wrapped = 0;
    // Narrow to wide in steps of 8, 101 widths in all, so that the row breaks fall at many
    // different places.
    for (int width = 160; width <= 960; width += 8) {
      bar.toolbar.setGeometry(0, 0, width, bar.toolbar.heightForWidth(width));
      // Lays the items out now; otherwise positions from the previous width could still be in
      // place when they are read.
      bar.toolbar.layout()->activate();
      // The items with their middle's height and left edge; a row's items share their middle.
      struct Item {
        int middle;
        int x;
        bool divider;
      };
      QList<Item> items;
      for (QWidget* w : bar.toolbar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skips what takes no place in a row: hidden widgets, such as a divider that fell away,
        // empty ones, and popups that are windows of their own.
        if (w->isHidden() || w->geometry().isEmpty() || w->isWindow()) continue;
        items.append({w->geometry().center().y(), w->x(), w->objectName() == u"rich-toolbar-divider"});
      }
      // Sorted by height first, so that the grouping below needs to compare each item with just
      // the one before it.
      std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.middle < b.middle; });
      QList<QList<Item>> clusters;
      for (const Item& item : items) {
        // Controls of one row can differ slightly in their middle. With middles 20, 23 and 60 the
        // second joins the first, being 3 away, and the third starts a new row.
        if (clusters.isEmpty() || item.middle - clusters.last().last().middle > 6)
          clusters.append(QList<Item>());
        clusters.last().append(item);
      }
      QList<QList<bool>> merged;
      for (QList<Item>& row : clusters) {
        // The first sort ordered by height alone, so the left to right order within a row has to
        // be made here.
        std::sort(row.begin(), row.end(), [](const Item& a, const Item& b) { return a.x < b.x; });
        merged.append(QList<bool>());
        for (const Item& item : row) merged.last().append(item.divider);
      }
      int dividers = 0;
      for (const QList<bool>& row : merged) {
        // A row of control, divider, control passes; control, divider fails because its last item
        // is a divider.
        QVERIFY2(!row.isEmpty() && !row.first() && !row.last(),
                 qPrintable(QStringLiteral("a row ends with a divider at width %1").arg(width)));
        // Two dividers side by side are refused. Together with the check on the row's ends, this
        // puts a control on both sides of each divider.
        for (qsizetype i = 1; i < row.size(); ++i) QVERIFY(!(row[i] && row[i - 1]));
        dividers += int(row.count(true));
      }
      // Hiding every divider would satisfy the checks above, so at least one must be left at each
      // width.
      QVERIFY(dividers > 0);
      if (merged.size() > 1) ++wrapped;
    }
    // Makes sure that the sweep did meet widths with more than one row; otherwise the rule would
    // have been tested on a single row alone.
    QVERIFY(wrapped > 0);
  }
};

QTEST_MAIN(FormattingToolbarTest)
#include "test_formatting_toolbar.moc"
