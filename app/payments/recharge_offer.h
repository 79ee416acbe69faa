#pragma once
// Offering a recharge when an operation finds the balance short: the recharge dialog for a user with an
// author record, the "暂不支持" notice for a reader, nothing while the user is still loading. And the
// sync's offer (the spectrum's recharge seam) filled with the dialog.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "payments/recharge_dialog_parts.h"

namespace vorlen::payments {

// True: paid (retry at once); false: an order waits for confirmation; none: nothing was decided.
QCoro::Task<std::optional<bool>> offerRecharge(QPointer<QWidget> context,
                                               QPointer<state::StateContainer> container,
                                               RechargeRequest request);

// The root container's override of the spectrum's recharge offer.
state::Override rechargeOfferOverride();

}  // namespace vorlen::payments
