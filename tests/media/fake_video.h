#pragma once
// A player back end for widget tests: players that answer their commands as a real one reports back,
// open at once (or when released, or never), and views that show a still frame.
#include <qcoro/qcorosignal.h>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include "media/player/video_player_backend.h"

namespace vorlen::test {

class FakeVideoPlayer : public shell::MediaPlayer {
  Q_OBJECT
 public:
  QStringList commands;
  bool failOpen = false;
  bool holdOpen = false;
  // Whether play() makes it play (a platform may refuse to start on its own).
  bool startsOnPlay = true;
  int volume = -1;

  QCoro::Task<void> open(QString source) override {
    commands << QStringLiteral("open:") + source;
    while (holdOpen) {
      auto released = qCoro(this, &FakeVideoPlayer::released);
      co_await released;
    }
    if (failOpen) throw std::runtime_error("cannot open");
    setDuration(Duration::fromSeconds(90));
  }
  void play() override {
    commands << QStringLiteral("play");
    if (startsOnPlay) setPlaying(true);
  }
  void pause() override {
    commands << QStringLiteral("pause");
    setPlaying(false);
  }
  void seek(Duration position) override {
    commands << QStringLiteral("seek:%1").arg(position.milliseconds());
    setPosition(position);
  }
  void setVolume(int v) override { volume = v; }
  bool isPlaying() const override { return playing_; }
  Duration position() const override { return position_; }
  Duration duration() const override { return duration_; }

  void setPlaying(bool playing) {
    playing_ = playing;
    emit playingChanged(playing);
  }
  void setPosition(Duration p) {
    position_ = p;
    emit positionChanged(p);
  }
  void setDuration(Duration d) {
    duration_ = d;
    emit durationChanged(d);
  }
  void release() {
    holdOpen = false;
    emit released();
  }
  int count(const QString& command) const { return int(commands.count(command)); }

 signals:
  void released();

 private:
  bool playing_ = false;
  Duration position_;
  Duration duration_;
};

// A still frame in place of the video.
class FakeVideoFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1e, 0x3a, 0x8a));
    sky.setColorAt(1, QColor(0x0f, 0x76, 0x6e));
    p.fillRect(rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x3b, 0x2e));
    p.drawPolygon(QPolygonF({QPointF(0, height() * 0.85), QPointF(width() * 0.3, height() * 0.45),
                             QPointF(width() * 0.55, height() * 0.85)}));
    p.setBrush(QColor(0xfd, 0xe6, 0x8a));
    p.drawEllipse(QPointF(width() * 0.8, height() * 0.25), height() * 0.07, height() * 0.07);
  }
};

class FakeVideoBackend : public media::VideoPlayerBackend {
 public:
  // Settings for the players made from now on.
  bool failOpen = false;
  bool holdOpen = false;
  bool startsOnPlay = true;
  std::vector<QPointer<FakeVideoPlayer>> created;

  std::unique_ptr<shell::MediaPlayer> createPlayer() override {
    auto player = std::make_unique<FakeVideoPlayer>();
    player->failOpen = failOpen;
    player->holdOpen = holdOpen;
    player->startsOnPlay = startsOnPlay;
    created.emplace_back(player.get());
    return player;
  }
  QWidget* createVideoView(shell::MediaPlayer*, QWidget* parent) override {
    return new FakeVideoFrame(parent);
  }
  FakeVideoPlayer* last() const { return created.empty() ? nullptr : created.back().data(); }
};

}  // namespace vorlen::test
