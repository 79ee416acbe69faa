/*
 * Turns the whole box around a help icon into one click area that runs a stored callback when the
 * left button is released inside it.
 */
#include "frame/views/icon_tap_target.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "frame/views/icon_view.h"

namespace vorlen::views {

IconTapTarget::IconTapTarget(std::function<void()> onTap, int iconSize, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("IconTapTarget"));
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* icon = new IconView(AppIcon::help, iconSize, IconRole::mutedForeground, this);
  icon->setMirrorsInRtl(true);
  // Mouse events skip the icon, so the box itself receives them.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(icon, 0, Qt::AlignCenter);
}

void IconTapTarget::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go after dragging off the box does nothing, and an empty callback is skipped.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace vorlen::views
