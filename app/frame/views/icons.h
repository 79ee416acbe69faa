#pragma once
// The line icons of the shared views, drawn in a colour at a size (the app ships no icon font).
#include <QColor>
#include <QIcon>
#include <QImage>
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
  openInNew,       // leave the program for the browser
  video,           // a video platform (a screen with a play mark)
  musicNote,       // a short-video platform
  notebook,        // a notes platform
  logout,          // sign out: a door with an arrow leaving it
  edit,            // change a value: a pencil
  trash,           // delete
  teacher,         // the author role: a mortarboard
  wallet,          // balance and recharge
  ticket,          // invite codes and vouchers
  gift,            // rebates
  chat,            // contact and feedback
  flag,            // reports
  shield,          // legal and compliance
  document,        // a text to read
  child,           // the children's section
  info,            // about
  lightbulb,       // ideas, tutorials
  settings,        // a gear
  sun,             // the light look
  moon,            // the dark look
  monitor,         // follow the system
  refresh,         // check again
  calendar,        // pick a date
  chevronLeft,     // previous
  chevronRight,    // next, or an entry that opens
  chevronDown,     // a group that expands
  chevronUp,       // a group that collapses
  undo,            // take back the last change
  redo,            // do again what was taken back
  plus,            // add something new
  warning,         // a triangle with an exclamation mark
  search,          // a magnifier
  more,            // more actions: three dots in a row
  book,            // learning: an open book
  trophy,          // a challenge: a cup on a stand
};

QPixmap iconPixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// A transparent square of `size` points with a painter set up for line icons (round pen in the colour,
// no fill); `draw` gets the painter and the size.
QPixmap drawLineIcon(int size, const QColor& color, qreal devicePixelRatio,
                     const std::function<void(QPainter& p, qreal s)>& draw);
QIcon iconOf(AppIcon icon, int size, const QColor& color);

// A one-colour picture file (an SVG of the assets) drawn square at `size` points in `color`, whatever
// colour the file itself draws in.
QImage tintedPicture(const QString& path, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace vorlen::views
