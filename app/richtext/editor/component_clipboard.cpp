/*
 * Copies, cuts and pastes for the rich-text editor. Copying records the selection as a Delta with
 * its plain text in one process-wide slot and puts only the text on the clipboard; a later paste
 * that finds the same text inserts the recorded Delta, so formatting and embeds can survive.
 * Pasting tries its sources in turn, and a converted flavour that inserts nothing passes on to the
 * next one. The controller can be closed during a wait, so it is checked again after a wait before
 * it is used.
 */
#include "richtext/editor/component_clipboard.h"

#include "embed_forms.h"
#include "frame/errors/error_views.h"
#include "richtext/editor/clipboard_bridge.h"

namespace vorlen::richtext::editor {

namespace {

InternalCopy& internalCopy() {
  static InternalCopy copy;
  return copy;
}

bool usable(const QPointer<RichTextController>& controller) {
  return controller && !controller->isDisposed();
}

// Counted without making the UTF-8 copy of a text that may be tens of megabytes.
qsizetype utf8Size(const QString& text) {
  qsizetype bytes = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Each half of a surrogate pair counts 2, which makes the 4 bytes of its code point: one
    // character each of 1, 2 and 3 bytes and one emoji give 1 + 2 + 3 + 4 = 10.
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
  }
  return bytes;
}

qsizetype insertedTextBytes(const Delta& delta) {
  qsizetype bytes = 0;
  for (const DeltaOp& op : delta.ops()) {
    if (op.isTextInsert()) bytes += utf8Size(op.text());
  }
  return bytes;
}

void sayTooLarge(const QPointer<QWidget>& context) {
  if (context && context->isVisible()) errors::ErrorToast::show(context, kPastedTextTooLarge);
}

}  // namespace

Delta throughDeltaHook(RichTextController& controller, const Delta& delta, bool external) {
  const auto& hook = controller.pasteHooks().delta;
  if (!hook) return delta;
  // No answer from the hook means the given Delta. An empty Delta is an answer, and
  // replaceSelection then inserts nothing.
  return hook(delta, external).value_or(delta);
}

const InternalCopy& lastInternalCopy() {
  return internalCopy();
}

void recordInternalCopy(InternalCopy copy) {
  internalCopy() = std::move(copy);
}

QCoro::Task<bool> copySelectionStep(QPointer<RichTextController> controller) {
  if (!usable(controller)) co_return false;
  // The paste tries this slot before the clipboard's flavours, so an image left in it would hide
  // the new copy.
  controller->setCopiedImage(std::nullopt);
  const TextSelection selection = controller->selection();
  const Delta delta = controller->slice(selection.start(), selection.end());
  const QString text = controller->plainTextOf(delta);
  // Recorded ahead of the clipboard writes, so the record stands even when one of them throws.
  recordInternalCopy({delta, text});
  auto clear = clipboardBridge().writePlainText(QString());
  co_await clear;
  if (selection.isCollapsed()) co_return false;
  auto write = clipboardBridge().writePlainText(text);
  co_await write;
  co_return true;
}

QCoro::Task<void> cutSelectionStep(QPointer<RichTextController> controller) {
  if (!usable(controller)) co_return;
  // The range is fixed before the wait, and the deletion uses it rather than the selection as it
  // is afterwards.
  const TextSelection selection = controller->selection();
  auto copy = copySelectionStep(controller);
  const bool copied = co_await copy;
  // A read-only field can still be copied from, but keeps its text.
  if (!copied || !usable(controller) || controller->isReadOnly()) co_return;
  controller->replaceText(selection.start(), selection.end() - selection.start(), QString(),
                          TextSelection::collapsed(selection.start()), ChangeSource::user);
}

bool replaceSelection(RichTextController& controller, const Delta& inserts, ChangeSource source) {
  qint64 length = 0;
  for (const DeltaOp& op : inserts.ops()) {
    // Counted in document positions, where an embed takes one: "ab" and an embed make 3, so
    // replacing a selection from 5 to 9 puts the caret at 8.
    if (op.isInsert()) length += op.length();
  }
  // False leaves the selection untouched, which lets the paste try its next source.
  if (length < 1) return false;
  const TextSelection selection = controller.selection();
  return controller.replaceText(selection.start(), selection.end() - selection.start(), inserts,
                                TextSelection::collapsed(selection.start() + length), source);
}

