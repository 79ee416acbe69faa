#pragma once
// The account's vouchers ("我的优惠券") in a sheet from the bottom: one card per available voucher, earliest
// deadline first, each enabled with "立即启用" by an author; a reader is offered "开通教师身份" first.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "api_client.h"
#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::payments {

// Opens the sheet on `context`; messages of the become-author flow go to `outerContext` (`context`
// without one). Completes when the sheet closes.
QCoro::Task<void> showMyVouchersSheet(QWidget* context, QWidget* outerContext);

// Enables the voucher: "作者订阅券已生效" and true, else the server's message (or "核销免费券失败") and
// false; false without a toast when the context is no longer shown. Failures of the call pass on.
QCoro::Task<bool> redeemBenefitVoucherWithToast(ApiClient& client, QPointer<QWidget> context,
                                                qint64 voucherId);

class MyVouchersPage : public QWidget {
  Q_OBJECT
 public:
  MyVouchersPage(state::StateContainer& container, QWidget* outerContext, QWidget* parent = nullptr);
  std::optional<qint64> enabling() const { return enabling_; }

 private:
  void rebuild();
  QWidget* voucherCard(const AccountBenefitVoucher& voucher);
  QCoro::Task<void> enableVoucher(AccountBenefitVoucher voucher);
  QCoro::Task<void> openBecomeAuthor();
  bool isAuthor() const;

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> outerContext_;
  QVBoxLayout* list_;
  std::optional<qint64> enabling_;
};

}  // namespace vorlen::payments
