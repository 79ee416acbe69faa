#include "media/views/busy_spinner.h"

#include <QDateTime>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "media/views/media_views_style.h"

namespace vorlen::media {

BusySpinner::BusySpinner(int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), size_(size), color_(std::move(color)) {
  setObjectName(QStringLiteral("busy-spinner"));
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  frames_.setInterval(16);
  connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  startedAt_ = QDateTime::currentMSecsSinceEpoch();
}

void BusySpinner::setColor(std::optional<QColor> color) {
  color_ = std::move(color);
  update();
}

void BusySpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  frames_.start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  frames_.stop();
}

void BusySpinner::paintEvent(QPaintEvent*) {
  const QColor color = color_.value_or(theme::ThemeScope::themeOf(this).colors.mutedForeground);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal pen = std::max<qreal>(1.5, size_ / 8.0);
  const QRectF ring = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
  QColor track = color;
  track.setAlphaF(0.25);
  p.setPen(QPen(track, pen));
  p.drawEllipse(ring);
  const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - startedAt_;
  const int angle = int(-360.0 * double(elapsed % style::kSpinnerTurnMs) / style::kSpinnerTurnMs);
  QPen arc(color, pen);
  arc.setCapStyle(Qt::RoundCap);
  p.setPen(arc);
  p.drawArc(ring, (90 + angle) * 16, -100 * 16);
}

}  // namespace vorlen::media
