// adminUserBalanceCredit: a preview checks the target and the amount and issues a grant request id; the
// apply books an adminGrant transaction under that id once, and answers a repeat with the same booking.
#include "operator_settings.h"
#include "stand_in_admin_ops.h"
#include "stand_in_args.h"
#include "stand_in_auth.h"
#include "stand_in_payments.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"

namespace vorlen::standin {

namespace {

const QString kCredit = QStringLiteral("adminUserBalanceCredit");

Failure invalid(const QString& message) {
  return serverException(400, message, ErrorType::InvalidOperationError);
}

// Amounts are hundredths; only that scale is accepted here.
qint64 amountOf(const Call& call) {
  // With scale 100 an amount of 1250 means 12.50 credits. Another scale is refused rather than
  // converted.
  if (arg<qint64>(call, "authorPointScale") != 100)
    throw invalid(QStringLiteral("authorPointScale must be 100"));
  const qint64 amount = arg<qint64>(call, "amount");
  if (amount <= 0) throw invalid(QStringLiteral("加款金额必须为正"));
  return amount;
}

QString masked(const QString& phone) {
  // Hides the middle four digits of an 11-digit number: 12345678901 becomes 123****8901. Other
  // lengths are returned unchanged.
  return phone.size() == 11 ? phone.left(3) + QStringLiteral("****") + phone.right(4) : phone;
}

// Bad arguments throw a 400, while a target that cannot be credited gives a normal answer with a
// blockReason and no grantRequestId. The checks run from phone to admin to author, so only the
// first obstacle is named. No balance changes here.
Json preview(Server& server, AdminOps& ops, const Call& call) {
  ops.refuseWhenFailing(call.method);
  const QString phone = arg<QString>(call, "targetPhone").trimmed();
  const qint64 amount = amountOf(call);
  AdminUserBalanceCreditPreviewResult p{.operatorAdminId = *call.authUserId,
                                        .targetPhone = phone,
                                        .amount = amount,
                                        .note = arg<AdminUserBalanceCreditNote>(call, "note"),
                                        .reason = arg<std::optional<QString>>(call, "reason")};
  const SmsSignIn::PhoneUser* user = server.sms().userOfPhone(phone);
  if (!user) {
    p.blockReason = QStringLiteral("目标手机号未注册");
    return p.toJson();
  }
  p.targetAuthUserId = user->authUserId;
  p.maskedPhone = masked(phone);
  p.rejectsAdminAccount = server.auth().hasScope(user->authUserId, QStringLiteral("admin"));
  if (p.rejectsAdminAccount) {
    p.blockReason = QStringLiteral("不能给管理员账号入账");
    return p.toJson();
  }
  if (!user->authorId) {
    p.blockReason = QStringLiteral("目标账号不是作者，没有余额");
    return p.toJson();
  }
  const AuthorBalance& balance = socialDataOf(server).balanceOf(*user->authorId);
  p.userName = QStringLiteral("作者 ") + phone.right(4);
  p.currentBalance = balance.balance;
  p.currentCommercialBalance = balance.commercialBalance;
  p.currentPromotionalBalance = balance.promotionalBalance;
  // Only a forecast: a balance of 500 and an amount of 250 show 750. apply() reads the balance
  // again when it books.
  p.projectedBalanceAfter = balance.balance + amount;
  p.auditPassed = true;
  const QString id = QStringLiteral("grant-") + Uuid::generate().text();
  p.grantRequestId = id;
  // Keeps the checked values under the new id for apply() to compare against. Each successful
  // preview gets its own id, so the once-only rule holds per id and not per phone number.
  ops.grants.insert(
      id, GrantRequest{.phone = phone, .amount = amount, .note = p.note, .target = user->authUserId});
  return p.toJson();
}

// Books in a fixed order: validate the input, find the grant, compare it with the preview, answer
// a repeat, and only then touch the balance. Any refusal therefore leaves the balance and the
// transactions unchanged.
Json apply(Server& server, AdminOps& ops, const Call& call) {
  ops.refuseWhenFailing(call.method);
  const QString phone = arg<QString>(call, "targetPhone").trimmed();
  const qint64 amount = amountOf(call);
  const auto note = arg<AdminUserBalanceCreditNote>(call, "note");
  const QString reason = arg<QString>(call, "reason").trimmed();
  if (arg<QString>(call, "confirmProduction") != QLatin1String(admin::kBalanceCreditPhrase))
    throw invalid(QStringLiteral("确认短语不正确，未入账"));
  // The length is taken after trimming, so three letters padded with spaces are refused.
  if (reason.size() < 4) throw invalid(QStringLiteral("reason 至少 4 个字符"));
  const QString id = arg<QString>(call, "grantRequestId");
  const auto grant = ops.grants.find(id);
  if (grant == ops.grants.end()) throw invalid(QStringLiteral("grantRequestId 无效，请重新预检"));
  // Phone, amount and note must equal what was previewed; otherwise an id could be used to book
  // something that was not checked.
  if (grant->phone != phone || grant->amount != amount || grant->note != note)
    throw invalid(QStringLiteral("入账参数与预检不一致，请重新预检"));
  // A repeat gets a copy of the first result with only the two flags changed. It shows the
  // balances and reason of the original booking, even if the account has moved on since.
  if (grant->booked) {
    AdminUserBalanceCreditApplyResult replay = *grant->booked;
    replay.applied = false;
    replay.idempotentReplay = true;
    return replay.toJson();
  }
  AuthorBalance& balance = socialDataOf(server).balanceOfAccount(grant->target);
  // Taken before the addition, because balance is a reference and would already show the new sum
  // afterwards.
  const qint64 before = balance.balance;
  const qint64 commercialBefore = balance.commercialBalance;
  balance.balance += amount;
  // The grant counts as commercial balance, so the total and this part rise by the same amount
  // while the promotional part stays as it is.
  balance.commercialBalance += amount;
  balance.lastUpdated = Timestamp::now();
  BalanceTransaction t;
  t.transactionType = BalanceTransactionType::adminGrant;
  t.amount = amount;
  t.balanceAfter = balance.balance;
  t.timestamp = Timestamp::now();
  t.note = reason;
  t.grantRequestId = id;
  t.commercialDelta = amount;
  PaymentsData& payments = paymentsDataOf(server);
  payments.addTransaction(grant->target, t);
  // The transaction id is read from the front of the account's list, which relies on
  // addTransaction() putting the newest entry there.
  AdminUserBalanceCreditApplyResult r{
      .operatorAdminId = *call.authUserId,
      .targetAuthUserId = grant->target,
      .targetPhone = phone,
      .grantRequestId = id,
      .amount = amount,
      .note = note,
      .reason = reason,
      .applied = true,
      .success = true,
      .idempotentReplay = false,
      .confirmedProduction = true,
      .balanceBefore = before,
      .balanceAfter = balance.balance,
      .commercialBalanceBefore = commercialBefore,
      .commercialBalanceAfter = balance.commercialBalance,
      .transactionId = payments.transactions[grant->target.text()].front().id};
  // Stored last, once the booking is complete; from here on the same id takes the repeat branch
  // above.
  grant->booked = r;
  return r.toJson();
}

}  // namespace

void registerAdminCreditEndpoints(Server& server) {
  Server* s = &server;
  server.on(kCredit, QStringLiteral("previewUserBalanceCredit"),
            [s](const Call& c) { return preview(*s, adminOpsOf(*s), c); });
  server.on(kCredit, QStringLiteral("applyUserBalanceCredit"),
            [s](const Call& c) { return apply(*s, adminOpsOf(*s), c); });
}

}  // namespace vorlen::standin
