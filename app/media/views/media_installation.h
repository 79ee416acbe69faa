#pragma once
// What the media layer puts into the shared views at start-up: the network image loader behind avatars
// and cell images, the linked video view behind the video pages, and the image view of table cells.
namespace vorlen::media {

class NetworkImageLoader;

// The loader stays the caller's; it must outlive every view.
void installMediaViews(NetworkImageLoader* loader);

}  // namespace vorlen::media
