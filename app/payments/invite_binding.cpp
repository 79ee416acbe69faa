/*
 * Runs the binding of an invite code from the entry form to the success message.
 * showBindInviteCodeDialog creates the form, and wrapInDialog adds its buttons and frame;
 * submitInviteCode then trims the code, sends it and either shows an error under the field or
 * refreshes the bind status and vouchers, closes the form and starts showBindSuccessDialog. The
 * success dialog hangs on the parent widget, because the form is closed by then.
 */
#include "payments/invite_binding.h"

#include <QLabel>
#include <QVBoxLayout>

#include "account/benefit_holders.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/voucher_texts.h"
#include "payments/vouchers_sheet.h"
#include "spectrum/document/notice_dialog.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {
const QString kBindFailed = QStringLiteral("绑定失败，请稍后重试");
}  // namespace

BindInviteCodeDialog::BindInviteCodeDialog(state::StateContainer& container, QWidget* parentContext)
    : container_(&container), parentContext_(parentContext) {
  setObjectName(QStringLiteral("bind_invite_code_dialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSmallGap);
  column->addWidget(mutedText(QStringLiteral("绑定后 14 天小班券入账，体验额度 75.00。"), TextSize::body14));
  column->addSpacing(st::kSmallGap);
  column->addWidget(new ThemedLabel(QStringLiteral("邀请码"), TextRole::foreground, TextSize::body14));
  field_ = spectrum::dialogTextField(QStringLiteral("请输入邀请码"), QStringLiteral("invite_code_field"));
  column->addWidget(field_);
  auto* error = new ThemedLabel(QString(), TextRole::destructive, TextSize::small12);
  error->setObjectName(QStringLiteral("invite_code_error"));
  error->setWordWrap(true);
  // Hidden until setError gets a text, so an empty line takes no room in the column.
  error->hide();
  error_ = error;
  column->addWidget(error);
}

// Must run once per form: it creates the buttons, which are null before, and a second call would
// connect the field to a second confirm button.
QWidget* BindInviteCodeDialog::wrapInDialog() {
  cancel_ = new BusyButton(QStringLiteral("取消"), ButtonVariant::secondary);
  cancel_->setObjectName(QStringLiteral("invite_code_cancel"));
  connect(cancel_, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, false); });
  confirm_ = new BusyButton(QStringLiteral("确认"), ButtonVariant::primary);
  confirm_->setObjectName(QStringLiteral("invite_code_confirm"));
  connect(confirm_, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("BindInviteCodeDialog.submit"), this,
                        [this] { return submitInviteCode(); });
  });
  // Return goes through the button, and click() does nothing on a disabled one, so the key cannot
  // send a second request during a submission.
  connect(field_, &QLineEdit::returnPressed, confirm_, &QPushButton::click);
  auto* dialog = new views::KitDialog(QStringLiteral("填写邀请码"), this, {cancel_, confirm_});
  dialog->setObjectName(QStringLiteral("bind-invite-code-dialog"));
  return dialog;
}

QString BindInviteCodeDialog::errorText() const {
  // isHidden looks at the label's own flag; isVisible would also be false while the dialog around
  // it is not on screen.
  return error_->isHidden() ? QString() : error_->text();
}

void BindInviteCodeDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

void BindInviteCodeDialog::setSubmitting(bool submitting) {
  submitting_ = submitting;
  // The form can be submitted before wrapInDialog has made the buttons, hence the null checks.
  if (cancel_) cancel_->setEnabled(!submitting);
  if (confirm_) {
    confirm_->setEnabled(!submitting);
    confirm_->setBusy(submitting);
  }
}

