#pragma once
// The player of one video as the controls over it see it: notifications of position, duration, playing and
// the end of the media, and the two commands the controls give. The video view's back end implements it.
// Commands are fire-and-forget: what happens shows in the next notifications.
#include <QObject>

#include "protocol/runtime/timestamp.h"

namespace vorlen::shell {

class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void pause() = 0;
  virtual void seek(vorlen::Duration position) = 0;

 signals:
  void positionChanged(vorlen::Duration position);
  void durationChanged(vorlen::Duration duration);
  void playingChanged(bool playing);
  // True when the media has played to its end.
  void completedChanged(bool completed);
};

}  // namespace vorlen::shell
