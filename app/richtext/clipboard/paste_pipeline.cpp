/*
 * Builds the hooks an editor controller runs on copy and paste, and makes the inserts for them.
 * The main paste hook weighs the clipboard against the controller's recorded proof, then inserts
 * either the internal copy's Delta or converted formula markers. The unprocessed hook tries
 * formula markers, then image data, then the images named in the HTML. Both suspend while the
 * clipboard is read, so they hold the controller weakly and look at it again before they touch it.
 * Running main pastes are counted under a number instead of a pointer, which lets the count be
 * released after the controller is gone.
 */
#include "richtext/clipboard/paste_pipeline.h"

#include <QRegularExpression>
#include <unordered_map>

#include "embed_forms.h"
#include "json_util.h"
#include "math_embed.h"
#include "richtext/clipboard/clipboard_proof.h"
#include "richtext/clipboard/clipboard_text.h"
#include "richtext/clipboard/controller_registry.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/editor/clipboard_bridge.h"
#include "richtext/editor/component_clipboard.h"

namespace vorlen::richtext::clipboard {

using editor::RichTextController;

namespace {

ControllerRegistry<PasteEmbedPolicy>& policies() {
  static ControllerRegistry<PasteEmbedPolicy> registry("pasteEmbedPolicy");
  return registry;
}

ControllerRegistry<int>& controllerNumbers() {
  static ControllerRegistry<int> registry("clipboardDebugControllerId");
  return registry;
}

std::unordered_map<int, int>& inFlight() {
  static std::unordered_map<int, int> counts;
  return counts;
}

// Gives a controller the next number on first use and the same one afterwards. Numbers are not
// handed out again, so a late release for a destroyed controller cannot lower the count of another
// one.
int numberOf(RichTextController* controller) {
  static int next = 0;
  if (const int* known = controllerNumbers().find(controller)) return *known;
  const int number = next++;
  controllerNumbers().set(controller, number);
  return number;
}

// Takes back one increment of the in-flight count. The entry is erased at zero, so the map holds
// just the controllers with a running paste; a number without an entry is ignored.
void release(int number) {
  const auto it = inFlight().find(number);
  if (it == inFlight().end()) return;
  if (--it->second <= 0) inFlight().erase(it);
}

// A missing type list means no restriction, while a list that is present but empty allows no
// images.
bool allowsImages(const PasteEmbedPolicy& policy) {
  return !policy.allowedEmbedTypes || policy.allowedEmbedTypes->contains(QStringLiteral("image"));
}

const QStringList& safeImageTypes() {
  static const QStringList types{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                 QStringLiteral("image/gif"), QStringLiteral("image/webp"),
                                 QStringLiteral("image/bmp")};
  return types;
}

// Reads the type from the leading bytes alone. Twelve are enough for the longest tests, which look
// at bytes 8 to 11 for "WEBP" or the brand after "ftyp". The lengths are passed explicitly because
// the TIFF and icon signatures contain NUL bytes, at which a C string would end.
std::optional<QString> sniffedImageType(const QByteArray& bytes) {
  const QByteArray head = bytes.left(12);
  const auto starts = [&](const char* magic, qsizetype length) {
    return head.startsWith(QByteArray(magic, length));
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return QStringLiteral("image/png");
  if (starts("\xFF\xD8\xFF", 3)) return QStringLiteral("image/jpeg");
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return QStringLiteral("image/gif");
  if (starts("RIFF", 4) && head.size() >= 12 && head.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return QStringLiteral("image/tiff");
  if (starts("BM", 2)) return QStringLiteral("image/bmp");
  if (starts("\0\0\1\0", 4)) return QStringLiteral("image/x-icon");
  if (head.size() >= 12 && head.mid(4, 4) == "ftyp") {
    const QByteArray brand = head.mid(8, 4);
    if (brand == "avif") return QStringLiteral("image/avif");
    if (brand == "heic" || brand == "heix" || brand == "mif1") return QStringLiteral("image/heic");
  }
  return std::nullopt;
}

// A data: address's bytes and declared type; nothing when it is no data: address.
std::optional<std::pair<QByteArray, QString>> decodeDataUri(const QString& source) {
  if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return std::nullopt;
  const qsizetype comma = source.indexOf(QLatin1Char(','));
  if (comma < 0) return std::nullopt;
  // For "data:image/PNG;base64,AAAA" the comma is at index 21, so 16 characters from index 5 give
  // "image/PNG;base64" and the type becomes "image/png".
  const QString header = source.mid(5, comma - 5);
  const QString payload = source.mid(comma + 1);
  const QStringList parts = header.split(QLatin1Char(';'));
  const QString type = parts.value(0).trimmed().toLower();
  const bool base64 = parts.contains(QStringLiteral("base64"), Qt::CaseInsensitive);
  QByteArray bytes;
  if (base64) {
    // Line breaks, tabs and spaces inside the payload are taken out first, since the strict
    // decoding would reject them. Other characters outside the alphabet make the whole address
    // fail instead of giving partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1().simplified().replace(' ', QByteArray()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    bytes = *decoded;
  } else {
    bytes = QByteArray::fromPercentEncoding(payload.toUtf8());
  }
  return std::make_pair(bytes, type);
}

const QRegularExpression& formulaPresence() {
  static const QRegularExpression pattern(QStringLiteral("\\[\\[math:[^\\]]+\\]\\]"));
  return pattern;
}

// Inserts the clipboard text with its markers converted, or returns false without touching the
// document when there is no text, no complete marker, or rich HTML beside it. Callers use that
// false to go on to their next source.
bool insertFormulaMarkers(RichTextController* controller, const std::optional<QString>& html,
                          const std::optional<QString>& plainText, const PasteEmbedPolicy& policy) {
  if (!plainText) return false;
  const QString text = normalizeClipboardText(*plainText);
  if (!shouldConvertFormulaMarkers(html, text)) return false;
  return insertDeltaAtSelection(controller, normalizeEditorDelta(Delta().insert(text), policy));
}

// Policy and getter are taken by value because the coroutine may resume after the caller's
// arguments have gone.
QCoro::Task<bool> mainPasteHook(PasteEmbedPolicy policy,
                                std::function<RichTextController*()> controllerGetter) {
  // The QPointer turns null if the controller is destroyed during one of the awaits below.
  QPointer<RichTextController> controller = controllerGetter ? controllerGetter() : nullptr;
  if (!controller || controller->isDisposed()) co_return false;
  const int number = numberOf(controller);
  // One main paste runs per controller: the first raises the count to 1, and a second that starts
  // during its awaits sees 2, takes its own increment back and inserts nothing.
  if (++inFlight()[number] >= 2) {
    release(number);
    co_return false;
  }
  try {
    editor::ClipboardBridge& clipboard = editor::clipboardBridge();
    auto htmlRead = editor::readOrNothing(clipboard.readHtml());
    const std::optional<QString> html = co_await htmlRead;
    auto textRead = editor::readOrNothing(clipboard.readPlainText());
    const std::optional<QString> plainText = co_await textRead;
    // Both reads may have suspended, so the controller is checked again before its proof state or
    // selection is used.
    if (!controller || controller->isDisposed()) {
      release(number);
      co_return false;
    }
    // This call can use up the legacy grant even if nothing is inserted afterwards, so it belongs
    // here once per paste and not in a mere query.
    const PasteProofVerdict verdict = evaluatePasteProof(html, plainText, controller);
    const editor::InternalCopy internal = editor::lastInternalCopy();
    if (!internal.delta.isEmpty()) {
      const bool accepted = verdict.strong || verdict.legacy;
      // The looser embed comparison needs both the strong proof and the internal marker. A legacy
      // grant gets by only with text that is equal apart from trailing breaks.
      const bool strict = verdict.strong && verdict.hasInternalHtmlMarker;
      if (accepted && plainText && !internal.plainText.isEmpty()) {
        const QString clipboardText = normalizeClipboardText(*plainText);
        const QString internalText = normalizeClipboardText(internal.plainText);
        if (plainTextMatches(clipboardText, internalText) ||
            (strict && fuzzyPlainTextMatches(clipboardText, internalText))) {
          // The Delta of the copy is inserted, not the clipboard text, which keeps embeds and
          // formatting that plain text cannot carry. The policy comes last, so it also applies to
          // the rewritten formulas.
          const Delta own = applyPasteEmbedPolicy(rewriteMathEmbedsForPaste(internal.delta), policy);
          // If the policy leaves nothing to insert, control falls through to the formula markers
          // below.
          if (insertDeltaAtSelection(controller, own)) {
            release(number);
            co_return true;
          }
        }
      }
    }
    // The text of the last copy made in an editor is left to the component, which inserts that copy's
    // Delta with every embed; its formula markers turned into formulas would lose the other embeds.
    const bool ownCopy = plainText && !internal.delta.isEmpty() && !internal.plainText.isEmpty() &&
                         normalizeClipboardText(*plainText) == normalizeClipboardText(internal.plainText) &&
                         !hasRichHtmlContent(html);
    // ownCopy asks for no proof, so it still holds once the proof has expired; the hook then
    // returns false and leaves the document as it was.
    const bool converted = !ownCopy && insertFormulaMarkers(controller, html, plainText, policy);
    release(number);
    co_return converted;
  } catch (...) {
    // Without this release a failed paste would leave the count at 1, and later main pastes of
    // this controller would be turned away as overlapping.
    release(number);
    throw;
  }
}

// Tries the sources in a fixed order and stops at the first that inserts something. It takes no
// part in the in-flight count, so pastesInFlight does not report it.
QCoro::Task<bool> unprocessedHook(PasteEmbedPolicy policy,
                                  std::function<RichTextController*()> controllerGetter) {
  QPointer<RichTextController> controller = controllerGetter ? controllerGetter() : nullptr;
  if (!controller || controller->isDisposed()) co_return false;
  editor::ClipboardBridge& clipboard = editor::clipboardBridge();
  auto textRead = editor::readOrNothing(clipboard.readPlainText());
  const std::optional<QString> plainText = co_await textRead;
  auto htmlRead = editor::readOrNothing(clipboard.readHtml());
  const std::optional<QString> html = co_await htmlRead;
  if (!controller || controller->isDisposed()) co_return false;
  const QStringList sources = html ? extractHtmlImageSources(*html) : QStringList();
  // Markers come before images; the image data is read only if this inserts nothing.
  if (insertFormulaMarkers(controller, html, plainText, policy)) co_return true;
  auto imageRead = editor::readOrNothing(clipboard.readImage());
  const std::optional<QByteArray> bytes = co_await imageRead;
  if (!controller || controller->isDisposed()) co_return false;
  if (bytes && !bytes->isEmpty()) {
    // The image data stands in for the first img of the HTML, so only the sources after it are
    // added: with A, B and C the list is the data, then B and C as far as they resolve. The
    // dereference relies on the emptiness check above, as imageBytesToDataUri returns nothing for
    // empty bytes alone.
    QStringList images{*imageBytesToDataUri(*bytes)};
    if (sources.size() > 1) images += resolveHtmlImageSources(sources.mid(1));
    if (insertImageSources(controller, images, policy)) co_return true;
  }
  // Reached without image data or when its insert failed; here the first source counts as well.
  if (!sources.isEmpty()) {
    const QStringList resolved = resolveHtmlImageSources(sources);
    if (!resolved.isEmpty() && insertImageSources(controller, resolved, policy)) co_return true;
  }
  co_return false;
}

}  // namespace

// Tries the strong proof first and the one-time legacy grant only if that fails. Expiry is
// inclusive: a proof that expires at 5000 still holds at 5000 and fails at 5001.
PasteProofVerdict evaluatePasteProof(const std::optional<QString>& html,
                                     const std::optional<QString>& plainText,
                                     RichTextController* controller) {
  const qint64 now = clipboardNowMs();
  ClipboardProofState& state = clipboardProofStateOf(controller);
  const std::optional<ClipboardProof> found = html ? findClipboardProof(*html) : std::nullopt;
  PasteProofVerdict verdict;
  verdict.hasInternalHtmlMarker = html && hasInternalClipboardMarker(*html);
  verdict.hasProofMarker = found.has_value();
  const std::optional<QString> text =
      plainText ? std::optional(normalizeClipboardText(*plainText)) : std::nullopt;
  const std::optional<QString> digestNow = text ? std::optional(clipboardDigest(*text)) : std::nullopt;
  // Ticket, time and digest must all equal the last issued proof, so an earlier copy's HTML fails
  // once a newer proof is stored. The present text must also have that digest; if the clipboard
  // has no text, the comment in the HTML decides alone. The proof is not used up, so repeated
  // pastes succeed until it expires, and the legacy grant stays untouched.
  if (found && state.lastIssued && state.lastIssued->expiresAtMs >= now &&
      found->ticket == state.lastIssued->ticket && found->issuedAtMs == state.lastIssued->issuedAtMs &&
      found->digest == state.lastIssued->digest && (!digestNow || *digestNow == state.lastIssued->digest)) {
    verdict.strong = true;
    verdict.reason = QStringLiteral("strong-proof");
    return verdict;
  }
  const auto& grant = state.legacyGrant;
  if (grant && !state.legacyGrantUsed && grant->expiresAtMs >= now && text &&
      plainTextMatches(*text, grant->normalizedText)) {
    // The first mode needs an internal marker in the HTML. Otherwise the HTML must be missing or
    // blank, so a clipboard with real HTML does not pass on its text alone.
    const bool modeHolds = grant->legacyMode == LegacyCompatMode::requiresInternalHtmlMarker
                               ? verdict.hasInternalHtmlMarker
                               : (!html || html->trimmed().isEmpty());
    if (modeHolds) {
      // Marked only when text, lifetime and mode all hold, so a paste that fails one of them
      // leaves the grant for a later try.
      state.legacyGrantUsed = true;
      verdict.legacy = true;
    }
  }
  verdict.reason = verdict.legacy ? QStringLiteral("legacy-compat") : QStringLiteral("no-proof");
  return verdict;
}

std::optional<PasteEmbedPolicy> pasteEmbedPolicyOf(const RichTextController* controller) {
  if (const PasteEmbedPolicy* policy = policies().find(controller)) return *policy;
  return std::nullopt;
}

// Keeps only the non-empty inserts, since retains and deletes refer to another document's
// positions. With a selection from 3 to 5 and inserts of length 4, two units are replaced and the
// caret lands at 7.
bool insertDeltaAtSelection(RichTextController* controller, const Delta& delta) {
  Delta inserts;
  for (const DeltaOp& op : delta.ops()) {
    if (op.isInsert() && op.length() > 0) inserts.push(op);
  }
  const qint64 length = inserts.length();
  if (length < 1 || !controller) return false;
  const editor::TextSelection selection = controller->selection();
  return controller->replaceText(selection.start(), selection.end() - selection.start(), inserts,
                                 editor::TextSelection::collapsed(selection.start() + length),
                                 editor::ChangeSource::user);
}

// Inserts the sources as they come; filtering them is left to the caller, as unprocessedHook does
// with resolveHtmlImageSources.
bool insertImageSources(RichTextController* controller, const QStringList& sources,
                        const PasteEmbedPolicy& policy) {
  if (sources.isEmpty() || !allowsImages(policy) || !controller) return false;
  Delta inserts;
  for (const QString& source : sources) {
    inserts.insertEmbed(Json::object({{embed_key::kImage, toStdString(source)}}));
    inserts.insert(QStringLiteral("\n"));
  }
  const editor::TextSelection selection = controller->selection();
  // Each source adds an embed of length 1 and a line break of length 1, hence the factor 2: two
  // images at position 10 put the caret at 14.
  return controller->replaceText(selection.start(), selection.end() - selection.start(), inserts,
                                 editor::TextSelection::collapsed(selection.start() + 2 * sources.size()),
                                 editor::ChangeSource::user);
}

// The leading bytes outrank the hint, so JPEG data declared as image/png comes out as image/jpeg.
// Nothing is returned for empty bytes only.
std::optional<QString> imageBytesToDataUri(const QByteArray& bytes, const std::optional<QString>& mimeHint) {
  if (bytes.isEmpty()) return std::nullopt;
  QString type = sniffedImageType(bytes).value_or(mimeHint && !mimeHint->isEmpty() ? *mimeHint : QString());
  if (type.isEmpty()) type = QStringLiteral("image/png");
  return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

// Sources keep the order of their first appearance, on which unprocessedHook relies when it lets
// the image data replace the first.
QStringList extractHtmlImageSources(const QString& html) {
  static const QRegularExpression image(QStringLiteral("<img[^>]+src=([^ >]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  auto it = image.globalMatch(html);
  while (it.hasNext()) {
    QString source = it.next().captured(1).trimmed();
    // The url() wrapper comes off before the quotes, so url('a.png') becomes 'a.png' and then
    // a.png. The 5 counts "url(" and the closing parenthesis.
    if (source.startsWith(QLatin1String("url("), Qt::CaseInsensitive) && source.endsWith(QLatin1Char(')'))) {
      source = source.mid(4, source.size() - 5);
    }
    // The size check keeps a lone quote character from counting as both ends of a pair.
    if (source.size() >= 2 && (source.front() == u'"' || source.front() == u'\'') &&
        source.back() == source.front()) {
      source = source.mid(1, source.size() - 2);
    }
    source = source.trimmed();
    if (!source.isEmpty() && !out.contains(source)) out << source;
  }
  return out;
}

QStringList resolveHtmlImageSources(const QStringList& sources) {
  static const QRegularExpression web(QStringLiteral("^https?://\\S+$"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& source : sources) {
    // A malformed data: address gives nothing here and then fails the http(s) pattern too, so it
    // is dropped.
    if (const auto data = decodeDataUri(source)) {
      if (data->first.isEmpty()) continue;
      // Encoding again before the type check makes recognised bytes count over the declaration:
      // TIFF bytes declared as image/png are dropped. For unrecognised bytes the declared type
      // decides, so image/svg+xml is dropped as well.
      const auto uri = imageBytesToDataUri(data->first, data->second);
      // Only the image types a document may carry inline.
      if (uri && safeImageTypes().contains(uri->mid(5, uri->indexOf(QLatin1Char(';')) - 5))) out << *uri;
      continue;
    }
    if (web.match(source).hasMatch()) out << source;
  }
  return out;
}

// Tells whether the HTML has markup beyond the clipboard comments and the document frame.
// "<html><body>x</body></html>" shrinks to "x" and is not rich, while "<p>x</p>" keeps a tag and
// is.
bool hasRichHtmlContent(const std::optional<QString>& html) {
  if (!html) return false;
  QString body = withoutClipboardComments(*html).trimmed();
  if (body.isEmpty()) return false;
  static const QRegularExpression frame(QStringLiteral("</?(html|head|meta|body)[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[a-zA-Z][^>]*>"));
  body.remove(frame);
  body = body.trimmed();
  return !body.isEmpty() && tag.match(body).hasMatch();
}

// The plain search spares most texts the pattern, which in turn demands a closed marker with
// content: "[[math:]]" does not count.
bool shouldConvertFormulaMarkers(const std::optional<QString>& html, const QString& plainText) {
  return plainText.contains(QLatin1String("[[math:")) && formulaPresence().match(plainText).hasMatch() &&
         !hasRichHtmlContent(html);
}

// Op attributes are carried over to the new embed. Without a formula the original Delta is
// returned as it was, so empty text inserts are dropped only when something was rewritten.
Delta rewriteMathEmbedsForPaste(const Delta& delta) {
  Delta out;
  bool rewritten = false;
  for (const DeltaOp& op : delta.ops()) {
    if (op.isEmbedInsert()) {
      if (const auto payload = mathPayloadFromEmbed(op.embed())) {
        out.push(DeltaOp::insertEmbed(
            wrapCustom(Json::object({{embed_key::kMath, toStdString(rekeyMathPayload(*payload))}})),
            op.attributes()));
        rewritten = true;
        continue;
      }
    }
    if (op.isTextInsert() && op.text().isEmpty()) continue;
    out.push(op);
  }
  return rewritten ? out : delta;
}

// Each hook captures its own copy of what it needs, so the hooks can outlive this call. The getter
// is asked when a hook runs, not now, which lets it yield null once the controller has gone.
editor::PasteHooks createPasteHooks(PasteEmbedPolicy policy,
                                    std::function<RichTextController*()> controllerGetter) {
  editor::PasteHooks hooks;
  hooks.mainPaste = [policy, controllerGetter] { return mainPasteHook(policy, controllerGetter); };
  hooks.delta = [policy](const Delta& delta, bool external) -> std::optional<Delta> {
    // The component's own copies keep their form, within the policy.
    if (!external) return applyPasteEmbedPolicy(delta, policy);
    return normalizeEditorDelta(delta, policy);
  };
  hooks.plainText = [](const QString& text) { return normalizeClipboardText(text); };
  // An editor whose policy has no images takes no image from image data either.
  hooks.imageBytes = [policy](const QByteArray& bytes) -> std::optional<QString> {
    if (!allowsImages(policy)) return std::nullopt;
    return imageBytesToDataUri(bytes);
  };
  hooks.unprocessed = [policy, controllerGetter] { return unprocessedHook(policy, controllerGetter); };
  // Every editable field copies with its proof, so that its own copy pastes back with fresh formulas.
  hooks.copy = [controllerGetter](bool cut) {
    return copySelectionAsRichText(QPointer<RichTextController>(controllerGetter()), cut, false);
  };
  return hooks;
}

void installClipboardHooks(RichTextController& controller, PasteEmbedPolicy policy) {
  // The controller holds the hooks and the hooks refer back to it, so the reference must be weak:
  // it owns nothing and reads as null after destruction.
  const QPointer<RichTextController> weak = &controller;
  controller.setPasteHooks(createPasteHooks(policy, [weak] { return weak.data(); }));
  // Only a policy with a type list is recorded, which is why pasteEmbedPolicyOf takes a missing
  // entry as unrestricted.
  if (policy.allowedEmbedTypes) policies().set(&controller, policy);
}

std::shared_ptr<RichTextController> createRichTextController(const Delta& document,
                                                             RichTextControllerOptions options) {
  auto controller = std::make_shared<RichTextController>(document, options.selection);
  installClipboardHooks(*controller, std::move(options.pasteEmbedPolicy));
  return controller;
}

// Looks up without creating anything: a controller that has never started a main paste has no
// number and gives 0.
int pastesInFlight(const RichTextController* controller) {
  const int* number = controllerNumbers().find(controller);
  if (!number) return 0;
  const auto it = inFlight().find(*number);
  return it == inFlight().end() ? 0 : it->second;
}

}  // namespace vorlen::richtext::clipboard
