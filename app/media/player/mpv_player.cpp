/*
 * Drives one libmpv core through asynchronous calls and keeps its own state in step from the
 * events that come back. The wakeup callback only queues drainEvents(), which updates the fields,
 * emits the signals and settles a waiting open(). play() and pause() therefore change no field
 * themselves; isPlaying() follows once the pause property reports the change. Without a usable
 * engine mpv_ stays null: open() throws and the other controls do nothing.
 */
#include "media/player/mpv_player.h"

#include <mpv/client.h>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

#include "media/player/mpv_library.h"
#include "media/player/mpv_video_view.h"
#include "media/player/video_engine.h"

namespace vorlen::media {

namespace {

// Comes back as reply_userdata with each property change; starting at 1 keeps these apart from the
// 0 passed to the asynchronous calls.
enum PropertyId : uint64_t { kTimePos = 1, kDuration, kPause, kEofReached };

void setOption(mpv_handle* mpv, const char* name, const QByteArray& value) {
  mpvLibrary().setOptionString(mpv, name, value.constData());
}

// 1.5 s becomes 1500000 µs; a fraction of a microsecond is cut off.
vorlen::Duration secondsToDuration(double seconds) {
  return vorlen::Duration::fromMicroseconds(qint64(seconds * 1e6));
}

}  // namespace

MpvPlayer::MpvPlayer(MpvPlayerOptions options, QObject* parent) : MediaPlayer(parent) {
  if (!videoEngineAvailable()) return;
  mpv_ = mpvLibrary().create();
  if (!mpv_) return;
  setOption(mpv_, "vo", options.videoOutput.toUtf8());
  if (!options.audioOutput.isEmpty()) setOption(mpv_, "ao", options.audioOutput.toUtf8());
  // Nothing of the user's own mpv set-up and no helper programs: the player plays what it is given.
  setOption(mpv_, "config", "no");
  setOption(mpv_, "load-scripts", "no");
  setOption(mpv_, "ytdl", "no");
  setOption(mpv_, "input-default-bindings", "no");
  setOption(mpv_, "terminal", "no");
  setOption(mpv_, "hwdec", "no");
  setOption(mpv_, "network-timeout", "20");
  // Opened paused and kept open at the end, so that the views decide when it plays and restarts.
  setOption(mpv_, "pause", "yes");
  setOption(mpv_, "keep-open", "yes");
  setOption(mpv_, "idle", "yes");
  // A core that failed to start is destroyed at once and mpv_ cleared, which is what the other
  // methods test.
  if (mpvLibrary().initialize(mpv_) < 0) {
    mpvLibrary().terminateDestroy(mpv_);
    mpv_ = nullptr;
    return;
  }
  mpvLibrary().observeProperty(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  mpvLibrary().observeProperty(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
  mpvLibrary().observeProperty(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
  mpvLibrary().observeProperty(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  // Called from libmpv's threads; the events are read on this object's thread.
  mpvLibrary().setWakeupCallback(
      mpv_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<MpvPlayer*>(self), "drainEvents", Qt::QueuedConnection);
      },
      this);
}

MpvPlayer::~MpvPlayer() {
  if (!mpv_) return;
  // Views free their render contexts first: the core must outlive them.
  if (renderer_) emit renderingWithdrawn(renderer_);
  // With the callback gone, libmpv's threads can no longer queue calls on an object that is being
  // destroyed.
  mpvLibrary().setWakeupCallback(mpv_, nullptr, nullptr);
  mpvLibrary().terminateDestroy(mpv_);
}

QCoro::Task<void> MpvPlayer::open(QString source) {
  if (!mpv_) throw std::runtime_error("视频播放不可用");
  openDone_ = false;
  openError_.clear();
  loaded_ = ended_ = false;
  // The outcome is reset before the command goes out. Events are drained through the event loop,
  // so on this object's thread none can settle the open before the wait below begins.
  command({"loadfile", source.toUtf8(), "replace"});
  while (!openDone_) {
    auto settled = qCoro(this, &MpvPlayer::openSettled);
    co_await settled;
  }
  if (!openError_.isEmpty()) throw std::runtime_error(openError_.toStdString());
}

void MpvPlayer::command(std::initializer_list<QByteArray> args) {
  if (!mpv_) return;
  // libmpv expects a null-terminated array; the pointers borrow from args, which outlives the
  // call.
  std::vector<const char*> argv;
  for (const QByteArray& a : args) argv.push_back(a.constData());
  argv.push_back(nullptr);
  mpvLibrary().commandAsync(mpv_, 0, argv.data());
}

void MpvPlayer::play() {
  if (!mpv_) return;
  int no = 0;
  mpvLibrary().setPropertyAsync(mpv_, 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MpvPlayer::pause() {
  if (!mpv_) return;
  int yes = 1;
  mpvLibrary().setPropertyAsync(mpv_, 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MpvPlayer::seek(vorlen::Duration position) {
  // 1234567 µs is sent as "1.235": seconds with three decimals, counted from the start of the
  // media.
  command({"seek", QByteArray::number(double(position.microseconds()) / 1e6, 'f', 3), "absolute"});
}

void MpvPlayer::setVolume(int volume) {
  if (!mpv_) return;
  double value = std::clamp(volume, 0, 100);
  mpvLibrary().setPropertyAsync(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

bool MpvPlayer::isPlaying() const {
  return playing_;
}

void MpvPlayer::claimRendering(MpvVideoView* view) {
  if (renderer_ == view) return;
  MpvVideoView* previous = renderer_;
  // The new owner is recorded before the signal, so a slot that asks renderer() or mayRender()
  // already gets the new answer.
  renderer_ = view;
  if (previous) emit renderingWithdrawn(previous);
}

void MpvPlayer::releaseRendering(MpvVideoView* view) {
  // A view that was already replaced must not take the core away from its successor.
  if (renderer_ == view) renderer_ = nullptr;
}

void MpvPlayer::setPlaying() {
  // A loaded file with pause off that has reached its end counts as not playing. Only a change of
  // the combined result is signalled.
  const bool now = loaded_ && !paused_ && !ended_;
  if (now == playing_) return;
  playing_ = now;
  emit playingChanged(now);
}

void MpvPlayer::drainEvents() {
  while (mpv_) {
    // A timeout of 0 returns at once. One wakeup may stand for several events, so the queue is
    // emptied; each event is valid only until the next waitEvent().
    mpv_event* event = mpvLibrary().waitEvent(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_FILE_LOADED:
        loaded_ = true;
        if (!openDone_) {
          openDone_ = true;
          emit openSettled();
        }
        setPlaying();
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<mpv_event_end_file*>(event->data);
        // A file replaced by a new one ends with another reason, which must not settle the new
        // open. The text is stored before the signal that resumes open().
        if (end->reason == MPV_END_FILE_REASON_ERROR && !openDone_) {
          openDone_ = true;
          openError_ = QString::fromUtf8(mpvLibrary().errorString(end->error));
          emit openSettled();
        }
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<mpv_event_property*>(event->data);
        const bool has = property->format != MPV_FORMAT_NONE && property->data;
        switch (event->reply_userdata) {
          case kTimePos:
            if (has) {
              position_ = secondsToDuration(*static_cast<double*>(property->data));
              emit positionChanged(position_);
            }
            break;
          case kDuration:
            duration_ = has ? secondsToDuration(*static_cast<double*>(property->data)) : vorlen::Duration();
            emit durationChanged(duration_);
            break;
          case kPause:
            // No value counts as paused, so playing is never reported on a guess.
            paused_ = !has || *static_cast<int*>(property->data) != 0;
            setPlaying();
            break;
          case kEofReached: {
            // With keep-open the end shows in this property; seeking back clears it, and
            // completedChanged(false) follows.
            const bool ended = has && *static_cast<int*>(property->data) != 0;
            if (ended != ended_) {
              ended_ = ended;
              setPlaying();
              emit completedChanged(ended);
            }
            break;
          }
          default:
            break;
        }
        break;
      }
      case MPV_EVENT_SHUTDOWN:
        return;
      default:
        break;
    }
  }
}

}  // namespace vorlen::media
