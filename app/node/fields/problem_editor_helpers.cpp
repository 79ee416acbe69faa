/*
 * Both helpers guard against side effects that outlast a call. The mark latches once and hands the
 * focus back after the frame; the replacement updates the controller under a flag that a microtask
 * lowers. The deferred steps hold guarded pointers, because their objects may be gone by then.
 */
#include "node/fields/problem_editor_helpers.h"

#include "frame/phase/frame_phase.h"
#include "node/sessions/problem_content.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_fields {

using richtext::editor::TextSelection;

std::function<void()> markWorkingCopyUnsaved(state::StateContainer& container) {
  QPointer<state::StateContainer> scope(&container);
  return [scope] {
    if (scope && !scope->isDisposed()) scope->notifier(spectrum::editMindmapProvider).markUnsaved();
  };
}

FirstChangeMarker::FirstChangeMarker(std::function<void()> markUnsaved, QObject* parent)
    : QObject(parent), markUnsaved_(std::move(markUnsaved)) {}

void FirstChangeMarker::mark(QWidget* focus) {
  if (marked_) return;
  // Latched before the callback, so a nested mark() returns at once.
  marked_ = true;
  if (markUnsaved_) markUnsaved_();
  if (!focus || !focus->hasFocus()) return;
  QPointer<FirstChangeMarker> self(this);
  QPointer<QWidget> field(focus);
  frame::addPostFrameCallback([self, field] {
    if (self && field && !field->hasFocus()) field->setFocus(Qt::OtherFocusReason);
  });
}

void AnswerDocumentReplacer::replace(richtext::editor::RichTextController& controller,
                                     const QString& deltaJson) {
  replacing_ = true;
  const richtext::Delta document = node_sessions::decodeDocumentOrEmpty(deltaJson);
  const qint64 last = std::max<qint64>(0, document.length() - 1);
  // Read before setDocument, which collapses the caret to 0. For a document of length 10, last is
  // 9: an old caret of 12 becomes 9, 4 stays 4 and -1 becomes 9.
  const qint64 oldBase = controller.selection().base;
  const qint64 caret = oldBase < 0 ? last : std::clamp<qint64>(oldBase, 0, last);
  controller.setDocument(document, TextSelection::collapsed(0));
  controller.updateSelection(TextSelection::collapsed(caret));
  QPointer<AnswerDocumentReplacer> self(this);
  frame::scheduleMicrotask([self] {
    if (self) self->replacing_ = false;
  });
}

}  // namespace vorlen::node_fields
