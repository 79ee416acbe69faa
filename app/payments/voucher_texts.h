#pragma once
// The texts and choices of benefit vouchers: each kind's title and benefit, the source line, the deadline,
// the available vouchers in the order they run out, and the voucher an invite binding issued.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::payments {

QString voucherTitle(BenefitVoucherKind kind);
QString voucherBenefitText(BenefitVoucherKind kind);
QString voucherSourceText(BenefitVoucherSourceKind source);
// "请在 yyyy-MM-dd 前启用" with the local date of expiresAt; none without one.
std::optional<QString> voucherDeadlineText(const AccountBenefitVoucher& voucher);
// The available ones, earliest expiresAt first, those without a date last (stable otherwise).
std::vector<AccountBenefitVoucher> availableVouchersByDeadline(
    const std::vector<AccountBenefitVoucher>& vouchers);
// The first available voucher, in list order, that a bound invite code issued.
std::optional<AccountBenefitVoucher> findInviteBonusVoucher(
    const std::vector<AccountBenefitVoucher>& vouchers);

}  // namespace vorlen::payments
