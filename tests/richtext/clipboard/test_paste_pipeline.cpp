// The paste pipeline: when the editor's own copy comes back, when formula markers become formulas, which
// images go in, the embed policy over every insert, and the bookkeeping of pastes in flight.
#include <QtTest>
#include <functional>

#include "../test_helpers.h"
#include "await_task.h"
#include "clipboard_test_helpers.h"
#include "embed_forms.h"
#include "fake_clipboard.h"
#include "math_embed.h"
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

using Scenario = std::function<void()>;
// Lets a function travel through a QtTest data column. The macro has to stand at global scope,
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Scenario)

namespace {

// The pinned clock reads this variable on each call, so a scenario moves time forward just by
// adding to it: 1'000'000 is one second. It is at namespace scope so that the clock's lambda can
// read it without a capture.
qint64 nowMicros = 1'700'000'000'000'000;

// Setting allowedEmbedTypes is what restricts a field; a policy left at its defaults, as in the
// other controllers here, lets images and to-dos in as well.
PasteEmbedPolicy mathOnly() {
  PasteEmbedPolicy policy;
  policy.allowedEmbedTypes = QSet<QString>{QStringLiteral("math")};
  return policy;
}

std::shared_ptr<RichTextController> controllerOf(const Delta& document, PasteEmbedPolicy policy = {}) {
  return test::clipboardController(document, policy);
}

using test::todoEmbed;

// "a", a formula with the template id t1, a to-do, then the line's end.
Delta copiedDocument() {
  // The offsets matter to the callers: the letter is at 0, the formula at 1, the to-do at 2 and
  // the line's end at 3. The known template id lets a test see whether a paste has replaced it.
  return Delta()
      .insert(QStringLiteral("a"))
      .insertEmbed(createMathEmbed(QStringLiteral("x^2"), std::nullopt, std::nullopt, QStringLiteral("t1")))
      .insertEmbed(todoEmbed("复核"))
      .insert(QStringLiteral("\n"));
}

// The copy of the rich pipeline, which leaves a proof with this controller. Tests that need a copy
// without a proof call editor::copySelectionStep instead.
void richCopy(RichTextController& controller, qint64 from, qint64 to) {
  controller.updateSelection({from, to});
  test::run(copySelectionAsRichText(&controller, false, false))->get();
}

// The full paste: the pipeline's hooks get the first turn, and the component's own steps follow if
// they decline. Tests of one hook call it through pasteHooks() instead.
void paste(RichTextController& controller) {
  test::run(editor::pasteIntoSelection(&controller))->get();
}

// Gives nothing both when there is no formula at the offset and when the formula has no template
// id, so a caller that needs an id must check for a value first.
std::optional<QString> templateIdAt(const RichTextController& controller, qint64 offset) {
  const auto leaf = controller.leafAt(offset).leaf;
  const auto math = leaf && leaf->isEmbed() ? mathEmbedDataOf(leaf->embed()) : std::nullopt;
  return math ? math->templateId : std::nullopt;
}

QString latexAt(const RichTextController& controller, qint64 offset) {
  const auto leaf = controller.leafAt(offset).leaf;
  const auto math = leaf && leaf->isEmbed() ? mathEmbedDataOf(leaf->embed()) : std::nullopt;
  return math ? math->latex : QString();
}

// The paste of a copy that can no longer prove itself: the HTML is converted, the to-do comes as its text.
void expectConvertedHtml(const RichTextController& target, qint64 at) {
  // The result spans twelve units from the paste position: one for the letter, one for the
  // formula, and ten for the characters of the to-do's text. A to-do that came back as an embed
  // would take one unit and fail the last comparison, so this tells conversion from the copied
  // Delta.
  QCOMPARE(target.slice(at, at + 1), dq("[{'insert':'a'}]"));
  QCOMPARE(latexAt(target, at + 1), QStringLiteral("x^2"));
  QCOMPARE(target.slice(at + 2, at + 12), dq("[{'insert':'[TODO: 复核]'}]"));
}

}  // namespace

