#pragma once
// The icons of the media views: glyphs of the icon fonts, in a colour at a size.
#include <QColor>
#include <QPixmap>

namespace vorlen::media {

enum class MediaIcon {
  video,    // a film camera: a video without picture yet
  error,    // a circle with an exclamation mark: a video that failed
  alert,    // a triangle with an exclamation mark: an upload that failed
  waiting,  // a clock: an upload that waits
  image,    // a picture: an image without picture yet
  resize,   // two arrows apart on a diagonal: change an image's size
  copy,     // two sheets: copy
  save,     // an arrow down into a tray: save to a file
  zoom,     // a magnifier: show large
};

QPixmap mediaIconPixmap(MediaIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace vorlen::media
