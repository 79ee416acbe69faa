/*
 * Takes an author from "no effective subscription" to an active one: the activation collects plan
 * quotes and vouchers, shows a chooser dialog, and passes the choice to either the purchase or the
 * voucher redemption. The chooser closes its own dialog, and the SubscriptionChoice it closes with
 * is what the waiting coroutine resumes on. Page and state container are held through QPointer,
 * because either can disappear during a network call or while the dialog is open. After a success
 * the providers that depend on the subscription are invalidated.
 */
#include "payments/author_subscription.h"

#include <QVBoxLayout>

#include "account/benefit_holders.h"
#include "endpoints.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/error_views.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "payments/recharge_offer.h"
#include "payments/voucher_texts.h"
#include "payments/vouchers_sheet.h"
#include "teacher/author_subscription_status.h"

namespace vorlen::payments {

namespace st = style;
using views::ButtonVariant;
using views::KitButton;
using views::TextSize;

namespace {

const QString kDefaultMessage =
    QStringLiteral("讲解演示需要有效的教师专业版。7 天专业体验只开讲解演示，不加人数。");

// The dialog's content. The plan buttons sit in this widget's own column, while the cancel,
// voucher and buy buttons are only created here and handed out through actions(). plans_ and
// buttons_ run in parallel, so selected_ indexes both.
class SubscriptionChooser : public QWidget {
 public:
  SubscriptionChooser(std::vector<AuthorSubscriptionPlanQuote> plans,
                      std::optional<AccountBenefitVoucher> voucher, std::optional<QString> message)
      : plans_(std::move(plans)) {
    setObjectName(QStringLiteral("subscription_chooser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::kSectionGap);
    // A message of nothing but whitespace counts as none; any other is shown as given, untrimmed.
    const QString text = message && !message->trimmed().isEmpty() ? *message : kDefaultMessage;
    auto* label = mutedText(text, TextSize::body14);
    label->setObjectName(QStringLiteral("subscription_message"));
    column->addWidget(label);
    for (size_t i = 0; i < plans_.size(); ++i) {
      auto* button = new KitButton(subscriptionPlanLabel(plans_[i].plan), ButtonVariant::outline);
      button->setObjectName(QStringLiteral("subscription_plan_%1").arg(i));
      // The index is captured by value, so each button keeps its own position after the loop has
      // moved on.
      connect(button, &QPushButton::clicked, this, [this, i] { select(int(i)); });
      column->addWidget(button);
      buttons_.push_back(button);
    }
    auto* cancel = new KitButton(QStringLiteral("取消"), ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("subscription_cancel"));
    // Closing with an empty std::any carries no choice, which sets a cancel apart from a purchase
    // or a redemption.
    connect(cancel, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
    actions_.push_back(cancel);
    // Redemption goes by id, so a voucher without one gets no button. The id is copied for the
    // handler because the voucher parameter is gone by the time of a click.
    if (voucher && voucher->id) {
      auto* use =
          new KitButton(QStringLiteral("使用 ") + voucherTitle(voucher->kind), ButtonVariant::outline);
      use->setObjectName(QStringLiteral("subscription_use_voucher"));
      const qint64 id = *voucher->id;
      connect(use, &QPushButton::clicked, this, [this, id] {
        views::closeScopedDialog(
            this, SubscriptionChoice{.kind = SubscriptionChoice::Kind::redemption, .voucherId = id});
      });
      actions_.push_back(use);
    }
    auto* buy = new KitButton(QStringLiteral("购买订阅"), ButtonVariant::primary);
    buy->setObjectName(QStringLiteral("subscription_buy"));
    // Without plans only the purchase is blocked; cancel and a voucher stay usable.
    buy->setEnabled(!plans_.empty());
    connect(buy, &QPushButton::clicked, this, [this] {
      // Keeps the -1 of "nothing selected" from being cast to size_t and used as an index.
      if (selected_ < 0 || selected_ >= int(plans_.size())) return;
      views::closeScopedDialog(this, SubscriptionChoice{.kind = SubscriptionChoice::Kind::purchase,
                                                        .plan = plans_[size_t(selected_)].plan});
    });
    actions_.push_back(buy);
    // Must come after the loop, since select() restyles the buttons already in buttons_. With two
    // plans, select(0) makes the first primary and the second outline.
    select(plans_.empty() ? -1 : 0);
  }

  // In display order: cancel, the voucher if there is one, then buy. The list is complete once the
  // constructor has run.
  QList<QWidget*> actions() const { return actions_; }

 private:
  void select(int index) {
    selected_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      buttons_[i]->setVariant(int(i) == index ? ButtonVariant::primary : ButtonVariant::outline);
    }
  }

  std::vector<AuthorSubscriptionPlanQuote> plans_;
  std::vector<KitButton*> buttons_;
  QList<QWidget*> actions_;
  int selected_ = -1;
};

}  // namespace

// Points are hundredths of a credit: 30000 is the 300.00 of the monthly label and 120000 the
// 1200.00 of the half-yearly one. Those labels are fixed texts, so a changed amount or duration
// here needs the same change there.
std::vector<AuthorSubscriptionPlanQuote> fallbackSubscriptionPlans() {
  return {{.featureSet = AuthorServiceFeatureSet::authorTools,
           .plan = AuthorSubscriptionPlan::monthly,
           .subscriptionPoints = 30000,
           .durationDays = 30},
          {.featureSet = AuthorServiceFeatureSet::authorTools,
           .plan = AuthorSubscriptionPlan::halfYearly,
           .subscriptionPoints = 120000,
           .durationDays = 180}};
}

// Plans of other feature sets are dropped because the purchase is sent for authorTools only. The
// built-in list replaces an empty result and never tops up a short one: a quote with just a
// half-yearly teacher plan offers that single plan.
std::vector<AuthorSubscriptionPlanQuote> offeredSubscriptionPlans(
    const std::optional<AuthorSubscriptionQuoteResult>& quote) {
  std::vector<AuthorSubscriptionPlanQuote> plans;
  if (quote) {
    for (const AuthorSubscriptionPlanQuote& p : quote->plans) {
      if (p.featureSet == AuthorServiceFeatureSet::authorTools) plans.push_back(p);
    }
  }
  return plans.empty() ? fallbackSubscriptionPlans() : plans;
}

QString subscriptionPlanLabel(AuthorSubscriptionPlan plan) {
  switch (plan) {
    case AuthorSubscriptionPlan::monthly:
      return QStringLiteral("月付：300.00 额度 / 30 天");
    case AuthorSubscriptionPlan::halfYearly:
      return QStringLiteral("半年付：1200.00 额度 / 180 天");
  }
  // Reached only by a value outside the enumerators; the label is then empty.
  return {};
}

QString subscriptionIdempotencyKey(const QString& suffix) {
  return QStringLiteral("author-subscription:") + suffix;
}

// Takes the front of the list that availableVouchersByDeadline returns, so its filter and its
// order decide which voucher is offered; an empty list gives none.
std::optional<AccountBenefitVoucher> pickOfferedVoucher(const std::vector<AccountBenefitVoucher>& vouchers) {
  const std::vector<AccountBenefitVoucher> available = availableVouchersByDeadline(vouchers);
  if (available.empty()) return std::nullopt;
  return available.front();
}

QCoro::Task<std::optional<SubscriptionChoice>> showSubscriptionChooser(
    QWidget* context, std::vector<AuthorSubscriptionPlanQuote> plans,
    std::optional<AccountBenefitVoucher> voucher, std::optional<QString> message) {
  // The builder holds its own copies of the arguments, so it does not depend on this function's
  // parameters when it is called. The chooser has to be built before the dialog, which takes its
  // buttons from chooser->actions().
  auto build = [plans, voucher, message]() -> QWidget* {
    auto* chooser = new SubscriptionChooser(plans, voucher, message);
    auto* dialog = new views::KitDialog(QStringLiteral("开通教师专业版"), chooser, chooser->actions());
    dialog->setObjectName(QStringLiteral("subscription-chooser-dialog"));
    return dialog;
  };
  auto showing = views::showScopedDialog<SubscriptionChoice>(context, std::move(build));
  const std::optional<SubscriptionChoice> choice = co_await std::move(showing);
  co_return choice;
}

QCoro::Task<bool> purchaseAuthorSubscriptionWithToast(ApiClient& client, QPointer<QWidget> context,
                                                      AuthorSubscriptionPlan plan, QString keySuffix) {
  // The key depends on the suffix alone: suffix "abc" gives "author-subscription:abc", and
  // repeating a suffix repeats the key.
  const QString key = subscriptionIdempotencyKey(keySuffix);
  const PurchaseAuthorSubscriptionResult result =
      co_await client.endpoints().spectrumAccess.purchaseAuthorSubscription(
          plan, AuthorServiceFeatureSet::authorTools, key, 100);
  // The toasts and the recharge offer below need a visible widget, so a page closed during the
  // call ends here.
  if (!context || !context->isVisible()) co_return false;
  if (result.success) {
    errors::showToastWhileShown(context, QStringLiteral("教师专业版已生效"));
    co_return true;
  }
  if (result.errorCode == GrantAccessErrorCode::insufficientBalance ||
      result.errorCode == GrantAccessErrorCode::insufficientCommercialBalance) {
    const bool commercialCode = result.errorCode == GrantAccessErrorCode::insufficientCommercialBalance;
    RechargeRequest request;
    // The offer is limited to the commercial balance only when the error is the commercial one and
    // the server also sent that balance. With the code but no such figure, the request falls back
    // to currentBalance, while the reason text still follows the code.
    request.commercialOnly = commercialCode && result.currentCommercialBalance.has_value();
    request.currentBalance = request.commercialOnly ? result.currentCommercialBalance : result.currentBalance;
    request.reason = commercialCode ? QStringLiteral("开通教师专业版需要额度（积分不可用于该扣费）")
                                    : QStringLiteral("开通教师专业版需要额度");
    request.requiredAmount = result.requiredPoints;
    QPointer<state::StateContainer> container(state::StateScope::containerOf(context));
    co_await offerRecharge(context, container, request);
    co_return false;
  }
  // An empty server message is treated like a missing one, so the toast never comes up blank.
  const QString message = result.errorMessage && !result.errorMessage->isEmpty()
                              ? *result.errorMessage
                              : QStringLiteral("开通教师专业版失败");
  errors::showToastWhileShown(context, message);
  co_return false;
}

// The two requests run one after the other, and a failure of either only narrows what the chooser
// offers. The purchase and the redemption stand outside the try blocks, so their exceptions leave
// this coroutine.
QCoro::Task<bool> activateAuthorSubscription(QPointer<QWidget> context, ApiClient& client,
                                             std::optional<QString> message) {
  std::optional<AuthorSubscriptionQuoteResult> quote;
  try {
    quote = co_await client.endpoints().spectrumAccess.quoteAuthorSubscription();
  } catch (...) {
    // The built-in plans are offered.
  }
  std::vector<AccountBenefitVoucher> vouchers;
  try {
    vouchers = co_await client.endpoints().spectrumAccess.listMyBenefitVouchers();
  } catch (...) {
    // No voucher is offered.
  }
  if (!context || !context->isVisible()) co_return false;
  const std::vector<AuthorSubscriptionPlanQuote> plans = offeredSubscriptionPlans(quote);
  const std::optional<AccountBenefitVoucher> voucher = pickOfferedVoucher(vouchers);
  const std::optional<SubscriptionChoice> choice =
      co_await showSubscriptionChooser(context, plans, voucher, message);
  // Covers a cancelled dialog as well as a page that was hidden or deleted while the dialog was
  // open.
  if (!choice || !context || !context->isVisible()) co_return false;
  // Looked up while the page is known to exist; after the next wait the page may be gone, and the
  // container is then reached through this pointer alone.
  QPointer<state::StateContainer> container(state::StateScope::containerOf(context));
  bool active = false;
  if (choice->kind == SubscriptionChoice::Kind::purchase) {
    // A fresh UUID per confirmed choice gives every purchase its own idempotency key.
    active =
        co_await purchaseAuthorSubscriptionWithToast(client, context, choice->plan, Uuid::generate().text());
  } else {
    active = co_await redeemBenefitVoucherWithToast(client, context, choice->voucherId);
  }
  // What shows the subscription, the vouchers and the balance loads again.
  if (active && container) {
    container->invalidate(teacher::authorSubscriptionStatusProvider);
    container->invalidate(account::myBenefitVouchersProvider);
    container->invalidate(app_state::authorBalanceProvider);
  }
  co_return active;
}

}  // namespace vorlen::payments
