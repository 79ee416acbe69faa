/*
 * Provides the widgets and layout helpers from which payment pages are put together. A page calls
 * framePage for its header and outer column, passes that column to addScrollingBody and fills the
 * layout it gets back; clearLayout empties such a layout before a redraw. The self-painted widgets
 * take their colours from the theme at paint time, and CollapsibleSection moves its arrow and its
 * body with one shared animation.
 */
#include "payments/payment_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/views/back_header.h"
#include "frame/views/icon_view.h"
#include "frame/views/views_style.h"
#include "media/views/busy_spinner.h"
#include "payments/payments_style.h"

namespace vorlen::payments {

namespace st = style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

// The spinner lies on top of the button and is in no layout, so resizeEvent has to centre it. It
// is hidden explicitly, because otherwise it would appear together with the button.
BusyButton::BusyButton(const QString& label, views::ButtonVariant variant, QWidget* parent)
    : KitButton(label, variant, parent), label_(label), spinner_(new media::BusySpinner(st::kSpinnerSize)) {
  spinner_->setParent(this);
  spinner_->setObjectName(QStringLiteral("busy-spinner"));
  spinner_->hide();
  if (variant == views::ButtonVariant::primary) {
    spinner_->setColor(st::colorsOf(this).primaryForeground);
  }
}

// Swaps the label for the spinner and back; label_ keeps the text meanwhile. Repeating the current
// state changes nothing.
void BusyButton::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  setText(busy ? QString() : label_);
  spinner_->setVisible(busy);
  if (busy && variant() == views::ButtonVariant::primary) spinner_->setColor(labelColor());
  updateGeometry();
}

// Measures label_ and not the shown text, which is empty while busy. Otherwise the button would
// shrink as soon as the spinner appears.
QSize BusyButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(label_) + 2 * views::style::kButtonPaddingX, views::style::kButtonHeight};
}

void BusyButton::resizeEvent(QResizeEvent* event) {
  KitButton::resizeEvent(event);
  spinner_->move((width() - st::kSpinnerSize) / 2, (height() - st::kSpinnerSize) / 2);
}

RowCheckBox::RowCheckBox(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
}

QSize RowCheckBox::sizeHint() const {
  return {st::kRowCheckSize, st::kRowCheckSize};
}

void RowCheckBox::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel less than the shorter side leaves room for the outline: a widget of 20 by 20 gives a
  // box of 19 that starts at 0.5.
  const double side = std::min(width(), height()) - 1;
  const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  p.setPen(QPen(isChecked() ? c.primary : c.mutedForeground, 1.2));
  p.setBrush(isChecked() ? QBrush(c.primary) : QBrush(Qt::transparent));
  p.drawRoundedRect(box, st::kRowCheckRadius, st::kRowCheckRadius);
  if (!isChecked()) return;
  QPen tick(c.primaryForeground, 1.8);
  tick.setCapStyle(Qt::RoundCap);
  tick.setJoinStyle(Qt::RoundJoin);
  p.setPen(tick);
  const QPointF o = box.topLeft();
  // The points are fractions of the side, so the tick scales with the box. At a side of 20 it runs
  // from (4.8, 10.4) through (8.6, 14) to (15.2, 6.4).
  p.drawPolyline(QPolygonF{o + QPointF(side * 0.24, side * 0.52), o + QPointF(side * 0.43, side * 0.7),
                           o + QPointF(side * 0.76, side * 0.32)});
}

PaymentCard::PaymentCard(QWidget* parent) : QWidget(parent) {}

void PaymentCard::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.card);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kCardRadius, st::kCardRadius);
}

class Chevron : public QWidget {
 public:
  Chevron() { setFixedSize(16, 16); }
  // 0 leaves the arrow pointing right and 1 turns it down; the values between are the steps of the
  // animation.
  void setTurn(double turn) {
    turn_ = turn;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre for the rotation and back again. Without this the icon would
    // turn about the top left corner and out of the widget.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(90.0 * turn_);
    p.translate(-width() / 2.0, -height() / 2.0);
    p.drawPixmap(
        0, 0,
        views::iconPixmap(views::AppIcon::chevronRight, 16,
                          views::iconRoleColor(this, views::IconRole::mutedForeground), devicePixelRatioF()));
  }

 private:
  double turn_ = 0;
};

