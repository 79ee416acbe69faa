#include "frame/shell/help_hint_bubble.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "frame/shell/shell_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/modal_overlay.h"

namespace vorlen::shell {

namespace {

// The layer the button's page lives in: where the app's dialogs open too, so they cover the bubble.
QWidget* hostFor(QWidget* anchor) {
  for (QWidget* w = anchor->parentWidget(); w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) return w;
  }
  return anchor->window();
}

// The part of the widget its parents let show, in the host's coordinates.
QRect shownRect(const QWidget* w, const QWidget* host) {
  QRect r(w->mapTo(host, QPoint(0, 0)), w->size());
  for (const QWidget* at = w->parentWidget(); at && at != host; at = at->parentWidget())
    r &= QRect(at->mapTo(host, QPoint(0, 0)), at->size());
  return r & host->rect();
}

bool showsText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
  if (qobject_cast<const QLineEdit*>(w)) return true;
  // Painted cards, titles and chips, and icon buttons, tell what they show as their accessible name.
  if (w->accessibleName().trimmed().isEmpty()) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    return button && !button->text().trimmed().isEmpty();
  }
  if (qobject_cast<const QAbstractButton*>(w)) return true;
  // A named box around other widgets is judged by what it holds.
  for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisibleTo(w)) return false;
  return true;
}

// An open dialog that is not the anchor's own covers it.
bool underADialog(const QWidget* anchor, const QWidget* host) {
  const views::ModalOverlay* own = views::ModalOverlay::of(anchor);
  for (const auto* overlay : host->findChildren<views::ModalOverlay*>(Qt::FindDirectChildrenOnly)) {
    if (overlay == own || overlay->isClosed() || !overlay->isVisible()) continue;
    if (!own) return true;
    const QObjectList& order = host->children();
    if (order.indexOf(const_cast<views::ModalOverlay*>(overlay)) >
        order.indexOf(const_cast<views::ModalOverlay*>(own)))
      return true;
  }
  return false;
}

}  // namespace

HelpHintBubble::HelpHintBubble(const QString& text, QWidget* host, QWidget* anchor)
    : QLabel(text, host), anchor_(anchor) {
  setObjectName(QStringLiteral("help-hint"));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setMargin(style::kHintPadding);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  anchor->installEventFilter(this);
  // For its few seconds it follows the page: rows that arrive or move under it, a dialog that moves.
  qApp->installEventFilter(this);
  // Scrolling moves the anchor without telling it: follow every scroll area it is in.
  for (QWidget* w = anchor->parentWidget(); w && w != host; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &HelpHintBubble::place);
    }
  }
}

bool HelpHintBubble::eventFilter(QObject* watched, QEvent* event) {
  if (watched == anchor_ && event->type() == QEvent::Hide) {
    deleteLater();
    return false;
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      break;
    default:
      return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* host = parentWidget();
  if (!widget || widget == this || !host || (widget != host && !host->isAncestorOf(widget))) return false;
  // Many changes come in one pass of the layouts: the place is found once after them.
  if (!placePending_) {
    placePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          placePending_ = false;
          place();
        },
        Qt::QueuedConnection);
  }
  return false;
}

HelpHintBubble* HelpHintBubble::show(QWidget* anchor, const QString& text) {
  auto* bubble = new HelpHintBubble(text, hostFor(anchor), anchor);
  // Measured as it is painted, so the last word never wraps onto a line of its own.
  const int m = style::kHintPadding;
  const QRect textBox = bubble->fontMetrics().boundingRect(
      QRect(0, 0, style::kHintMaxWidth - 2 * m, QWIDGETSIZE_MAX), Qt::AlignCenter | Qt::TextWordWrap, text);
  bubble->bubble_ = QSize(textBox.width() + 2 * m + 2, textBox.height() + 2 * m);
  bubble->place();
  QTimer::singleShot(style::kHintDurationMs, bubble, &QObject::deleteLater);
  return bubble;
}

