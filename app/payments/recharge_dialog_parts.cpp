/*
 * Supplies the pieces of the recharge form: the balance warning, the conversion line, the row of
 * presets, the payment method tile and the contract box. The preset row and the tile keep a little
 * paint state (a marker rectangle, an emphasis from 0 to 1) that their animations move and
 * paintEvent reads. They decide nothing about the payment: picks and the reading of the contract
 * go out as signals, and the selection comes back through setSelected. The contract box watches
 * its scroll bar to learn when the end is reached.
 */
#include "payments/recharge_dialog_parts.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "frame/views/icons.h"
#include "frame/views/themed_label.h"
#include "media/format_hundredths.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/recharge_channels.h"

namespace vorlen::payments {

namespace st = style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

QString amountOrDash(const std::optional<qint64>& hundredths) {
  return hundredths ? media::formatHundredths(*hundredths) : QStringLiteral("-");
}

class WarningBox : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(st::kWarningBorder, 1));
    p.setBrush(st::kWarningFill);
    // A pen of width 1 is centred on its path, so the inset of half a pixel keeps the whole line
    // inside the widget and on full pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kWarningRadius, st::kWarningRadius);
  }
};

// Draws its text only, so the marker painted by the parent row shows through behind it. The
// dynamic property "marked", set by the row, switches the text to the colour that reads on the
// marker.
class Segment : public QAbstractButton {
 public:
  explicit Segment(const QString& text) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = st::colorsOf(this);
    QPainter p(this);
    const bool marked = property("marked").toBool();
    p.setPen(marked ? c.primaryForeground : c.foreground);
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

QWidget* balanceWarningBox(const RechargeRequest& request) {
  // A reason alone makes no box: one of the two amounts must be known, and the other then shows as
  // "-". The box is returned without a parent, so the caller has to place it.
  if (!request.requiredAmount && !request.currentBalance) return nullptr;
  auto* box = new WarningBox;
  box->setObjectName(QStringLiteral("recharge_balance_warning"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(st::kWarningPadding, st::kWarningPadding, st::kWarningPadding,
                             st::kWarningPadding);
  column->setSpacing(st::kSmallGap);
  column->addWidget(boldText(QStringLiteral("余额不足")));
  if (request.reason && !request.reason->isEmpty()) {
    auto* reason = new ThemedLabel(*request.reason, TextRole::foreground, TextSize::body14);
    reason->setWordWrap(true);
    column->addWidget(reason);
  }
  const QString balance = amountOrDash(request.currentBalance);
  const QString required = amountOrDash(request.requiredAmount);
  auto* amounts = new ThemedLabel(
      request.commercialOnly
          ? QStringLiteral("额度：") + balance + QStringLiteral("\n本次操作需要：") + required +
                QStringLiteral(" 额度")
          : QStringLiteral("当前余额：") + balance + QStringLiteral("\n本次操作需要：") + required,
      TextRole::foreground, TextSize::body14);
  amounts->setObjectName(QStringLiteral("recharge_balance_amounts"));
  amounts->setWordWrap(true);
  column->addWidget(amounts);
  column->addWidget(mutedText(kCreditsNote));
  return box;
}

QString rechargeConversionText(const QString& amountText) {
  const std::optional<qint64> yuan = parseRechargeYuan(amountText);
  if (!yuan) return QStringLiteral("1 额度 = ¥0.1");
  // One yuan buys 10 credits, which is 1000 hundredths: 12 yuan give 12000 hundredths, or 120
  // credits. The product cannot overflow because parseRechargeYuan refuses amounts above
  // kMaxRechargeYuan.
  return QStringLiteral("可获得 ") + media::formatHundredths(*yuan * 1000) + QStringLiteral(" 额度");
}

RechargeAmountOptions::RechargeAmountOptions(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("recharge_amount_options"));
  setFixedHeight(st::kPresetRowHeight);
  setMinimumWidth(int(kRechargePresets.size()) * 56);
  // The segments stand in the order of kRechargePresets, and the other methods use one index for
  // both lists. They are placed by resizeEvent, not by a layout, so that text and marker share the
  // same geometry.
  for (const qint64 yuan : kRechargePresets) {
    auto* segment = new Segment(QString::number(yuan) + QStringLiteral(" 元"));
    segment->setParent(this);
    segment->setObjectName(QStringLiteral("recharge_preset_%1").arg(yuan));
    connect(segment, &QAbstractButton::clicked, this, [this, yuan] { emit picked(yuan); });
    segments_.push_back(segment);
  }
  marker_.setDuration(st::kPresetMarkerMs);
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // The two control points give a slow start and a slow end; the last point has to be (1, 1),
  // where an easing curve ends.
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  marker_.setEasingCurve(curve);
  connect(&marker_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    markerRect_ = v.toRectF();
    update();
  });
}

QAbstractButton* RechargeAmountOptions::segment(qint64 yuan) const {
  for (size_t i = 0; i < kRechargePresets.size(); ++i) {
    if (kRechargePresets[i] == yuan) return segments_[i];
  }
  return nullptr;
}

// Splits the row into equal parts with a gap of 2 pixels on each side: with parts 60 wide, index 1
// covers x from 62 to 118.
QRectF RechargeAmountOptions::segmentRect(int index) const {
  const double w = double(width()) / double(segments_.size());
  return QRectF(index * w, 0, w, height()).adjusted(2, 2, -2, -2);
}

int RechargeAmountOptions::indexOf(std::optional<qint64> yuan) const {
  for (size_t i = 0; yuan && i < kRechargePresets.size(); ++i) {
    if (kRechargePresets[i] == *yuan) return int(i);
  }
  // Stands for no selection as well as for an amount that is not among the presets.
  return -1;
}

void RechargeAmountOptions::setSelected(std::optional<qint64> yuan) {
  const int index = indexOf(yuan);
  const std::optional<qint64> marked = index >= 0 ? yuan : std::nullopt;
  // The dialog calls this at every refresh, so at every keystroke; without the early return a
  // running slide would start over each time.
  if (marked == selected_ && markerShown_ == (index >= 0)) return;
  selected_ = marked;
  for (size_t i = 0; i < segments_.size(); ++i) {
    segments_[i]->setProperty("marked", int(i) == index);
    segments_[i]->update();
  }
  // A stopped slide leaves markerRect_ where it was last drawn, so the next slide goes on from
  // there without a jump.
  marker_.stop();
  if (index < 0) {
    markerShown_ = false;
    update();
    return;
  }
  const QRectF target = segmentRect(index);
  // The first marker appears in place; later ones slide over.
  if (!markerShown_ || !isVisible()) {
    markerRect_ = target;
    markerShown_ = true;
    update();
    return;
  }
  marker_.setStartValue(markerRect_);
  marker_.setEndValue(target);
  marker_.start();
}

void RechargeAmountOptions::resizeEvent(QResizeEvent*) {
  for (size_t i = 0; i < segments_.size(); ++i)
    segments_[i]->setGeometry(segmentRect(int(i)).toAlignedRect());
  if (const int index = indexOf(selected_); index >= 0) {
    // The start and end of a running slide belong to the old width, so it is dropped and the
    // marker goes straight to its place.
    marker_.stop();
    markerRect_ = segmentRect(index);
  }
}

void RechargeAmountOptions::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.muted);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kPresetRadius, st::kPresetRadius);
  // The segments are children and are painted after their parent, which puts their text above the
  // marker.
  if (markerShown_) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.primary);
    p.drawRoundedRect(markerRect_, st::kPresetRadius - 2, st::kPresetRadius - 2);
  }
}

