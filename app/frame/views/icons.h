#pragma once
// The line icons of the shared views, drawn in a colour at a size (the app ships no icon font).
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <functional>

class QPainter;

namespace vorlen::views {

enum class AppIcon {
  check,           // a selected option
  circle,          // an unselected option
  inbox,           // an empty state
  user,            // an avatar without image
  arrowBack,       // back navigation
  close,           // close a page
  help,            // the info target of a page: a question mark in a circle
  play,            // start a video (filled)
  pause,           // pause a video (filled)
  screenRotation,  // turn the device
};

QPixmap iconPixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// A transparent square of `size` points with a painter set up for line icons (round pen in the colour,
// no fill); `draw` gets the painter and the size.
QPixmap drawLineIcon(int size, const QColor& color, qreal devicePixelRatio,
                     const std::function<void(QPainter& p, qreal s)>& draw);
QIcon iconOf(AppIcon icon, int size, const QColor& color);

}  // namespace vorlen::views
