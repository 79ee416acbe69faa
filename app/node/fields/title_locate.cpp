/*
 * Turns a locate event aimed at the title into one deferred reveal, with a toast if nothing
 * matched. update() can be called repeatedly: it filters by activity, field and serial, then
 * queues the work for after the frame. The serial is reported as handled whether or not a match
 * was found.
 */
#include "node/fields/title_locate.h"

#include "frame/phase/frame_phase.h"
#include "node/fields/node_fields_style.h"
#include "richtext/editor/rich_text_controller.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::node_fields {

TitleLocateReaction::TitleLocateReaction(state::StateContainer& container,
                                         std::function<void(qint64 serial)> onLocateHandled, QObject* parent)
    : QObject(parent), container_(&container), onLocateHandled_(std::move(onLocateHandled)) {}

void TitleLocateReaction::update(bool active, const std::optional<IssueLocateEvent>& event,
                                 richtext::editor::RichTextController* titleController, QWidget* titleFocus) {
  if (!active || !event) return;
  const auto locator = locatorForFieldPath(*event);
  if (!locator || values::canonicalLocateField(*locator) != QStringLiteral("node.title")) return;
  if (lastSerial_ == event->serial) return;
  // Stored before the frame callback runs, so repeated updates queue one reveal. Events turned
  // away above leave it untouched, so one that came while inactive can still be handled later.
  lastSerial_ = event->serial;
  QPointer<TitleLocateReaction> self(this);
  QPointer<richtext::editor::RichTextController> controller(titleController);
  QPointer<QWidget> focus(titleFocus);
  // The controller and widget can be destroyed before the callback runs; a missing controller
  // counts as not revealed.
  frame::addPostFrameCallback([self, controller, focus, found = *locator, serial = event->serial] {
    if (!self) return;
    const bool revealed = controller && revealLocateMatch(*controller, found, focus);
    if (!revealed) {
      if (!controller && focus) focus->setFocus(Qt::OtherFocusReason);
      if (self->container_ && !self->container_->isDisposed())
        spectrum::showMindmapToast(*self->container_, focus, QString::fromUtf8(style::kTitleLocatedTitle),
                                   QString::fromUtf8(style::kLocatedMissing));
    }
    if (self->onLocateHandled_) self->onLocateHandled_(serial);
  });
}

}  // namespace vorlen::node_fields
