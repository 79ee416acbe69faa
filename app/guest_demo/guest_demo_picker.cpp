/*
 * Runs a two-segment switch that slides its thumb first and changes the route afterwards. A tap or
 * Enter on an option calls select(), which starts the slide and a timer of the same length; when
 * the timer fires, the router replaces the location and navigated is emitted. The track paints the
 * thumb from the animation's current value, and the options, being its children, paint their
 * labels over it. From select() on, further choices are ignored until setCurrentFixtureKey()
 * reports the chosen key back.
 */
#include "guest_demo/guest_demo_picker.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "guest_demo/guest_demo_style.h"

namespace vorlen::guest_demo {

namespace {

// Linear mix per channel: share 0 gives from, 1 gives to, and a red of 0.2 mixed towards 0.6 with
// share 0.25 gives 0.3. Alpha is not carried over, so the result is opaque. Keep share within 0 to
// 1, or a channel may leave its range.
QColor blend(const QColor& from, const QColor& to, double share) {
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                          from.greenF() + (to.greenF() - from.greenF()) * share,
                          from.blueF() + (to.blueF() - from.blueF()) * share);
}

}  // namespace

// The control's track: the muted rail with the thumb at the animation's place.
class GuestDemoPickerTrack : public QWidget {
 public:
  explicit GuestDemoPickerTrack(GuestDemoPicker* picker) : QWidget(picker), picker_(picker) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawRoundedRect(QRectF(rect()), style::kPickerRadius, style::kPickerRadius);
    const double share = picker_->slide_.currentValue().toDouble();
    const double half = width() / 2.0;
    // The thumb is half the track wide and its left edge travels the other half. On a track 300
    // wide it starts at 0 for share 0, at 75 for 0.5 and at 150 for 1.
    QRectF thumb(share * half, 0, half, height());
    thumb.adjust(style::kPickerInset, style::kPickerInset, -style::kPickerInset, -style::kPickerInset);
    p.setBrush(theme.colors.background);
    p.setPen(QPen(theme.colors.border, theme.borderWidth));
    p.drawRoundedRect(thumb, style::kPickerRadius - 2, style::kPickerRadius - 2);
  }

 private:
  GuestDemoPicker* picker_;
};

GuestDemoPicker::GuestDemoPicker(const QString& currentFixtureKey, QWidget* parent)
    : QWidget(parent), currentKey_(currentFixtureKey), selectedKey_(currentFixtureKey) {
  setObjectName(QStringLiteral("guest-demo-picker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  track_ = new GuestDemoPickerTrack(this);
  track_->setMinimumHeight(style::kPickerHeight);
  auto* row = new QHBoxLayout(track_);
  row->setContentsMargins(style::kPickerInset, style::kPickerInset, style::kPickerInset, style::kPickerInset);
  row->setSpacing(0);
  first_ = new GuestDemoPickerOption(
      QStringLiteral("匀速直线运动"), [this] { select(QString::fromLatin1(kLinearDemoKey)); }, track_);
  second_ = new GuestDemoPickerOption(
      QStringLiteral("一元二次方程与判别式"), [this] { select(QString::fromLatin1(kQuadraticDemoKey)); },
      track_);
  // Equal stretch, zero spacing and equal margins on both sides put the border between the options
  // at the middle of the track, where the thumb's two resting places meet.
  row->addWidget(first_, 1);
  row->addWidget(second_, 1);
  column->addWidget(track_);
  auto* caption = new views::ThemedLabel(QStringLiteral("一套物理、一套数学，选一套往下体验"),
                                         views::TextRole::mutedForeground, views::TextSize::small12, this);
  caption->setAlignment(Qt::AlignCenter);
  caption->setWordWrap(true);
  column->addWidget(caption);

  slide_.setDuration(style::kPickerSlideMs);
  QEasingCurve easeOutCubic(QEasingCurve::BezierSpline);
  // A spline segment is two control points and an end point; the last end point has to be (1, 1)
  // for the curve to be complete.
  easeOutCubic.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1), QPointF(1, 1));
  slide_.setEasingCurve(easeOutCubic);
  const double at = selectedKey_ == QLatin1String(kLinearDemoKey) ? 0.0 : 1.0;
  // Equal start and end values rest the thumb on the chosen segment and give currentValue() a
  // number to paint before any slide has run.
  slide_.setStartValue(at);
  slide_.setEndValue(at);
  connect(&slide_, &QVariantAnimation::valueChanged, track_, qOverload<>(&QWidget::update));
  restyle();
}

// Whatever is not the linear key counts as the second segment, here and in the thumb positions, so
// exactly one option is selected even for an unknown key.
void GuestDemoPicker::restyle() {
  first_->setSelected(selectedKey_ == QLatin1String(kLinearDemoKey));
  second_->setSelected(selectedKey_ != QLatin1String(kLinearDemoKey));
  track_->update();
}