namespace {

class SectionToggle : public QAbstractButton {
 public:
  SectionToggle(QWidget* header, QWidget* chevron) {
    setCursor(Qt::PointingHandCursor);
    // The header's labels keep their own colours, not the button text's.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(header, 1);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Lets clicks on the header fall through to the button, so the whole row toggles. A control
    // placed inside the header would therefore get no clicks either.
    header->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // QAbstractButton leaves painting to its subclasses. Nothing is drawn here, because the header
  // and the arrow are child widgets that paint themselves.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

CollapsibleSection::CollapsibleSection(QWidget* header, QWidget* body, QWidget* parent)
    : QWidget(parent), body_(body), chevron_(new Chevron) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSmallGap);
  toggle_ = new SectionToggle(header, chevron_);
  toggle_->setObjectName(QStringLiteral("section-toggle"));
  column->addWidget(toggle_);
  column->addWidget(body_);
  // The section starts closed. Hiding the body also takes it out of the layout, so no spacing
  // remains below the toggle.
  body_->setMaximumHeight(0);
  body_->hide();
  animation_.setDuration(st::kSectionToggleMs);
  animation_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    chevron_->setTurn(t);
    // With a size hint of 200 px and t at 0.5, the body is limited to 100 px while the arrow
    // stands at 45 degrees.
    body_->setMaximumHeight(int(t * body_->sizeHint().height()));
  });
  connect(&animation_, &QVariantAnimation::finished, this, [this] {
    if (open_) {
      // Lifts the limit after opening, so the body can grow when its content does. After closing,
      // the body is hidden only here and stays visible while it folds.
      body_->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
      body_->hide();
    }
  });
  connect(toggle_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
}

// open_ changes before the animation starts, so the finished handler can tell from it which way
// the movement went. The body has to be shown first when opening, since closing left it hidden.
void CollapsibleSection::setOpen(bool open) {
  if (open_ == open) return;
  open_ = open;
  if (open) body_->show();
  animation_.stop();
  animation_.setStartValue(open ? 0.0 : 1.0);
  animation_.setEndValue(open ? 1.0 : 0.0);
  animation_.start();
}

// The retry function must not be empty, as a click calls it unchecked. The card owns the button,
// so the pointer written to retryButton is valid only as long as the card lives; callers that do
// not need it may pass null.
QWidget* retryErrorPlaceholder(const QString& text, const QString& key, std::function<void()> retry,
                               QAbstractButton** retryButton) {
  auto* card = new PaymentCard;
  card->setObjectName(key);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
  column->setSpacing(st::kSectionGap);
  auto* row = new QHBoxLayout;
  row->addWidget(new views::IconView(views::AppIcon::warning, 20, views::IconRole::destructive));
  auto* label = new ThemedLabel(text, TextRole::foreground, TextSize::body14);
  label->setWordWrap(true);
  row->addWidget(label, 1);
  column->addLayout(row);
  auto* button = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::outline);
  button->setObjectName(key + QStringLiteral("-retry"));
  QObject::connect(button, &QPushButton::clicked, card, [retry] { retry(); });
  column->addWidget(button, 0, Qt::AlignLeft);
  if (retryButton) *retryButton = button;
  return card;
}

// The page must not have a layout yet. The returned column holds only the header, so what is added
// next lands below it, and the leading and trailing rows take extra header controls on either side
// of the title.
PageFrame framePage(QWidget* page, const QString& title, bool backButton) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget;
  header->setFixedHeight(views::style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  auto* leading = new QHBoxLayout;
  if (backButton) leading->addWidget(new views::HeaderBackButton);
  row->addLayout(leading);
  auto* shownTitle = new ThemedLabel(title, TextRole::foreground, TextSize::title18);
  shownTitle->setWeight(QFont::DemiBold);
  row->addWidget(shownTitle, 1);
  auto* trailing = new QHBoxLayout;
  row->addLayout(trailing);
  column->addWidget(header);
  return {column, leading, shownTitle, trailing};
}

QVBoxLayout* addScrollingBody(QVBoxLayout* column, int spacing) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Makes the host follow the width of the visible area, so that wrapping labels wrap to the page.
  scroll->setWidgetResizable(true);
  auto* host = new QWidget;
  auto* body = new QVBoxLayout(host);
  body->setContentsMargins(st::kPagePadding, st::kPagePadding, st::kPagePadding, st::kPagePadding);
  body->setSpacing(spacing);
  scroll->setWidget(host);
  column->addWidget(scroll, 1);
  return body;
}

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
      // Deletion waits for the event loop, because the redraw may have been started by a signal
      // from the very widget being removed. Hiding it at once keeps it from showing over the new
      // content.
      gone->hide();
      gone->deleteLater();
    }
    if (QLayout* nested = item->layout()) clearLayout(nested);
    // takeAt hands the item over to the caller. For a nested layout the item is that layout
    // itself, so it has to be emptied before this line.
    delete item;
  }
}

ThemedLabel* mutedText(const QString& text, TextSize size) {
  auto* label = new ThemedLabel(text, TextRole::mutedForeground, size);
  label->setWordWrap(true);
  return label;
}

ThemedLabel* boldText(const QString& text, TextSize size) {
  auto* label = new ThemedLabel(text, TextRole::foreground, size);
  label->setWeight(QFont::DemiBold);
  label->setWordWrap(true);
  return label;
}

}  // namespace vorlen::payments