PaymentMethodOption::PaymentMethodOption(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("recharge_payment_method_alipay"));
  setText(QStringLiteral("支付宝"));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("支付宝"));
  change_.setDuration(st::kMethodChangeMs);
  connect(&change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    emphasis_ = v.toDouble();
    update();
  });
}

void PaymentMethodOption::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  change_.stop();
  // Starts from the present emphasis, so a change reversed halfway turns back from there and does
  // not flash to an end state.
  change_.setStartValue(emphasis_);
  change_.setEndValue(selected ? 1.0 : 0.0);
  if (isVisible()) {
    change_.start();
  } else {
    // While hidden the end state is taken at once, so a tile selected during construction first
    // appears fully selected.
    emphasis_ = selected ? 1.0 : 0.0;
  }
  update();
}

QSize PaymentMethodOption::sizeHint() const {
  const QFontMetrics metrics(font());
  // Margins of 16 on both sides, 12 between the mark and the text, and 24 for the check mark.
  return {st::kMethodLogoSize + metrics.horizontalAdvance(text()) + 16 * 2 + 12 + 24, st::kMethodTileHeight};
}

void PaymentMethodOption::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // This local hides QWidget::width(), which is why the code below writes this->width(). The
  // border's width, its colour and the fill all follow emphasis_, so they change together.
  const double width =
      st::kMethodPlainBorder + (st::kMethodSelectedBorder - st::kMethodPlainBorder) * emphasis_;
  QColor border = c.border;
  const QColor accent = c.primary;
  border.setRgbF(border.redF() + (accent.redF() - border.redF()) * emphasis_,
                 border.greenF() + (accent.greenF() - border.greenF()) * emphasis_,
                 border.blueF() + (accent.blueF() - border.blueF()) * emphasis_);
  QColor fill = accent;
  // Fully selected, the tile has 8% of the accent colour as its fill; halfway it is 4%, and at 0
  // the fill is invisible.
  fill.setAlphaF(0.08 * emphasis_);
  // Inset by half the current pen width, so that the border grows inwards and is not clipped at
  // the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  p.setPen(QPen(border, width));
  p.setBrush(fill);
  p.drawRoundedRect(box, st::kMethodRadius, st::kMethodRadius);
  // The payment app's mark: its blue square with the first character of its name.
  const QRectF logo(16, (height() - st::kMethodLogoSize) / 2.0, st::kMethodLogoSize, st::kMethodLogoSize);
  p.setPen(Qt::NoPen);
  p.setBrush(st::kAlipayBlue);
  p.drawRoundedRect(logo, st::kMethodLogoRadius, st::kMethodLogoRadius);
  QFont mark = font();
  mark.setPixelSize(14);
  mark.setBold(true);
  p.setFont(mark);
  p.setPen(Qt::white);
  p.drawText(logo, Qt::AlignCenter, QStringLiteral("支"));
  p.setFont(font());
  p.setPen(c.foreground);
  // The 40 pixels kept free on the right hold the check mark: 18 for itself, 16 for the margin and
  // 6 between it and the text.
  const QRectF label(logo.right() + 12, 0, this->width() - logo.right() - 12 - 40, height());
  p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
  if (selected_) {
    const int size = 18;
    p.drawPixmap(this->width() - 16 - size, (height() - size) / 2,
                 views::iconPixmap(views::AppIcon::check, size, accent, devicePixelRatioF()));
  }
}

