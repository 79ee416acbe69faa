/*
 * Keeps one child widget in a vertical layout and swaps it whole as the player's state changes.
 * With a blank source the constructor puts in a neutral placeholder and never calls watchPlayer;
 * otherwise the show overrides supply the content, and all of them go through setContent, which
 * needs the layout to exist already.
 */
#include "media/views/video_embed_player.h"

#include <QPointer>
#include <QVBoxLayout>

#include "frame/shell/video_controls_overlay.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/aspect_box.h"
#include "media/views/media_views_style.h"
#include "media/views/video_surface.h"

namespace vorlen::media {

VideoEmbedPlayer::VideoEmbedPlayer(const QString& source, QWidget* parent) : PlayerBoundView(source, parent) {
  setObjectName(QStringLiteral("video-embed-player"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (source.trimmed().isEmpty()) {
    setContent(
        new AppVideoPlaceholder(AppVideoPlaceholderMode::neutral, QString::fromUtf8(kVideoAddressEmptyText)));
    return;
  }
  watchPlayer();
}

// Takes over the new widget and deletes the old one. The overlay lived inside the old content, so
// controls_ is cleared with it.
void VideoEmbedPlayer::setContent(QWidget* content) {
  delete content_;
  controls_ = nullptr;
  content_ = content;
  layout()->addWidget(content);
}

void VideoEmbedPlayer::showLoading() {
  setContent(new AppVideoPlaceholder(AppVideoPlaceholderMode::loading, std::nullopt, false, true));
}

void VideoEmbedPlayer::showFailure() {
  setContent(new AppVideoPlaceholder(AppVideoPlaceholderMode::error, QString::fromUtf8(kVideoLoadFailedText),
                                     false, true));
}

void VideoEmbedPlayer::showPlayer(const VideoPlayerHandle& handle) {
  auto* box = new AspectBox(style::kVideoAspect);
  box->setObjectName(QStringLiteral("video-box"));
  auto* surface = new VideoSurface(handle.createVideoView(nullptr));
  QPointer<shell::MediaPlayer> player(handle.player.get());
  auto* controls = new shell::VideoControlsOverlay(handle.player.get(), false, [player] {
    if (player) player->play();
  });
  surface->setOverlay(controls);
  box->setContent(surface);
  setContent(box);
  // Set only after setContent, which would have reset it to null.
  controls_ = controls;
}

}  // namespace vorlen::media
