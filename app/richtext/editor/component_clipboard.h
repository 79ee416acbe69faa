#pragma once
// The editor component's own copy step and paste order. The copy step records the last copy made in any
// editor (its Delta and plain text); the paste runs the controller's paste hooks and its own steps in a
// fixed order, and the first step that pastes ends the paste.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "delta.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::editor {

// The last internal copy, one for all editors of the process.
struct InternalCopy {
  Delta delta;
  QString plainText;
};
const InternalCopy& lastInternalCopy();
void recordInternalCopy(InternalCopy copy);

// Empties the copied-image slot and the text clipboard, records the selection as the last internal copy
// and, unless the selection is collapsed (false), puts its plain text on the clipboard. Errors of the
// clipboard writes reach the caller.
QCoro::Task<bool> copySelectionStep(QPointer<RichTextController> controller);
// The copy step, then the selection is deleted.
QCoro::Task<void> cutSelectionStep(QPointer<RichTextController> controller);

// The paste order: the main hook; the copied image; the HTML flavour and the Markdown flavour, each
// converted and passed through the Delta hook; the image bytes through their hook; the plain text
// through its hook (the last internal copy's Delta when the text is that copy's), or the unprocessed hook
// when there is none. Failing clipboard reads count as empty flavours. A text past kMaxPastedTextBytes,
// plain or converted, is not pasted: a toast over `context` says so.
QCoro::Task<void> pasteIntoSelection(QPointer<RichTextController> controller, QPointer<QWidget> context = {});

// Past it, laying out the pasted text and each later save and sync of the field would hold the window
// longer than a blink (bench/huge_paste, with room for a slower machine): far more than a lecture holds.
inline constexpr qsizetype kMaxPastedTextBytes = 256 * 1024;
inline const QString kPastedTextTooLarge = QStringLiteral("粘贴的文本超过 256 KB，未粘贴");

// What the controller's Delta hook makes of a Delta before it goes in (external for converted HTML and
// Markdown, else the component's own copies and drops): the given Delta when there is no hook.
Delta throughDeltaHook(RichTextController& controller, const Delta& delta, bool external);

// Replaces the selection by the inserts of a Delta and puts the caret after them; false for nothing to
// insert.
bool replaceSelection(RichTextController& controller, const Delta& inserts, ChangeSource source);

// The flavours as the component converts them (HTML from its body).
Delta deltaFromClipboardHtml(const QString& html);
Delta deltaFromMarkdown(const QString& markdown);

}  // namespace vorlen::richtext::editor
