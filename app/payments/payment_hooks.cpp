/*
 * Connects the payment features to the me panel and the router. The functions resolve a state
 * container, from a widget or as an argument, and pass it or its client on to the dialogs and
 * pages that do the work.
 */
#include "payments/payment_hooks.h"

#include "frame/app_state/app_sources.h"
#include "frame/state/state_scope.h"
#include "payments/author_subscription.h"
#include "payments/balance_transaction_export_page.h"
#include "payments/balance_transaction_page.h"
#include "payments/invite_binding.h"
#include "payments/invite_code_page.h"
#include "payments/recharge_offer.h"
#include "payments/vouchers_sheet.h"

namespace vorlen::payments {

void addMePanelPaymentHooks(account::MePanelHooks& hooks) {
  hooks.recharge = [](QWidget* owner) -> QCoro::Task<std::optional<bool>> {
    // Guarded pointers, as the owner or its container may be destroyed while the offer is open. A
    // null owner simply gives a null container.
    QPointer<QWidget> context(owner);
    QPointer<state::StateContainer> container(owner ? state::StateScope::containerOf(owner) : nullptr);
    const RechargeRequest none;
    co_return co_await offerRecharge(context, container, none);
  };
  hooks.bindInviteCode = [](QWidget* owner) { return showBindInviteCodeDialog(owner); };
  hooks.openVouchers = [](QWidget* owner) { return showMyVouchersSheet(owner, owner); };
}

// Returns false without asking the server when the widget is gone or has no container.
QCoro::Task<bool> activateAuthorSubscriptionFrom(QPointer<QWidget> context, QString message) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  if (!container) co_return false;
  ApiClient& client = container->read(app_state::serverAccessProvider).requireClient();
  std::optional<QString> shown;
  // A message of blanks counts as none, while any other is passed on untrimmed.
  if (!message.trimmed().isEmpty()) shown = message;
  co_return co_await activateAuthorSubscription(context, client, shown);
}

std::vector<state::Override> paymentRootOverrides() {
  return {rechargeOfferOverride()};
}

router::PageBuilder balanceTransactionsPage(state::StateContainer& container) {
  // The builder keeps this bare pointer, so the container must outlive each route that uses it;
  // the other two builders work the same way.
  state::StateContainer* c = &container;
  return [c](const router::RouterState&) { return buildBalanceTransactionPage(*c); };
}

router::PageBuilder balanceTransactionExportPage(state::StateContainer& container) {
  state::StateContainer* c = &container;
  return [c](const router::RouterState&) { return buildBalanceTransactionExportPage(*c); };
}

router::PageBuilder inviteCodeManagementPage(state::StateContainer& container) {
  state::StateContainer* c = &container;
  return [c](const router::RouterState&) { return buildInviteCodeManagementPage(*c); };
}

}  // namespace vorlen::payments
