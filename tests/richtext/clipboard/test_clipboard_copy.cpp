// The rich copy: the text forms and digest of a copy, the proof comment, the clipboard document, the proof
// state the copy leaves, the order of its writes, and the copy bindings of read-only views.
#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include "../test_helpers.h"
#include "await_task.h"
#include "clipboard_test_helpers.h"
#include "embed_forms.h"
#include "fake_clipboard.h"
#include "plain_text.h"
#include "richtext/clipboard/clipboard_text.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/editor/component_clipboard.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::clipboard;
using editor::RichTextController;
using editor::TextSelection;

namespace {

// The last three digits are below a millisecond, so tests can tell the two units apart: the ticket
// uses the microseconds, while the issue time is floored to 1'700'000'000'123.
constexpr qint64 kNowMicros = 1'700'000'000'123'456;

using test::todoEmbed;

std::shared_ptr<RichTextController> controllerOf(const Delta& document, PasteEmbedPolicy policy = {}) {
  return test::clipboardController(document, policy);
}

// Hands back the task without waiting for it. Tests pass it to test::run and then either call
// get(), or look at the outcome's error when a failing copy is what they expect.
QCoro::Task<void> copy(RichTextController* controller, bool cut = false, bool omitTodoText = false) {
  return copySelectionAsRichText(controller, cut, omitTodoText);
}

}  // namespace

