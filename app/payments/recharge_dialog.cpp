/*
 * Lays out the recharge form and drives a payment from the button press to the dialog's answer.
 * The controller holds the state (preset, busy, contract read, contract number and time); its
 * changed signal leads to refresh and refreshContract, which write that state into the widgets. A
 * press of the pay button picks a channel and awaits the controller or the QR dialog, and close
 * then passes the result to whoever awaits showRechargeDialog. The asynchronous methods run as
 * detached QCoro tasks, so each one that uses the dialog after an await first checks through a
 * QPointer that it still exists.
 */
#include "payments/recharge_dialog.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/state/state_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/outlined_box.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/wiring/app_providers.h"
#include "payments/invite_binding.h"
#include "payments/payment_holders.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/qr_recharge_dialog.h"
#include "payments/recharge_channels.h"
#include "payments/recharge_contract.h"
#include "spectrum/document/notice_dialog.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// A button made of child widgets: the icons and the label draw themselves, and the empty
// paintEvent keeps the button's own frame and text from being drawn beneath them.
class HintRow : public QAbstractButton {
 public:
  HintRow() {
    setObjectName(QStringLiteral("recharge_bind_invite_hint"));
    // The label keeps its own colour, not the button text's.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(new views::IconView(views::AppIcon::ticket, 16, views::IconRole::primary));
    auto* text = new ThemedLabel(QStringLiteral("还没填邀请码？填码后券入账 → 去填写"), TextRole::primary,
                                 TextSize::body14);
    // Presses on the label go to the button behind it, so that the whole row is one click target.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    row->addWidget(new views::IconView(views::AppIcon::chevronRight, 16, views::IconRole::mutedForeground));
    // Never painted here, but it gives the button a text of its own, which accessibility tools
    // read as its name.
    setText(text->text());
  }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// A scroll area as tall as its content wants, so a short window scrolls the dialog instead of squeezing it.
class DialogScroll : public QScrollArea {
 public:
  QSize sizeHint() const override {
    // Without a widget QSize() is -1 by -1, so the hint becomes 1 by 1 and not a negative size.
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width() + 2, content.height() + 2};
  }
};

}  // namespace

RechargeDialog::RechargeDialog(state::StateContainer& container, RechargeRequest request,
                               QWidget* fallbackToastContext)
    : container_(&container),
      controller_(new RechargeDialogController(container, this, fallbackToastContext, this)) {
  setObjectName(QStringLiteral("recharge_dialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSectionGap);
  // The box is null when the request names neither a balance nor a required amount; the form then
  // starts with the amount field.
  if (QWidget* warning = balanceWarningBox(request)) column->addWidget(warning);

  column->addWidget(
      new ThemedLabel(QStringLiteral("充值金额（元）"), TextRole::foreground, TextSize::body14));
  amount_ =
      spectrum::dialogTextField(QStringLiteral("请输入整数金额"), QStringLiteral("recharge_amount_field"));
  // Only a hint to input methods: a hardware keyboard or a paste can still bring in other
  // characters, which is why the text is checked again on each change.
  amount_->setInputMethodHints(Qt::ImhDigitsOnly);
  // The field keeps what was typed and says what is wrong with it: dropping a refused "." would turn
  // "12.5" into 125.
  column->addWidget(amount_);
  auto* amountProblem = new ThemedLabel(QString(), TextRole::destructive, TextSize::small12);
  amountProblem->setObjectName(QStringLiteral("recharge_amount_problem"));
  amountProblem->setWordWrap(true);
  amountProblem->hide();
  amountProblem_ = amountProblem;
  column->addWidget(amountProblem);
  connect(amount_, &QLineEdit::textChanged, this, [this] {
    // A hand edit drops the chosen preset, while the edit made by pickPreset must keep it.
    if (!writingPreset_) controller_->clearPresetAmount();
    refresh();
  });

  presets_ = new RechargeAmountOptions;
  connect(presets_, &RechargeAmountOptions::picked, this, &RechargeDialog::pickPreset);
  column->addWidget(presets_);

  auto* hint = new HintRow;
  connect(hint, &QAbstractButton::clicked, this, [this] { openInviteBinding(); });
  inviteHint_ = hint;
  // Height 0 as well as hidden, so that the first showing grows from nothing and does not jump to
  // full height.
  inviteHint_->setMaximumHeight(0);
  inviteHint_->hide();
  column->addWidget(inviteHint_);

  auto* conversion = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14);
  conversion->setObjectName(QStringLiteral("recharge_conversion"));
  conversion_ = conversion;
  column->addWidget(conversion);
  column->addWidget(mutedText(kCreditsNote));

  column->addWidget(new ThemedLabel(QStringLiteral("支付方式"), TextRole::foreground, TextSize::body14));
  auto* method = new PaymentMethodOption;
  method->setSelected(true);
  // There is a single method, so a click must not unselect it; setting it again changes nothing.
  connect(method, &QAbstractButton::clicked, method, [method] { method->setSelected(true); });
  column->addWidget(method);

  column->addWidget(mutedText(QStringLiteral("请阅读交易合同，滑动到底部后可继续支付")));
  auto* contractFrame = new views::OutlinedBox(st::kMethodRadius, views::OutlinedBox::Fill::card);
  auto* contractLayout = new QVBoxLayout(contractFrame);
  contractLayout->setContentsMargins(1, 1, 1, 1);
  contract_ = new ContractBox;
  contractLayout->addWidget(contract_);
  // Connected before the first refreshContract below, so no report from the contract box is lost.
  // The box may report the end more than once.
  connect(contract_, &ContractBox::readToEnd, controller_, &RechargeDialogController::markContractRead);
  column->addWidget(contractFrame);

  pay_ = new BusyButton(QStringLiteral("确认支付"), ButtonVariant::primary);
  pay_->setObjectName(QStringLiteral("recharge_confirm_payment_button"));
  connect(pay_, &QPushButton::clicked, this, [this] { pay(); });
  column->addWidget(pay_);

  connect(controller_, &RechargeDialogController::changed, this, [this] {
    refresh();
    refreshContract();
  });
  state::Subscription* user = container.watch(app_state::userRecordSourceProvider, this);
  // The contract names the user, so a changed user record rewrites its party line even when the
  // controller's state is the same.
  connect(user, &state::Subscription::changed, this, &RechargeDialog::refreshContract);
  // These first calls come last because they touch widgets created all through the constructor.
  refresh();
  refreshContract();
}

QAbstractButton* RechargeDialog::payButton() const {
  return pay_;
}

QAbstractButton* RechargeDialog::backButton() const {
  // Null until wrapInDialog has run.
  return back_;
}

// Called once, after construction: the scroll area takes ownership of this widget, and the dialog
// holds the scroll area and the back button.
QWidget* RechargeDialog::wrapInDialog() {
  back_ = new BusyButton(QStringLiteral("返回"), ButtonVariant::outline);
  back_->setObjectName(QStringLiteral("recharge_back_button"));
  connect(back_, &QPushButton::clicked, this, [this] {
    // An order exists: its payment may still arrive, so the caller hears false.
    close(controller_->state().contractNo ? std::optional<bool>(false) : std::nullopt);
  });
  auto* scroll = new DialogScroll;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the body follow the width of the viewport; with the horizontal bar switched off, anything
  // wider would be cut.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(this);
  auto* dialog = new views::KitDialog(QStringLiteral("充值"), scroll, {back_});
  dialog->setObjectName(QStringLiteral("recharge-dialog"));
  dialog->setMinimumWidth(st::kDialogWidth);
  // The back button did not exist at the constructor's refresh, so its enabled state is set now.
  refresh();
  return dialog;
}

void RechargeDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown many times, for instance after its window was hidden; the server is
  // asked at the first showing only.
  if (inviteStatusAsked_) return;
  inviteStatusAsked_ = true;
  loadInviteStatus();
}

