/*
 * Puts an editor's selection on the clipboard as HTML and plain text and ties the copy to its
 * controller. An intent reaches RichCopyAction, which runs copySelectionAsRichText: the component
 * copies first, text and HTML are built from that internal copy, writeRichClipboard writes them,
 * and its result picks the mode of the grant. The controller may vanish during a suspension, so it
 * is checked again before it is used after one.
 */
#include "richtext/clipboard/rich_copy.h"

#include <QDebug>

#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/clipboard_bridge.h"
#include "richtext/editor/component_clipboard.h"

namespace vorlen::richtext::clipboard {

namespace {

// The task is a by-value parameter, so the coroutine frame keeps it alive while it is awaited.
// Exceptions end here because asIntentAction discards the returned task.
QCoro::Task<void> logFailure(QCoro::Task<void> task) {
  try {
    co_await task;
  } catch (const std::exception& error) {
    qWarning().noquote() << QStringLiteral("[RichCopyAction] copy failed: ") +
                                QString::fromUtf8(error.what());
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[RichCopyAction] copy failed");
  }
}

}  // namespace

QCoro::Task<bool> writeRichClipboard(QString html, QString plainText, ClipboardProof proof) {
  editor::ClipboardBridge& clipboard = editor::clipboardBridge();
  const QString document = buildClipboardHtmlDocument(html, proof);
  if (clipboard.supportsHtml()) {
    // A handler cannot contain co_await, so the flag carries the outcome out and the plain-text
    // fallback runs after the try block.
    bool wrote = false;
    try {
      auto writeHtml = clipboard.writeHtml(document);
      co_await writeHtml;
      auto writeText = clipboard.writePlainText(plainText);
      co_await writeText;
      wrote = true;
    } catch (...) {
    }
    if (wrote) co_return true;
  }
  // Reached without HTML support or after either write above threw; an exception from this write
  // goes to the caller.
  auto writeText = clipboard.writePlainText(plainText);
  co_await writeText;
  co_return false;
}

QCoro::Task<void> copySelectionAsRichText(QPointer<editor::RichTextController> controller, bool cut,
                                          bool omitTodoText, MediaSourceResolver imageSourceResolver,
                                          MediaSourceResolver videoSourceResolver) {
  auto step = editor::copySelectionStep(controller);
  const bool copied = co_await step;
  if (!copied || !controller || controller->isDisposed()) co_return;
  // Saved before the next suspension, so a cut uses this range even if the selection moves during
  // the write.
  const editor::TextSelection range = controller->selection();
  const editor::InternalCopy internal = editor::lastInternalCopy();
  Delta delta = internal.delta;
  if (const auto policy = pasteEmbedPolicyOf(controller)) delta = applyPasteEmbedPolicy(delta, *policy);
  const ExportOptions options{omitTodoText, imageSourceResolver, videoSourceResolver};
  const QString plainText = omitTodoText || imageSourceResolver || videoSourceResolver
                                ? deltaToExportPlainText(delta, options)
                                : internal.plainText;
  // Blank text returns before the proof, the rich write and the deletion of a cut.
  if (plainText.trimmed().isEmpty()) co_return;
  const QString html = deltaToClipboardHtml(delta, options);
  const IssuedClipboardProof proof = issueClipboardProof(controller, plainText);
  auto write = writeRichClipboard(html, plainText, proof.proof());
  const bool wroteHtml = co_await write;
  if (!controller || controller->isDisposed()) co_return;
  recordLegacyClipboardGrant(
      controller,
      wroteHtml ? LegacyCompatMode::requiresInternalHtmlMarker : LegacyCompatMode::allowMissingHtml,
      plainText);
  // The deletion comes last, so a write that throws leaves the text in place. A range from 3 to 7
  // is replaced by nothing over 4 units, with the caret at 3.
  if (cut && !controller->isReadOnly()) {
    controller->replaceText(range.start(), range.end() - range.start(), QString(),
                            editor::TextSelection::collapsed(range.start()), editor::ChangeSource::user);
  }
}

QCoro::Task<void> RichCopyAction::invoke(const editor::IntentEvent& intent) const {
  auto copy = copySelectionAsRichText(controller, intent.collapseSelection, omitTodoText, imageSourceResolver,
                                      videoSourceResolver);
  co_await copy;
}

editor::IntentAction RichCopyAction::asIntentAction() const {
  // The lambda holds its own copy of the action, as the one in buildRichTextCopyBindings is a
  // local.
  return [action = *this](const editor::IntentEvent& intent) { logFailure(action.invoke(intent)); };
}

editor::RichTextKeyBindings buildRichTextCopyBindings(editor::RichTextController* controller,
                                                      const std::optional<EmbedMediaContext>& mediaContext) {
  editor::RichTextKeyBindings bindings = editor::buildEditorKeyBindings(controller);
  if (!mediaContext) return bindings;
  const EmbedMediaResolver resolver = mediaContext->resolver();
  RichCopyAction action;
  action.controller = controller;
  action.omitTodoText = mediaContext->omitTodoText;
  action.imageSourceResolver = [resolver](const QString& source) -> std::optional<QString> {
    return resolver.display(source);
  };
  action.videoSourceResolver = [resolver](const QString& source) -> std::optional<QString> {
    return resolver.copy(source).value_or(QString());
  };
  // Replaces the whole map, so copy is the only intent left with an action.
  bindings.actions = std::map<editor::EditorIntent, editor::IntentAction>{
      {editor::EditorIntent::copy, action.asIntentAction()}};
  return bindings;
}

}  // namespace vorlen::richtext::clipboard
