#pragma once
// The video block of rich text: the shared player of its source on black at 16:9 with the shared
// controls; the loading and failure placeholders fill the width; an empty source shows "视频地址为空".
#include "media/views/player_bound_view.h"

namespace vorlen::shell {
class VideoControlsOverlay;
}

namespace vorlen::media {

class AspectBox;

class VideoEmbedPlayer : public PlayerBoundView {
  Q_OBJECT
 public:
  static constexpr double aspectRatio = 16.0 / 9.0;

  explicit VideoEmbedPlayer(const QString& source, QWidget* parent = nullptr);

  QWidget* shownContent() const { return content_; }
  shell::VideoControlsOverlay* controls() const { return controls_; }

 protected:
  void showLoading() override;
  void showFailure() override;
  void showPlayer(const VideoPlayerHandle& handle) override;

 private:
  void setContent(QWidget* content);

  QWidget* content_ = nullptr;
  shell::VideoControlsOverlay* controls_ = nullptr;
};

}  // namespace vorlen::media
