/*
 * Wraps the fixture key in a JSON object and awaits the typed snapshot; the client is held by
 * reference and must outlive the task.
 */
#include "guest_demo/guest_demo_api.h"

#include "client/api_client.h"

namespace vorlen {

QCoro::Task<GuestDemoPublicSnapshot> getGuestDemoPublicSnapshot(ApiClient& client, QString fixtureKey) {
  Json args = Json::object();
  args["fixtureKey"] = toStdString(fixtureKey);
  co_return co_await client.callEndpoint<GuestDemoPublicSnapshot>(
      QStringLiteral("guestDemo"), QStringLiteral("getPublicSnapshot"), std::move(args));
}

}  // namespace vorlen
