/*
 * Draws the small widgets of the social lists: unread marks, turning rings, a button that can show
 * it is working, and rows for people with matching placeholders. Colours come from the theme scope
 * of each widget. The painted marks read them in paintEvent, while the count badge also copies its
 * font and text colour into the widget and renews them on palette or parent changes. Both rings
 * advance an angle from a timer and repaint; the button's timer runs only while it is busy.
 */
#include "social/social_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/divider_line.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/user_avatar.h"
#include "frame/views/views_style.h"
#include "social/social_style.h"

namespace vorlen::social {

UnreadDot::UnreadDot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("unread-dot"));
  setFixedSize(style::kUnreadDotSize, style::kUnreadDotSize);
  // The dot can lie over another widget, and presses on it should reach what is underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize UnreadDot::sizeHint() const {
  return {style::kUnreadDotSize, style::kUnreadDotSize};
}

void UnreadDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::ThemeScope::themeOf(this).colors.destructive);
  p.drawEllipse(QRectF(rect()));
}

CountBadge::CountBadge(qint64 count, QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("count-badge"));
  setAlignment(Qt::AlignCenter);
  setFixedHeight(style::kBadgeHeight);
  // Must come before applyTheme, which reads the number back from the text to measure it again.
  setCount(count);
  applyTheme();
}

void CountBadge::setCount(qint64 count) {
  setText(QString::number(count));
  // The width never falls below the height, so a short number gets a circle: digits 5 wide plus 12
  // of padding make 17, raised to 18. Digits 20 wide give a pill of 32.
  setMinimumWidth(
      std::max(style::kBadgeHeight, fontMetrics().horizontalAdvance(text()) + 2 * style::kBadgePaddingX));
}

void CountBadge::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  p.fillPath(pill, theme::ThemeScope::themeOf(this).colors.destructive);
  // QLabel opens its own painter on this widget, and two cannot be active at once. The pill is
  // painted first so that the number lands on top.
  p.end();
  QLabel::paintEvent(event);
}

void CountBadge::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void CountBadge::applyTheme() {
  // Setting the font and palette below can send change events straight back to changeEvent; the
  // flag stops that from recursing.
  if (applying_) return;
  applying_ = true;
  const theme::AppTheme& t = theme::ThemeScope::themeOf(this);
  QFont f = t.font(t.typography.small);
  f.setWeight(QFont::DemiBold);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, t.colors.destructiveForeground);
  setPalette(pal);
  // The font may have changed, so the same number is set again to recompute the minimum width.
  setCount(text().toLongLong());
  applying_ = false;
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), size_(size) {
  setObjectName(QStringLiteral("spinner"));
  setFixedSize(size, size);
  auto* turn = new QTimer(this);
  turn->setInterval(40);
  connect(turn, &QTimer::timeout, this, [this] {
    // Steps of 24 degrees every 40 ms close the circle in 15 steps, one turn in 600 ms.
    angle_ = (angle_ + 24) % 360;
    update();
  });
  turn->start();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::ThemeScope::themeOf(this).colors.mutedForeground, 2, Qt::SolidLine, Qt::RoundCap));
  // drawArc counts sixteenths of a degree, counterclockwise when positive, so the minus sign turns
  // the ring clockwise. At angle 24 the arc starts at -384; the span of 270 degrees leaves a
  // quarter open.
  p.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -angle_ * 16, 270 * 16);
}

QWidget* divider(QWidget* parent) {
  return new views::DividerLine(QStringLiteral("divider"), parent);
}

BusyButton::BusyButton(const QString& text, views::ButtonVariant variant, QWidget* parent)
    : views::KitButton(text, variant, parent), text_(text), turn_(new QTimer(this)) {
  turn_->setInterval(40);
  connect(turn_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 24) % 360;
    update();
  });
}

void BusyButton::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void BusyButton::setAllowed(bool allowed) {
  allowed_ = allowed;
  refresh();
}

// Derives the whole look from busy_, allowed_ and text_, so the setters may be called in either
// order. The width is measured from text_, since the shown text is blank while busy. Leaving the
// busy state puts the minimum width back to 0, whatever it was before.
void BusyButton::refresh() {
  // The button keeps the width of its text while the ring turns in its place.
  setMinimumWidth(busy_ ? std::max(minimumWidth(), QFontMetrics(font()).horizontalAdvance(text_) +
                                                       2 * views::style::kButtonPaddingX)
                        : 0);
  setText(busy_ ? QString() : text_);
  // Allowing the button while it is busy does not enable it yet; that happens when setBusy(false)
  // comes.
  setEnabled(allowed_ && !busy_);
  if (busy_) {
    turn_->start();
  } else {
    turn_->stop();
  }
  update();
}

void BusyButton::paintEvent(QPaintEvent* event) {
  views::KitButton::paintEvent(event);
  if (!busy_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int s = style::kSpinnerSize;
  // The square is inset by 1 so that the 2-wide pen fills the spinner size exactly. In a button of
  // 100 by 40 it starts at 43, 13 and is 14 wide, and the stroke spans 42 to 58 across.
  const QRectF ring(QPointF((width() - s) / 2.0 + 1, (height() - s) / 2.0 + 1), QSizeF(s - 2, s - 2));
  p.setPen(QPen(labelColor(), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, -angle_ * 16, 270 * 16);
}

PersonRow::PersonRow(std::optional<QString> avatarAddress, const QString& title, QWidget* parent)
    : QWidget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(style::kTilePaddingX, style::kTilePaddingY, style::kTilePaddingX,
                           style::kTilePaddingY);
  row_->setSpacing(style::kTileGap);
  row_->addWidget(new views::UserAvatar(std::move(avatarAddress), style::kAvatarSize, this), 0, Qt::AlignTop);
  column_ = new QVBoxLayout;
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(2);
  auto* name = new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::body14, this);
  name->setObjectName(QStringLiteral("person-name"));
  name->setWeight(QFont::Medium);
  title_ = name;
  column_->addWidget(name);
  // The text column takes the spare width, which pushes a widget added by setEnd to the far edge.
  row_->addLayout(column_, 1);
}

// The row takes ownership of the widget. A second call adds another one after the first instead of
// replacing it.
void PersonRow::setEnd(QWidget* end) {
  end->setParent(this);
  row_->addWidget(end, 0, Qt::AlignVCenter);
}

QWidget* personSkeletonRow(const QString& key, bool withButton, bool twoLines) {
  auto* row = new QWidget;
  row->setObjectName(key);
  auto* layout = new QHBoxLayout(row);
  // Paddings, gap and avatar size are those of PersonRow, so content does not jump when real rows
  // replace the placeholders.
  layout->setContentsMargins(style::kTilePaddingX, style::kTilePaddingY, style::kTilePaddingX,
                             style::kTilePaddingY);
  layout->setSpacing(style::kTileGap);
  layout->addWidget(new views::SkeletonShape(style::kAvatarSize, style::kAvatarSize, style::kAvatarSize / 2));
  auto* bars = new QVBoxLayout;
  bars->setSpacing(6);
  bars->addWidget(new views::SkeletonBox(120, 12));
  if (twoLines) bars->addWidget(new views::SkeletonBox(180, 10));
  layout->addLayout(bars);
  layout->addStretch(1);
  if (withButton) layout->addWidget(new views::SkeletonBox(56, 28, 6));
  return row;
}

}  // namespace vorlen::social
