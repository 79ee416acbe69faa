// Finding a table embed again (node, data and id passes), writing it back in its own form, removing it,
// and inserting a new table at the selection.
#include <QtTest>

#include "fake_table_document.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/snack_bar.h"
#include "json_util.h"
#include "table_edit_target.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;
using test::FakeDocument;
using test::FakeNode;

namespace {

// Builds a table of one row and one cell. Calls with the same id and text give equal data, while
// the same id with another text stands for an edited copy, which is the difference the data and id
// passes are tested on.
TableEmbedData tableWith(const QString& id, const QString& text) {
  TableEmbedData t;
  t.id = id;
  TableEmbedCell cell;
  cell.runs = {TableTextRun{text, nullptr}};
  t.rows = {TableEmbedRow{{cell}}};
  return t;
}

// A shown window that hosts messages, plus an empty document. The window has to be visible because
// a target with a hidden context reports nothing, and it is declared first so that it outlives the
// document.
struct Setup {
  theme::ThemeScope window{theme::themeFor({}, theme::Brightness::light)};
  FakeDocument doc;
  Setup() {
    window.resize(400, 300);
    views::setMessageHost(&window);
    window.show();
  }
  // Gives a null string when no bar is showing, so a missing message fails the comparison instead
  // of dereferencing null.
  QString message() const {
    auto* bar = views::SnackBar::current(&window);
    return bar ? bar->text() : QString();
  }
};

}  // namespace

// Offsets count one for each character and one for each embed. The tests work them out from the
// order in which they add content to the document.
class TableEditTargetTest : public QObject {
  Q_OBJECT
 private slots:
  // The first table sits at 0, "ab" at 1 and 2, and the node's own table at 3. Both tables hold
  // equal data, so a search by data alone could not choose, and the expected 3 has to come from
  // the node.
  void theNodeInItsPlaceWinsOverAnEqualTable() {
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    s.doc.add(t.toEmbedInsert(false));
    s.doc.addText("ab");
    const int node = s.doc.add(t.toEmbedInsert(false));
    s.doc.addText("\n");
    FakeNode n(s.doc, node, t, false);
    QCOMPARE(TableEmbedEditTarget(&s.window, s.doc, n).locate(), std::optional<qint64>(3));
  }

  // Node id 999 belongs to no embed here, so the search has to go on to the data. "abc" fills 0 to
  // 2, which puts the match at 3. The table with id "b" has the same text but is not equal, and
  // the malformed embed after it must not stop the search.
  void aStaleNodeIsFoundByItsData() {
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    FakeNode gone(s.doc, 999, t, false);
    gone.stale = 7;
    s.doc.addText("abc");
    s.doc.add(t.toEmbedInsert(true));  // the custom form holds the same data
    s.doc.add(tableWith("b", "x").toEmbedInsert(false));
    s.doc.add(Json::object({{"custom", "[bad"}}));  // a malformed custom embed only fails to match
    s.doc.addText("\n");
    QCOMPARE(TableEmbedEditTarget(&s.window, s.doc, gone).locate(), std::optional<qint64>(3));
  }

  // With two equal tables and no live node, the search gives nothing rather than the first hit,
  // since an edit could otherwise land in the wrong copy.
  void twoCopiesOfTheDataAreAmbiguous() {
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    s.doc.add(t.toEmbedInsert(false));
    s.doc.add(t.toEmbedInsert(false));
    s.doc.addText("\n");
    FakeNode gone(s.doc, 999, t, false);
    QVERIFY(!TableEmbedEditTarget(&s.window, s.doc, gone).locate());
    // ...unless one of them is the node itself.
    FakeNode second(s.doc, s.doc.items[1].id, t, false);
    // The expected offset is 1, that of the second table, although an equal one sits at 0.
    second.forced = 0;
    QCOMPARE(TableEmbedEditTarget(&s.window, s.doc, second).locate(), std::optional<qint64>(1));
  }

  // The only table in the document has the node's id but other text, so the data pass finds
  // nothing and the id pass gives 2, just after "ab". Once a second table with id "a" is added,
  // the id no longer decides and the result is empty.
  void theIdPassFindsOneEditedCopyButNotTwo() {
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    FakeNode gone(s.doc, 999, t, false);
    s.doc.addText("ab");
    s.doc.add(tableWith("a", "edited").toEmbedInsert(true));
    s.doc.addText("\n");
    QCOMPARE(TableEmbedEditTarget(&s.window, s.doc, gone).locate(), std::optional<qint64>(2));
    s.doc.add(tableWith("a", "pasted again").toEmbedInsert(false));
    QVERIFY(!TableEmbedEditTarget(&s.window, s.doc, gone).locate());
  }

