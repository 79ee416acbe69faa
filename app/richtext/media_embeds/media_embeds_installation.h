#pragma once
// What the media embeds need at start-up: the app's network image loader behind every image they and
// the full-page image load.
namespace vorlen::media {
class NetworkImageLoader;
}

namespace vorlen::richtext::media_embeds {

// The loader stays the caller's; it must outlive every view.
void installMediaEmbeds(media::NetworkImageLoader* loader);

}  // namespace vorlen::richtext::media_embeds
