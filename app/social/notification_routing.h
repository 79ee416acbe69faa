#pragma once
// Where a tapped notification leads: it is marked read, then by its type the moderation status of its
// product, the friend requests, the access requests, or, for an approved access request, the reader's
// spectra on the home hub; a refused one only says so.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

// Each step runs only while `view` is still shown.
QCoro::Task<void> openNotification(QPointer<QWidget> view, QPointer<state::StateContainer> container,
                                   AppNotification notification);

}  // namespace vorlen::social
