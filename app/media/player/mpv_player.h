#pragma once
// A player over one libmpv core: it opens a source paused, reports position, duration, playing and the
// end of the media from libmpv's property changes, and lends its core to one video view at a time for
// drawing (libmpv draws for one render context per core).
#include <QObject>
#include <QPointer>
#include <QString>

#include "frame/shell/media_player.h"

struct mpv_handle;

namespace vorlen::media {

class MpvVideoView;

struct MpvPlayerOptions {
  QString videoOutput = QStringLiteral("libmpv");  // "null" where nothing is drawn
  QString audioOutput;                             // empty: the platform's; "null" in tests
};

class MpvPlayer : public shell::MediaPlayer {
  Q_OBJECT
 public:
  explicit MpvPlayer(MpvPlayerOptions options = {}, QObject* parent = nullptr);
  ~MpvPlayer() override;

  // Throws when the engine is unavailable or the source cannot be opened (its text says why).
  QCoro::Task<void> open(QString source) override;
  void play() override;
  void pause() override;
  void seek(vorlen::Duration position) override;
  void setVolume(int volume) override;
  bool isPlaying() const override;
  vorlen::Duration position() const override { return position_; }
  vorlen::Duration duration() const override { return duration_; }

  mpv_handle* core() const { return mpv_; }
  // The view that draws; a newer view takes over from an older one, which then waits.
  bool mayRender(const MpvVideoView* view) const { return renderer_ == view; }
  MpvVideoView* renderer() const { return renderer_; }
  void claimRendering(MpvVideoView* view);
  void releaseRendering(MpvVideoView* view);

 signals:
  void openSettled();
  // The view that drew must let go of the core: another view took it, or the core goes.
  void renderingWithdrawn(MpvVideoView* from);

 private:
  Q_INVOKABLE void drainEvents();
  void setPlaying();
  void command(std::initializer_list<QByteArray> args);

  mpv_handle* mpv_ = nullptr;
  bool loaded_ = false;
  bool paused_ = true;
  bool ended_ = false;
  bool playing_ = false;
  vorlen::Duration position_;
  vorlen::Duration duration_;
  // The outcome of the open in progress.
  bool openDone_ = true;
  QString openError_;
  // Set and cleared by the views themselves (a view lets go when it is destroyed).
  MpvVideoView* renderer_ = nullptr;
};

}  // namespace vorlen::media
