#pragma once
// Teacher pro (教师专业版): the activation a feature runs when the author has no effective subscription. It
// asks for the plan prices and the account's vouchers, offers the plans (and the voucher that runs out
// first), then buys the chosen plan from the balance or enables the voucher. Short of credits it offers
// the recharge; a recharge does not repeat the purchase.
//
//   if (co_await payments::activateAuthorSubscription(page, client, message)) goOn();
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "api_client.h"
#include "records.h"

namespace vorlen::payments {

struct SubscriptionChoice {
  enum class Kind { purchase, redemption };
  Kind kind = Kind::purchase;
  AuthorSubscriptionPlan plan = AuthorSubscriptionPlan::monthly;
  qint64 voucherId = 0;
  bool operator==(const SubscriptionChoice&) const = default;
};

// Monthly 300.00 credits for 30 days and half-yearly 1200.00 for 180 days.
std::vector<AuthorSubscriptionPlanQuote> fallbackSubscriptionPlans();
// The quote's teacher-tools plans in its order; the built-in ones when it has none (or there is no quote).
std::vector<AuthorSubscriptionPlanQuote> offeredSubscriptionPlans(
    const std::optional<AuthorSubscriptionQuoteResult>& quote);
// Fixed per plan: the quoted points and days are not shown.
QString subscriptionPlanLabel(AuthorSubscriptionPlan plan);
// "author-subscription:" followed by the suffix (a new random UUID for each purchase).
QString subscriptionIdempotencyKey(const QString& suffix);
std::optional<AccountBenefitVoucher> pickOfferedVoucher(const std::vector<AccountBenefitVoucher>& vouchers);

QCoro::Task<std::optional<SubscriptionChoice>> showSubscriptionChooser(
    QWidget* context, std::vector<AuthorSubscriptionPlanQuote> plans,
    std::optional<AccountBenefitVoucher> voucher, std::optional<QString> message);
QCoro::Task<bool> purchaseAuthorSubscriptionWithToast(ApiClient& client, QPointer<QWidget> context,
                                                      AuthorSubscriptionPlan plan, QString keySuffix);

// True when a plan was bought or a voucher enabled and the context is still shown. Transport failures of
// the purchase or the redemption pass to the caller.
QCoro::Task<bool> activateAuthorSubscription(QPointer<QWidget> context, ApiClient& client,
                                             std::optional<QString> message = std::nullopt);

}  // namespace vorlen::payments
