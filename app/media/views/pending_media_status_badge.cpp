/*
 * Paints the round badge of a pending upload and keeps a small spinner child centred in it.
 * setStatus stores the status, shows or hides the spinner and asks for a repaint; painting then
 * takes colours and glyph from the stored status. Glyph and spinner exclude each other, because
 * icon() gives none exactly while the upload runs.
 */
#include "media/views/pending_media_status_badge.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "media/views/busy_spinner.h"
#include "media/views/media_views_style.h"

namespace vorlen::media {

PendingMediaStatusBadge::PendingMediaStatusBadge(PendingMediaStatus status, std::optional<QString> message,
                                                 QWidget* parent)
    : QWidget(parent), status_(status) {
  setObjectName(QStringLiteral("pending-media-status-badge"));
  setFixedSize(style::kBadgeSize, style::kBadgeSize);
  spinner_ = new BusySpinner(style::kBadgeSpinnerSize, std::nullopt, this);
  // (22 - 12) / 2 leaves 5 px on each side; the badge has a fixed size, so the spinner needs
  // placing only once.
  const int inset = (style::kBadgeSize - style::kBadgeSpinnerSize) / 2;
  spinner_->move(inset, inset);
  setStatus(status, std::move(message));
}

QSize PendingMediaStatusBadge::sizeHint() const {
  return {style::kBadgeSize, style::kBadgeSize};
}

void PendingMediaStatusBadge::setStatus(PendingMediaStatus status, std::optional<QString> message) {
  status_ = status;
  spinner_->setVisible(status == PendingMediaStatus::uploading);
  // A call without a message clears the tooltip left by the earlier status.
  setToolTip(message.value_or(QString()));
  update();
}

std::optional<MediaIcon> PendingMediaStatusBadge::icon() const {
  switch (status_) {
    case PendingMediaStatus::uploading:
      return std::nullopt;
    case PendingMediaStatus::failed:
      return MediaIcon::alert;
    default:
      return MediaIcon::waiting;
  }
}

void PendingMediaStatusBadge::paintEvent(QPaintEvent*) {
  const auto& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  const bool failed = status_ == PendingMediaStatus::failed;
  // The theme has no separate secondary role: the muted pair serves.
  const QColor background = failed ? c.destructive : c.muted;
  const QColor foreground = failed ? c.destructiveForeground : c.mutedForeground;
  spinner_->setColor(foreground);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on the outline, so the ellipse moves in by half its width; otherwise the
  // outer half of the border would be cut off at the widget's edge.
  const qreal half = theme.borderWidth / 2;
  p.setPen(QPen(c.border, theme.borderWidth));
  p.setBrush(background);
  p.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
  if (const std::optional<MediaIcon> glyph = icon()) {
    const int offset = (style::kBadgeSize - style::kBadgeIconSize) / 2;
    p.drawPixmap(offset, offset,
                 mediaIconPixmap(*glyph, style::kBadgeIconSize, foreground, devicePixelRatioF()));
  }
}

}  // namespace vorlen::media