QCoro::Task<void> BindInviteCodeDialog::submitInviteCode() {
  if (submitting_ || !container_) co_return;
  QPointer<BindInviteCodeDialog> self(this);
  // Spaces around a pasted code are dropped: " AB12 " is sent as "AB12", and a code of spaces
  // alone counts as empty.
  const QString code = field_->text().trimmed();
  if (code.isEmpty()) {
    setError(QStringLiteral("请输入邀请码"));
    co_return;
  }
  setSubmitting(true);
  setError(QString());
  QPointer<state::StateContainer> container = container_;
  try {
    ApiClient& client = container->read(app_state::serverAccessProvider).requireClient();
    const BindInviteCodeResult result = co_await client.endpoints().user.bindInviteCode(code);
    if (!self) co_return;
    if (result.success) {
      // Both are invalidated before the wait below, so that it asks for a voucher list from after
      // the binding rather than one held from before it.
      container->invalidate(account::inviteBindStatusProvider);
      container->invalidate(account::myBenefitVouchersProvider);
      // A missing flag counts as no voucher issued.
      const bool issued = result.inviteeVoucherIssued.value_or(false);
      std::optional<AccountBenefitVoucher> voucher;
      if (issued) {
        try {
          const std::vector<AccountBenefitVoucher> vouchers =
              co_await app_state::awaitHolderValue(*container, account::myBenefitVouchersProvider);
          voucher = findInviteBonusVoucher(vouchers);
        } catch (...) {
          // The card shows without a deadline.
        }
      }
      // Waiting for the vouchers was a second suspension, so the form is checked again.
      if (!self) co_return;
      // Copied out first, because the form may not outlive its closing.
      QPointer<QWidget> parent = parentContext_;
      views::closeScopedDialog(this, true);
      if (parent && parent->isVisible()) {
        shell::startGuarded(
            QStringLiteral("BindInviteCodeDialog.success"), parent,
            [parent, issued, voucher]() { return showBindSuccessDialog(parent, issued, voucher); });
      }
      co_return;
    }
    // A refusal shows the message from the result if there is one, else the general text; the form
    // stays open for another try.
    setError(result.errorMessage && !result.errorMessage->isEmpty() ? *result.errorMessage : kBindFailed);
  } catch (...) {
    // A transport failure is shown under the field only: neither toasted nor reported.
    if (!self) co_return;
    setError(kBindFailed);
  }
  // Reached after a refusal or an error; the success path has returned with the buttons still
  // locked.
  if (self) setSubmitting(false);
}

QCoro::Task<void> showBindInviteCodeDialog(QWidget* context) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container) co_return;
  QPointer<QWidget> parent(context);
  auto build = [container, parent]() -> QWidget* {
    auto* dialog = new BindInviteCodeDialog(*container, parent);
    return dialog->wrapInDialog();
  };
  auto showing = views::showScopedDialog<bool>(context, std::move(build));
  // The result is not used: submitInviteCode starts the success dialog by itself.
  co_await std::move(showing);
}

QCoro::Task<void> showBindSuccessDialog(QWidget* parent, bool voucherIssued,
                                        std::optional<AccountBenefitVoucher> voucher) {
  QPointer<QWidget> guard(parent);
  if (!voucherIssued) {
    const views::DialogAction ok{.label = QStringLiteral("知道了"),
                                 .variant = ButtonVariant::primary,
                                 .value = true,
                                 .objectName = QStringLiteral("bind_success_ok")};
    auto body = [] { return mutedText(QStringLiteral("邀请关系已建立。"), TextSize::body14); };
    auto showing = views::showActionDialog(parent, QStringLiteral("邀请码绑定成功"), std::move(body), {ok},
                                           QStringLiteral("bind-success-dialog"));
    co_await std::move(showing);
    co_return;
  }
  const views::DialogAction later{.label = QStringLiteral("稍后"),
                                  .variant = ButtonVariant::secondary,
                                  .value = false,
                                  .objectName = QStringLiteral("bind_success_later")};
  const views::DialogAction view{.label = QStringLiteral("查看我的优惠券"),
                                 .variant = ButtonVariant::primary,
                                 .value = true,
                                 .objectName = QStringLiteral("bind_success_view_vouchers")};
  // The voucher is captured by value, since this function is handed to the dialog and must not
  // depend on when it is called.
  auto body = [voucher]() -> QWidget* {
    auto* card = new PaymentCard;
    card->setObjectName(QStringLiteral("invite_bonus_voucher_card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(st::kCardPadding, st::kCardPadding, st::kCardPadding, st::kCardPadding);
    column->setSpacing(st::kSmallGap);
    column->addWidget(boldText(QStringLiteral("14 天小班体验券")));
    column->addWidget(mutedText(voucherBenefitText(BenefitVoucherKind::classSmallSubscriptionDays14)));
    if (voucher) {
      // The deadline line needs both a voucher and a text for it; if the lookup failed, the card
      // is shown with the benefit alone.
      if (const std::optional<QString> deadline = voucherDeadlineText(*voucher)) {
        auto* line = mutedText(*deadline);
        line->setObjectName(QStringLiteral("invite_bonus_voucher_deadline"));
        column->addWidget(line);
      }
    }
    return card;
  };
  std::vector<views::DialogAction> actions{later, view};
  auto showing = views::showActionDialog(parent, QStringLiteral("绑定成功，券已到账"), std::move(body),
                                         std::move(actions), QStringLiteral("bind-success-dialog"));
  const std::optional<std::any> chosen = co_await std::move(showing);
  // The parent may have gone while the dialog was open, and the sheet is shown on it.
  if (!guard || !chosen) co_return;
  const bool* viewVouchers = std::any_cast<bool>(&*chosen);
  // 查看我的优惠券 carries true and opens the sheet; 稍后 carries false and ends here.
  if (viewVouchers && *viewVouchers) co_await showMyVouchersSheet(guard, nullptr);
}

}  // namespace vorlen::payments
