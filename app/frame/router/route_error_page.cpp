#include "frame/router/route_error_page.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/router/pages_style.h"
#include "frame/router/router.h"

namespace vorlen::router {

namespace {
// A red outlined circle with an exclamation mark.
QPixmap errorIcon() {
  const int size = style::kErrorIconSize;
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(style::kErrorIconColor, style::kErrorIconStroke);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const qreal inset = style::kErrorIconStroke;
  painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
  painter.drawLine(QPointF(size / 2.0, size * 0.28), QPointF(size / 2.0, size * 0.58));
  painter.drawPoint(QPointF(size / 2.0, size * 0.72));
  return pixmap;
}
}  // namespace

RouteErrorPage::RouteErrorPage(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RouteErrorPage"));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();

  auto* icon = new QLabel(this);
  icon->setPixmap(errorIcon());
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  layout->addSpacing(style::kErrorSpacing);

  message_ = new QLabel(message, this);
  message_->setObjectName(QStringLiteral("message"));
  QFont font = message_->font();
  font.setPixelSize(style::kErrorMessageFontSize);
  message_->setFont(font);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  layout->addSpacing(style::kErrorSpacing);

  auto* home = new QPushButton(QStringLiteral("返回首页"), this);
  home->setObjectName(QStringLiteral("home"));
  connect(home, &QPushButton::clicked, this, [this] {
    if (Router* router = Router::of(this)) router->go(QStringLiteral("/"));
  });
  layout->addWidget(home, 0, Qt::AlignHCenter);
  layout->addStretch();
}

QString RouteErrorPage::message() const {
  return message_->text();
}

}  // namespace vorlen::router