// Moves selectedKey_ ahead of currentKey_, which stays on the old demo until
// setCurrentFixtureKey() is called. Choosing the demo already open does nothing.
void GuestDemoPicker::select(const QString& key) {
  if (navigating_ || key == currentKey_) return;
  navigating_ = true;
  selectedKey_ = key;
  slide_.stop();
  // Starts from where the thumb stands now, so it does not jump.
  slide_.setStartValue(slide_.currentValue().toDouble());
  slide_.setEndValue(key == QLatin1String(kLinearDemoKey) ? 0.0 : 1.0);
  slide_.start();
  restyle();
  // With this as the context object, the call is dropped if the picker is destroyed during the
  // slide. The key is captured by value because the caller's string may be a temporary.
  QTimer::singleShot(style::kPickerSlideMs, this, [this, key] {
    const QString location = QStringLiteral("/guest/demo/") + key;
    if (auto* router = router::Router::of(this)) router->replace(location);
    emit navigated(location);
  });
}

// Takes the key now open. If it equals selectedKey_, a pending choice has arrived: after select()
// from linear to quadratic, a call with quadratic clears navigating_ and leaves the thumb alone. A
// new key outside a navigation makes the thumb jump there without a slide. A different key during
// a navigation updates currentKey_ and lets the slide go on.
void GuestDemoPicker::setCurrentFixtureKey(const QString& key) {
  if (key == selectedKey_) {
    navigating_ = false;
  } else if (!navigating_ && key != currentKey_) {
    selectedKey_ = key;
    slide_.stop();
    const double at = key == QLatin1String(kLinearDemoKey) ? 0.0 : 1.0;
    slide_.setStartValue(at);
    slide_.setEndValue(at);
    restyle();
  }
  currentKey_ = key;
}

GuestDemoPickerOption::GuestDemoPickerOption(const QString& label, std::function<void()> action,
                                             QWidget* parent)
    : QWidget(parent), label_(label), action_(std::move(action)) {
  setObjectName(QStringLiteral("guest-demo-picker-option"));
  // Enter reaches keyPressEvent only while the option has focus, which this policy grants by Tab
  // and by click.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void GuestDemoPickerOption::setSelected(bool selected) {
  selected_ = selected;
  update();
}

// Asks for the whole label on one line, yet for the height of all permitted lines, so a label that
// wraps in a narrower track still has room.
QSize GuestDemoPickerOption::sizeHint() const {
  const QFontMetrics m(font());
  return {m.horizontalAdvance(label_) + 16, m.height() * style::kPickerLabelLines + 4};
}

void GuestDemoPickerOption::paintEvent(QPaintEvent*) {
  const auto& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  QFont f = font();
  f.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
  p.setFont(f);
  QColor color = selected_ ? theme.colors.foreground : theme.colors.mutedForeground;
  // A selected label already has the foreground colour, so the blend shows on the unselected one.
  if (hovered_ || pressed_) color = blend(color, theme.colors.foreground, style::kPickerHoverBlend);
  p.setPen(color);
  // At most two lines, the second ending in an ellipsis.
  const QFontMetrics m(f);
  const int width = std::max(0, this->width() - 8);
  QTextLayout layout(label_, f);
  layout.beginLayout();
  QStringList lines;
  while (lines.size() < style::kPickerLabelLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last permitted line takes all the remaining text, not just what the layout put there, so
    // that elidedText can see the overflow. Text that fits comes back unchanged.
    if (lines.size() == style::kPickerLabelLines - 1) {
      lines << m.elidedText(label_.mid(line.textStart()), Qt::ElideRight, width);
    } else {
      lines << label_.mid(line.textStart(), line.textLength());
    }
  }
  layout.endLayout();
  const int total = int(lines.size()) * m.height();
  // Centres the block of lines: in a height of 44, two lines of 16 start at y 6 and 22.
  int y = (height() - total) / 2;
  for (const QString& line : lines) {
    p.drawText(QRect(4, y, width, m.height()), Qt::AlignCenter, line);
    y += m.height();
  }
}

void GuestDemoPickerOption::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}
void GuestDemoPickerOption::leaveEvent(QEvent*) {
  hovered_ = pressed_ = false;
  update();
}
void GuestDemoPickerOption::mousePressEvent(QMouseEvent*) {
  pressed_ = true;
  update();
}
void GuestDemoPickerOption::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs both press and release inside the option; a press dragged out and released
  // elsewhere runs nothing. The pressed state is reset before the action runs.
  const bool tapped = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  update();
  if (tapped && action_) action_();
}
void GuestDemoPickerOption::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && action_) {
    action_();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vorlen::guest_demo
