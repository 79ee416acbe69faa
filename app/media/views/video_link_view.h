#pragma once
// The view of a linked video (help videos): the shared player of its address at 16:9 with rounded
// corners and the shared controls over it. It starts playback once, after its first frame with a
// ready player; when the video is not playing 250 ms after a start, a big start button shows, and a tap
// on it starts again and hides it once the video plays.
#include "media/views/player_bound_view.h"

namespace vorlen::shell {
class VideoControlsOverlay;
}

namespace vorlen::media {

class AspectBox;

class VideoLinkView : public PlayerBoundView {
  Q_OBJECT
 public:
  explicit VideoLinkView(const QString& address, QWidget* parent = nullptr);

  bool playHintVisible() const { return playHintVisible_; }
  AspectBox* box() const { return box_; }
  shell::VideoControlsOverlay* controls() const { return controls_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void showLoading() override;
  void showFailure() override;
  void showPlayer(const VideoPlayerHandle& handle) override;

 private:
  void restartPlayback(bool force);
  void setPlayHint(bool visible);

  AspectBox* box_;
  shell::VideoControlsOverlay* controls_ = nullptr;
  bool playHintVisible_ = false;
  bool autoStartScheduled_ = false;
};

}  // namespace vorlen::media