void RechargeDialog::refresh() {
  const RechargeDialogState& s = controller_->state();
  presets_->setSelected(s.selectedPresetYuan);
  // The casts here and below rely on the constructor, which fills both QWidget fields with a
  // ThemedLabel; another widget type there would break them.
  static_cast<ThemedLabel*>(conversion_)->setText(rechargeConversionText(amount_->text()));
  const std::optional<QString> problem = rechargeAmountProblem(amount_->text());
  static_cast<ThemedLabel*>(amountProblem_)->setText(problem.value_or(QString()));
  amountProblem_->setVisible(problem.has_value());
  pay_->setBusy(s.busy);
  // The amount does not take part: with an empty or refused amount the button stays usable and the
  // controller gets the text as typed.
  pay_->setEnabled(!s.busy && s.contractRead);
  if (back_) back_->setEnabled(!s.busy);
}

void RechargeDialog::refreshContract() {
  if (!container_) return;
  const RechargeDialogState& s = controller_->state();
  const AppConfig& config = container_->read(appConfigProvider);
  RechargeContractParts parts;
  parts.contractNo = s.contractNo;
  parts.signedAt = s.signedAt;
  // Until the state has a signing time, the contract shows this moment, so its text may differ
  // from one refresh to the next.
  parts.now = Timestamp::now();
  parts.operatorName = config.makerLegalEntity;
  parts.body = config.rechargeContractBody;
  parts.user = signedInAppUser(*container_);
  // Once the contract is read the box keeps its scroll position through a new text, such as the
  // one that brings in the order number.
  contract_->showContract(buildRechargeContractText(parts), s.contractRead);
}

void RechargeDialog::pickPreset(qint64 yuan) {
  // The flag must span setText, which emits textChanged at once: without it the handler would
  // clear the preset that was selected two lines earlier.
  writingPreset_ = true;
  controller_->selectPresetAmount(yuan);
  amount_->setText(QString::number(yuan));
  amount_->setCursorPosition(int(amount_->text().size()));
  writingPreset_ = false;
}

