/*
 * Paints its widgets by hand in colours read from the theme at each paint, and reports what the
 * user does through callbacks that may be empty. The collapsed button takes its count once, at
 * construction, so another count needs another button. The trace bar stores no position: its
 * arrows move the cursor in the PropositionTraceController, whose changed signal runs follow(),
 * and follow() rereads the state and sets every part of the bar. CompactTextButton declares
 * Q_OBJECT in this source file, which is why the .moc file is included at the end.
 */
#include "flow/editor/views/clue_tracker_pieces.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "flow/editor/views/proposition_cards_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/icons.h"
#include "frame/views/themed_label.h"

namespace vorlen::flow_editor {

using namespace clue_style;

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 faded by 0.5 gives 0.25.
// The colour is a copy, so the theme's own stays as it is.
QColor faded(QColor colour, double opacity) {
  colour.setAlphaF(float(colour.alphaF() * opacity));
  return colour;
}

// The small round count at the button's top-right corner.
class CountBadge : public QWidget {
 public:
  CountBadge(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setObjectName(QStringLiteral("proposition-tracker-badge"));
    setFixedSize(kBadgeSize, kBadgeSize);
    // The badge lies over the button, so clicks on it must pass through to the button below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Ring and text share the background colour, which sets the badge off from the button under
    // it.
    p.setPen(QPen(theme.colors.background, 1));
    p.setBrush(faded(theme.colors.mutedForeground, kBadgeFill));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font = theme.font(theme.typography.small);
    // Replaces the theme's size, since the text has to suit a badge of fixed size.
    font.setPixelSize(kBadgeTextSize);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(theme.colors.background);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

// A text button shrunk to its label: size 11, muted, no frame.
// Its own class, so that it is told from a stock button: it paints itself.
class CompactTextButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CompactTextButton(const QString& text) : QPushButton(text) {
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
  }
  // The text is centred, so the extra 4 pixels leave 2 on each side.
  QSize sizeHint() const override {
    const QFontMetrics metrics(labelFont());
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
  }
  // Equal to the hint, so a layout does not squeeze the button until its label is cut.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The base painter is not called, so the style draws nothing of its own here, neither frame nor
  // pressed look.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(labelFont());
    p.setPen(theme::ThemeScope::themeOf(this).colors.mutedForeground);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  // Used for both measuring and painting; if the two differed, the label would no longer fit the
  // size hint.
  QFont labelFont() const {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QFont font = theme.font(theme.typography.small);
    font.setPixelSize(kTraceTextSize);
    return font;
  }
};

// The button shows an icon alone, so the tip also serves as its accessible name. It is returned
// without a parent and gets one from the layout it is added to.
QToolButton* iconButton(views::AppIcon icon, int size, views::IconRole role, const QString& tip,
                        const char* key) {
  auto* button = new views::IconButton(icon, size, role);
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setObjectName(QString::fromLatin1(key));
  return button;
}

}  // namespace

// Never more than two characters, whatever the count.
QString clueCountBadgeText(int count) {
  if (count <= 0) return {};
  return count >= 10 ? QStringLiteral("9+") : QString::number(count);
}

// The cursor counts from 0 and the text from 1: cursor 0 of 3 reads "第 1 / 3 处".
QString tracePositionText(int cursor, int count) {
  if (count <= 0) return QStringLiteral("无出现");
  return QStringLiteral("第 %1 / %2 处").arg(cursor + 1).arg(count);
}

PropositionTrackerCollapsedButton::PropositionTrackerCollapsedButton(int clueCount, bool compact,
                                                                     std::function<void()> onExpand,
                                                                     QWidget* parent)
    : QWidget(parent), count_(clueCount), compact_(compact), onExpand_(std::move(onExpand)) {
  setObjectName(QStringLiteral("proposition-tracker-collapsed-button"));
  setAccessibleName(QStringLiteral("线索"));
  // Lets both Tab and a click give the button focus, without which keyPressEvent() is not reached.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  const int side = compact_ ? kTrackerCompact : kTrackerRegular;
  setFixedSize(side, side);
  if (count_ > 0) {
    badge_ = new CountBadge(clueCountBadgeText(count_), this);
    // Placed by hand, outside any layout; this holds because the button's size is fixed. The badge
    // ends kBadgeInset short of the right edge and starts as far below the top.
    badge_->move(side - kBadgeInset - kBadgeSize, kBadgeInset);
  }
}

QSize PropositionTrackerCollapsedButton::sizeHint() const {
  const int side = compact_ ? kTrackerCompact : kTrackerRegular;
  return {side, side};
}

void PropositionTrackerCollapsedButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
  // A soft shadow for the regular size: a faint circle 1.5 pixels lower, painted first so that the
  // button's circle lies over it and it shows along the lower rim.
  if (!compact_) {
    p.setPen(Qt::NoPen);
    p.setBrush(faded(theme.colors.foreground, 0.08));
    p.drawEllipse(circle.translated(0, 1.5));
  }
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  p.setBrush(compact_ ? faded(theme.colors.muted, kTrackerCompactFill) : theme.colors.card);
  p.drawEllipse(circle);
  const int icon = compact_ ? kTrackerIconCompact : kTrackerIconRegular;
  const QPixmap pixmap =
      views::iconPixmap(views::AppIcon::lightbulb, icon, theme.colors.primary, devicePixelRatioF());
  // The source rectangle is in the pixmap's own pixels and the target in logical ones, so the icon
  // keeps its size on a scaled display.
  p.drawPixmap(QRectF(circle.center() - QPointF(icon / 2.0, icon / 2.0), QSizeF(icon, icon)), pixmap,
               QRectF(pixmap.rect()));
}

