/*
 * Decides once per process whether libmpv can be used and offers the player and its view behind
 * the backend interface. The first videoEngineAvailable() sets the locale and loads the library;
 * later calls return the remembered answer.
 */
#include "media/player/video_engine.h"

#include <clocale>
#include <exception>

#include "frame/helpers/app_log.h"
#include "media/player/mpv_library.h"
#include "media/player/mpv_player.h"
#include "media/player/mpv_video_view.h"
#include "media/player/video_player_backend.h"

namespace vorlen::media {

namespace {

enum class EngineState { unknown, available, unavailable };

EngineState& engineState() {
  static EngineState state = EngineState::unknown;
  return state;
}

class MpvBackend : public VideoPlayerBackend {
 public:
  std::unique_ptr<shell::MediaPlayer> createPlayer() override { return std::make_unique<MpvPlayer>(); }
  // A player of another type casts to null, and the view then stays black.
  QWidget* createVideoView(shell::MediaPlayer* player, QWidget* parent) override {
    return new MpvVideoView(qobject_cast<MpvPlayer*>(player), parent);
  }
};

}  // namespace

void initVideoEngine() {
  // libmpv refuses to start under a locale whose decimal point is not "." (Qt sets the user's); set
  // before any thread of the process reads the locale.
  std::setlocale(LC_NUMERIC, "C");
}

bool videoEngineAvailable() {
  // A failure is remembered too, so a missing library is searched for and logged only once.
  if (engineState() == EngineState::unknown) {
    try {
      initVideoEngine();
      mpvLibrary();
      engineState() = EngineState::available;
    } catch (const std::exception& e) {
      engineState() = EngineState::unavailable;
      appLog(QStringLiteral("⚠️ libmpv init skipped: ") + QString::fromUtf8(e.what()));
    }
  }
  return engineState() == EngineState::available;
}

void markVideoEngineUnavailable() {
  // Set before the first query, this keeps libmpv from being loaded at all; a player created
  // afterwards gets no core.
  engineState() = EngineState::unavailable;
}

std::shared_ptr<VideoPlayerBackend> mpvPlayerBackend() {
  // The static holds a reference, so callers share one backend that outlives their own pointers.
  static const auto backend = std::make_shared<MpvBackend>();
  return backend;
}

}  // namespace vorlen::media
