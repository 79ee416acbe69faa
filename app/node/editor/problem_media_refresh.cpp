#include "node/editor/problem_media_refresh.h"

#include <QTimer>
#include <QWidget>

#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "media/pending_media.h"
#include "node/editor/problem_editor_style.h"
#include "spectrum/document/document_seams.h"

namespace vorlen::node_editor {

namespace {

std::chrono::milliseconds& refreshInterval() {
  static std::chrono::milliseconds interval{style::kMediaRefreshIntervalMs};
  return interval;
}

QCoro::Task<void> refreshMediaOf(QPointer<state::StateContainer> scope, node_sessions::ProblemEditorArgs args,
                                 std::optional<Uuid> mappedId) {
  if (!scope) co_return;
  auto& editor = scope->notifier(node_sessions::problemEditorProvider(args));
  auto refreshing = editor.refreshSignedMediaUrls(mappedId ? mappedId : args.problem.contentId);
  co_await std::move(refreshing);
}

}  // namespace

void ProblemMediaRefresh::setInterval(std::chrono::milliseconds interval) {
  refreshInterval() = interval;
}

ProblemMediaRefresh::ProblemMediaRefresh(state::StateContainer& container, QWidget* view)
    : QObject(view), container_(container) {
  interval_ = new QTimer(this);
  interval_->setInterval(refreshInterval());
  connect(interval_, &QTimer::timeout, this, &ProblemMediaRefresh::refresh);
  auto* pending = container_.watch(media::pendingMediaProvider, this);
  connect(pending, &state::Subscription::changed, this, &ProblemMediaRefresh::followKey);
  auto* mapping = container_.watch(spectrum::problemIdMappingProvider, this);
  connect(mapping, &state::Subscription::changed, this, &ProblemMediaRefresh::followKey);
}

void ProblemMediaRefresh::follow(const std::optional<node_sessions::ProblemEditorArgs>& args) {
  const bool usable = args && args->owner && !args->owner->readOnly;
  if (usable && args_ && *args_ == *args) return;
  delete questionState_;
  key_.reset();
  interval_->stop();
  args_.reset();
  if (!usable || container_.isDisposed()) return;
  args_ = args;
  questionState_ = container_.watch(node_sessions::problemEditorProvider(*args_), this);
  connect(questionState_, &state::Subscription::changed, this, &ProblemMediaRefresh::followKey);
  followKey();
}

void ProblemMediaRefresh::refresh() {
  if (!args_ || container_.isDisposed()) return;
  const auto* value = container_.peek(node_sessions::problemEditorProvider(*args_));
  if (!value || !value->hasValue()) return;
  QPointer<state::StateContainer> scope(&container_);
  const std::optional<Uuid> mapped = key_ ? key_->mappedId : std::nullopt;
  auto* screen = qobject_cast<QWidget*>(parent());
  shell::startGuarded(
      QStringLiteral("ProblemEditor.refreshSignedMediaUrls"), screen,
      [scope, args = *args_, mapped] { return refreshMediaOf(scope, args, mapped); },
      errors::ErrorDisplayMode::silent);
}

void ProblemMediaRefresh::followKey() {
  if (!args_ || container_.isDisposed()) return;
  const auto* value = container_.peek(node_sessions::problemEditorProvider(*args_));
  const node_sessions::ProblemEditorState* state = value ? value->valueOrNull() : nullptr;
  node_sessions::ProblemMediaRefreshKey key;
  key.contentId = args_->problem.contentId;
  key.tempId = state ? state->content.tempId
                     : (args_->problem.content ? args_->problem.content->tempId : std::nullopt);
  if (key.tempId && !key.tempId->isEmpty()) {
    if (const auto* mapping = container_.peek(spectrum::problemIdMappingProvider))
      if (const Uuid* mapped = mapping->find(*key.tempId)) key.mappedId = *mapped;
  }
  if (const auto* pending = container_.peek(media::pendingMediaProvider))
    key.pendingSignature = node_sessions::contentPendingSignature(
        *pending, state && state->content.id ? state->content.id : key.contentId, key.tempId);
  key.loaded = state != nullptr;
  if (key_ == key) return;
  key_ = key;
  if (!key.loaded) return;
  if (!interval_->isActive()) interval_->start();
  QPointer<ProblemMediaRefresh> self(this);
  frame::scheduleMicrotask([self] {
    if (self) self->refresh();
  });
}

}  // namespace vorlen::node_editor
