// The controller of a field: edits as typing makes them, formats, the selection moving with changes,
// refusals, the undo history with its typing runs, and the release rule.
#include <QSignalSpy>
#include <QtTest>

#include "../test_helpers.h"
#include "delta_difference.h"
#include "richtext/editor/rich_text_controller.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editor;

namespace {

// A clock the test moves by hand.
struct ManualClock {
  // Set by the tests only, so the pauses between edits are exact and no test has to wait.
  qint64 now = 0;
  EditHistory::Clock clock() {
    // The returned function reads this object on each call, so the clock has to outlive the
    // history using it. The tests declare it before the controller, which is therefore destroyed
    // first.
    return [this] { return now; };
  }
};

}  // namespace

class RichTextControllerTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row types at a caret without giving a format; what the new text takes on depends on what
  // stands beside it.
  void typedTextTakesTheFormatAround_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("after bold text") << sq("[{'insert':'ab','attributes':{'bold':true}},{'insert':'c\\n'}]")
                                     << 2 << QStringLiteral("x")
                                     << sq("[{'insert':'abx','attributes':{'bold':true}},{'insert':'c\\n'}]");
    // The character before position 2 is the line break of the line above, so the italic text
    // after the caret decides.
    QTest::newRow("at a line's start, the text after")
        << sq("[{'insert':'a\\n'},{'insert':'b','attributes':{'italic':true}},{'insert':'\\n'}]") << 2
        << QStringLiteral("x")
        << sq("[{'insert':'a\\n'},{'insert':'xb','attributes':{'italic':true}},{'insert':'\\n'}]");
    // The style belongs to the image itself and must not spread to the text typed behind it.
    QTest::newRow("after an embed, nothing")
        << sq("[{'insert':{'image':'p'},'attributes':{'style':'width: 9'}},{'insert':'\\n'}]") << 1
        << QStringLiteral("x")
        << sq("[{'insert':{'image':'p'},'attributes':{'style':'width: 9'}},{'insert':'x\\n'}]");
    QTest::newRow("a line break keeps the line's attributes on both lines")
        << sq("[{'insert':'ab'},{'insert':'\\n','attributes':{'list':'bullet'}}]") << 1
        << QStringLiteral("\n")
        << sq("[{'insert':'a'},{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'b'},"
              "{'insert':'\\n','attributes':{'list':'bullet'}}]");
  }
  void typedTextTakesTheFormatAround() {
    QFETCH(QString, document);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    RichTextController controller(Delta::fromJson(j(document)).value());
    QVERIFY(controller.replaceText(at, 0, typed, std::nullopt, ChangeSource::user));
    QCOMPARE(controller.document(), Delta::fromJson(j(expected)).value());
  }

  void formatsGoToTextOrToLines() {
    RichTextController controller(dq("[{'insert':'ab\\ncd\\n'}]"));
    // The range covers "b", the first line break and "c". Bold goes to the text alone, while the
    // header goes to each line touched: the second line gets it although its break at 5 lies
    // outside the range.
    QVERIFY(controller.formatText(1, 3, jq("{'bold':true,'header':1}")));
    QCOMPARE(controller.document(),
             dq("[{'insert':'a'},{'insert':'b','attributes':{'bold':true}},"
                "{'insert':'\\n','attributes':{'header':1}},{'insert':'c','attributes':{'bold':true}},"
                "{'insert':'d'},{'insert':'\\n','attributes':{'header':1}}]"));
    // A line format needs no selected text: length 0 still reaches the line at that position.
    QVERIFY(controller.formatText(0, 0, jq("{'header':null}")));
    // Once the last key is gone the attributes are null, not an empty object.
    QCOMPARE(controller.model().lines()[0].attributes, Json(nullptr));
  }

  void theSelectionMovesWithChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("extent");
    // The document "abcdef\n" with the selection [2, 4).
    QTest::newRow("insert before") << sq("[{'insert':'xy'}]") << 4 << 6;
    // An insert exactly at the selection's start counts as before it, so both ends move on by one.
    QTest::newRow("insert at the caret pushes it") << sq("[{'retain':2},{'insert':'x'}]") << 3 << 5;
    QTest::newRow("insert after") << sq("[{'retain':5},{'insert':'x'}]") << 2 << 4;
    // Positions 1 and 2 go. The start lay inside and falls back to 1, the end at 4 moves by two to
    // 2.
    QTest::newRow("delete over the start") << sq("[{'retain':1},{'delete':2}]") << 1 << 2;
    // Both ends lie in or at the edge of the deleted range 1 to 5, so the selection collapses at
    // 1.
    QTest::newRow("delete all of it") << sq("[{'retain':1},{'delete':4}]") << 1 << 1;
    QTest::newRow("format only") << sq("[{'retain':3,'attributes':{'bold':true}}]") << 2 << 4;
  }
  void theSelectionMovesWithChanges() {
    QFETCH(QString, change);
    QFETCH(int, base);
    QFETCH(int, extent);
    RichTextController controller(dq("[{'insert':'abcdef\\n'}]"), {2, 4});
    QSignalSpy selection(&controller, &RichTextController::selectionChanged);
    QVERIFY(controller.compose(Delta::fromJson(j(change)).value()));
    QCOMPARE(controller.selection(), (TextSelection{base, extent}));
    // The signal comes once for a moved selection and not at all when the selection is the same
    // after the change.
    QCOMPARE(selection.count(), base == 2 && extent == 4 ? 0 : 1);
  }

  void refusedEditsChangeNothing() {
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    QSignalSpy changed(&controller, &RichTextController::changed);
    QVERIFY(!controller.compose(dq("[{'retain':2},{'delete':1}]")));  // the final line break
    // The document has only 3 positions, so 5 is outside it.
    QVERIFY(!controller.replaceText(5, 0, QStringLiteral("x")));
    controller.setReadOnly(true);
    // Read-only stops edits marked as the user's. The same edit without that mark goes through on
    // the next line.
    QVERIFY(!controller.replaceText(0, 0, QStringLiteral("x"), std::nullopt, ChangeSource::user));
    QVERIFY(controller.replaceText(0, 0, QStringLiteral("x")));  // the program may still write
    // The single signal belongs to the program's edit; the three refused ones before it sent none.
    QCOMPARE(changed.count(), 1);
    controller.dispose();
    // After disposal the program's own edits are refused as well.
    QVERIFY(!controller.replaceText(0, 0, QStringLiteral("y")));
    QCOMPARE(changed.count(), 1);
  }

  void typingRunsUndoAsOne() {
    ManualClock clock;
    RichTextController controller(dq("[{'insert':'\\n'}]"));
    // Replaced before the first edit, so every entry is timed by the manual clock.
    controller.history() = EditHistory(clock.clock());
    for (const char* c : {"a", "b", "c"}) {
      // Types where the previous edit left the caret, since a run goes on only while the edits
      // join up.
      const qint64 at = controller.selection().base;
      controller.replaceText(at, 0, QString::fromLatin1(c), TextSelection::collapsed(at + 1),
                             ChangeSource::user);
      clock.now += 300;
    }
    // "c" was typed at 600 and the clock then stands at 900, so "d" comes at 2900, a gap of 2300
    // that starts a new run.
    clock.now += 2000;  // a pause ends the run
    controller.replaceText(3, 0, QStringLiteral("d"), TextSelection::collapsed(4), ChangeSource::user);
    // Deleting back over it is a run of its own.
    controller.replaceText(3, 1, QString(), TextSelection::collapsed(3), ChangeSource::user);
    // Follows the deletion before it with no pause and goes on backwards from its caret, so one
    // undo brings back both characters.
    controller.replaceText(2, 1, QString(), TextSelection::collapsed(2), ChangeSource::user);
    QCOMPARE(controller.document(), dq("[{'insert':'ab\\n'}]"));

    QVERIFY(controller.undo());
    QCOMPARE(controller.document(), dq("[{'insert':'abcd\\n'}]"));
    // Undo restores the caret too: it stood at 4 before the deletions began.
    QCOMPARE(controller.selection(), TextSelection::collapsed(4));
    QVERIFY(controller.undo());
    QCOMPARE(controller.document(), dq("[{'insert':'abc\\n'}]"));
    QVERIFY(controller.undo());
    QCOMPARE(controller.document(), dq("[{'insert':'\\n'}]"));
    QCOMPARE(controller.selection(), TextSelection::collapsed(0));
    // There were three runs: "abc", "d" and the deletion. Nothing is left for a fourth undo.
    QVERIFY(!controller.undo());
    QVERIFY(controller.redo());
    // The second redo brings "d" back. The deletion is still waiting to be redone, which is what
    // the new edit below must drop.
    QVERIFY(controller.redo());
    QCOMPARE(controller.document(), dq("[{'insert':'abcd\\n'}]"));
    // A new edit drops what could be redone.
    controller.replaceText(0, 0, QStringLiteral("z"));
    QVERIFY(!controller.canRedo());
  }

  // A change another history owns stays out of this one: undo and redo take back and give again only
  // what was typed around it, and a taken-out embed never comes back through them.
  void aChangeOutsideTheHistoryIsNeverTakenBack() {
    ManualClock clock;
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    controller.history() = EditHistory(clock.clock());
    const Json image = jq("{'image':'p'}");
    controller.replaceText(2, 0, QStringLiteral("x"), std::nullopt, ChangeSource::user);
    // The pause makes "x" and "y" two separate steps to undo.
    clock.now += 2000;
    controller.replaceText(0, 0, QStringLiteral("y"), std::nullopt, ChangeSource::user);
    // The embed goes in at 2 (between "ya" and "bx"), as every older text would have it at its place.
    const auto putIn = [image](const Delta& document, const Delta& fromCurrent) {
      // The offset 2 is right for the current "yabx" only. In the text before "y" was typed it
      // becomes 1, so the embed still stands between "a" and "b".
      const qint64 at = transformDocumentOffset(fromCurrent, 2);
      return document.compose(Delta().retain(at).insertEmbed(image));
    };
    // The change is written for the current document; the function applies the same edit to the
    // other texts the history passes through.
    QVERIFY(controller.composeOutsideHistory(Delta().retain(2).insertEmbed(image), std::nullopt, putIn));
    QCOMPARE(controller.document(), dq("[{'insert':'ya'},{'insert':{'image':'p'}},{'insert':'bx\\n'}]"));
    QVERIFY(controller.undo());
    // Only "y" is gone. The embed stays and has moved one place to the left.
    QCOMPARE(controller.document(), dq("[{'insert':'a'},{'insert':{'image':'p'}},{'insert':'bx\\n'}]"));
    QVERIFY(controller.undo());
    QCOMPARE(controller.document(), dq("[{'insert':'a'},{'insert':{'image':'p'}},{'insert':'b\\n'}]"));
    // Two steps were typed and both are undone; the embed never became a step of its own.
    QVERIFY(!controller.undo());
    QVERIFY(controller.redo());
    QVERIFY(controller.redo());
    QCOMPARE(controller.document(), dq("[{'insert':'ya'},{'insert':{'image':'p'}},{'insert':'bx\\n'}]"));

    // Taken out again, it leaves every text the history passes through: undo never writes it back.
    const auto takeOut = [](const Delta& document, const Delta&) {
      // Builds the deletion from the embeds found in the text it is given, so it needs no offset
      // and leaves the second argument unused.
      Delta change;
      for (const DeltaOp& op : document.ops())
        op.isEmbedInsert() ? change.remove(1) : change.retain(op.length());
      return document.compose(change);
    };
    // Leaves "y" undone, so the removal happens with steps on both sides: one to undo and one to
    // redo.
    QVERIFY(controller.undo());
    // With "y" undone the embed stands at 1, behind "a".
    QVERIFY(controller.composeOutsideHistory(Delta().retain(1).remove(1), std::nullopt, takeOut));
    QCOMPARE(controller.document(), dq("[{'insert':'abx\\n'}]"));
    while (controller.undo()) QVERIFY(!controller.document().hasEmbed());
    // The undo that remained still works after the removal and takes back "x".
    QCOMPARE(controller.document(), dq("[{'insert':'ab\\n'}]"));
    while (controller.redo()) QVERIFY(!controller.document().hasEmbed());
    // The redo of "y" outlived the outside change as well, whereas an ordinary edit would have
    // dropped it.
    QCOMPARE(controller.document(), dq("[{'insert':'yabx\\n'}]"));
  }

  void aTypingRunBreaksWhereTheCaretJumps() {
    // The clock stands still throughout, so only the jump from behind "x" to position 0 can part
    // the two edits.
    ManualClock clock;
    RichTextController controller(dq("[{'insert':'abc\\n'}]"));
    controller.history() = EditHistory(clock.clock());
    controller.replaceText(3, 0, QStringLiteral("x"), std::nullopt, ChangeSource::user);
    controller.replaceText(0, 0, QStringLiteral("y"), std::nullopt, ChangeSource::user);
    QVERIFY(controller.undo());
    QCOMPARE(controller.document(), dq("[{'insert':'abcx\\n'}]"));
  }

  void embedsKeepTheirLeafWhileTextAroundChanges() {
    RichTextController controller(dq("[{'insert':'ab'},{'insert':{'image':'p'}},{'insert':'c\\n'}]"));
    // Holding the reference lets the test compare the object itself and not merely an equal embed.
    const LeafRef image = controller.leafAt(2).leaf;
    QVERIFY(image && image->isEmbed());
    // One character becomes three, so the image moves from 2 to 4.
    controller.replaceText(0, 1, QStringLiteral("xyz"));
    // The range takes in the image too, and even a format on it must keep the same leaf.
    controller.formatText(0, 6, jq("{'bold':true}"));
    QCOMPARE(controller.leafAt(4).leaf, image);
    QCOMPARE(controller.offsetOf(image), std::optional<qint64>(4));
    controller.replaceText(4, 1, QString());
    // The leaf still exists through the reference held here, but it is no longer part of the
    // document.
    QCOMPARE(controller.offsetOf(image), std::nullopt);
  }

  void wholeReplaceStartsANewHistory() {
    RichTextController controller(dq("[{'insert':'ab\\n'}]"));
    // Gives the history something to undo, so that the check after the replacement means
    // something.
    controller.replaceText(0, 0, QStringLiteral("x"));
    QSignalSpy changed(&controller, &RichTextController::changed);
    QVERIFY(controller.setDocument(dq("[{'insert':'new'}]")));
    // A missing final line break is added, not refused.
    QCOMPARE(controller.document(), dq("[{'insert':'new\\n'}]"));
    QVERIFY(!controller.canUndo());
    QCOMPARE(changed.count(), 1);
    // Tells listeners that this is a new document, not an edit to follow step by step.
    QVERIFY(changed[0][0].value<DocumentChange>().wholeReplace);
    // A Delta with a retain is no document, so it is refused and false comes back.
    QVERIFY(!controller.setDocument(dq("[{'retain':1}]")));
  }

  void disposingIsFinalAndCounted() {
    // The count is shared by all controllers of the process, so the test looks at differences from
    // this value.
    const int before = RichTextController::liveCount();
    {
      RichTextController kept(dq("[{'insert':'a\\n'}]"));
      auto disposed = std::make_unique<RichTextController>();
      QCOMPARE(RichTextController::liveCount() - before, 2);
      QSignalSpy disposing(disposed.get(), &RichTextController::disposing);
      disposed->dispose();
      // The second call must do nothing: the signal comes once and the count goes down once.
      disposed->dispose();
      QCOMPARE(disposing.count(), 1);
      QVERIFY(disposed->isDisposed());
      QCOMPARE(disposed->document(), emptyDocument());
      // The count drops at dispose(), while the object itself still exists.
      QCOMPARE(RichTextController::liveCount() - before, 1);
    }
    // One controller was destroyed without dispose() and the other after it. Both must have been
    // counted off once.
    QCOMPARE(RichTextController::liveCount(), before);
  }

  void theSelectionStyleIsWhatAllOfItHolds_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("extent");
    QTest::addColumn<QString>("style");
    // "ab" bold and red, "cd" bold; a bullet line, then a plain one.
    const QString doc =
        sq("[{'insert':'ab','attributes':{'bold':true,'color':'#ff0000'}},"
           "{'insert':'cd','attributes':{'bold':true}},"
           "{'insert':'\\n','attributes':{'list':'bullet'}},{'insert':'ef\\n'}]");
    // The style joins the character's attributes with those of its line, hence the list key.
    QTest::newRow("caret inside, the text before it")
        << doc << 1 << 1 << sq("{'bold':true,'color':'#ff0000','list':'bullet'}");
    QTest::newRow("caret at the line's start, the text after it")
        << doc << 0 << 0 << sq("{'bold':true,'color':'#ff0000','list':'bullet'}");
    // The range holds "b" and "c". Only "b" has a colour, so that key falls away and bold stays.
    QTest::newRow("range over both runs keeps the shared key")
        << doc << 1 << 3 << sq("{'bold':true,'list':'bullet'}");
    // The base lies behind the extent here, so the reader has to order the two ends itself.
    QTest::newRow("backwards the same") << doc << 3 << 1 << sq("{'bold':true,'list':'bullet'}");
    // Reaches from "c" to "e". The "e" is not bold and its line has no bullet, so no key is
    // shared.
    QTest::newRow("across lines, nothing both lines hold") << doc << 2 << 6 << sq("{}");
    QTest::newRow("only formula embeds: what they hold")
        << sq("[{'insert':'a'},{'insert':{'formula':'x'},'attributes':{'size':'large'}},{'insert':'\\n'}]")
        << 1 << 2 << sq("{'size':'large'}");
    // The formula has no attributes. Were it counted beside the text, italic would be lost.
    QTest::newRow("text beside an embed decides")
        << sq("[{'insert':'a','attributes':{'italic':true}},{'insert':{'formula':'x'}},{'insert':'\\n'}]")
        << 0 << 2 << sq("{'italic':true}");
  }
  void theSelectionStyleIsWhatAllOfItHolds() {
    QFETCH(QString, document);
    QFETCH(int, base);
    QFETCH(int, extent);
    QFETCH(QString, style);
    RichTextController controller(Delta::fromJson(j(document)).value(), {base, extent});
    // The order of the keys carries no meaning, so it is left out of the comparison.
    QVERIFY(jsonEqualUnordered(controller.selectionStyle(), j(style)));
  }

  void formatsAtACaretWaitForTheNextTypedText() {
    RichTextController controller(dq("[{'insert':'ab','attributes':{'bold':true}},{'insert':'\\n'}]"),
                                  TextSelection::collapsed(2));
    QSignalSpy toggled(&controller, &RichTextController::toggledStyleChanged);
    QSignalSpy changed(&controller, &RichTextController::changed);
    // Succeeds without touching the document: with nothing selected the format is only kept for
    // later. Null for bold means that the next text must not take bold from "ab".
    QVERIFY(controller.formatText(2, 0, jq("{'bold':null,'italic':true}")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(toggled.count(), 1);
    // The style already shows the kept format, as if the text had been typed.
    QVERIFY(jsonEqualUnordered(controller.selectionStyle(), jq("{'italic':true}")));
    QVERIFY(
        controller.replaceText(2, 0, QStringLiteral("xy"), TextSelection::collapsed(4), ChangeSource::user));
    QCOMPARE(controller.document(), dq("[{'insert':'ab','attributes':{'bold':true}},"
                                       "{'insert':'xy','attributes':{'italic':true}},{'insert':'\\n'}]"));
    // The typed text has used up the kept format; what follows takes its format from the text
    // around again.
    QVERIFY(controller.toggledStyle().empty());

    // Moving the caret drops what was toggled.
    controller.formatText(4, 0, jq("{'underline':true}"));
    controller.updateSelection(TextSelection::collapsed(1));
    QVERIFY(controller.toggledStyle().empty());
    // Comes out bold like its neighbours and without the underline, which was meant for the caret
    // at 4.
    controller.replaceText(1, 0, QStringLiteral("z"), TextSelection::collapsed(2), ChangeSource::user);
    QCOMPARE(controller.document(), dq("[{'insert':'azb','attributes':{'bold':true}},"
                                       "{'insert':'xy','attributes':{'italic':true}},{'insert':'\\n'}]"));
    // Away from the caret a collapsed format does nothing.
    QVERIFY(!controller.formatText(0, 0, jq("{'bold':null}")));
  }

  void aDocumentItCannotHoldIsTheEmptyOne() {
    // The constructor cannot return a refusal as setDocument() does, so it falls back to the empty
    // document.
    RichTextController broken(dq("[{'retain':3}]"));
    QCOMPARE(broken.document(), emptyDocument());
    // Lacking only the final line break is mended, not rejected.
    RichTextController unterminated(dq("[{'insert':'a'}]"));
    QCOMPARE(unterminated.document(), dq("[{'insert':'a\\n'}]"));
  }
};

// The controller works without widgets, so a core application is enough.
QTEST_GUILESS_MAIN(RichTextControllerTest)
#include "test_rich_text_controller.moc"
