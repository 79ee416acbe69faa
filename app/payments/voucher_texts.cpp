/*
 * Puts benefit vouchers into words and picks the ones to offer. The text functions map enum values
 * to fixed sentences, while the two selecting functions work on the account's voucher list and
 * return copies. Whether a voucher is available is read from its status alone; no deadline is
 * compared with the clock here.
 */
#include "payments/voucher_texts.h"

#include <QDateTime>
#include <algorithm>

namespace vorlen::payments {

// Without a default, a compiler that checks enum switches can report a new kind that has no title.
// The same holds for the two functions that follow; each gives an empty string for a value outside
// its enum.
QString voucherTitle(BenefitVoucherKind kind) {
  switch (kind) {
    case BenefitVoucherKind::authorToolsSubscriptionDays7:
      return QStringLiteral("7 天专业体验券");
    case BenefitVoucherKind::authorToolsSubscriptionDays14:
      return QStringLiteral("14 天专业体验券");
    case BenefitVoucherKind::classSmallSubscriptionDays14:
      return QStringLiteral("14 天小班体验券");
  }
  return {};
}

// The day counts and credit amounts are part of the sentences and not read from the voucher, so
// they have to be kept in step with what redeeming grants.
QString voucherBenefitText(BenefitVoucherKind kind) {
  switch (kind) {
    case BenefitVoucherKind::authorToolsSubscriptionDays7:
      return QStringLiteral(
          "核销后获得 7 天专业与体验额度 112.50。只开讲解演示，不加人数。体验额度不能买订阅或名额。");
    case BenefitVoucherKind::authorToolsSubscriptionDays14:
      return QStringLiteral(
          "核销后获得 14 天专业与体验额度 225.00。只开讲解演示，不加人数。体验额度不能买订阅或名额。");
    case BenefitVoucherKind::classSmallSubscriptionDays14:
      return QStringLiteral("核销后获得 14 天小班与体验额度 75.00。不加人数。体验额度不能买订阅或名额。");
  }
  return {};
}

QString voucherSourceText(BenefitVoucherSourceKind source) {
  switch (source) {
    case BenefitVoucherSourceKind::newAuthorRegistration:
      return QStringLiteral("来源：新作者注册赠券");
    case BenefitVoucherSourceKind::inviteeBindBonus:
      return QStringLiteral("来源：邀请绑码奖励");
    case BenefitVoucherSourceKind::inviterBindReward:
      return QStringLiteral("来源：邀请奖励");
  }
  return {};
}

std::optional<QString> voucherDeadlineText(const AccountBenefitVoucher& voucher) {
  if (!voucher.expiresAt) return std::nullopt;
  const QString date =
      QDateTime::fromMSecsSinceEpoch(voucher.expiresAt->millisecondsSinceEpoch(), Qt::LocalTime)
          .toString(QStringLiteral("yyyy-MM-dd"));
  return QStringLiteral("请在 ") + date + QStringLiteral(" 前启用");
}

std::vector<AccountBenefitVoucher> availableVouchersByDeadline(
    const std::vector<AccountBenefitVoucher>& vouchers) {
  std::vector<AccountBenefitVoucher> out;
  // Every kind the client knows grants a subscription; the reader rejects others.
  for (const AccountBenefitVoucher& v : vouchers) {
    if (v.status == BenefitVoucherStatus::available) out.push_back(v);
  }
  // Vouchers with deadlines on the 20th, none and the 10th come out as 10th, 20th, none. Two
  // without a date compare as equal in both directions, as the sort requires, and so keep their
  // list order; the check also keeps an empty expiresAt from being dereferenced.
  std::stable_sort(out.begin(), out.end(),
                   [](const AccountBenefitVoucher& a, const AccountBenefitVoucher& b) {
                     if (!a.expiresAt || !b.expiresAt)
                       return a.expiresAt.has_value() && !b.expiresAt.has_value();
                     return *a.expiresAt < *b.expiresAt;
                   });
  return out;
}

// Matches only the bonus of the person who entered a code; the inviter's own reward has a
// different source kind and is passed over, as is a bonus that is no longer available.
std::optional<AccountBenefitVoucher> findInviteBonusVoucher(
    const std::vector<AccountBenefitVoucher>& vouchers) {
  for (const AccountBenefitVoucher& v : vouchers) {
    if (v.sourceKind == BenefitVoucherSourceKind::inviteeBindBonus &&
        v.status == BenefitVoucherStatus::available) {
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace vorlen::payments
