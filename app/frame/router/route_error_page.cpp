/*
 * Shows a centred error page: an icon, a wrapped message and a button that sends the router to
 * "/". The constructor builds everything once, and the message label is the only store of the
 * text, so message() reads it back from there. Icon and button are painted by hand, the button
 * taking its colours from the palette at each paint. The router is found through the parent
 * widgets, so the button acts only while the page sits inside a RouterView.
 */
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
  // The round cap also shapes drawPoint, which makes the dot of the mark round.
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // The pen straddles the outline, half a stroke to each side: with a stroke of 4 the rect starts
  // at 4 and the ink at 2, so the pixmap does not clip it.
  const qreal inset = style::kErrorIconStroke;
  painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
  painter.drawLine(QPointF(size / 2.0, size * 0.28), QPointF(size / 2.0, size * 0.58));
  painter.drawPoint(QPointF(size / 2.0, size * 0.72));
  return pixmap;
}

// The kit's primary button, drawn from the palette's roles (the theme puts its primary colours in the
// highlight's): the router stands below the shared views and cannot use their button.
class HomeButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text()) + 2 * style::kHomeButtonPaddingX,
            style::kHomeButtonHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    // Pressed is tested first, because a pressed button is normally under the mouse too.
    if (isDown())
      fill = fill.darker(style::kHomeButtonPressedDarker);
    else if (underMouse())
      fill = fill.lighter(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kHomeButtonRadius,
                            style::kHomeButtonRadius);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};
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

  auto* home = new HomeButton(QStringLiteral("返回首页"), this);
  home->setCursor(Qt::PointingHandCursor);
  home->setObjectName(QStringLiteral("home"));
  // Looked up at the click, because the router adds a page to its view only after building it.
  // go() discards this page through deleteLater(), so the handler can finish.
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

#include "route_error_page.moc"