void RechargeDialog::setInviteHintVisible(bool visible) {
  // The field starts with no value, so the first answer passes this test even when it is false;
  // later equal answers start no new animation.
  if (inviteHintVisible_ == visible) return;
  inviteHintVisible_ = visible;
  auto* grow = new QPropertyAnimation(inviteHint_, "maximumHeight", inviteHint_);
  grow->setDuration(st::kInviteHintMs);
  // An unlimited maximum height is no usable start, since the animation would spend most of its
  // time above the visible height; the hint's natural height stands in for it.
  grow->setStartValue(inviteHint_->maximumHeight() == QWIDGETSIZE_MAX ? inviteHint_->sizeHint().height()
                                                                      : inviteHint_->maximumHeight());
  grow->setEndValue(visible ? inviteHint_->sizeHint().height() : 0);
  // Shown before growing but hidden only after shrinking, so that both directions can be seen.
  if (visible) inviteHint_->show();
  connect(grow, &QPropertyAnimation::finished, inviteHint_, [hint = inviteHint_, visible] {
    if (!visible) hint->hide();
  });
  grow->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<void> RechargeDialog::loadInviteStatus() {
  QPointer<RechargeDialog> self(this);
  // The task is detached, so nobody would receive an exception; a missing client or a failed
  // request ends here and leaves the hint as it was.
  try {
    if (!container_) co_return;
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const InviteBindStatusResult status = co_await client.endpoints().user.getInviteBindStatus();
    if (self) setInviteHintVisible(status.canBind);
  } catch (...) {
    // Unknown: the hint stays hidden.
  }
}

QCoro::Task<void> RechargeDialog::openInviteBinding() {
  QPointer<RechargeDialog> self(this);
  co_await showBindInviteCodeDialog(this);
  if (!self) co_return;
  // Asked again however the binding dialog ended: after a successful binding the server's answer
  // decides whether the hint goes.
  co_await loadInviteStatus();
}

QCoro::Task<void> RechargeDialog::pay() {
  QPointer<RechargeDialog> self(this);
  const RechargeDialogState& s = controller_->state();
  // Repeats the button's own condition, because the state may have moved on since the button was
  // last refreshed. It also ends the call when the container is gone.
  if (s.busy || !s.contractRead || !container_) co_return;
  const RechargePaymentChannelDecision decision =
      decideRechargeChannel(container_->read(rechargePlatformProvider));
  switch (decision) {
    case RechargePaymentChannelDecision::none:
      co_return;
    case RechargePaymentChannelDecision::qr:
      co_await runQrFlow();
      co_return;
    case RechargePaymentChannelDecision::app: {
      const AppConfig& config = container_->read(appConfigProvider);
      const QString link = alipayUniversalLinkOf(config.alipayUniversalLink, config.operatorSiteUrl);
      // The controller gets the raw text and this widget as context. A handled result needs
      // nothing more here; the other two lead to the QR code or to closing with false.
      const AppPaySubmitResult result = co_await controller_->submitAppPay(amount_->text(), this, link);
      if (!self) co_return;
      if (result == AppPaySubmitResult::fallbackToQr) {
        co_await runQrFlow();
      } else if (result == AppPaySubmitResult::pendingUnconfirmed) {
        close(false);
      }
      co_return;
    }
    case RechargePaymentChannelDecision::wap: {
      const std::optional<QString> url = co_await controller_->createWapPayUrl(amount_->text());
      // Having the page's address says nothing about the payment, so the answer is false: an order
      // without a confirmed payment.
      if (url && self) close(false);
      co_return;
    }
  }
}

// Used for the qr channel and as the fallback of the app channel. Both ways out that find the
// dialog alive release busy, or its buttons would stay disabled.
QCoro::Task<void> RechargeDialog::runQrFlow() {
  QPointer<RechargeDialog> self(this);
  const std::optional<AlipayPrecreateOrderInfo> order = co_await controller_->createQrOrder(amount_->text());
  if (!self) co_return;
  if (!order) {
    controller_->setBusy(false);
    co_return;
  }
  const bool paid = co_await showQrRechargeDialog(this, *order);
  if (!self) co_return;
  controller_->setBusy(false);
  // Unpaid, the dialog stays open for another try; leaving it by the back button then answers
  // false, provided the state holds a contract number.
  if (paid) close(true);
}

void RechargeDialog::close(std::optional<bool> result) {
  if (result) {
    views::closeScopedDialog(this, *result);
  } else {
    // An empty std::any stands for no answer, which differs from false.
    views::closeScopedDialog(this, std::any());
  }
}

QCoro::Task<std::optional<bool>> showRechargeDialog(QWidget* context, RechargeRequest request) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container) co_return std::nullopt;
  // A QPointer, since the window may be gone by the time build runs; the dialog then gets null as
  // its fallback context.
  QPointer<QWidget> fallback(context->window());
  auto build = [container, request, fallback]() -> QWidget* {
    auto* body = new RechargeDialog(*container, request, fallback);
    return body->wrapInDialog();
  };
  auto showing = views::showScopedDialog<bool>(context, std::move(build));
  const std::optional<bool> result = co_await std::move(showing);
  co_return result;
}

}  // namespace vorlen::payments
