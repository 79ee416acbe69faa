#pragma once
// A reader adds the author role ("开通教师身份"); the reader role stays and the author role cannot be
// given up.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"

namespace vorlen::account {

// Asks, then closes up to `pagesToClose` pages above `page`, creates the author role and confirms with a
// toast on `toastContext`; a failure shows "开通失败". Never throws.
QCoro::Task<void> showBecomeAuthorDialog(QPointer<QWidget> page, QPointer<state::StateContainer> container,
                                         AccountContext* context, QPointer<QWidget> toastContext,
                                         int pagesToClose = 1);

}  // namespace vorlen::account