// Copies and pastes run through real controllers against a fake clipboard, and a movable clock
// decides which proofs are still valid. The table of scenarios covers the choice between the
// copied Delta, converted HTML and plain text; the tests after it take up pastes in flight,
// failures and the helper functions one by one.
class PastePipelineTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    nowMicros = 1'700'000'000'000'000;
    setClipboardClock([] { return nowMicros; });
    // The record of the last internal copy is shared by all controllers. If one were left from an
    // earlier row, a paste could recognise its text and bring that copy back in place of what the
    // row set up.
    editor::recordInternalCopy({});
  }
  void cleanup() { setClipboardClock({}); }

  void edgeCases_data() {
    QTest::addColumn<Scenario>("scenario");
    QTest::newRow("pasted within 5 minutes: the copied Delta, formulas with fresh template ids")
        << Scenario([] {
             test::FakeClipboard clipboard;
             auto controller = controllerOf(copiedDocument());
             richCopy(*controller, 0, 3);
             // 299 seconds, one less than the proof's life of 300 but far beyond the 10 seconds of
             // the legacy grant, so only the strong proof can explain the result.
             nowMicros += 299'000'000;
             controller->updateSelection(TextSelection::collapsed(3));
             paste(*controller);
             QCOMPARE(controller->slice(3, 4), dq("[{'insert':'a'}]"));
             // The caret was at 3, so the pasted formula is at 4 and the to-do at 5. The formula
             // needs an id of its own, since the original with t1 is still in the document.
             const auto fresh = templateIdAt(*controller, 4);
             QVERIFY(fresh && *fresh != QStringLiteral("t1"));
             // The to-do is an embed again. Converted HTML would have brought only its text, so
             // this shows that the copied Delta was used.
             QCOMPARE(controller->leafAt(5).leaf->embed(), todoEmbed("复核"));
           });
    QTest::newRow("6 minutes later: no strong proof, the HTML is converted") << Scenario([] {
      test::FakeClipboard clipboard;
      auto controller = controllerOf(copiedDocument());
      richCopy(*controller, 0, 3);
      // 360 seconds outlast both the strong proof and the grant. The caret and the document are
      // those of the row before, so time is the only difference.
      nowMicros += 360'000'000;
      controller->updateSelection(TextSelection::collapsed(3));
      paste(*controller);
      expectConvertedHtml(*controller, 3);
    });
    QTest::newRow("copied in another editor: no proof there, the HTML is converted") << Scenario([] {
      test::FakeClipboard clipboard;
      auto source = controllerOf(copiedDocument());
      // The clock does not move here, so the proof in the HTML is not too old; what is missing is
      // the matching state, which belongs to the controller that copied.
      auto target = controllerOf(dq("[{'insert':'\\n'}]"));
      richCopy(*source, 0, 3);
      paste(*target);
      expectConvertedHtml(*target, 0);
    });
    QTest::newRow("a copy without HTML: legacy-compat once, then no-proof") << Scenario([] {
      test::FakeClipboard clipboard;
      clipboard.htmlSupported = false;
      auto controller = controllerOf(dq("[{'insert':'abc\\n'}]"));
      richCopy(*controller, 0, 3);
      // Nine seconds, still inside the grant's ten.
      nowMicros += 9'000'000;
      // Evaluating is not a mere query: the first call uses up the grant, and the same call
      // repeated finds none. Don't call it an extra time to look at the result, or the real paste
      // will lose its grant.
      QCOMPARE(evaluatePasteProof(std::nullopt, QStringLiteral("abc"), controller.get()).reason,
               QStringLiteral("legacy-compat"));
      QCOMPARE(evaluatePasteProof(std::nullopt, QStringLiteral("abc"), controller.get()).reason,
               QStringLiteral("no-proof"));
    });
    QTest::newRow("formula markers in plain text become formulas") << Scenario([] {
      test::FakeClipboard clipboard;
      clipboard.text = QStringLiteral("see [[math:x%5E2]]");
      auto controller = controllerOf(dq("[{'insert':'\\n'}]"));
      paste(*controller);
      QCOMPARE(controller->slice(0, 4), dq("[{'insert':'see '}]"));
      QCOMPARE(latexAt(*controller, 4), QStringLiteral("x^2"));
      // Four letters of 'see ', one formula and the line's end. The marker's payload is
      // percent-encoded, which is why %5E2 reads as ^2 in the formula.
      QCOMPARE(controller->length(), 6);
    });
    QTest::newRow("beside HTML with a paragraph the markers wait for the HTML's Delta") << Scenario([] {
      test::FakeClipboard clipboard;
      clipboard.text = QStringLiteral("see [[math:x%5E2]]");
      clipboard.html = QStringLiteral("<p>see <b>[[math:x%5E2]]</b></p>");
      // The paragraph makes the HTML rich, so the plain text is not taken in its place. The marker
      // in the bold run becomes a formula once the HTML has been converted, and the document ends
      // up with the same formula.
      QVERIFY(!shouldConvertFormulaMarkers(clipboard.html, *clipboard.text));
      auto controller = controllerOf(dq("[{'insert':'\\n'}]"));
      paste(*controller);
      QCOMPARE(controller->slice(0, 4), dq("[{'insert':'see '}]"));
      QCOMPARE(latexAt(*controller, 4), QStringLiteral("x^2"));
    });
    QTest::newRow("a formula-only field takes only the formula of HTML") << Scenario([] {
      test::FakeClipboard clipboard;
      clipboard.html = QStringLiteral("<p><img src=\"https://a.test/p.png\">[[math:y]]</p>");
      clipboard.text = QStringLiteral("[[math:y]]");
      auto controller = controllerOf(dq("[{'insert':'\\n'}]"), mathOnly());
      paste(*controller);
      // Only the formula and the line's end: the image was dropped without leaving a placeholder
      // or a break.
      QCOMPARE(controller->length(), 2);
      QCOMPARE(latexAt(*controller, 0), QStringLiteral("y"));
    });
    QTest::newRow("HTML images through the unprocessed hook stay out of a formula-only field")
        << Scenario([] {
             test::FakeClipboard clipboard;
             clipboard.html = QStringLiteral("<img src=\"https://a.test/p.png\">");
             auto controller = controllerOf(dq("[{'insert':'\\n'}]"), mathOnly());
             // Called directly, the hook has no earlier step to filter for it, so it must apply
             // the policy itself. False says that it handled nothing.
             QVERIFY(!test::run(controller->pasteHooks().unprocessed())->get());
             QCOMPARE(controller->document(), dq("[{'insert':'\\n'}]"));
           });
    QTest::newRow("embed kinds of custom payloads") << Scenario([] {
      // A custom embed's kind is the key inside its JSON payload, here nodes. If the payload is
      // not JSON, the outer key custom is the kind, whatever other keys stand beside it.
      QCOMPARE(embedKindOf(j("{\"custom\":\"{\\\"nodes\\\":\\\"x\\\"}\"}")),
               std::optional(QStringLiteral("nodes")));
      QCOMPARE(embedKindOf(jq("{'custom':'no json','x':1}")), std::optional(QStringLiteral("custom")));
    });
    QTest::newRow("image sources: url() unwrapped, cid: skipped") << Scenario([] {
      // Covers an unquoted url(), a single-quoted source after another attribute, and a repeat.
      // The repeated a.png is listed once, at its first place.
      QCOMPARE(extractHtmlImageSources(
                   QStringLiteral("<img src=url(a.png)><img alt=x src='b.png'><img src=url(a.png)>")),
               QStringList({"a.png", "b.png"}));
      // None of these can be fetched as a web image or read from the source itself, so each is
      // left out, and the result is an empty list, not an error.
      QVERIFY(resolveHtmlImageSources({QStringLiteral("cid:image001.png"), QStringLiteral("blob:x"),
                                       QStringLiteral("file:///a.png")})
                  .isEmpty());
    });
  }
  void edgeCases() {
    // A failed check inside a scenario returns from that function only. QtTest has recorded the
    // failure by then, and nothing follows the call here that would run on regardless.
    QFETCH(Scenario, scenario);
    scenario();
  }

  // A copy made through the component carries no proof; its text's formula markers are still not turned
  // into formulas, so the component can put the copy back with its other embeds.
  void theLastCopysOwnTextKeepsItsEmbeds() {
    test::FakeClipboard clipboard;
    auto source = controllerOf(copiedDocument());
    auto target = controllerOf(dq("[{'insert':'\\n'}]"));
    source->updateSelection({0, 3});
    QVERIFY(test::run(editor::copySelectionStep(source.get()))->get());
    QVERIFY(clipboard.text->contains(QStringLiteral("[[math:")));
    paste(*target);
    // The slices match as a whole, so the formula also keeps its template id. That differs from a
    // paste with a strong proof, which gives formulas fresh ids.
    QCOMPARE(target->slice(0, 3), source->slice(0, 3));
  }

  // The component puts its own last copy back within the field's policy: into a formula-only field only
  // the text and the formula go, never the to-do (nor a table or picture the copy held); an image the
  // editor left for its next paste stays out too.
  void aFormulaOnlyFieldTakesOnlyFormulasOfTheComponentsCopy() {
    test::FakeClipboard clipboard;
    auto source = controllerOf(copiedDocument());
    auto target = controllerOf(dq("[{'insert':'\\n'}]"), mathOnly());
    source->updateSelection({0, 3});
    QVERIFY(test::run(editor::copySelectionStep(source.get()))->get());
    paste(*target);
    QCOMPARE(target->slice(0, 1), dq("[{'insert':'a'}]"));
    QCOMPARE(latexAt(*target, 1), QStringLiteral("x^2"));
    // The letter, the formula and the line's end; a to-do, as an embed or as text, would make it
    // longer.
    QCOMPARE(target->length(), 3);

    auto formulas = controllerOf(dq("[{'insert':'\\n'}]"), mathOnly());
    formulas->setCopiedImage(editor::CopiedImage{QStringLiteral("https://a.test/p.png"), std::nullopt});
    // With the clipboard empty, the image left on the controller is the only thing a paste could
    // bring in. The unrestricted field below shows that it would otherwise go in.
    clipboard.clear();
    paste(*formulas);
    QCOMPARE(formulas->document(), dq("[{'insert':'\\n'}]"));
    // An unrestricted field takes that image.
    auto open = controllerOf(dq("[{'insert':'\\n'}]"));
    open->setCopiedImage(editor::CopiedImage{QStringLiteral("https://a.test/p.png"), std::nullopt});
    paste(*open);
    QCOMPARE(open->length(), 2);
  }

  void aSecondPasteInFlightLeavesTheProofToTheFirst() {
    test::FakeClipboard clipboard;
    auto controller = controllerOf(dq("[{'insert':'ab\\n'}]"));
    richCopy(*controller, 0, 2);
    controller->updateSelection(TextSelection::collapsed(2));
    // Reads now wait until release(), so the first paste stays in flight while the second one
    // starts. Without the hold the first could finish at once and the two would never overlap.
    clipboard.held = true;
    const auto first = test::start(editor::pasteIntoSelection(controller.get()));
    QCOMPARE(pastesInFlight(controller.get()), 1);
    const auto second = test::start(editor::pasteIntoSelection(controller.get()));
    // The second one declined at once and went on with the component's own steps.
    QCOMPARE(pastesInFlight(controller.get()), 1);
    clipboard.release();
    QVERIFY(test::waitDone(*first) && test::waitDone(*second));
    first->get();
    second->get();
    QCOMPARE(pastesInFlight(controller.get()), 0);
    // Each paste adds one 'ab' to the original. The second paste declines the pipeline's work but
    // not the paste itself, so its text must arrive too.
    QCOMPARE(controller->document(), dq("[{'insert':'ababab\\n'}]"));
  }

  void failingReadsNeverAbortAPaste() {
    test::FakeClipboard clipboard;
    // Every kind of read fails at once, so no later step can rescue the paste. It must still
    // finish normally, with the document as it was.
    clipboard.failHtmlRead = clipboard.failTextRead = clipboard.failImageRead = clipboard.failMarkdownRead =
        true;
    auto controller = controllerOf(dq("[{'insert':'\\n'}]"));
    const auto outcome = test::run(editor::pasteIntoSelection(controller.get()));
    QVERIFY(outcome->done && !outcome->error);
    QCOMPARE(controller->document(), dq("[{'insert':'\\n'}]"));
  }

  void anInsertionErrorComesAfterTheCountIsReleased() {
    test::FakeClipboard clipboard;
    clipboard.text = QStringLiteral("[[math:x]]");
    auto controller = controllerOf(dq("[{'insert':'\\n'}]"));
    // The listener runs inside the insertion, so its exception travels up through the paste
    // itself. If the count were not released on that way out, it would stay at 1, and later pastes
    // in this controller would decline as the second one does in the test above.
    QObject::connect(controller.get(), &RichTextController::changed, controller.get(),
                     [](const editor::DocumentChange&) { throw std::runtime_error("listener failed"); });
    const auto outcome = test::run(controller->pasteHooks().mainPaste());
    QVERIFY(outcome->error);
    QCOMPARE(pastesInFlight(controller.get()), 0);
  }

  void imageBytesKeepToThePolicy() {
    // The length is given because the bytes contain zeros; without it the array would end after
    // the eight bytes of the signature.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    auto open = controllerOf(dq("[{'insert':'\\n'}]"));
    QCOMPARE(open->pasteHooks().imageBytes(png),
             std::optional(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())));
    auto formulas = controllerOf(dq("[{'insert':'\\n'}]"), mathOnly());
    QVERIFY(!formulas->pasteHooks().imageBytes(png));
  }

  void imageTypesByTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("type");
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n", 8) << QString() << "image/png";
    // The bytes win over the hint: these are JPEG bytes announced as PNG. The hint only counts
    // when the bytes are not recognised, and without a hint the fallback is PNG.
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0", 4) << "image/png"
                          << "image/jpeg";
    QTest::newRow("gif") << QByteArray("GIF89a") << QString() << "image/gif";
    // The format name stands at offset 8, after RIFF and a four-byte size, so the first four bytes
    // alone do not settle the type.
    QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << QString() << "image/webp";
    QTest::newRow("tiff") << QByteArray("II*\0", 4) << QString() << "image/tiff";
    // With no length given the array ends at the first zero, so it holds just the two letters, and
    // these have to be enough.
    QTest::newRow("bmp") << QByteArray("BM\0\0") << QString() << "image/bmp";
    QTest::newRow("unknown with a hint") << QByteArray("zzzz") << "image/jpeg"
                                         << "image/jpeg";
    QTest::newRow("unknown without") << QByteArray("zzzz") << QString() << "image/png";
  }
  void imageTypesByTheirBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hint);
    QFETCH(QString, type);
    const auto uri = imageBytesToDataUri(bytes, hint.isEmpty() ? std::nullopt : std::optional(hint));
    QVERIFY(uri);
    QCOMPARE(*uri, QStringLiteral("data:") + type + QStringLiteral(";base64,") +
                       QString::fromLatin1(bytes.toBase64()));
    // No bytes give no URI at all, not a URI with an empty payload.
    QVERIFY(!imageBytesToDataUri(QByteArray()));
  }

  void inlineImagesOfTheSafeTypesOnly() {
    const QString png = QStringLiteral("data:image/png;base64,") +
                        QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\nrest", 12).toBase64());
    // Has the same base64 form as the PNG but is no image type, so it must be dropped. In the list
    // below httpx:y checks that a scheme merely starting with http is not taken for a web address.
    const QString html =
        QStringLiteral("data:text/html;base64,") + QString::fromLatin1(QByteArray("<script>").toBase64());
    QCOMPARE(resolveHtmlImageSources(
                 {png, html, QStringLiteral("https://a.test/p.png"), QStringLiteral("httpx:y")}),
             QStringList({png, QStringLiteral("https://a.test/p.png")}));
  }

  void plainTextsMatch_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("fuzzy");
    QTest::newRow("equal") << "ab"
                           << "ab" << true << true;
    // Line breaks and a zero character at the end are ignored, and CR LF counts as a line break
    // like LF.
    QTest::newRow("trailing line breaks")
        << QStringLiteral("ab\r\n") << QStringLiteral("ab\n\u0000") << true << true;
    QTest::newRow("different") << "ab"
                               << "ac" << false << false;
    // A formula marker in one text may match the single character that stands for an embed in the
    // other. Only the fuzzy comparison allows this.
    QTest::newRow("a marker for the embed's stand")
        << QStringLiteral("a[[math:x]]b") << QStringLiteral("a\uFFFCb") << false << true;
    // U+FFFC and U+FFFD both count as an embed's stand. Two against one is a difference of one,
    // which passes; the next row has three against one and fails.
    QTest::newRow("one embed more") << QStringLiteral("a\uFFFC\uFFFCb") << QStringLiteral("a\uFFFDb") << false
                                    << true;
    QTest::newRow("two embeds more") << QStringLiteral("a\uFFFC\uFFFC\uFFFCb") << QStringLiteral("a\uFFFCb")
                                     << false << false;
    // The difference is again only one, but 'ab' has no stand at all. The tolerance applies only
    // when both texts have one, otherwise plain text could match a text with an embed.
    QTest::newRow("no stand on one side") << QStringLiteral("a\uFFFCb") << "ab" << false << false;
  }
  void plainTextsMatch() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, plain);
    QFETCH(bool, fuzzy);
    QCOMPARE(plainTextMatches(a, b), plain);
    QCOMPARE(fuzzyPlainTextMatches(a, b), fuzzy);
  }

  void richHtmlContent_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("rich");
    // The frame, the meta element and comments do not count as content; otherwise the frame that a
    // copy adds would make any copied text look rich.
    QTest::newRow("markers and frame only")
        << "<html><head><meta charset=\"utf-8\"></head><body><!--vor_len-quill-internal-->x</body></html>"
        << false;
    QTest::newRow("a paragraph") << "<body><p>x</p></body>" << true;
    QTest::newRow("blank") << "  " << false;
  }
  void richHtmlContent() {
    QFETCH(QString, html);
    QFETCH(bool, rich);
    QCOMPARE(hasRichHtmlContent(html), rich);
    QVERIFY(!hasRichHtmlContent(std::nullopt));
  }

  void pastedFormulasAreRekeyed() {
    const Delta plain = dq("[{'insert':'x'},{'insert':{'image':'p'}}]");
    // A Delta without formulas comes back unchanged, other embeds included.
    QCOMPARE(rewriteMathEmbedsForPaste(plain), plain);
    // A bare math embed has no template id. It comes back in the custom form with the same LaTeX
    // and a new id, and the insert's attributes must survive the exchange.
    const Delta bare = Delta().insertEmbed(jq("{'math':'y'}"), jq("{'bold':true}"));
    const Delta rekeyed = rewriteMathEmbedsForPaste(bare);
    const DeltaOp& op = rekeyed.ops().front();
    QVERIFY(op.embed().contains("custom"));
    QCOMPARE(op.attributes(), jq("{'bold':true}"));
    const auto math = mathEmbedDataOf(op.embed());
    QCOMPARE(math->latex, QStringLiteral("y"));
    QVERIFY(math->templateId && !math->templateId->isEmpty());
  }

  void imageSourcesGoInWithTheirLineBreaks() {
    auto controller = controllerOf(dq("[{'insert':'ab\\n'}]"), {});
    // The selected 'b' is replaced. Each image brings its own line break, so after 'a' come image,
    // break, image, break and then the old line end; the caret goes to 5, just before that line
    // end.
    controller->updateSelection({1, 2});
    QVERIFY(insertImageSources(
        controller.get(), {QStringLiteral("https://a.test/1.png"), QStringLiteral("https://a.test/2.png")},
        {}));
    QCOMPARE(controller->document(),
             dq("[{'insert':'a'},{'insert':{'image':'https://a.test/1.png'}},{'insert':'\\n'},"
                "{'insert':{'image':'https://a.test/2.png'}},{'insert':'\\n\\n'}]"));
    QCOMPARE(controller->selection(), TextSelection::collapsed(5));
    // A policy without images and an empty list both give false, which tells the caller that
    // nothing was inserted.
    QVERIFY(!insertImageSources(controller.get(), {QStringLiteral("https://a.test/1.png")}, mathOnly()));
    QVERIFY(!insertImageSources(controller.get(), {}, {}));
    // A controller made with the default policy reports none, so callers must handle the empty
    // case as unrestricted.
    QVERIFY(!pasteEmbedPolicyOf(controller.get()));
  }
};

QTEST_GUILESS_MAIN(PastePipelineTest)
#include "test_paste_pipeline.moc"
