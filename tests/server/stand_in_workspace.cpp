/*
 * Answers the copy and subscription calls from state held in the server, in its spectrum documents
 * and in one WorkspaceData object. A spectrum lives in two places under the same id:
 * server.spectra() holds its owner and version, the documents hold its content, and a copy has to
 * be entered in both. registerWorkspaceEndpoints() creates the WorkspaceData that the handlers
 * read and that tests reach through workspaceDataOf(), so it must run first.
 */
#include "stand_in_workspace.h"

#include "runtime/value_io.h"
#include "stand_in_args.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// Looks the id up first, so an unknown spectrum gives 404 and someone else's gives 403.
SpectrumState& ownedSpectrum(Server& server, const Call& call, qint64 id) {
  const auto it = server.spectra().find(id);
  if (it == server.spectra().end()) {
    throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
  }
  // The first test matters for a caller without an auth user: two empty optionals compare equal,
  // and an unowned spectrum would pass as the caller's. After this check call.authUserId holds a
  // value, which copySpectrum relies on when it dereferences it.
  if (!it->second.owner || it->second.owner != call.authUserId) {
    throw serverException(403, QStringLiteral("Spectrum %1 is not yours").arg(id), ErrorType::ForbiddenError);
  }
  return it->second;
}

// The copy holds the cloud state as it is now: the same nodes under the same ids, in a spectrum of its own.
Json copySpectrum(Server& server, WorkspaceData& data, const Call& call) {
  const qint64 sourceId = arg<qint64>(call, "spectrumId");
  ownedSpectrum(server, call, sourceId);
  const QString name = arg<QString>(call, "newName").trimmed();
  if (name.isEmpty()) {
    throw serverException(400, QStringLiteral("题谱名称不能为空"), ErrorType::InvalidOperationError);
  }
  SpectrumDocuments& docs = spectrumDocumentsOf(server);
  qint64 id = 1;
  // One above the highest id in use, or 1 when there are none: ids 3 and 7 give 8. Gaps are not
  // filled.
  for (const auto& [existing, state] : server.spectra()) id = std::max(id, existing + 1);
  qint64 order = 0;
  // The highest order over the documents of all owners plus one, so the copy sorts last: orders 0
  // and 4 give 5.
  for (const auto& [existing, doc] : docs.documents) order = std::max(order, doc.displayOrder + 1);
  StoredSpectrum copy = docs.documents[sourceId];
  copy.id = id;
  copy.name = name;
  copy.description = arg<QString>(call, "newDescription");
  copy.displayOrder = order;
  // Moderation findings stay with the source; the copy starts without them.
  copy.markers.clear();
  docs.documents[id] = copy;
  SpectrumState state;
  state.id = id;
  state.owner = call.authUserId;
  server.spectra()[id] = state;
  // Noted whatever the answer looks like, so a test can learn the new id even when
  // copyAnswersWithoutIds hides it from the client.
  data.copies.emplace_back(id, name);

  EditSpectrum answer{.displayOrder = order, .ownerId = *call.authUserId};
  if (!data.copyAnswersWithoutIds) {
    answer.id = SpectrumDocuments::editSpectrumIdOf(id);
    answer.spectrumId = id;
    answer.spectrum = Spectrum{
        .id = id, .spectrumName = name, .description = copy.description, .spectrumVersion = state.version};
  }
  return answer.toJson();
}

Json subscriptionStatus(const WorkspaceData& data) {
  // The error takes precedence over hasEffectiveSubscription, which is not looked at while it is
  // set.
  if (data.subscriptionError) {
    throw Failure::record(403, ServerException{.message = QStringLiteral("需要开通作者订阅"),
                                               .errorType = ErrorType::InvalidOperationError,
                                               .grantAccessErrorCode = data.subscriptionError});
  }
  AuthorSubscriptionStatusResult result{.hasEffectiveSubscription = data.hasEffectiveSubscription,
                                        .subscriptionPoints = 0,
                                        .subscriptionDurationDays = 30};
  return result.toJson();
}

}  // namespace

// Spectra without markers are skipped before their document is touched. The nodes have to be in
// the documents already, since titles are resolved against them here.
void WorkspaceData::seed(Server& server, const Json& seed) {
  const auto spectra = seed.find("spectra");
  if (spectra == seed.end()) return;
  SpectrumDocuments& docs = spectrumDocumentsOf(server);
  for (const Json& item : *spectra) {
    const auto markers = item.find("violationMarkers");
    if (markers == item.end()) continue;
    StoredSpectrum& doc = docs.documents[readInt(item.at("id"))];
    // A copy, because the seed is const and the marker is rewritten below.
    for (Json marker : *markers) {
      if (const auto title = marker.find("nodeTitle"); title != marker.end()) {
        const QString wanted = readString(*title);
        const auto node = std::find_if(doc.nodes.begin(), doc.nodes.end(), [&](const ServerNode& n) {
          // A title may be plain or be JSON text with an escaped line break, so "Intro" matches
          // both Intro and [{"insert":"Intro\n"}]. The opening quote in the pattern keeps "My
          // Intro\n" from matching. The first matching node wins.
          return n.title == wanted || n.title.contains(QStringLiteral("\"%1\\n\"").arg(wanted));
        });
        if (node == doc.nodes.end()) throw FormatError(QStringLiteral("No node titled %1").arg(wanted));
        marker.erase("nodeTitle");
        marker["nodeId"] = toStdString(node->id.text());
      }
      doc.markers.push_back(Protocol::deserialize<ViolationMarker>(marker));
    }
  }
}

WorkspaceData& workspaceDataOf(Server& server) {
  return *server.findChild<WorkspaceData*>();
}

void registerWorkspaceEndpoints(Server& server) {
  // The server owns the object as its QObject parent, which keeps the pointer captured by the
  // handlers valid for the server's lifetime.
  auto* data = new WorkspaceData(&server);
  server.on(QStringLiteral("spectrum"), QStringLiteral("copySpectrum"),
            [&server, data](const Call& call) { return copySpectrum(server, *data, call); });
  server.on(QStringLiteral("spectrumAccess"), QStringLiteral("getAuthorSubscriptionStatus"),
            [data](const Call&) { return subscriptionStatus(*data); });
}

}  // namespace vorlen::standin
