/*
 * Follows the shared player of one source and tells the subclass what to show. watchPlayer shows
 * loading at once and waits for a state scope; from then on each change of the provider runs
 * refresh, which reads the current value.
 */
#include "media/views/player_bound_view.h"

#include "media/views/scope_attachment.h"

namespace vorlen::media {

PlayerBoundView::PlayerBoundView(QString source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {}

// Calls a pure virtual hook straight away, so it must not run from this base's constructor.
void PlayerBoundView::watchPlayer() {
  showLoading();
  whenInStateScope(this, [this](state::StateContainer* container) {
    container_ = container;
    auto* subscription = container->watch(playerProvider(source_), this);
    connect(subscription, &state::Subscription::changed, this, &PlayerBoundView::refresh);
    refresh();
  });
}

void PlayerBoundView::refresh() {
  if (!container_) return;
  const auto* value = container_->peek(playerProvider(source_));
  if (value && value->hasValue()) {
    const VideoPlayerHandle& next = *value->valueOrNull();
    // A change that carries the same player leaves the view alone, so a shown video is not
    // rebuilt.
    if (handle_ && handle_->player == next.player) return;
    handle_ = next;
    showPlayer(next);
    return;
  }
  handle_.reset();
  if (value && value->hasError()) {
    showFailure();
  } else {
    showLoading();
  }
}

}  // namespace vorlen::media
