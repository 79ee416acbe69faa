#pragma once
// The holders of the own account that the me panel reads besides the balance: the invite binding window
// and the account's benefit vouchers. Each loads once when first read; invalidate to load again.
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::account {

// None while signed out (no call is made).
extern const state::FutureHolder<std::optional<InviteBindStatusResult>> inviteBindStatusProvider;
// Empty while signed out.
extern const state::FutureHolder<std::vector<AccountBenefitVoucher>> myBenefitVouchersProvider;

// The available vouchers that grant an author subscription (the me panel's badge).
int availableAuthorVoucherCount(const std::vector<AccountBenefitVoucher>& vouchers);

}  // namespace vorlen::account
