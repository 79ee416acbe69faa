/*
 * Shows one order's QR code with its amount and a live status line, and reports whether it was
 * paid. The view owns the controller and redraws its message and buttons from the controller's
 * state after each change. wrapInDialog adds the buttons and the frame, and closing the dialog
 * with true or false gives showQrRechargeDialog its answer.
 */
#include "payments/qr_recharge_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/errors/error_views.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "media/format_hundredths.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/qr_code_view.h"
#include "payments/recharge_notices.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The code's white card, whatever the look: scanners read dark modules on light.
class QrCard : public QWidget {
 public:
  // The code is fixed at 220 pixels and the padding is 8 on each side, so the card needs 236
  // pixels each way. The layout makes the code a child of the card.
  explicit QrCard(QWidget* code) {
    setObjectName(QStringLiteral("qr_recharge_code_card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(st::kQrCardPadding, st::kQrCardPadding, st::kQrCardPadding,
                               st::kQrCardPadding);
    layout->addWidget(code);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The theme's border marks the card's edge where the dialog itself is white.
    p.setPen(QPen(st::colorsOf(this).border, 1));
    p.setBrush(Qt::white);
    // The half-pixel inset puts the centre of the one-pixel pen inside the widget, so the border
    // is not cut off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::kQrCardRadius, st::kQrCardRadius);
  }
};

// Cents and points are both counted in hundredths, so one formatter serves both: 5000 stands for
// 50 yuan or for 50 points.
QString amountLine(const AlipayPrecreateOrderInfo& order) {
  const qint64 cents = order.amountCents;
  return QStringLiteral("金额：¥") + media::formatHundredths(cents) + QStringLiteral("（") +
         media::formatHundredths(order.points) + QStringLiteral(" 积分）");
}

}  // namespace

// The controller gets a copy of the order because the body below still reads its code and amounts.
// As a child of the view it stops polling and listening when the view goes.
QrRechargeView::QrRechargeView(state::StateContainer& container, AlipayPrecreateOrderInfo order,
                               QWidget* parent)
    : QWidget(parent), controller_(new QrRechargeController(container, order, this)) {
  setObjectName(QStringLiteral("qr_recharge_view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSectionGap);
  column->addWidget(new QrCard(new QrCodeView(order.qrCode, st::kQrSide)), 0, Qt::AlignHCenter);
  auto* scan =
      new ThemedLabel(QStringLiteral("请使用支付宝扫码支付"), TextRole::foreground, TextSize::body14);
  scan->setAlignment(Qt::AlignCenter);
  column->addWidget(scan);
  auto* amount = new ThemedLabel(amountLine(order), TextRole::foreground, TextSize::body14);
  amount->setObjectName(QStringLiteral("qr_recharge_amount"));
  amount->setAlignment(Qt::AlignCenter);
  column->addWidget(amount);
  auto* message = new ThemedLabel(QString(), TextRole::mutedForeground, TextSize::small12);
  message->setObjectName(QStringLiteral("qr_recharge_message"));
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  message_ = message;
  column->addWidget(message);
  connect(controller_, &QrRechargeController::changed, this, &QrRechargeView::onChanged);
  // The controller's starting state raised no signal this view could hear, so the message is
  // filled in here.
  refresh();
}

QWidget* QrRechargeView::wrapInDialog() {
  close_ = new BusyButton(QStringLiteral("关闭"), ButtonVariant::outline);
  close_->setObjectName(QStringLiteral("qr_recharge_close"));
  connect(close_, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, false); });
  refresh_ = new BusyButton(QStringLiteral("刷新状态"), ButtonVariant::primary);
  refresh_->setObjectName(QStringLiteral("qr_recharge_refresh"));
  // The returned task is dropped; the query runs on by itself and reports back through the changed
  // signal.
  connect(refresh_, &QPushButton::clicked, this, [this] { controller_->checkStatus(true); });
  auto* dialog = new views::KitDialog(QStringLiteral("支付宝扫码支付"), this, {close_, refresh_});
  dialog->setObjectName(QStringLiteral("qr-recharge-dialog"));
  // The buttons did not exist at the constructor's refresh, so they take on the current state now.
  refresh();
  return dialog;
}

// Timer queries leave loading alone, so the buttons are disabled only for a check the user asked
// for.
void QrRechargeView::refresh() {
  const QrRechargeState& s = controller_->state();
  message_->setText(s.message);
  if (close_) close_->setEnabled(!s.loading);
  if (refresh_) {
    refresh_->setEnabled(!s.loading);
    refresh_->setBusy(s.loading);
  }
}

void QrRechargeView::onChanged(const QrRechargeState& previous) {
  refresh();
  const QrRechargeState& s = controller_->state();
  // Only the step from unpaid to paid passes. When a refresh click finds the payment, the
  // controller signals again to clear loading; previous.paid is true by then, and a second toast
  // and close are avoided.
  if (previous.paid || !s.paid) return;
  const AlipayPrecreateOrderInfo& order = controller_->order();
  // The claim decides only whether the toast appears; the dialog closes with true either way.
  if (claimRechargeNotice(order.outTradeNo)) {
    errors::showToastWhileShown(
        this, QStringLiteral("支付成功，积分 +") + media::formatHundredths(s.points.value_or(order.points)));
  }
  views::closeScopedDialog(this, true);
}

// Without a context or a state container nothing is shown and the answer is false.
QCoro::Task<bool> showQrRechargeDialog(QWidget* context, AlipayPrecreateOrderInfo order) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container) co_return false;
  auto build = [container, order]() -> QWidget* {
    auto* view = new QrRechargeView(*container, order);
    return view->wrapInDialog();
  };
  auto showing = views::showScopedDialog<bool>(context, std::move(build));
  const std::optional<bool> result = co_await std::move(showing);
  // A dialog that ends without a result counts as not paid.
  co_return result.value_or(false);
}

}  // namespace vorlen::payments
