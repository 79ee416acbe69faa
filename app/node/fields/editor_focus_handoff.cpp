#include "node/fields/editor_focus_handoff.h"

#include <QEvent>

#include "frame/phase/frame_phase.h"

namespace vorlen::node_fields {

using richtext::editor::RichTextController;

EditorFocusHandoff::EditorFocusHandoff(state::StateContainer& container, QString editorScopeId,
                                       QObject* parent)
    : QObject(parent), container_(container), editorScopeId_(std::move(editorScopeId)) {
  auto* bridge = container_.watch(nodeEditorOverlayBridge, this);
  connect(bridge, &state::Subscription::changed, this, &EditorFocusHandoff::onHostMaybeChanged);
  onHostMaybeChanged();
}

EditorFocusHandoff::~EditorFocusHandoff() {
  frame::Clock& clock = frame::Clock::current();
  if (pendingTimer_) clock.cancelTimer(*pendingTimer_);
  for (auto& [scope, field] : fields_) {
    if (field.releaseCheck) clock.cancelTimer(*field.releaseCheck);
  }
  disconnect(hostConnection_);
  releaseTokens(shownHost_);
}

NodeEditorOverlayHostState* EditorFocusHandoff::host() const {
  return shownHost_ && !shownHost_->isDisposed() ? shownHost_.data() : nullptr;
}

void EditorFocusHandoff::onHostMaybeChanged() {
  NodeEditorOverlayHostState* next = overlayHostOf(container_);
  if (next == shownHost_) return;
  disconnect(hostConnection_);
  releaseTokens(shownHost_);
  shownHost_ = next;
  if (next) {
    hostConnection_ =
        connect(next, &NodeEditorOverlayHostState::changed, this, &EditorFocusHandoff::onHostChanged);
  }
}

void EditorFocusHandoff::releaseTokens(NodeEditorOverlayHostState* from) {
  for (auto& [scope, field] : fields_) {
    const std::optional<int> token = std::exchange(field.token, std::nullopt);
    if (token && from && !from->isDisposed()) from->releaseRichToolbar(*token);
  }
}

void EditorFocusHandoff::addField(AppFocusScope scope, QWidget* focusWidget, RichTextController* controller) {
  removeField(scope);
  Field& field = fields_[scope];
  field.focusWidget = focusWidget;
  field.controller = controller;
  if (focusWidget) focusWidget->installEventFilter(this);
}

void EditorFocusHandoff::removeField(AppFocusScope scope) {
  const auto found = fields_.find(scope);
  if (found == fields_.end()) return;
  Field& field = found->second;
  if (field.focusWidget) field.focusWidget->removeEventFilter(this);
  if (field.releaseCheck) frame::Clock::current().cancelTimer(*field.releaseCheck);
  if (field.token && host()) host()->releaseRichToolbar(*field.token);
  fields_.erase(found);
}

bool EditorFocusHandoff::hasFocus(const Field& field) const {
  return field.focusWidget && field.focusWidget->hasFocus();
}

bool EditorFocusHandoff::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    for (const auto& [scope, field] : fields_) {
      if (field.focusWidget == watched) {
        // Qt tells before hasFocus() reads the new state only for FocusOut; run once the event is over.
        const AppFocusScope changed = scope;
        QPointer<EditorFocusHandoff> self(this);
        frame::scheduleMicrotask([self, changed] {
          if (self) self->onFocusChange(changed);
        });
        break;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void EditorFocusHandoff::setViewActive(bool active) {
  if (viewActive_ == active) return;
  viewActive_ = active;
  for (const auto& [scope, field] : fields_) onFocusChange(scope);
}

void EditorFocusHandoff::activate(AppFocusScope scope) {
  const auto found = fields_.find(scope);
  if (found == fields_.end() || container_.isDisposed()) return;
  const int count = ++activationCount_;
  pendingScope_ = scope;
  emit toolbarStateChanged();
  if (auto* overlay = host()) overlay->leaseScope(scope, editorScopeId_);
  container_.notifier(views::activeScopeProvider).enter(scope, found->second.controller.data());
  if (auto* overlay = host()) overlay->claimToolbarOwner(scope, editorScopeId_);
  QPointer<EditorFocusHandoff> self(this);
  frame::addPostFrameCallback([self, scope, count] {
    if (!self) return;
    const auto field = self->fields_.find(scope);
    if (field != self->fields_.end() && field->second.focusWidget && !field->second.focusWidget->hasFocus())
      field->second.focusWidget->setFocus(Qt::OtherFocusReason);
    frame::Clock& clock = frame::Clock::current();
    if (self->pendingTimer_) clock.cancelTimer(*self->pendingTimer_);
    self->pendingTimer_ = clock.startTimer(kSettleMs, [self, scope, count] {
      if (!self) return;
      self->pendingTimer_.reset();
      if (self->activationCount_ != count || self->pendingScope_ != scope) return;
      self->pendingScope_.reset();
      emit self->toolbarStateChanged();
    });
  });
}

void EditorFocusHandoff::setToolbarEngaged(AppFocusScope scope, bool engaged) {
  const auto found = fields_.find(scope);
  if (found == fields_.end()) return;
  if (found->second.engaged != engaged) {
    found->second.engaged = engaged;
    emit toolbarStateChanged();
  }
  if (engaged) {
    activate(scope);
    Field& field = fields_[scope];
    if (!field.token) {
      if (auto* overlay = host()) field.token = overlay->requestRichToolbar(scope, editorScopeId_);
    }
    return;
  }
  const std::optional<int> token = std::exchange(found->second.token, std::nullopt);
  if (token && host()) host()->releaseRichToolbar(*token);
}

void EditorFocusHandoff::onFocusChange(AppFocusScope scope) {
  const auto found = fields_.find(scope);
  // A container that went first (the account changed) has no scope to give up.
  if (found == fields_.end() || container_.isDisposed()) return;
  const Field& field = found->second;
  auto& scopes = container_.notifier(views::activeScopeProvider);
  if (!viewActive_) {
    releaseNow(scope, false);
    return;
  }
  if (hasFocus(field)) {
    scopes.enter(scope, field.controller.data());
    if (auto* overlay = host()) overlay->claimToolbarOwner(scope, editorScopeId_);
    return;
  }
  if (auto* overlay = host(); overlay && overlay->holdsScope(scope, editorScopeId_)) {
    if (reclaimWhileHeld_) {
      scopes.enter(scope, field.controller.data());
      overlay->claimToolbarOwner(scope, editorScopeId_);
    }
    scheduleReleaseCheck(scope);
    return;
  }
  releaseNow(scope, false);
}

void EditorFocusHandoff::releaseNow(AppFocusScope scope, bool requireController) {
  const auto found = fields_.find(scope);
  if (found == fields_.end() || container_.isDisposed()) return;
  const views::ActiveScopeState& current = container_.read(views::activeScopeProvider);
  const bool ours =
      current.scope == scope && (!requireController || current.controller == found->second.controller.data());
  if (ours) container_.notifier(views::activeScopeProvider).enter(AppFocusScope::none);
  if (auto* overlay = host()) overlay->releaseToolbarOwner(editorScopeId_, scope);
}

void EditorFocusHandoff::onHostChanged() {
  auto* overlay = host();
  if (!overlay) return;
  for (const auto& [scope, field] : fields_) {
    if (!hasFocus(field) && overlay->holdsScope(scope, editorScopeId_)) scheduleReleaseCheck(scope);
  }
}

void EditorFocusHandoff::scheduleReleaseCheck(AppFocusScope scope) {
  Field& field = fields_[scope];
  frame::Clock& clock = frame::Clock::current();
  if (field.releaseCheck) clock.cancelTimer(*field.releaseCheck);
  QPointer<EditorFocusHandoff> self(this);
  field.releaseCheck = clock.startTimer(kSettleMs, [self, scope] {
    if (self) self->releaseCheck(scope);
  });
}

void EditorFocusHandoff::releaseCheck(AppFocusScope scope) {
  const auto found = fields_.find(scope);
  if (found == fields_.end()) return;
  found->second.releaseCheck.reset();
  if (hasFocus(found->second)) return;
  if (auto* overlay = host(); overlay && overlay->holdsScope(scope, editorScopeId_)) return;
  releaseNow(scope, true);
}

bool EditorFocusHandoff::isEngaged(AppFocusScope scope) const {
  const auto found = fields_.find(scope);
  return found != fields_.end() && found->second.engaged;
}

std::optional<int> EditorFocusHandoff::heldToken(AppFocusScope scope) const {
  const auto found = fields_.find(scope);
  return found == fields_.end() ? std::nullopt : found->second.token;
}

}  // namespace vorlen::node_fields
