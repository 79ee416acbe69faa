#pragma once
// The controls drawn over a video: an optional big start button in the middle and, along the bottom, a
// play / pause toggle and a position slider. It follows its player's notifications while it lives; at the
// end of the media it pauses the player and goes back to the start.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "frame/shell/media_player.h"
#include "protocol/runtime/timestamp.h"

namespace vorlen::shell {

class SeekSlider;
class VideoGlyphButton;
class VideoStartButton;

// The slider's value for a position within a duration, in whole milliseconds: 0 when the duration is
// below a millisecond, else the share clamped to 0..1.
double seekSliderValue(vorlen::Duration position, vorlen::Duration duration);
// Where moving the slider to `value` seeks: the duration in milliseconds times the value, rounded.
vorlen::Duration seekTarget(vorlen::Duration duration, double value);

class VideoControlsOverlay : public QWidget {
  Q_OBJECT
 public:
  // The player is not owned; `onStart` starts (or restarts) playback.
  VideoControlsOverlay(MediaPlayer* player, bool showStartButton, std::function<void()> onStart,
                       QWidget* parent = nullptr);
  ~VideoControlsOverlay() override;

  MediaPlayer* player() const { return player_; }
  // Stops following the old player and follows the new one.
  void setPlayer(MediaPlayer* player);
  void setShowStartButton(bool show);
  void setOnStart(std::function<void()> onStart) { onStart_ = std::move(onStart); }

  vorlen::Duration position() const { return position_; }
  vorlen::Duration duration() const { return duration_; }
  bool playing() const { return playing_; }

  VideoStartButton* startButton() const { return start_; }
  VideoGlyphButton* playPauseButton() const { return playPause_; }
  SeekSlider* slider() const { return slider_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void subscribe();
  void cancelSubscriptions();
  void onCompleted(bool completed);
  void togglePlayback();
  void seekTo(double value);
  void refresh();
  void layoutControls();

  QPointer<MediaPlayer> player_;
  bool showStartButton_;
  std::function<void()> onStart_;
  vorlen::Duration position_;
  vorlen::Duration duration_;
  bool playing_ = false;
  // In the order made: position, duration, playing, completed.
  std::vector<QMetaObject::Connection> subscriptions_;
  VideoStartButton* start_;
  QWidget* strip_;
  VideoGlyphButton* playPause_;
  SeekSlider* slider_;
};

}  // namespace vorlen::shell
