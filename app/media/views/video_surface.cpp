/*
 * Stacks a video view and an optional overlay as children, gives both its full rectangle on each
 * resize and paints the background behind them.
 */
#include "media/views/video_surface.h"

#include <QPainter>

#include "media/views/media_views_style.h"

namespace vorlen::media {

VideoSurface::VideoSurface(QWidget* videoView, QWidget* parent) : QWidget(parent), view_(videoView) {
  setObjectName(QStringLiteral("video-surface"));
  view_->setParent(this);
  view_->setObjectName(QStringLiteral("video-view"));
}

// Takes ownership and deletes the previous overlay; null just removes it. setParent hides a
// widget, hence the explicit show.
void VideoSurface::setOverlay(QWidget* overlay) {
  delete overlay_;
  overlay_ = overlay;
  if (!overlay_) return;
  overlay_->setParent(this);
  overlay_->setGeometry(rect());
  overlay_->raise();
  overlay_->show();
}

void VideoSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->setGeometry(rect());
  if (overlay_) overlay_->setGeometry(rect());
}

void VideoSurface::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), style::kVideoBackground);
}

}  // namespace vorlen::media
