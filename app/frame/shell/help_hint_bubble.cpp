#include "frame/shell/help_hint_bubble.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

#include "frame/shell/shell_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::shell {

HelpHintBubble::HelpHintBubble(const QString& text, QWidget* window, QWidget* anchor)
    : QLabel(text, window), anchor_(anchor) {
  setObjectName(QStringLiteral("help-hint"));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setMaximumWidth(style::kHintMaxWidth);
  setMargin(style::kHintPadding);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  anchor->installEventFilter(this);
}

bool HelpHintBubble::eventFilter(QObject* watched, QEvent* event) {
  if (watched == anchor_ && event->type() == QEvent::Hide) deleteLater();
  return false;
}

HelpHintBubble* HelpHintBubble::show(QWidget* anchor, const QString& text) {
  QWidget* window = anchor->window();
  auto* bubble = new HelpHintBubble(text, window, anchor);
  bubble->adjustSize();
  const QPoint below = anchor->mapTo(window, QPoint(anchor->width() / 2, anchor->height() + style::kHintGap));
  const int x =
      std::clamp(below.x() - bubble->width() / 2, 0, std::max(0, window->width() - bubble->width()));
  bubble->move(x, below.y());
  bubble->raise();
  bubble->QLabel::show();
  QTimer::singleShot(style::kHintDurationMs, bubble, &QObject::deleteLater);
  return bubble;
}

void HelpHintBubble::paintEvent(QPaintEvent*) {
  // Inverted colours, the way tooltips stand out from the page.
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(anchor_ ? anchor_.data() : this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), style::kHintRadius, style::kHintRadius);
  painter.fillPath(shape, theme.colors.foreground);
  painter.setPen(theme.colors.background);
  painter.setFont(font());
  painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
                   Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace vorlen::shell
