#pragma once
// The stand-in's guest demo: the public snapshots of the two demo spectra, answered to anyone (signed in or
// not), and per demo a switch that makes it answer "not published" or fail. Tests change them in place
// (guestDemoDataOf).
#include <QObject>
#include <QSet>
#include <map>

#include "records.h"

namespace vorlen::standin {

class Server;

class GuestDemoData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By fixture key; only these are ever served.
  std::map<QString, GuestDemoPublicSnapshot> snapshots;
  QSet<QString> unpublished;
  QSet<QString> failing;
  // Fixture keys asked for, in call order.
  QStringList calls;
};

void registerGuestDemoEndpoints(Server& server);
GuestDemoData& guestDemoDataOf(Server& server);

// The two demo snapshots the project ships, from seed_guest_demo.json.
std::map<QString, GuestDemoPublicSnapshot> loadGuestDemoFixtures();

}  // namespace vorlen::standin
