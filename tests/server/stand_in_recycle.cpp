/*
 * Removes nodes for good from a stored spectrum and answers with the edit copy that results. All
 * checks and argument reads come before the first change, so a refused call leaves the document as
 * it was.
 */
#include "stand_in_recycle.h"

#include <unordered_set>

#include "stand_in_args.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

// Only the lock holder of a spectrum the caller owns deletes; the nodes leave the stored copy with
// every list and reference that names them, and the edit copy as it is now is the answer.
Json deleteNodeForever(Server& server, const Call& call) {
  // The client names the edit copy; the spectra, the lock and the documents below are all looked
  // up by the spectrum's own id.
  const qint64 id = SpectrumDocuments::spectrumIdOfEdit(arg<qint64>(call, "editSpectrumId"));
  const auto it = server.spectra().find(id);
  if (it == server.spectra().end()) {
    throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
  }
  if (!it->second.owner || it->second.owner != call.authUserId) {
    throw serverException(403, QStringLiteral("Spectrum %1 is not yours").arg(id), ErrorType::ForbiddenError);
  }
  if (!holdsEditLock(server, id, arg<QString>(call, "editorSessionId"))) {
    throw serverException(400, QStringLiteral("当前会话未持有编辑锁"), ErrorType::InvalidOperationError);
  }
  const std::vector<Uuid> ids = arg<std::vector<Uuid>>(call, "nodeIds");
  if (ids.empty()) {
    throw serverException(400, QStringLiteral("nodeIds 不能为空"), ErrorType::InvalidOperationError);
  }
  // As a set, repeated ids count once. Ids that match no node remove nothing, yet the call still
  // succeeds and raises the version.
  const std::unordered_set<Uuid> gone(ids.begin(), ids.end());
  StoredSpectrum& doc = spectrumDocumentsOf(server).documents[id];
  std::unordered_set<Uuid> goneContents;
  // The content ids are gathered while the nodes are being removed, because the references are
  // filtered by them afterwards. Both the contentId and the id of a carried content are taken,
  // since a problem may have either.
  std::erase_if(doc.nodes, [&](const ServerNode& node) {
    if (!gone.count(node.id)) return false;
    for (const Problem& problem : node.problems) {
      if (problem.contentId) goneContents.insert(*problem.contentId);
      if (problem.content && problem.content->id) goneContents.insert(*problem.content->id);
    }
    return true;
  });
  // Only the listed nodes go: a child of a deleted node stays in the document unless nodeIds names
  // it too.
  for (ServerNode& node : doc.nodes) {
    std::erase_if(node.childrenIds, [&](const Uuid& child) { return gone.count(child) > 0; });
  }
  const auto named = [&](const Uuid& value) { return gone.count(value) > 0; };
  std::erase_if(doc.rootNodeOrder, named);
  std::erase_if(doc.pastedNodes, named);
  std::erase_if(doc.removedNodes, named);
  // A reference is dropped for either of two reasons: it points to a deleted node, or its parent
  // is a content that a deleted node held.
  std::erase_if(doc.refs, [&](const ProblemContentNodeRef& ref) {
    return gone.count(ref.refedNodeId) || goneContents.count(ref.refParentId);
  });
  it->second.version += 1;
  return storedEditSpectrum(server, id).toJson();
}

}  // namespace

void registerRecycleEndpoints(Server& server) {
  server.on(QStringLiteral("node"), QStringLiteral("deleteNodeForever"),
            [&server](const Call& call) { return deleteNodeForever(server, call); });
}

}  // namespace vorlen::standin
