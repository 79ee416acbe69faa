// The half-width and problem-name formatters, as pure functions and installed on a line edit.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "frame/values/input_formatters.h"
#include "frame/values/line_edit_formatting.h"

using namespace vorlen::values;

// Lets whole editing values travel as test columns. The macro has to stand at global scope, hence
// the fully qualified name.
Q_DECLARE_METATYPE(vorlen::values::EditingValue)

namespace {

// The unit may be longer than one UTF-16 unit, so the length of the result is its size times the
// count: 31 emoji are 62 units long.
QString repeated(const QString& unit, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

const QString kGrin = QStringLiteral("\U0001F600");  // one emoji, two UTF-16 units

// Text as an input method commits it (how full-width letters and Chinese arrive).
void commitText(QLineEdit& field, const QString& text) {
  // The event carries no preedit text, only the commit. sendEvent is synchronous, so the field has
  // already been changed and formatted when this returns.
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(&field, &event);
}

// The base is where the selection began and the extent is the end that moves, so a base greater
// than the extent means a backward selection.
EditingValue selection(QString text, int base, int extent) {
  return {.text = std::move(text), .selectionBase = base, .selectionExtent = extent};
}

}  // namespace

// The formatters are tested first as functions from one editing value to another, then through a
// QLineEdit, where the text, caret and selection they return have to reach the widget.
class TestInputFormatters : public QObject {
  Q_OBJECT
 private slots:
  void halfWidthAscii_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Full-width forms U+FF01 to U+FF5E lie 0xFEE0 above printable ASCII: U+FF21 becomes U+0041,
    // the letter A.
    QTest::newRow("full-width capitals") << QStringLiteral("ＡＢＣ") << QStringLiteral("ABC");
    QTest::newRow("first and last full-width forms") << QStringLiteral("！～") << QStringLiteral("!~");
    // The neighbours on either side of the range have no ASCII partner and are dropped, which
    // guards both ends against an off-by-one error.
    QTest::newRow("just outside the full-width forms") << QStringLiteral("\uFF00\uFF5F") << QString();
    // The ideographic space is removed, not turned into an ordinary space, although an ASCII space
    // is kept.
    QTest::newRow("ideographic space and Chinese") << QStringLiteral("a\u3000中b") << QStringLiteral("ab");
    QTest::newRow("controls and DEL") << QStringLiteral("a\tb\n\u007Fc") << QStringLiteral("abc");
    QTest::newRow("printable ASCII kept") << QStringLiteral(" ~Az09") << QStringLiteral(" ~Az09");
    QTest::newRow("surrogate pair is one code point") << (u'a' + kGrin + u'b') << QStringLiteral("ab");
    // An unpaired high surrogate is dropped by itself and must not take the following letter with
    // it.
    QTest::newRow("lone surrogate") << (u'a' + QString(QChar(0xD83D)) + u'b') << QStringLiteral("ab");
  }
  void halfWidthAscii() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(toHalfWidthAscii(input), expected);
  }

  void halfWidthFormatter_data() {
    QTest::addColumn<EditingValue>("edited");
    QTest::addColumn<EditingValue>("expected");
    QTest::newRow("full-width ABC typed") << EditingValue::withCaret(QStringLiteral("ＡＢＣ"), 3)
                                          << EditingValue::withCaret(QStringLiteral("ABC"), 3);
    // The caret stays where the character would have gone.
    QTest::newRow("Chinese character typed") << EditingValue::withCaret(QStringLiteral("ab中cd"), 3)
                                             << EditingValue::withCaret(QStringLiteral("abcd"), 2);
    // Offsets count UTF-16 units: the letter, the two halves of the emoji and the second letter
    // make 4. After the cut, two units stand before the caret.
    QTest::newRow("emoji pasted before the caret") << EditingValue::withCaret(u'a' + kGrin + u'b', 4)
                                                   << EditingValue::withCaret(QStringLiteral("ab"), 2);
    // Offset 2 lies between the halves of the emoji. Only the letter before it survives, so the
    // caret lands at 1.
    QTest::newRow("caret inside a surrogate pair") << EditingValue::withCaret(u'a' + kGrin + u'b', 2)
                                                   << EditingValue::withCaret(QStringLiteral("ab"), 1);
    // Offsets outside the text are pulled to its ends: -5 becomes 0 and 99 becomes 2, the length
    // of the text.
    QTest::newRow("selection offsets clamped")
        << selection(QStringLiteral("Ａb"), -5, 99) << selection(QStringLiteral("Ab"), 0, 2);
    // Each end is mapped on its own, so the direction survives: base 3 becomes 2 and extent 1
    // becomes 0 once the leading character is gone.
    QTest::newRow("backward selection mapped")
        << selection(QStringLiteral("中ab"), 3, 1) << selection(QStringLiteral("ab"), 2, 0);

    // Unchanged text: the value comes back as it was, direction and composing range included.
    EditingValue halfWidth = selection(QStringLiteral("abc"), 2, 1);
    halfWidth.selectionIsDirectional = true;
    halfWidth.affinity = TextAffinity::upstream;
    halfWidth.composing = {0, 1};
    QTest::newRow("half-width text unchanged") << halfWidth << halfWidth;

    // Changed text: downstream, not directional, the edit's composing range.
    EditingValue composed = EditingValue::withCaret(QStringLiteral("ａb"), 2);
    composed.selectionIsDirectional = true;
    composed.affinity = TextAffinity::upstream;
    composed.composing = {0, 2};
    EditingValue composedOut = EditingValue::withCaret(QStringLiteral("ab"), 2);
    composedOut.composing = {0, 2};
    QTest::newRow("changed text resets direction, keeps composing") << composed << composedOut;
  }
  void halfWidthFormatter() {
    QFETCH(EditingValue, edited);
    QFETCH(EditingValue, expected);
    // The old value plays no part.
    const EditingValue old = EditingValue::withCaret(QStringLiteral("zzz"), 1);
    // Two different old values must give the same result, so the outcome depends on the edited
    // value alone.
    QCOMPARE(HalfWidthInputFormatter{}.formatEditUpdate(old, edited), expected);
    QCOMPARE(HalfWidthInputFormatter{}.formatEditUpdate({}, edited), expected);
  }

  // The limit is 30 characters as a reader counts them, while carets and composing ranges count
  // UTF-16 units. Thirty emoji therefore fit with the caret at 60.
  void problemNameLength_data() {
    QTest::addColumn<EditingValue>("edited");
    QTest::addColumn<EditingValue>("expected");
    EditingValue thirty = EditingValue::withCaret(repeated(QStringLiteral("题"), 30), 10);
    thirty.composing = {9, 10};
    QTest::newRow("30 characters unchanged") << thirty << thirty;
    const EditingValue thirtyEmoji = EditingValue::withCaret(repeated(kGrin, 30), 60);
    QTest::newRow("30 emoji unchanged") << thirtyEmoji << thirtyEmoji;

    EditingValue pasted = EditingValue::withCaret(repeated(kGrin, 31), 62);
    // The range covers exactly the 31st emoji, which is cut off. The expected value has no
    // composing range, since the old one would point past the end of the text.
    pasted.composing = {60, 62};
    QTest::newRow("31 emoji pasted") << pasted << EditingValue::withCaret(repeated(kGrin, 30), 60);
    QTest::newRow("31 letters") << EditingValue::withCaret(repeated(QStringLiteral("a"), 31), 31)
                                << EditingValue::withCaret(repeated(QStringLiteral("a"), 30), 30);
    // A letter with a combining accent is one character of two units.
    QTest::newRow("combining marks") << EditingValue::withCaret(repeated(QStringLiteral("e\u0301"), 31), 62)
                                     << EditingValue::withCaret(repeated(QStringLiteral("e\u0301"), 30), 60);
    // Any edit of an over-long name cuts it, with the caret at the end.
    QTest::newRow("edit of a long name") << EditingValue::withCaret(repeated(QStringLiteral("b"), 35), 3)
                                         << EditingValue::withCaret(repeated(QStringLiteral("b"), 30), 30);
    QTest::newRow("empty") << EditingValue::withCaret(QString(), 0) << EditingValue::withCaret(QString(), 0);
  }
  void problemNameLength() {
    QFETCH(EditingValue, edited);
    QFETCH(EditingValue, expected);
    QCOMPARE(ProblemNameLengthFormatter{}.formatEditUpdate({}, edited), expected);
  }

  void graphemeCountCountsUserPerceivedCharacters() {
    QCOMPARE(graphemeCount(QString()), 0);
    QCOMPARE(graphemeCount(repeated(kGrin, 3)), 3);
    QCOMPARE(graphemeCount(QStringLiteral("e\u0301x")), 2);
  }

  void passwordFieldTypesHalfWidthOnly() {
    QLineEdit field;
    installHalfWidthInput(&field);
    // The letters arrive one at a time, so the formatter runs on each edit and has to leave the
    // caret at the end for the next letter to land correctly.
    for (const QString& letter : {QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ")}) {
      commitText(field, letter);
    }
    QCOMPARE(field.text(), QStringLiteral("ABC"));
    QCOMPARE(field.cursorPosition(), 3);

    // The character goes in at position 1 and is taken out again. The caret must return to 1, not
    // stay behind the removed character or jump to the end.
    field.setCursorPosition(1);
    commitText(field, QStringLiteral("中"));
    QCOMPARE(field.text(), QStringLiteral("ABC"));
    QCOMPARE(field.cursorPosition(), 1);

    // Text the program sets is not formatted.
    field.setText(QStringLiteral("ＸＹ"));
    QCOMPARE(field.text(), QStringLiteral("ＸＹ"));
    QCOMPARE(kHalfWidthInputHelperText, QStringLiteral("仅支持英文半角字符"));
  }

  void problemNameFieldCutsPastedText() {
    QLineEdit field;
    installProblemNameLength(&field);
    QApplication::clipboard()->setText(repeated(kGrin, 31));
    // Some platforms do not hand back the text just set. The paste would then prove nothing, so
    // the test is skipped, not failed.
    if (QApplication::clipboard()->text() != repeated(kGrin, 31)) QSKIP("no clipboard on this platform");
    field.paste();
    QCOMPARE(field.text(), repeated(kGrin, 30));
    QCOMPARE(field.cursorPosition(), 60);
  }

  void formattedSelectionReachesTheField() {
    QLineEdit field;
    // Selects the whole result backwards, from its end to 0, which a formatter that only moved the
    // caret would not exercise.
    installInputFormatter(&field, [](const EditingValue&, const EditingValue& edited) {
      return selection(edited.text.toUpper(), int(edited.text.size()), 0);
    });
    // Text set by the program bypasses the formatter, so the "x" stays lower case until the key
    // press. The upper-case X below shows that the whole text was formatted, not just the typed
    // letter.
    field.setText(QStringLiteral("x"));
    field.setCursorPosition(1);
    QTest::keyClick(&field, Qt::Key_A, Qt::NoModifier);
    QCOMPARE(field.text(), QStringLiteral("XA"));
    // A backward selection: the caret at its start.
    QCOMPARE(field.selectedText(), QStringLiteral("XA"));
    QCOMPARE(field.cursorPosition(), 0);
    // Reading the field back has to recover the direction too: the caret is at 0, so the base must
    // be the other end, 2.
    QCOMPARE(editingValueOf(field), selection(QStringLiteral("XA"), 2, 0));
  }
};

// Line edits and the clipboard need a full QApplication, so the variant without a GUI would not do
// here.
QTEST_MAIN(TestInputFormatters)
#include "test_input_formatters.moc"