// As with a stock button, a release outside cancels the click.
void PropositionTrackerCollapsedButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onExpand_)
    onExpand_();
}

// Space and Return act as a click. Other keys, or these two without a callback, go to the base
// class, which leaves them to the parent.
void PropositionTrackerCollapsedButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onExpand_) {
    onExpand_();
    return;
  }
  QWidget::keyPressEvent(event);
}

PropositionOverlayHeader::PropositionOverlayHeader(std::function<void()> onCollapse, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("proposition-overlay-header"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 6, 6);
  row->setSpacing(6);
  row->addWidget(
      new views::IconView(views::AppIcon::lightbulb, kHeaderIcon, views::IconRole::mutedForeground));
  auto* title =
      new views::ThemedLabel(QStringLiteral("线索"), views::TextRole::foreground, views::TextSize::small12);
  title->setWeight(600);
  row->addWidget(title);
  // Takes the spare width, so the collapse button stays at the right edge.
  row->addStretch(1);
  collapse_ = iconButton(views::AppIcon::chevronDown, kCollapseIcon, views::IconRole::mutedForeground,
                         QStringLiteral("收起线索"), "proposition-overlay-collapse-button");
  connect(collapse_, &QToolButton::clicked, this, [onCollapse = std::move(onCollapse)] {
    if (onCollapse) onCollapse();
  });
  row->addWidget(collapse_);
}

void PropositionOverlayHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The dividing line, on the last pixel row inside the layout's bottom margin, so no child covers
  // it.
  p.fillRect(QRect(0, height() - 1, width(), 1),
             faded(theme::ThemeScope::themeOf(this).colors.border, kLineOpacity));
}

