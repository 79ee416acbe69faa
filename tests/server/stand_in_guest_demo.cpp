/*
 * Answers the guest demo's one open method from snapshots read out of the fixture file at
 * registration. The data object is a child of the server, which is how guestDemoDataOf finds it,
 * so registration must come first. The handler reads that object anew on each call, so a test's
 * change counts from the next call on.
 */
#include "stand_in_guest_demo.h"

#include <QFile>

#include "stand_in_args.h"
#include "stand_in_server.h"

namespace vorlen::standin {

std::map<QString, GuestDemoPublicSnapshot> loadGuestDemoFixtures() {
  QFile file(QStringLiteral(VORLEN_GUEST_DEMO_FIXTURES));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("guest demo fixtures are missing");
  std::map<QString, GuestDemoPublicSnapshot> snapshots;
  const Json fixtures = parseJson(file.readAll());
  for (const Json& item : fixtures.at("guestDemoSnapshots")) {
    auto snapshot = GuestDemoPublicSnapshot::fromJson(item);
    // emplace does not overwrite: of two items with the same fixture key the first one stays.
    snapshots.emplace(snapshot.fixtureKey, std::move(snapshot));
  }
  return snapshots;
}

GuestDemoData& guestDemoDataOf(Server& server) {
  return *server.findChild<GuestDemoData*>();
}

void registerGuestDemoEndpoints(Server& server) {
  auto* data = new GuestDemoData(&server);
  data->snapshots = loadGuestDemoFixtures();

  // Open: a visitor without an account calls it; it carries nothing of any account.
  server.on(
      QStringLiteral("guestDemo"), QStringLiteral("getPublicSnapshot"),
      [data](const Call& call) {
        const auto key = arg<QString>(call, "fixtureKey");
        data->calls << key;
        // Checked before the lookup, so a key in both sets answers 500, not 404.
        if (data->failing.contains(key))
          throw serverException(500, QStringLiteral("Demo snapshots are unavailable"),
                                ErrorType::UnknownError);
        const auto it = data->snapshots.find(key);
        if (it == data->snapshots.end() || data->unpublished.contains(key))
          throw serverException(404, QStringLiteral("官方示例尚未发布"), ErrorType::NotFoundError);
        return it->second.toJson();
      },
      Access::open);
}

}  // namespace vorlen::standin
