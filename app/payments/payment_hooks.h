#pragma once
// What the payments feature hands to the rest of the app: the me panel's recharge, invite code and
// voucher entries, the workspace's teacher-pro activation, the routes of its pages and the overrides of
// the root container (the sync's recharge offer).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "account/pages/me_panel.h"
#include "frame/router/route.h"
#include "frame/state/state.h"

namespace vorlen::payments {

// Fills the recharge, bindInviteCode and openVouchers hooks.
void addMePanelPaymentHooks(account::MePanelHooks& hooks);
// The workspace neighbour: teacher pro with the server's message (the fixed one when it sends none).
QCoro::Task<bool> activateAuthorSubscriptionFrom(QPointer<QWidget> context, QString message);
std::vector<state::Override> paymentRootOverrides();
// The builders of "/balance-transactions", "/balance-transaction-export" and "/invite-code-management".
router::PageBuilder balanceTransactionsPage(state::StateContainer& container);
router::PageBuilder balanceTransactionExportPage(state::StateContainer& container);
router::PageBuilder inviteCodeManagementPage(state::StateContainer& container);

}  // namespace vorlen::payments