PropositionTraceBar::PropositionTraceBar(flow::PropositionTraceController* trace,
                                         std::function<void()> onExit, QWidget* parent)
    : QWidget(parent), trace_(trace), onExit_(std::move(onExit)) {
  setObjectName(QStringLiteral("proposition-trace-bar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  previous_ = iconButton(views::AppIcon::chevronLeft, kTraceIcon, views::IconRole::foreground,
                         QStringLiteral("上一处线索"), "proposition-trace-prev");
  next_ = iconButton(views::AppIcon::chevronRight, kTraceIcon, views::IconRole::foreground,
                     QStringLiteral("下一处线索"), "proposition-trace-next");
  for (QToolButton* button : {previous_, next_}) button->setMinimumSize(kTraceButton, kTraceButton);
  position_ = new views::ThemedLabel(QString(), views::TextRole::mutedForeground, views::TextSize::small12);
  // position_ is declared as a plain QLabel; the cast holds because the line above has just made
  // it a ThemedLabel.
  static_cast<views::ThemedLabel*>(position_)->setPixelSize(kTraceTextSize);
  position_->setAlignment(Qt::AlignCenter);
  row->addWidget(previous_);
  row->addStretch(1);
  row->addWidget(position_);
  row->addStretch(1);
  row->addWidget(next_);
  // The row has no widget of its own until now; here its buttons and label become children of the
  // bar.
  column->addLayout(row);
  auto* hint = new views::ThemedLabel(QStringLiteral("该线索尚未在任何环节中使用"),
                                      views::TextRole::mutedForeground, views::TextSize::small12);
  hint->setPixelSize(kTraceTextSize);
  // Copied after the pixel size is set, so that the italic font keeps that size.
  QFont italic = hint->font();
  italic.setItalic(true);
  hint->setFont(italic);
  hint->setAlignment(Qt::AlignCenter);
  hint_ = hint;
  column->addWidget(hint_);
  exit_ = new CompactTextButton(QStringLiteral("退出高亮"));
  exit_->setObjectName(QStringLiteral("proposition-trace-exit"));
  column->addWidget(exit_, 0, Qt::AlignCenter);
  connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  // The trace is reset first, so onExit_ runs with the trace already ended. It runs even when the
  // controller has gone.
  connect(exit_, &QPushButton::clicked, this, [this] {
    if (trace_) trace_->reset();
    if (onExit_) onExit_();
  });
  // The controller is not owned and may go before the bar, so each use checks the pointer first.
  if (trace_) connect(trace_.data(), &flow::PropositionTraceController::changed, this, [this] { follow(); });
  // No signal has come yet, so the first state is read here.
  follow();
}

void PropositionTraceBar::follow() {
  const bool active = trace_ && trace_->activeClueId();
  // Without a traced clue: nothing, a box of no size.
  setVisible(active);
  // QWIDGETSIZE_MAX is Qt's value for no limit and lifts the 0 set while no clue was traced.
  setMaximumHeight(active ? QWIDGETSIZE_MAX : 0);
  if (!active) return;
  // A traced clue may have no occurrences: the bar then stays visible with both arrows disabled
  // and the hint shown, and the exit button still works.
  const int count = int(trace_->occurrences().size());
  position_->setText(tracePositionText(trace_->cursor(), count));
  previous_->setEnabled(count > 0);
  next_->setEnabled(count > 0);
  hint_->setVisible(count == 0);
}

// Wraps at both ends. From cursor 0 of 3, a step of -1 gives -1 % 3 = -1, then + 3 = 2, the last
// one; the added count is needed because % keeps the sign in C++. From 2, a step of 1 gives 3 % 3
// = 0. The label is not touched here: follow() sets it when the controller reports the change.
void PropositionTraceBar::step(int by) {
  if (!trace_) return;
  const int count = int(trace_->occurrences().size());
  // Also keeps the remainder below from dividing by zero.
  if (count == 0) return;
  trace_->setCursor(((trace_->cursor() + by) % count + count) % count);
}

void PropositionTraceBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawn on the first pixel row, within the layout's top margin, to part the bar from what lies
  // above it.
  p.fillRect(QRect(0, 0, width(), 1), faded(theme::ThemeScope::themeOf(this).colors.border, kLineOpacity));
}

}  // namespace vorlen::flow_editor

#include "clue_tracker_pieces.moc"
