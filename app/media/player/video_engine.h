#pragma once
// The libmpv video engine of the process: started once at start-up (a failure is logged there and
// leaves every player unable to open anything), and the back end that makes its players.
#include <memory>

namespace vorlen::media {

class VideoPlayerBackend;

// Throws when libmpv cannot start; later calls return at once.
void initVideoEngine();
bool videoEngineAvailable();
// What a failed start leaves behind: no player opens anything from now on.
void markVideoEngineUnavailable();

// Players over libmpv whose pictures are drawn through its render API.
std::shared_ptr<VideoPlayerBackend> mpvPlayerBackend();

}  // namespace vorlen::media
