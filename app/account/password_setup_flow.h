#pragma once
// The first SMS password of a number that the SMS-code sign-in verified: setting it finishes the
// sign-in. The number, code and login token wait in PendingPasswordSetup; the busy flag lives in
// phonePasswordSetupControllerProvider.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"

namespace vorlen::account {

// Does nothing while a request runs. `page` is the context of toasts and navigation; after it went away
// the flow only stores the session and ends quietly.
QCoro::Task<void> finishPasswordSetup(AccountContext* context, QPointer<state::StateContainer> container,
                                      QPointer<QWidget> page, QString password);

// The set-up flow's busy flag; false once the container is gone.
bool passwordSetupBusy(state::StateContainer* container);

}  // namespace vorlen::account
