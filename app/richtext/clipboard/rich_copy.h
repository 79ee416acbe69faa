#pragma once
// The rich copy of an editor: the selection's plain text and marked HTML on the clipboard, the proof of
// that copy remembered by the controller, and the key bindings of read-only views that copy this way.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <optional>

#include "media_sources.h"
#include "rich_export.h"
#include "richtext/clipboard/clipboard_proof.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::clipboard {

// Writes the HTML document (when the clipboard takes HTML), then the plain text; true when the HTML was
// written. A failing HTML write leaves the plain text; a failing plain-text write reaches the caller.
QCoro::Task<bool> writeRichClipboard(QString html, QString plainText, ClipboardProof proof);

// The component's copy step, then, unless the plain text is blank, the HTML with its proof and the
// legacy grant; a cut deletes the copied range afterwards.
QCoro::Task<void> copySelectionAsRichText(QPointer<editor::RichTextController> controller, bool cut,
                                          bool omitTodoText, MediaSourceResolver imageSourceResolver = {},
                                          MediaSourceResolver videoSourceResolver = {});

struct RichCopyAction {
  QPointer<editor::RichTextController> controller;
  bool omitTodoText = false;
  MediaSourceResolver imageSourceResolver;
  MediaSourceResolver videoSourceResolver;

  // Copies, or cuts for an intent that collapses the selection.
  QCoro::Task<void> invoke(const editor::IntentEvent& intent) const;
  // The action as an editor runs it from its keys; failures are logged.
  editor::IntentAction asIntentAction() const;
};

// The bindings of a read-only view: with a media context, the copy intent runs a RichCopyAction whose
// resolvers hide the application's media; without one, no actions.
editor::RichTextKeyBindings buildRichTextCopyBindings(editor::RichTextController* controller,
                                                      const std::optional<EmbedMediaContext>& mediaContext);

}  // namespace vorlen::richtext::clipboard