// Most tests here declare a FakeClipboard, which stands in for the clipboard while it is in scope,
// select a range, run a copy, and then read what the fake holds and which proof state the
// controller was left with. The clock is pinned so that issue and expiry times can be compared
// exactly.
class ClipboardCopyTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test function and every data row, so a test may set another clock, as the
  // ticket test does, without affecting the next one.
  void init() {
    setClipboardClock([] { return kNowMicros; });
  }
  // An empty function puts the wall clock back. The clock is shared by the whole process, not held
  // by a controller.
  void cleanup() { setClipboardClock({}); }

  void normalisesClipboardText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    // CR LF becomes one break, not two, and U+2028 becomes a break as well. The escape is not
    // decoded; only its two hex digits are put in upper case, so in %2fd the d, which is already
    // text, stays as it is. The byte order mark is dropped.
    QTest::newRow("line ends, separators, invisible marks, escapes")
        << QStringLiteral("a\r\nb\u2028c%2fd\uFEFF") << QStringLiteral("a\nb\nc%2Fd");
    QTest::newRow("lone CR and paragraph separator")
        << QStringLiteral("a\rb\u2029c\u200B") << QStringLiteral("a\nb\nc");
    // %zz has no hex digits and the final %a only one, so both are ordinary text and keep their
    // case.
    QTest::newRow("no escape without two hex digits")
        << QStringLiteral("50%zz %a") << QStringLiteral("50%zz %a");
  }
  void normalisesClipboardText() {
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QCOMPARE(normalizeClipboardText(text), normal);
  }

  void digestsOverCodeUnits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // With no input the hash is the FNV-1a offset basis itself, and the count in front is 0.
    QTest::newRow("empty") << QString() << "0:cbf29ce484222325";
    QTest::newRow("bytes as FNV-1a-64 of bytes") << "hello"
                                                 << "5:a430d84680aabd0b";
    // The character is one UTF-16 unit but three bytes in UTF-8. The count 1 shows that units are
    // counted; the hash takes each unit whole too, so hashing the UTF-8 bytes would give another
    // value.
    QTest::newRow("a whole code unit, not its UTF-8") << QStringLiteral("中") << "1:afada04c867f4498";
    // The raw text has 11 code units and the normalised one 9: one CR and the byte order mark are
    // gone. A text that comes back from the clipboard with other line ends therefore still has the
    // same digest.
    QTest::newRow("after normalising") << QStringLiteral("a\r\nb\u2028c%2fd\uFEFF") << "9:7a2cb6dd6aecd50e";
  }
  void digestsOverCodeUnits() {
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(clipboardDigest(text), digest);
  }

  void ticketsAndProofComments() {
    const QString ticket = newClipboardTicket();
    // The part before the hyphen is the pinned clock in hex: 1'700'000'000'123'456 is
    // 0x60a2418202240. The part after it differs between tickets, so only its alphabet and a
    // minimum of eight digits are checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^60a2418202240-[0-9a-f]{8,}$")).match(ticket).hasMatch(),
             qPrintable(ticket));
    QCOMPARE(clipboardNowMs(), 1'700'000'000'123);
    // -1500 microseconds are -1.5 ms. Plain integer division in C++ rounds towards zero and would
    // give -1.
    setClipboardClock([] { return qint64(-1500); });
    QCOMPARE(clipboardNowMs(), -2);  // floored towards minus infinity
    // The values are picked for their encoding: the space becomes a plus, 中 its three UTF-8 bytes
    // as escapes, and the colon in the digest %3A.
    const ClipboardProof proof{QStringLiteral("t 中-1"), 1700000000123, QStringLiteral("9:7a2cb6dd6aecd50e")};
    QCOMPARE(proofComment(proof), QStringLiteral("<!--vor_len-quill-proof-v1:ticket=t+%E4%B8%AD-1&issuedAtMs="
                                                 "1700000000123&digest=9%3A7a2cb6dd6aecd50e-->"));
    // The first comment has an empty ticket and so is no proof, but it must not end the search:
    // the complete one after it is found, and its fields decode to the original values.
    QCOMPARE(
        findClipboardProof(QStringLiteral("<!--vor_len-quill-proof-v1:ticket=&issuedAtMs=1&digest=d-->") +
                           proofComment(proof)),
        std::optional(proof));
    // The issue time has to be a whole number; 1.5 voids the comment and is not rounded.
    QVERIFY(!findClipboardProof(
        QStringLiteral("<!--vor_len-quill-proof-v1:ticket=a&issuedAtMs=1.5&digest=d-->")));
  }

  // The wall clock itself counts microseconds: of a few readings at least one is no whole millisecond.
  void theWallClockCountsMicroseconds() {
    setClipboardClock({});
    bool finer = false;
    // A single reading has about one chance in a thousand of falling on a whole millisecond, so up
    // to five are taken and the first finer one ends the loop.
    for (int i = 0; i < 5 && !finer; ++i) {
      const qint64 before = QDateTime::currentMSecsSinceEpoch();
      const qint64 micros = clipboardClockMicros();
      // The reading is compared with a second clock call on either side of it, and one millisecond
      // of slack on each end allows for rounding between the two.
      QVERIFY(micros / 1000 >= before - 1 && micros / 1000 <= QDateTime::currentMSecsSinceEpoch() + 1);
      finer = micros % 1000 != 0;
    }
    QVERIFY(finer);
  }

  void theClipboardDocumentAddsWhatIsMissing_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("document");
    // This is the text proofComment gives for the proof passed in the test below: ticket t, time
    // 5, digest 1:ab. The rows can thus tell whether a proof was added or the existing one left
    // alone.
    const QString proof = QStringLiteral("<!--vor_len-quill-proof-v1:ticket=t&issuedAtMs=5&digest=1%3Aab-->");
    const QString head = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    QTest::newRow("plain HTML") << "<p>a</p>"
                                << head + proof + "<!--vor_len-quill-internal--><p>a</p></body></html>";
    // An older marker is accepted in place of the current one, so no second marker is added. The
    // proof goes in front of the HTML that was handed in.
    QTest::newRow("the older marker counts")
        << "<!--gen-quill-internal--><p>a</p>"
        << head + proof + "<!--gen-quill-internal--><p>a</p></body></html>";
    // Only the marker is missing, so only the marker is added. The proof in the HTML is kept and
    // must not appear twice.
    QTest::newRow("a proof of its own")
        << proof + "<p>a</p>" << head + "<!--vor_len-quill-internal-->" + proof + "<p>a</p></body></html>";
    // With both present the HTML comes back as it is, without even the html, head and body frame.
    QTest::newRow("both: unchanged") << "<!--vor_len-quill-internal-->" + proof
                                     << "<!--vor_len-quill-internal-->" + proof;
  }
  void theClipboardDocumentAddsWhatIsMissing() {
    QFETCH(QString, html);
    QFETCH(QString, document);
    QCOMPARE(buildClipboardHtmlDocument(html, {QStringLiteral("t"), 5, QStringLiteral("1:ab")}), document);
  }

  void aCopyWritesHtmlThenTextAndRemembersItsProof() {
    test::FakeClipboard clipboard;
    auto controller = controllerOf(Delta()
                                       .insert(QStringLiteral("x="))
                                       .insertEmbed(wrapCustom(jq("{'math':'a'}")))
                                       .insert(QStringLiteral("!\n")),
                                   {});
    // Two letters, one formula and the exclamation mark make four units, since an embed counts as
    // one. The line's end stays outside the selection.
    controller->updateSelection({0, 4});
    test::run(copy(controller.get()))->get();
    // The component's own step clears the clipboard and writes its text; then the HTML and the text again.
    QCOMPARE(clipboard.writes, QStringList({"text", "text", "html", "text"}));
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("x=[[math:a]]!")));
    const ClipboardProofState& state = clipboardProofStateOf(controller.get());
    QVERIFY(state.lastIssued);
    QCOMPARE(state.lastIssued->issuedAtMs, 1'700'000'000'123);
    // The strong proof lives for 300000 ms, which is five minutes, counted from the issue time in
    // milliseconds.
    QCOMPARE(state.lastIssued->expiresAtMs, 1'700'000'000'123 + 300000);
    QCOMPARE(state.lastIssued->digest, clipboardDigest(QStringLiteral("x=[[math:a]]!")));
    QVERIFY(clipboard.html->contains(proofComment(state.lastIssued->proof())));
    QVERIFY(clipboard.html->contains(QStringLiteral("<!--vor_len-quill-internal-->")));
    QVERIFY(clipboard.html->contains(QStringLiteral("[[math:a]]")));
    // Beside the proof the copy leaves a grant with a ticket of its own and a life of only 10
    // seconds. As HTML was written here, the grant asks for the internal marker in it; a copy that
    // ends up without HTML gets the other mode, as the next test shows.
    QVERIFY(state.legacyGrant);
    QVERIFY(state.legacyGrant->ticket != state.lastIssued->ticket);
    QCOMPARE(state.legacyGrant->expiresAtMs, 1'700'000'000'123 + 10000);
    QCOMPARE(state.legacyGrant->legacyMode, std::optional(LegacyCompatMode::requiresInternalHtmlMarker));
    QVERIFY(!state.legacyGrantUsed);
  }

  void withoutHtmlTheCopyIsPlainTextWithItsGrant_data() {
    QTest::addColumn<bool>("supported");
    QTest::newRow("the HTML write fails") << true;
    QTest::newRow("the clipboard takes no HTML") << false;
  }
  void withoutHtmlTheCopyIsPlainTextWithItsGrant() {
    QFETCH(bool, supported);
    test::FakeClipboard clipboard;
    clipboard.htmlSupported = supported;
    // The write is made to fail only where HTML is supported, so the two rows reach the plain text
    // fallback by different ways and must end in the same state.
    clipboard.failHtmlWrite = supported;
    auto controller = controllerOf(dq("[{'insert':'abc\\n'}]"));
    controller->updateSelection({0, 3});
    test::run(copy(controller.get()))->get();
    QVERIFY(!clipboard.html);
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("abc")));
    QCOMPARE(clipboardProofStateOf(controller.get()).legacyGrant->legacyMode,
             std::optional(LegacyCompatMode::allowMissingHtml));
  }

  void aFailingTextWriteReachesTheCaller() {
    test::FakeClipboard clipboard;
    // Unlike a failed HTML write, which has plain text to fall back on, a failed text write leaves
    // nothing to offer, so it has to surface as the task's error.
    clipboard.failTextWrite = true;
    auto controller = controllerOf(dq("[{'insert':'abc\\n'}]"));
    controller->updateSelection({0, 3});
    const auto outcome = test::run(copy(controller.get()));
    QVERIFY(outcome->error);
  }

  void aCollapsedCopyLeavesTheLastProof() {
    test::FakeClipboard clipboard;
    auto controller = controllerOf(dq("[{'insert':'abc\\n'}]"));
    controller->updateSelection({0, 3});
    test::run(copy(controller.get()))->get();
    const QString ticket = clipboardProofStateOf(controller.get()).lastIssued->ticket;
    // The second copy has nothing selected. It empties the clipboard's text and HTML and the
    // record of the last internal copy, but issues no new proof, so the ticket of the first copy
    // stays in the state.
    controller->updateSelection(TextSelection::collapsed(1));
    test::run(copy(controller.get()))->get();
    QCOMPARE(clipboard.text, std::optional(QString()));
    QVERIFY(!clipboard.html);
    QVERIFY(editor::lastInternalCopy().delta.isEmpty());
    QVERIFY(editor::lastInternalCopy().plainText.isEmpty());
    QCOMPARE(clipboardProofStateOf(controller.get()).lastIssued->ticket, ticket);
  }

  void onlyOmittedToDosCopyNothingRich() {
    test::FakeClipboard clipboard;
    auto controller = controllerOf(
        Delta().insertEmbed(todoEmbed("复核")).insertEmbed(todoEmbed("补图")).insert(QStringLiteral("\n")));
    controller->updateSelection({0, 2});
    // Cut and the omission of to-dos are both on. With the to-dos left out nothing of the
    // selection remains, so the rich copy stops before it writes HTML, issues a proof or deletes
    // anything; the length stays at two embeds and a line end.
    test::run(copy(controller.get(), true, true))->get();
    QVERIFY(!clipboard.html);
    QVERIFY(!clipboardProofStateOf(controller.get()).lastIssued);
    // The component's step has written its own text; the cut removes nothing.
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("[TODO: 复核][TODO: 补图]")));
    QCOMPARE(controller->length(), 3);
  }

  void aCutDeletesTheCopiedRange() {
    test::FakeClipboard clipboard;
    auto controller = controllerOf(dq("[{'insert':'abcdef\\n'}]"));
    // The selection runs backwards, from 4 to 1. The copy takes the units 1 to 3, 'bcd', and after
    // the cut the caret is at the lower end, 1, not at the base.
    controller->updateSelection({4, 1});
    test::run(copy(controller.get(), true))->get();
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("bcd")));
    QCOMPARE(controller->document(), dq("[{'insert':'aef\\n'}]"));
    QCOMPARE(controller->selection(), TextSelection::collapsed(1));
  }

  void aFormulaOnlyFieldCopiesItsFormulasOnly() {
    test::FakeClipboard clipboard;
    PasteEmbedPolicy policy;
    // The field's policy governs copying as well as pasting: the image leaves neither a
    // placeholder in the text nor an element in the HTML.
    policy.allowedEmbedTypes = QSet<QString>{QStringLiteral("math")};
    auto controller = controllerOf(Delta()
                                       .insertEmbed(jq("{'image':'https://a.test/p.png'}"))
                                       .insertEmbed(wrapCustom(jq("{'math':'y'}")))
                                       .insert(QStringLiteral("\n")),
                                   policy);
    controller->updateSelection({0, 2});
    test::run(copySelectionAsRichText(controller.get(), false, false, [](const QString& s) {
      return s;
    }))->get();
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("[[math:y]]")));
    QVERIFY(!clipboard.html->contains(QStringLiteral("img")));
  }

  void readOnlyViewsCopyWithoutTheAppsMedia() {
    test::FakeClipboard clipboard;
    RichTextController view(Delta()
                                .insert(QStringLiteral("见图"))
                                .insertEmbed(jq("{'image':'cos://node/k1'}"))
                                .insertEmbed(jq("{'image':'https://elsewhere.test/a.png'}"))
                                .insertEmbed(todoEmbed("复核"))
                                .insert(QStringLiteral("\n")));
    view.setReadOnly(true);
    const auto bindings = buildRichTextCopyBindings(
        &view,
        EmbedMediaContext{
            {{QStringLiteral("k1"), QStringLiteral("https://cos.test/k1"), QStringLiteral("image")}}, true});
    QVERIFY(bindings.actionFor(editor::EditorIntent::copy));
    // Without a media context no bindings are made.
    QVERIFY(!buildRichTextCopyBindings(&view, std::nullopt).actions);
    view.updateSelection({0, 5});
    (*bindings.actionFor(editor::EditorIntent::copy))({editor::EditorIntent::copy, false});
    // The action hands back no task to wait on, so the test lets the event loop run until the HTML
    // has arrived or the macro's time is up.
    QTRY_VERIFY(clipboard.html);
    QVERIFY(!clipboard.html->contains(QStringLiteral("cos.test")));
    QVERIFY(!clipboard.html->contains(QStringLiteral("cos://")));
    QVERIFY(clipboard.html->contains(QStringLiteral("elsewhere.test")));
    // Two images and a to-do were selected, but there is a single placeholder, that of the image
    // from elsewhere: the app's own image and the to-do leave no text either.
    QCOMPARE(clipboard.text, std::optional(QStringLiteral("见图[图片]")));
  }
};

// There is no QGuiApplication in this program, and QClipboard needs one, so the copies must go to
// the fake.
QTEST_GUILESS_MAIN(ClipboardCopyTest)
#include "test_clipboard_copy.moc"
