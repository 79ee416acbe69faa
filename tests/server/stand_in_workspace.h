#pragma once
// The stand-in's calls of the author's workspace: copying a spectrum's cloud state into a new spectrum
// (the archive of a version conflict) and the author's subscription status before presenting; and the
// moderation findings that seeds attach to a spectrum's nodes.
#include <QObject>
#include <optional>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class WorkspaceData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool hasEffectiveSubscription = true;
  // When set, getAuthorSubscriptionStatus fails with a ServerException of this grant code.
  std::optional<GrantAccessErrorCode> subscriptionError;
  // The copies made, by new spectrum id, with the name they were given.
  std::vector<std::pair<qint64, QString>> copies;
  // copySpectrum answers without the new spectrum's ids.
  bool copyAnswersWithoutIds = false;

  // Reads "violationMarkers" of the seed's spectra: ViolationMarker JSON, where "nodeTitle" names the
  // node by its title instead of "nodeId".
  void seed(Server& server, const Json& seed);
};

void registerWorkspaceEndpoints(Server& server);
WorkspaceData& workspaceDataOf(Server& server);

}  // namespace vorlen::standin
