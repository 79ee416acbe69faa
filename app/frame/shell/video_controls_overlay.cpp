#include "frame/shell/video_controls_overlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "frame/shell/guarded_action.h"
#include "frame/shell/seek_slider.h"
#include "frame/shell/shell_style.h"
#include "frame/shell/video_control_buttons.h"

namespace vorlen::shell {

namespace {
// The translucent black band along the bottom.
class ControlStrip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QColor scrim(Qt::black);
    scrim.setAlphaF(style::kVideoScrimOpacity);
    QPainter(this).fillRect(rect(), scrim);
  }
};
}  // namespace

double seekSliderValue(vorlen::Duration position, vorlen::Duration duration) {
  const qint64 total = duration.milliseconds();
  if (total < 1) return 0;
  return std::clamp(double(position.milliseconds()) / double(total), 0.0, 1.0);
}

vorlen::Duration seekTarget(vorlen::Duration duration, double value) {
  return vorlen::Duration::fromMilliseconds(std::llround(double(duration.milliseconds()) * value));
}

VideoControlsOverlay::VideoControlsOverlay(MediaPlayer* player, bool showStartButton,
                                           std::function<void()> onStart, QWidget* parent)
    : QWidget(parent), player_(player), showStartButton_(showStartButton), onStart_(std::move(onStart)) {
  setObjectName(QStringLiteral("video-controls-overlay"));
  start_ = new VideoStartButton(this);
  start_->setObjectName(QStringLiteral("video-start-button"));
  connect(start_, &QAbstractButton::clicked, this, [this] {
    // A copy: starting may rebuild the video view and this overlay with it.
    const std::function<void()> start = onStart_;
    runGuarded(QStringLiteral("VideoControlsOverlay.onStart"), this, start);
  });

  strip_ = new ControlStrip(this);
  strip_->setObjectName(QStringLiteral("video-control-strip"));
  auto* row = new QHBoxLayout(strip_);
  row->setContentsMargins(style::kStripPaddingX, style::kStripPaddingY, style::kStripPaddingX,
                          style::kStripPaddingY);
  row->setSpacing(style::kStripSpacing);
  playPause_ = new VideoGlyphButton(views::AppIcon::play, style::kPlayPauseIconSize, strip_);
  playPause_->setObjectName(QStringLiteral("video-play-pause-button"));
  connect(playPause_, &QAbstractButton::clicked, this, [this] {
    runGuarded(QStringLiteral("VideoControlsOverlay.togglePlayback"), this, [this] { togglePlayback(); });
  });
  row->addWidget(playPause_);
  slider_ = new SeekSlider(strip_);
  connect(slider_, &SeekSlider::moved, this, [this](double value) {
    runGuarded(QStringLiteral("VideoControlsOverlay.seek"), this, [this, value] { seekTo(value); });
  });
  row->addWidget(slider_, 1);

  subscribe();
  refresh();
}

VideoControlsOverlay::~VideoControlsOverlay() {
  cancelSubscriptions();
}

void VideoControlsOverlay::setPlayer(MediaPlayer* player) {
  if (player == player_) return;
  cancelSubscriptions();
  player_ = player;
  subscribe();
  refresh();
}

void VideoControlsOverlay::setShowStartButton(bool show) {
  showStartButton_ = show;
  refresh();
}

void VideoControlsOverlay::subscribe() {
  if (!player_) return;
  position_ = player_->position();
  duration_ = player_->duration();
  playing_ = player_->isPlaying();
  // Each arrives only while this overlay lives: `this` is the connections' context.
  subscriptions_.push_back(connect(player_, &MediaPlayer::positionChanged, this, [this](vorlen::Duration p) {
    position_ = p;
    refresh();
  }));
  subscriptions_.push_back(connect(player_, &MediaPlayer::durationChanged, this, [this](vorlen::Duration d) {
    duration_ = d;
    refresh();
  }));
  subscriptions_.push_back(connect(player_, &MediaPlayer::playingChanged, this, [this](bool playing) {
    playing_ = playing;
    refresh();
  }));
  subscriptions_.push_back(connect(player_, &MediaPlayer::completedChanged, this,
                                   [this](bool completed) { onCompleted(completed); }));
}

void VideoControlsOverlay::cancelSubscriptions() {
  for (const QMetaObject::Connection& subscription : subscriptions_) disconnect(subscription);
  subscriptions_.clear();
}

void VideoControlsOverlay::onCompleted(bool completed) {
  if (!completed) return;
  runGuarded(
      QStringLiteral("VideoControlsOverlay.onCompleted"), this,
      [this] {
        // The player may go away while it pauses.
        QPointer<MediaPlayer> player = player_;
        if (player) player->pause();
        if (player) player->seek(vorlen::Duration());
      },
      errors::ErrorDisplayMode::silent);
}

void VideoControlsOverlay::togglePlayback() {
  if (!playing_) {
    if (const std::function<void()> start = onStart_) start();
  } else if (player_) {
    player_->pause();
  }
}

void VideoControlsOverlay::seekTo(double value) {
  if (player_) player_->seek(seekTarget(duration_, value));
}

void VideoControlsOverlay::refresh() {
  start_->setVisible(showStartButton_);
  playPause_->setGlyph(playing_ ? views::AppIcon::pause : views::AppIcon::play);
  slider_->setValue(seekSliderValue(position_, duration_));
  slider_->setEnabled(duration_.milliseconds() >= 1);
  layoutControls();
}

void VideoControlsOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

void VideoControlsOverlay::layoutControls() {
  const int stripHeight = strip_->sizeHint().height();
  strip_->setGeometry(0, height() - stripHeight, width(), stripHeight);
  const QSize startSize = start_->sizeHint();
  start_->setGeometry(
      QRect(QPoint((width() - startSize.width()) / 2, (height() - startSize.height()) / 2), startSize));
  // Outside its controls the overlay lets the pointer through to the video underneath.
  QRegion reach(strip_->geometry());
  if (showStartButton_) reach += QRegion(start_->geometry(), QRegion::Ellipse);
  setMask(reach);
}

}  // namespace vorlen::shell
