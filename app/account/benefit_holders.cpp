/*
 * Loads the account's invite binding status and benefit vouchers from the server, and counts the
 * vouchers that matter for the badge. Both loads check the sign-in first and answer with an empty
 * result, without a server call, when there is none.
 */
#include "account/benefit_holders.h"

#include "endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::account {

using state::Life;
using state::Ref;

const state::FutureHolder<std::optional<InviteBindStatusResult>> inviteBindStatusProvider(
    QStringLiteral("inviteBindStatusProvider"),
    [](Ref ref) -> QCoro::Task<std::optional<InviteBindStatusResult>> {
      // Taken with read, not watch, so a change of the access does not by itself load again; the
      // holder has to be invalidated.
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      if (!access.signedIn()) co_return std::nullopt;
      co_return co_await access.requireClient().endpoints().user.getInviteBindStatus();
    },
    Life::keepAlive);

const state::FutureHolder<std::vector<AccountBenefitVoucher>> myBenefitVouchersProvider(
    QStringLiteral("myBenefitVouchersProvider"),
    [](Ref ref) -> QCoro::Task<std::vector<AccountBenefitVoucher>> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      if (!access.signedIn()) co_return std::vector<AccountBenefitVoucher>{};
      co_return co_await access.requireClient().endpoints().spectrumAccess.listMyBenefitVouchers();
    },
    Life::keepAlive);

int availableAuthorVoucherCount(const std::vector<AccountBenefitVoucher>& vouchers) {
  int count = 0;
  for (const AccountBenefitVoucher& v : vouchers) {
    // Status and kind must both match: two available vouchers of listed kinds and one listed but
    // not available give 2. A kind missing from the switch adds nothing.
    if (v.status != BenefitVoucherStatus::available) continue;
    switch (v.kind) {
      case BenefitVoucherKind::authorToolsSubscriptionDays7:
      case BenefitVoucherKind::authorToolsSubscriptionDays14:
      case BenefitVoucherKind::classSmallSubscriptionDays14:
        ++count;
        break;
    }
  }
  return count;
}

}  // namespace vorlen::account
