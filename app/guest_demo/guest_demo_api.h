#pragma once
// The one server call of the guest demo. It is made signed in or not: without a session no token is sent.
#include <qcoro/qcorotask.h>
#include <QString>

#include "records.h"

namespace vorlen {

class ApiClient;

QCoro::Task<GuestDemoPublicSnapshot> getGuestDemoPublicSnapshot(ApiClient& client, QString fixtureKey);

}  // namespace vorlen