  void writeBackKeepsTheEmbedsForm_data() {
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("bare") << false;
    QTest::newRow("custom") << true;
  }
  // Runs once for each form. The embed is replaced in place, so the text on both sides and the
  // total length stay as they were.
  void writeBackKeepsTheEmbedsForm() {
    QFETCH(bool, wrapped);
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    s.doc.addText("ab");
    const int node = s.doc.add(t.toEmbedInsert(wrapped));
    s.doc.addText("c\n");
    FakeNode n(s.doc, node, t, wrapped);
    const TableEmbedData edited = tableWith("a", "new");
    QVERIFY(TableEmbedEditTarget(&s.window, s.doc, n).replace(edited));
    // Each character is an item of its own, so after "ab" the table is item 2.
    const Json& written = s.doc.items[2].value;
    if (wrapped) {
      // The custom form nests text in text: "custom" holds a JSON string whose "table" is again
      // the table's JSON as a string. Comparing the strings also fixes the compact spelling.
      QCOMPARE(QString::fromStdString(written["custom"].get<std::string>()),
               compactJsonText(Json::object({{"table", edited.toJsonText().toStdString()}})));
    } else {
      QCOMPARE(written, edited.toEmbedInsert(false));
    }
    QCOMPARE(s.doc.selected, (std::pair<qint64, qint64>{3, 3}));  // just after the table
    QCOMPARE(s.doc.length(), 5);
  }

  // Taking the table out of "ab", table, line break leaves three items, and the caret collapses to
  // 2, the offset the table had.
  void removalLeavesTheCaretWhereTheTableWas() {
    Setup s;
    const TableEmbedData t = tableWith("a", "x");
    s.doc.addText("ab");
    const int node = s.doc.add(t.toEmbedInsert(false));
    s.doc.addText("\n");
    FakeNode n(s.doc, node, t, false);
    TableEmbedEditTarget(&s.window, s.doc, n).remove();
    QCOMPARE(s.doc.length(), 3);
    QCOMPARE(s.doc.selected, (std::pair<qint64, qint64>{2, 2}));
    QCOMPARE(s.message(), QString("已删除表格"));
  }

  // The document holds no table, so all passes fail. Both operations must then report the problem
  // and stop before they make a change, which the change counter confirms.
  void aMissingEmbedLeavesTheDocumentUntouched() {
    Setup s;
    s.doc.addText("abc\n");
    const TableEmbedData t = tableWith("a", "x");
    FakeNode gone(s.doc, 999, t, false);
    TableEmbedEditTarget target(&s.window, s.doc, gone);
    QVERIFY(!target.replace(t));
    QCOMPARE(s.message(), QString("无法定位要操作的表格"));
    target.remove();
    QCOMPARE(s.doc.changes, 0);
    // A context no longer shown hears nothing.
    auto* hidden = new QWidget(&s.window);
    hidden->hide();
    // A QPointer turns null if the bar is deleted meanwhile, so the comparison below never reads a
    // dangling pointer. The same bar before and after means that no new message was shown.
    QPointer<views::SnackBar> previous = views::SnackBar::current(&s.window);
    TableEmbedEditTarget(hidden, s.doc, gone).remove();
    QCOMPARE(views::SnackBar::current(&s.window), previous.data());
  }

  void insertion_data() {
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<QString>("left");  // the document's text around the table, "#" for it
    QTest::newRow("caret inside the text") << qint64(1) << qint64(1) << qint64(1) << "a#bc\n";
    // The base lies after the extent, as in a selection made backwards. The range 1 to 3 is put in
    // order first, "bc" goes, and the table takes its place at 1.
    QTest::newRow("a selection is replaced") << qint64(3) << qint64(1) << qint64(1) << "a#\n";
    // A base of -1 means there is no selection, whatever the extent says. In "abc" plus line break
    // the break is at 3, so the table goes in at 3 and the break stays last.
    QTest::newRow("no selection: before the final line break")
        << qint64(-1) << qint64(2) << qint64(3) << "abc#\n";
    // The range starts at 2 and runs far past the end. Only "c" is replaced, as the final line
    // break has to survive.
    QTest::newRow("a selection past the end is clamped") << qint64(2) << qint64(40) << qint64(2) << "ab#\n";
  }
  void insertion() {
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(qint64, at);
    QFETCH(QString, left);
    FakeDocument doc;
    doc.addText("abc\n");
    doc.selected = {base, extent};
    const TableEmbedData t = tableWith("n", "x");
    QCOMPARE(insertTableEmbed(doc, t), at);
    QString text;
    // Text items are JSON strings and embeds are objects, so the type alone tells which items
    // become "#".
    for (const auto& i : doc.items)
      text += i.value.is_string() ? QString::fromStdString(i.value.get<std::string>()) : "#";
    QCOMPARE(text, left);
    QCOMPARE(doc.items[size_t(at)].value, t.toEmbedInsert(false));
    QCOMPARE(doc.selected, (std::pair<qint64, qint64>{at + 1, at + 1}));
    FakeDocument empty;
    empty.addText("\n");
    // With nothing but the final line break, the table goes in front of it at 0.
    QCOMPARE(insertTableEmbed(empty, t), qint64(0));
  }
};

// The test class is declared in this .cpp file, so the generated moc code has to be included after
// it for the Q_OBJECT parts to be defined.
QTEST_MAIN(TableEditTargetTest)
#include "test_table_edit_target.moc"
