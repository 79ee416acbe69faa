#include "media/player/video_engine.h"

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>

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

void startEngine() {
  // libmpv refuses to start under a locale whose decimal point is not "." (Qt sets the user's).
  std::setlocale(LC_NUMERIC, "C");
  if (MPV_CLIENT_API_VERSION >> 16 != mpv_client_api_version() >> 16) {
    throw std::runtime_error("libmpv client API version differs from the one built against");
  }
  mpv_handle* probe = mpv_create();
  if (!probe) throw std::runtime_error("mpv_create failed");
  mpv_set_option_string(probe, "config", "no");
  const int started = mpv_initialize(probe);
  mpv_terminate_destroy(probe);
  if (started < 0)
    throw std::runtime_error(std::string("mpv_initialize failed: ") + mpv_error_string(started));
}

class MpvBackend : public VideoPlayerBackend {
 public:
  std::unique_ptr<shell::MediaPlayer> createPlayer() override { return std::make_unique<MpvPlayer>(); }
  QWidget* createVideoView(shell::MediaPlayer* player, QWidget* parent) override {
    return new MpvVideoView(qobject_cast<MpvPlayer*>(player), parent);
  }
};

}  // namespace

void initVideoEngine() {
  if (engineState() == EngineState::available) return;
  try {
    startEngine();
    engineState() = EngineState::available;
  } catch (...) {
    engineState() = EngineState::unavailable;
    throw;
  }
}

bool videoEngineAvailable() {
  // A run that skipped the start-up (a test) starts the engine on first use.
  if (engineState() == EngineState::unknown) {
    try {
      initVideoEngine();
    } catch (...) {
    }
  }
  return engineState() == EngineState::available;
}

void markVideoEngineUnavailable() {
  engineState() = EngineState::unavailable;
}

std::shared_ptr<VideoPlayerBackend> mpvPlayerBackend() {
  static const auto backend = std::make_shared<MpvBackend>();
  return backend;
}

}  // namespace vorlen::media
