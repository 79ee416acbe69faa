#pragma once
// The base of the video views: it watches the shared player of its source (playerProvider) and shows
// what the subclass builds for loading, failure and a ready player. A reload keeps a ready player's view.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "media/player/video_player_backend.h"

namespace vorlen::media {

class PlayerBoundView : public QWidget {
  Q_OBJECT
 public:
  const QString& source() const { return source_; }
  // The shown player, once one is ready.
  shell::MediaPlayer* player() const { return handle_ ? handle_->player.get() : nullptr; }

 protected:
  PlayerBoundView(QString source, QWidget* parent);
  // Starts watching once the view sits in a state scope; subclasses call it when they are built.
  void watchPlayer();

  virtual void showLoading() = 0;
  virtual void showFailure() = 0;
  virtual void showPlayer(const VideoPlayerHandle& handle) = 0;

 private:
  void refresh();

  QString source_;
  QPointer<state::StateContainer> container_;
  std::optional<VideoPlayerHandle> handle_;
};

}  // namespace vorlen::media