ContractBox::ContractBox(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("recharge_contract"));
  setReadOnly(true);
  setMaximumHeight(st::kContractMaxHeight);
  setFrameShape(QFrame::NoFrame);
  // A tap here takes the keyboard focus from the amount field.
  setFocusPolicy(Qt::ClickFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setViewportMargins(st::kContractPadding, st::kContractPadding, st::kContractPadding, st::kContractPadding);
  QFont small = font();
  small.setPixelSize(st::kContractFontPx);
  setFont(small);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContractBox::checkRead);
  // The range is watched too: a new text or another size can move the end to the current position
  // without the value changing.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ContractBox::checkRead);
}

QSize ContractBox::sizeHint() const {
  return {QTextEdit::sizeHint().width(), st::kContractMaxHeight};
}

void ContractBox::showContract(const QString& text, bool keepPlace) {
  // An equal text is left alone, which spares the reader a jump and the layout its work.
  if (text == toPlainText()) return;
  // Read before setPlainText, which replaces the document and with it the bar's range and
  // position.
  const int place = verticalScrollBar()->value();
  setPlainText(text);
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  // Proportional heights are given in percent, so a factor of 1.5 has to arrive as 150.
  format.setLineHeight(st::kContractLineHeight * 100, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(format);
  // An unread contract starts at the top again, so the reader does not land in the middle of a
  // changed text.
  if (!keepPlace) {
    verticalScrollBar()->setValue(0);
    return;
  }
  // The new text laid out now, so that the bar's range is its own before the place is put back.
  (void)document()->size();
  verticalScrollBar()->setValue(place);
}

void ContractBox::checkRead() {
  const QScrollBar* bar = verticalScrollBar();
  // Before the text is laid out the bar runs from 0 to 0, where its value would already count as
  // the end; the first test rules that out. The slack accepts a position just short of the
  // maximum. The signal comes again with each move inside that zone.
  if (bar->maximum() > 0 && bar->value() >= bar->maximum() - st::kContractReadSlack) emit readToEnd();
}

}  // namespace vorlen::payments
