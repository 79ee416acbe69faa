/*
 * Plays a linked video inside one box that stays for the view's whole life while its content
 * changes between placeholder and surface. watchPlayer is called only for a non-blank address;
 * showPlayer then builds the surface and queues the single automatic start. Each start, automatic
 * or by tap, goes through restartPlayback, which checks the result after a delay and sets the hint
 * for the start button.
 */
#include "media/views/video_link_view.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/shell/video_controls_overlay.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/aspect_box.h"
#include "media/views/media_views_style.h"
#include "media/views/video_surface.h"

namespace vorlen::media {

VideoLinkView::VideoLinkView(const QString& address, QWidget* parent)
    : PlayerBoundView(address, parent),
      box_(new AspectBox(style::kVideoAspect, style::kVideoLinkRadius, this)) {
  setObjectName(QStringLiteral("video-link-view"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Layouts ask for heightForWidth only when the size policy says so; without this the box's ratio
  // would not reach them.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);
  if (address.trimmed().isEmpty()) {
    box_->setContent(new AppVideoPlaceholder(AppVideoPlaceholderMode::neutral,
                                             QString::fromUtf8(kVideoAddressEmptyText), false, true));
    return;
  }
  watchPlayer();
}

int VideoLinkView::heightForWidth(int width) const {
  return box_->heightForWidth(width);
}

void VideoLinkView::showLoading() {
  controls_ = nullptr;
  box_->setContent(new AppVideoPlaceholder(AppVideoPlaceholderMode::loading, std::nullopt, false, true));
}

void VideoLinkView::showFailure() {
  controls_ = nullptr;
  box_->setContent(new AppVideoPlaceholder(AppVideoPlaceholderMode::error,
                                           QString::fromUtf8(kVideoLoadFailedText), false, true));
}

// The new overlay gets the current hint, so a start button that was showing survives a change of
// player. autoStartScheduled_ is never reset: a player shown again after loading or a failure
// waits for a tap.
void VideoLinkView::showPlayer(const VideoPlayerHandle& handle) {
  auto* surface = new VideoSurface(handle.createVideoView(nullptr));
  controls_ = new shell::VideoControlsOverlay(handle.player.get(), playHintVisible_,
                                              [this] { restartPlayback(true); });
  surface->setOverlay(controls_);
  box_->setContent(surface);
  if (autoStartScheduled_) return;
  autoStartScheduled_ = true;
  // After the frame that shows the player.
  QTimer::singleShot(0, this, [this] { restartPlayback(false); });
}

void VideoLinkView::setPlayHint(bool visible) {
  playHintVisible_ = visible;
  if (controls_) controls_->setShowStartButton(visible);
}

// A missing player is thrown into the same catch as a failing setVolume or play, so each of these
// shows the start button at once.
void VideoLinkView::restartPlayback(bool force) {
  QPointer<shell::MediaPlayer> started(player());
  try {
    if (!started) throw std::runtime_error("no player");
    started->setVolume(style::kAutoplayVolume);
    started->play();
  } catch (...) {
    setPlayHint(true);
    return;
  }
  // Bound to this view: gone by then, nothing happens.
  QTimer::singleShot(style::kPlayHintDelayMs, this, [this, started, force] {
    // The player may have been destroyed or replaced during the delay; both count as not playing.
    if (!started || started != player() || !started->isPlaying()) {
      setPlayHint(true);
    } else if (force || playHintVisible_) {
      setPlayHint(false);
    }
  });
}

}  // namespace vorlen::media