QCoro::Task<void> pasteIntoSelection(QPointer<RichTextController> controller, QPointer<QWidget> context) {
  if (!usable(controller) || controller->isReadOnly()) co_return;
  ClipboardBridge& clipboard = clipboardBridge();

  // (1) The main hook.
  if (const auto& main = controller->pasteHooks().mainPaste) {
    auto task = main();
    const bool pasted = co_await task;
    if (pasted || !usable(controller)) co_return;
  }

  // (2) An image copied inside the program.
  if (const auto image = controller->copiedImage()) {
    Json attributes = nullptr;
    if (image->style) attributes = Json::object({{"style", toStdString(*image->style)}});
    Delta inserts;
    inserts.insertEmbed(Json::object({{embed_key::kImage, toStdString(image->source)}}), attributes);
    // A field whose embed policy takes no images takes none this way either.
    if (replaceSelection(*controller, throughDeltaHook(*controller, inserts, false), ChangeSource::user)) {
      // One successful paste uses the copied image up. When nothing was inserted, it stays in the
      // slot and the paste goes on to the clipboard.
      controller->setCopiedImage(std::nullopt);
      auto clear = clipboard.writePlainText(QString());
      co_await clear;
      co_return;
    }
  }

  // (3), (4) HTML, then Markdown.
  const auto converted = [&](const Delta& delta) -> Delta {
    return throughDeltaHook(*controller, delta, true);
  };
  auto htmlRead = readOrNothing(clipboard.readHtml());
  const std::optional<QString> html = co_await htmlRead;
  if (!usable(controller)) co_return;
  // A converted flavour past the text limit is refused whole: its plain text would be as large.
  if (html && !html->trimmed().isEmpty()) {
    const Delta delta = converted(deltaFromClipboardHtml(*html));
    // Measured after the hook, on what would really go in. The limit is 262,144 bytes: 87,381
    // three-byte characters (262,143 bytes) pass, one more does not.
    if (insertedTextBytes(delta) > kMaxPastedTextBytes) {
      sayTooLarge(context);
      co_return;
    }
    if (replaceSelection(*controller, delta, ChangeSource::user)) co_return;
  }
  auto markdownRead = readOrNothing(clipboard.readMarkdown());
  const std::optional<QString> markdown = co_await markdownRead;
  if (!usable(controller)) co_return;
  if (markdown && !markdown->trimmed().isEmpty()) {
    const Delta delta = converted(deltaFromMarkdown(*markdown));
    if (insertedTextBytes(delta) > kMaxPastedTextBytes) {
      sayTooLarge(context);
      co_return;
    }
    if (replaceSelection(*controller, delta, ChangeSource::user)) co_return;
  }

  // (5) Image bytes.
  if (const auto& imageHook = controller->pasteHooks().imageBytes) {
    auto imageRead = readOrNothing(clipboard.readImage());
    const std::optional<QByteArray> bytes = co_await imageRead;
    if (!usable(controller)) co_return;
    if (bytes && !bytes->isEmpty()) {
      if (const auto source = imageHook(*bytes)) {
        // The image goes in at the selection's end and replaces nothing: with 5 to 9 selected, it
        // lands at 9 and the caret at 10.
        const qint64 end = controller->selection().end();
        controller->replaceEmbed(end, 0, Json::object({{embed_key::kImage, toStdString(*source)}}), nullptr,
                                 TextSelection::collapsed(end + 1), ChangeSource::user);
        co_return;
      }
    }
  }

  // (6) Plain text.
  auto textRead = readOrNothing(clipboard.readPlainText());
  const std::optional<QString> plain = co_await textRead;
  if (!usable(controller)) co_return;
  // An absent or unreadable flavour goes to the unprocessed hook; text that is present but empty
  // does not, and pastes nothing further down.
  if (!plain) {
    if (const auto& unprocessed = controller->pasteHooks().unprocessed) {
      auto task = unprocessed();
      co_await task;
    }
    co_return;
  }
  const auto& textHook = controller->pasteHooks().plainText;
  const bool tooLarge = utf8Size(*plain) > kMaxPastedTextBytes;
  // The hook is not run on a text already past the limit, and its result is measured again because
  // it may be longer.
  const QString text = tooLarge ? QString() : textHook ? textHook(*plain) : *plain;
  if (tooLarge || utf8Size(text) > kMaxPastedTextBytes) {
    sayTooLarge(context);
    co_return;
  }
  const InternalCopy& internal = lastInternalCopy();
  // The match is made on the text as the hook left it, so a hook that changes the copied text
  // turns this into a plain paste. An empty record, as a collapsed selection leaves, must not
  // match.
  if (!internal.plainText.isEmpty() && text == internal.plainText && internal.delta.length() > 0) {
    // The copy goes back within the field's embed policy: a formula-only field keeps its formulas only.
    replaceSelection(*controller, throughDeltaHook(*controller, internal.delta, false), ChangeSource::user);
    co_return;
  }
  if (text.isEmpty()) co_return;
  const TextSelection selection = controller->selection();
  controller->replaceText(selection.start(), selection.end() - selection.start(), text,
                          TextSelection::collapsed(selection.start() + text.size()), ChangeSource::user);
}

}  // namespace vorlen::richtext::editor
