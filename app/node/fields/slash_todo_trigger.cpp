/*
 * Watches a controller's changes and, once per burst, looks for a typed token left of the caret.
 * However many changes arrive, one microtask is pending at a time; check() then reads whichever
 * controller is current, removes the token and runs the callback. Switching controllers drops the
 * old connection first.
 */
#include "node/fields/slash_todo_trigger.h"

#include "frame/phase/frame_phase.h"

namespace vorlen::node_fields {

using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {
constexpr qint64 kTriggerLength = 5;
}

SlashTodoTrigger::SlashTodoTrigger(std::function<void()> onTriggered, QObject* parent)
    : QObject(parent), onTriggered_(std::move(onTriggered)) {}

void SlashTodoTrigger::setController(RichTextController* controller) {
  if (controller == controller_) return;
  disconnect(connection_);
  controller_ = controller;
  if (!controller) return;
  // The caret settles once the editor's handling of the edit is over.
  connection_ = connect(controller, &RichTextController::changed, this, [this] {
    if (checkPending_) return;
    checkPending_ = true;
    QPointer<SlashTodoTrigger> self(this);
    frame::scheduleMicrotask([self] {
      if (!self) return;
      // Cleared before check(), so a change made during the check can queue another one.
      self->checkPending_ = false;
      self->check();
    });
  });
}

void SlashTodoTrigger::check() {
  if (!controller_) return;
  const TextSelection selection = controller_->selection();
  if (!selection.isCollapsed() || selection.base < kTriggerLength) return;
  const qint64 start = selection.base - kTriggerLength;
  const richtext::Delta typed = controller_->slice(start, selection.base);
  if (controller_->plainTextOf(typed) != QLatin1String("/todo")) return;
  if (!controller_->replaceText(start, kTriggerLength, QString(), TextSelection::collapsed(start))) return;
  if (onTriggered_) onTriggered_();
}

}  // namespace vorlen::node_fields