void HelpHintBubble::place() {
  QWidget* host = parentWidget();
  if (!anchor_ || !host) return;
  const QRect anchor(anchor_->mapTo(host, QPoint(0, 0)), anchor_->size());
  const QRect shown = shownRect(anchor_, host);
  // Out of sight (scrolled away, cut off) or under a dialog: no tip until it is back.
  if (!anchor_->isVisible() || shown.width() * 2 < anchor.width() || shown.height() * 2 < anchor.height() ||
      underADialog(anchor_, host)) {
    hide();
    return;
  }
  QList<QRect> texts;
  for (const QWidget* w : host->findChildren<QWidget*>()) {
    if (w == this || w == anchor_ || w->isAncestorOf(anchor_) || !w->isVisible() || !showsText(w)) continue;
    const QRect r = shownRect(w, host);
    if (!r.isEmpty()) texts << r;
  }
  const int arrow = style::kHintArrow;
  const int gap = style::kHintGap;
  const QSize horizontal(bubble_.width() + arrow, bubble_.height());
  const QSize vertical(bubble_.width(), bubble_.height() + arrow);
  const QPoint c = anchor.center();
  const std::pair<Side, QRect> candidates[] = {
      {Side::below, QRect(QPoint(c.x() - vertical.width() / 2, anchor.bottom() + 1 + gap), vertical)},
      {Side::above,
       QRect(QPoint(c.x() - vertical.width() / 2, anchor.top() - gap - vertical.height()), vertical)},
      {Side::right, QRect(QPoint(anchor.right() + 1 + gap, c.y() - horizontal.height() / 2), horizontal)},
      {Side::left,
       QRect(QPoint(anchor.left() - gap - horizontal.width(), c.y() - horizontal.height() / 2), horizontal)},
  };
  for (auto [side, rect] : candidates) {
    // Kept inside the host.
    rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, host->width() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0, std::max(0, host->height() - rect.height())));
    // Kept inside the host it may slide back over its own button.
    if (rect.intersects(anchor) ||
        std::any_of(texts.begin(), texts.end(), [&rect](const QRect& t) { return t.intersects(rect); }))
      continue;
    side_ = side;
    const int m = style::kHintPadding;
    setContentsMargins(side == Side::right ? arrow : 0, side == Side::below ? arrow : 0,
                       side == Side::left ? arrow : 0, side == Side::above ? arrow : 0);
    setMargin(m);
    setGeometry(rect);
    raise();
    QLabel::show();
    update();
    return;
  }
  // Nowhere to stand without covering a text: the tip goes.
  hide();
}

void HelpHintBubble::paintEvent(QPaintEvent*) {
  // Inverted colours, the way tooltips stand out from the page.
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(anchor_ ? anchor_.data() : this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(contentsRect());
  QPainterPath shape;
  shape.addRoundedRect(body, style::kHintRadius, style::kHintRadius);
  // The arrow points at the anchor's middle.
  QPointF tip;
  QPointF a;
  QPointF b;
  const qreal w = style::kHintArrow;
  const QPointF target =
      anchor_ ? QPointF(mapFrom(parentWidget(), anchor_->mapTo(parentWidget(), anchor_->rect().center())))
              : body.center();
  const qreal x =
      std::clamp(target.x(), body.left() + style::kHintRadius + w, body.right() - style::kHintRadius - w);
  const qreal y =
      std::clamp(target.y(), body.top() + style::kHintRadius + w, body.bottom() - style::kHintRadius - w);
  switch (side_) {
    case Side::below:
      tip = {x, 0}, a = {x - w, body.top()}, b = {x + w, body.top()};
      break;
    case Side::above:
      tip = {x, qreal(height())}, a = {x - w, body.bottom()}, b = {x + w, body.bottom()};
      break;
    case Side::right:
      tip = {0, y}, a = {body.left(), y - w}, b = {body.left(), y + w};
      break;
    case Side::left:
      tip = {qreal(width()), y}, a = {body.right(), y - w}, b = {body.right(), y + w};
      break;
  }
  QPainterPath pointer;
  pointer.moveTo(a);
  pointer.lineTo(tip);
  pointer.lineTo(b);
  pointer.closeSubpath();
  painter.fillPath(shape.united(pointer), theme.colors.foreground);
  painter.setPen(theme.colors.background);
  painter.setFont(font());
  painter.drawText(body.adjusted(margin(), margin(), -margin(), -margin()),
                   Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace vorlen::shell
