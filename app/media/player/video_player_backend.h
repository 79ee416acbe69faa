#pragma once
// Players of videos and the views that show them, shared per source: playerProvider(source) opens one
// player for every view of the source and releases it with the last of them. The back end (libmpv in
// the program, a fake in widget tests) comes from videoPlayerBackendProvider.
#include <QString>
#include <QWidget>
#include <memory>

#include "frame/shell/media_player.h"
#include "frame/state/state.h"

namespace vorlen::media {

class VideoPlayerBackend {
 public:
  virtual ~VideoPlayerBackend() = default;
  virtual std::unique_ptr<shell::MediaPlayer> createPlayer() = 0;
  // The picture of the player, contained on black; the player must have come from this back end.
  virtual QWidget* createVideoView(shell::MediaPlayer* player, QWidget* parent) = 0;
};

// A player with its source opened, and how to show it.
struct VideoPlayerHandle {
  std::shared_ptr<shell::MediaPlayer> player;
  std::shared_ptr<VideoPlayerBackend> backend;
  QWidget* createVideoView(QWidget* parent) const { return backend->createVideoView(player.get(), parent); }
};

// The libmpv back end unless overridden.
extern const state::Holder<std::shared_ptr<VideoPlayerBackend>> videoPlayerBackendProvider;
// One member per source text; a failed open is the member's error.
extern const state::Family<QString, state::FutureHolder<VideoPlayerHandle>> playerProvider;
// "playerProvider(<source>)": how a member names itself.
QString playerProviderText(const QString& source);

}  // namespace vorlen::media
