/*
 * Turns a short balance into a recharge dialog along two paths. offerRecharge checks the signed-in
 * user itself before it opens the dialog, while the override hands the sync an object that opens
 * the same dialog without that check. Both return the dialog's own answer, and none when the
 * context widget is already gone.
 */
#include "payments/recharge_offer.h"

#include "payments/payment_holders.h"
#include "payments/recharge_dialog.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/document/save_service.h"

namespace vorlen::payments {

namespace {

class DialogRechargeOffer : public spectrum::RechargeOffer {
 public:
  // The sync has checked the user's role already.
  QCoro::Task<std::optional<bool>> offer(QPointer<QWidget> context, qint64 requiredPoints,
                                         std::optional<qint64> balance, bool commercialOnly,
                                         QString message) override {
    if (!context) co_return std::nullopt;
    RechargeRequest request;
    request.requiredAmount = requiredPoints;
    request.currentBalance = balance;
    request.commercialOnly = commercialOnly;
    request.reason = message;
    co_return co_await showRechargeDialog(context, request);
  }
};

}  // namespace

QCoro::Task<std::optional<bool>> offerRecharge(QPointer<QWidget> context,
                                               QPointer<state::StateContainer> container,
                                               RechargeRequest request) {
  if (!context || !container) co_return std::nullopt;
  const std::optional<User> user = signedInAppUser(*container);
  if (user && user->authorId) co_return co_await showRechargeDialog(context, request);
  // Asked only after the author check has failed: while the user is loading, a missing author
  // record does not yet mean a reader, so the notice must not appear.
  if (appUserStillLoading(*container)) co_return std::nullopt;
  co_await spectrum::showNoticeDialog(
      context, QStringLiteral("暂不支持"),
      QStringLiteral("目前暂不开放读者应用内付费功能，仅作者可付费并购买服务"), QStringLiteral("知道了"),
      QStringLiteral("reader-payment-notice"));
  co_return std::nullopt;
}

state::Override rechargeOfferOverride() {
  return spectrum::rechargeOfferProvider.overrideWithValue(std::make_shared<DialogRechargeOffer>());
}

}  // namespace vorlen::payments
