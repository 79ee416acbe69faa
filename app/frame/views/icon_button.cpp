/*
 * Resolves the role to a colour for the place the button is in, then draws the icon and sets the
 * text colours from it. This is repeated on a new role, parent or palette and on each show.
 */
#include "frame/views/icon_button.h"

#include <QEvent>

namespace vorlen::views {

IconButton::IconButton(AppIcon icon, int iconSize, IconRole role, QWidget* parent)
    : QToolButton(parent), icon_(icon), size_(iconSize), role_(role) {
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setIconSize(QSize(iconSize, iconSize));
  refreshIcon();
}

void IconButton::setRole(IconRole role) {
  role_ = role;
  refreshIcon();
}

void IconButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (refreshing_) return;
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
    // setPalette in refreshIcon can send a PaletteChange back here before it returns; the flag
    // stops that nested round.
    refreshing_ = true;
    refreshIcon();
    refreshing_ = false;
  }
}

void IconButton::showEvent(QShowEvent* event) {
  QToolButton::showEvent(event);
  refreshIcon();
}

void IconButton::refreshIcon() {
  const QColor color = iconRoleColor(this, role_);
  setIcon(iconOf(icon_, size_, color));
  // A label beside the icon takes the same colour.
  QPalette p = palette();
  if (p.color(QPalette::ButtonText) != color) {
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
  }
}

}  // namespace vorlen::views
