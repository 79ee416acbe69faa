#pragma once
// The player of one video as its views see it: opening a source, notifications of position, duration,
// playing and the end of the media, and the commands the controls give. The video back end implements
// it. Commands other than open are fire-and-forget: what happens shows in the next notifications.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include "protocol/runtime/timestamp.h"

namespace vorlen::shell {

class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Opens the source as the player's media item; completes once it is ready to play, throws when it
  // cannot be opened. The player must outlive the task.
  virtual QCoro::Task<void> open(QString source) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seek(vorlen::Duration position) = 0;
  // 0 to 100.
  virtual void setVolume(int volume) = 0;
  virtual bool isPlaying() const = 0;
  // The state now, for views that begin to follow a player that is already open.
  virtual vorlen::Duration position() const = 0;
  virtual vorlen::Duration duration() const = 0;

 signals:
  void positionChanged(vorlen::Duration position);
  void durationChanged(vorlen::Duration duration);
  void playingChanged(bool playing);
  // True when the media has played to its end.
  void completedChanged(bool completed);
};

}  // namespace vorlen::shell
