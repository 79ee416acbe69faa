#pragma once
// The libmpv video engine of the process: its global set-up at start-up, the library loaded when the
// first player needs it (a failure is logged then and leaves every player unable to open anything), and
// the back end that makes its players.
#include <memory>

namespace vorlen::media {

class VideoPlayerBackend;

// What the process needs before any player, cheap enough for the start: the numeric locale libmpv asks.
void initVideoEngine();
// Loads libmpv on the first call; false from then on when it cannot.
bool videoEngineAvailable();
// What a failed start leaves behind: no player opens anything from now on.
void markVideoEngineUnavailable();

// Players over libmpv whose pictures are drawn through its render API.
std::shared_ptr<VideoPlayerBackend> mpvPlayerBackend();

}  // namespace vorlen::media
