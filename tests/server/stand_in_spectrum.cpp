// The stand-in's spectrum endpoints: list and create, the edit copy, the edit lock and its probes,
// node.sync and the published snapshots. Only a spectrum's owner reads, locks or syncs it.
#include "stand_in_spectrum.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <unordered_set>

#include "runtime/timestamp.h"
#include "runtime/value_io.h"
#include "stand_in_problems.h"
#include "stand_in_server.h"
#include "stand_in_stream_server.h"

namespace vorlen::standin {

namespace {

const QString kSpectrum = QStringLiteral("spectrum");
const QString kLockedElsewhere = QStringLiteral("该题谱正在另一个编辑会话中编辑");
const QString kReleasedByOperator = QStringLiteral("编辑锁已被管理员强制释放，请重新打开题谱");

// Counts milliseconds from its own first call on an elapsed timer, so changing the system time
// does not expire or extend a lock. The values only make sense against each other; lockTouchedAtMs
// must be written from here.
qint64 nowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

Failure serverException(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

// Turns a refusal into a plain response, which a deferred answer needs: by the time it is
// resolved, the call that waits for it can no longer receive a throw.
Response failureResponse(const Failure& failure) {
  return Response{.status = failure.status, .body = failure.body};
}

Response jsonResponse(const Json& value) {
  return Response{.status = 200, .body = dumpJson(value)};
}

// The question flows re-scoped by the content ids a sync replaced (old id -> stored id), one flow per
// question: of two that meet under one id the one with more steps stays, in the place of the first.
std::vector<SolutionFlow> flowsUnderStoredIds(std::vector<SolutionFlow> flows,
                                              const std::map<QString, QString>& moved) {
  std::vector<SolutionFlow> out;
  for (SolutionFlow& flow : flows) {
    // Flows of other scope kinds do not refer to question contents, so their ids are left alone.
    if (flow.scopeKind == SolutionFlowScopeKind::problem) {
      if (const auto it = moved.find(flow.scopeRefId.trimmed()); it != moved.end())
        flow.scopeRefId = it->second;
    }
    const auto same = std::find_if(out.begin(), out.end(), [&](const SolutionFlow& kept) {
      return kept.scopeKind == flow.scopeKind && kept.scopeRefId.trimmed() == flow.scopeRefId.trimmed();
    });
    // If flows of 2 and 3 steps both end up under one id, the second replaces the first in its
    // position; with equal step counts the first stays.
    if (same == out.end()) {
      out.push_back(std::move(flow));
    } else if (flow.segments.size() > same->segments.size()) {
      *same = std::move(flow);
    }
  }
  return out;
}

// An argument that was not sent is read as JSON null, so a missing value and an explicit null are
// treated alike.
template <class T>
T arg(const Call& call, const char* name) {
  static const Json kNull;
  const auto it = call.args.find(name);
  return Protocol::deserialize<T>(it == call.args.end() ? kNull : *it);
}

// A pending probe of the lock holder: an acknowledgement refuses the touch that asked.
struct Probe {
  QString probeId;
  // The session being asked, not the one that wants the lock. The timer compares it with the
  // current holder to see whether the lock changed hands while it waited.
  QString holder;
  // Set when ack has resolved the answer, so that the timer does not resolve it a second time.
  bool acked = false;
  // Shared with the response touch has already returned; resolving it completes that waiting call.
  std::shared_ptr<DeferredAnswer> answer;
};

// The handlers share one instance, which keeps the pending probes, so touch and ack meet in the
// same probes_. The helpers further down build short-lived instances for reading; those have their
// own empty probes_.
class SpectrumEndpoints {
 public:
  SpectrumEndpoints(Server& server, SpectrumDocuments& docs) : server_(server), docs_(docs) {}

  // Throws 404 for an unknown spectrum before it throws 403 for someone else's. The test for an
  // empty owner matters because two empty optionals compare equal, and a call without a user would
  // otherwise pass as owner of an unowned spectrum.
  SpectrumState& owned(const Call& call, qint64 id) {
    const auto it = server_.spectra().find(id);
    if (it == server_.spectra().end()) {
      throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
    }
    if (!it->second.owner || it->second.owner != call.authUserId) {
      throw serverException(403, QStringLiteral("Spectrum %1 is not yours").arg(id),
                            ErrorType::ForbiddenError);
    }
    return it->second;
  }

  // Creates an empty document on first use, so a spectrum that has a state but no stored content
  // reads as an empty one. The id is set each time because a new entry starts without it.
  StoredSpectrum& document(qint64 id) {
    StoredSpectrum& doc = docs_.documents[id];
    doc.id = id;
    return doc;
  }

  // The limit is inclusive, matching touch, which takes over only beyond it. With a hold of 1000
  // ms, a lock touched 1000 ms ago is still held and one touched 1001 ms ago is not.
  bool lockHeldBy(const SpectrumState& s, const QString& session) const {
    return s.lockHolder == session && nowMs() - s.lockTouchedAtMs <= docs_.lockHoldMs;
  }

  // Overwrites whatever holder there is; callers decide beforehand whether the session may have
  // the lock.
  void take(SpectrumState& s, const QString& session) {
    s.lockHolder = session;
    s.lockTouchedAtMs = nowMs();
  }

  Spectrum spectrumOf(const StoredSpectrum& doc, const SpectrumState& state, bool withTree) const {
    Spectrum s{.id = doc.id,
               .spectrumName = doc.name,
               .description = doc.description,
               .themeImage = state.themeImage,
               .nodes = {},
               .rootNodeOrder = {},
               .spectrumVersion = state.version};
    if (withTree) {
      s.nodes = doc.nodes;
      s.rootNodeOrder = doc.rootNodeOrder;
      s.problemPaths = doc.flows;
    }
    return s;
  }

  // Without the tree only the heading data is filled in, as the list and create answers need.
  EditSpectrum editSpectrumOf(const StoredSpectrum& doc, const SpectrumState& state, bool withTree) const {
    EditSpectrum e{.id = SpectrumDocuments::editSpectrumIdOf(doc.id),
                   .spectrumId = doc.id,
                   .spectrum = spectrumOf(doc, state, withTree),
                   .displayOrder = doc.displayOrder,
                   .ownerId = state.owner.value_or(Uuid())};
    if (withTree) {
      e.pastedNodes = doc.pastedNodes;
      e.removedNodes = doc.removedNodes;
      e.problemContentNodeRef = doc.refs;
      e.removedProblemContentIds = doc.removedProblemContentIds;
      e.violationMarkers = doc.markers;
      // The previous state and the diff exist only after a first sync; until then these fields
      // stay at their defaults.
      if (doc.lastSync) {
        e.previousNodes = doc.lastSync->previousNodes;
        e.previousRootOrder = doc.lastSync->previousRootOrder;
        e.previousSolutionFlows = doc.lastSync->previousSolutionFlows;
        e.syncDiff = doc.lastSync->syncDiff;
      }
    }
    return e;
  }

  // Grants at once when the lock is free, expired or already the caller's. Otherwise it probes the
  // holder and returns a deferred answer: an acknowledgement refuses the caller, silence until
  // probeWaitMs normally hands the lock over.
  Response touch(const Call& call) {
    const qint64 id = arg<qint64>(call, "spectrumId");
    const QString session = arg<QString>(call, "editorSessionId");
    SpectrumState& s = owned(call, id);
    // Comes before the check for a free lock. A forced release leaves the lock free, so in the
    // other order the released session would simply take it back with its next touch. Other
    // sessions are not affected.
    if (docs_.releasedSessions[id].contains(session)) {
      return failureResponse(serverException(400, kReleasedByOperator, ErrorType::InvalidOperationError));
    }
    if (!s.lockHolder || *s.lockHolder == session || nowMs() - s.lockTouchedAtMs > docs_.lockHoldMs) {
      take(s, session);
      Response granted = jsonResponse(Json(true));
      // The delay applies to this direct grant only; the takeover below and the deferred answers
      // do not use it.
      granted.delayMs = docs_.touchDelayMs;
      return granted;
    }
    // Another session holds it: ask the holder whether it is still there.
    auto probe = std::make_shared<Probe>();
    probe->probeId = Uuid::generate().text();
    probe->holder = *s.lockHolder;
    probe->answer = std::make_shared<DeferredAnswer>();
    // With no probe stream open for the holder nobody could acknowledge, so the lock changes hands
    // without waiting.
    if (!pushProbe(id, probe)) {
      take(s, session);
      return jsonResponse(Json(true));
    }
    probes_[id].push_back(probe);
    QPointer<Server> server(&server_);
    // The server is the timer's context object, so the callback is dropped if the server is
    // destroyed during the wait.
    QTimer::singleShot(docs_.probeWaitMs, &server_, [this, server, id, session, probe] {
      if (!server) return;
      // Removed before anything else, so an acknowledgement that arrives after the deadline finds
      // no probe and cannot answer again.
      std::erase(probes_[id], probe);
      if (probe->acked) return;
      SpectrumState& state = server_.spectra()[id];
      // Takes the lock only if it is free or still with the session that was probed. Say A holds
      // it and B and C both touch: B's timer fires first and takes it, then C's finds B instead of
      // A, leaves the lock alone and refuses C.
      if (!state.lockHolder || *state.lockHolder == probe->holder) take(state, session);
      // The line above leaves a holder in every case, so there is one to compare with.
      if (*state.lockHolder == session) {
        probe->answer->resolve(jsonResponse(Json(true)));
      } else {
        probe->answer->resolve(
            failureResponse(serverException(400, kLockedElsewhere, ErrorType::InvalidOperationError)));
      }
    });
    return Response{.deferred = probe->answer};
  }

  bool pushProbe(qint64 spectrumId, const std::shared_ptr<Probe>& probe) {
    bool pushed = false;
    for (const auto& stream : server_.streams().openStreams()) {
      if (stream.method != u"subscribeEditLockProbe" ||
          stream.arguments.value("editorSessionId", "") != toStdString(probe->holder)) {
        continue;
      }
      // pushItem stands left of the "or" so that it runs for each matching stream; the other way
      // round, the first success would skip the rest.
      pushed = server_.streams().pushItem(stream.cid,
                                          Protocol::box(EditLockProbeEvent{spectrumId, probe->probeId})) ||
               pushed;
    }
    return pushed;
  }

  // Called by the holder to keep its lock. It refuses the touch waiting on that probe and returns
  // whether the session still holds the lock, which may be false if the lock was lost in the
  // meantime.
  Json ack(const Call& call) {
    const qint64 id = arg<qint64>(call, "spectrumId");
    const QString session = arg<QString>(call, "editorSessionId");
    const QString probeId = arg<QString>(call, "probeId");
    SpectrumState& s = owned(call, id);
    for (const std::shared_ptr<Probe>& probe : probes_[id]) {
      // A probe counts once and only for the session it was sent to, so the requesting session
      // cannot acknowledge on the holder's behalf.
      if (probe->probeId != probeId || probe->holder != session || probe->acked) continue;
      probe->acked = true;
      // Restarts the hold time, but only for the current holder; a late reply must not prolong a
      // lock that now belongs to another session.
      if (s.lockHolder == session) s.lockTouchedAtMs = nowMs();
      probe->answer->resolve(
          failureResponse(serverException(400, kLockedElsewhere, ErrorType::InvalidOperationError)));
    }
    return Json(s.lockHolder == session);
  }

  Json release(const Call& call) {
    SpectrumState& s = owned(call, arg<qint64>(call, "spectrumId"));
    // A session that does not hold the lock gets false and changes nothing, so a late release
    // cannot drop a successor's lock.
    if (s.lockHolder != arg<QString>(call, "editorSessionId")) return Json(false);
    s.lockHolder.reset();
    return Json(true);
  }

  Json find(const Call& call) {
    const qint64 id = arg<qint64>(call, "spectrumId");
    const SpectrumState& s = owned(call, id);
    // Both switches act after the ownership check, so a stranger still gets 403 or 404. A null
    // answer wins over a refusal when both are set.
    if (docs_.nullAnswers.contains(QStringLiteral("findEditSpectrumNodes"))) return Json();
    if (const auto refused = docs_.refusals.find(QStringLiteral("findEditSpectrumNodes"));
        refused != docs_.refusals.end())
      throw serverException(500, refused->second, ErrorType::UnknownError);
    return editSpectrumOf(document(id), s, true).toJson();
  }

  // Starts from the documents, so a spectrum with a state but no stored document is not listed.
  Json list(const Call& call) {
    std::vector<const StoredSpectrum*> mine;
    for (const auto& [id, doc] : docs_.documents) {
      const auto state = server_.spectra().find(id);
      if (state != server_.spectra().end() && state->second.owner && state->second.owner == call.authUserId) {
        mine.push_back(&doc);
      }
    }
    // Stable, so spectra with the same display order keep the order in which the documents were
    // walked.
    std::stable_sort(mine.begin(), mine.end(), [](const StoredSpectrum* a, const StoredSpectrum* b) {
      return a->displayOrder < b->displayOrder;
    });
    Json out = Json::array();
    for (const StoredSpectrum* doc : mine)
      out.push_back(editSpectrumOf(*doc, server_.spectra()[doc->id], false).toJson());
    return out;
  }

  Json create(const Call& call) {
    const QString name = arg<QString>(call, "spectrumName").trimmed();
    if (name.isEmpty())
      throw serverException(400, QStringLiteral("题谱名称不能为空"), ErrorType::InvalidOperationError);
    // One above the highest id in use, across all owners: with 4 and 9 present the new one is 10,
    // and with none it is 1.
    qint64 id = 1;
    for (const auto& [existing, state] : server_.spectra()) id = std::max(id, existing + 1);
    SpectrumState state;
    state.id = id;
    state.version = 1;
    state.owner = call.authUserId;
    server_.spectra()[id] = state;
    // Worked out before document(id) adds the new entry. It spans the documents of every owner, so
    // one author's orders may have gaps; only their sequence matters.
    qint64 order = 0;
    for (const auto& [existing, doc] : docs_.documents) order = std::max(order, doc.displayOrder + 1);
    StoredSpectrum& doc = document(id);
    doc.name = name;
    doc.description = arg<QString>(call, "description");
    doc.displayOrder = order;
    return editSpectrumOf(doc, state, false).toJson();
  }

  Json product(const Call& call) {
    const qint64 productId = arg<qint64>(call, "spectrumProductId");
    if (docs_.nullAnswers.contains(QStringLiteral("findProductSpectrumNodes"))) return Json();
    const auto it = docs_.products.find(productId);
    // Another author's product reads as none, as the real server answers it.
    if (it == docs_.products.end() || !it->second.authUserId || it->second.authUserId != call.authUserId)
      return Json();
    return it->second.toJson();
  }

  // Carries the server's current version along with the error code, so a client with an outdated
  // copy learns which version it has to catch up with.
  SyncResult refused(SyncErrorCode code, const SpectrumState& s) const {
    SyncResult r{.serverTime = Timestamp::now(), .spectrumVersion = s.version, .errorCode = code};
    return r;
  }

  // Only a failed ownership check throws. A refused sync is an ordinary 200 answer with an
  // errorCode, and the configured delay applies to it as well.
  Response sync(const Call& call) {
    const EditSpectrumSnapshot snapshot = arg<EditSpectrumSnapshot>(call, "snapshot");
    const qint64 id = SpectrumDocuments::spectrumIdOfEdit(snapshot.editSpectrumId);
    SpectrumState& s = owned(call, id);
    Response answer = jsonResponse(syncAnswer(snapshot, s).toJson());
    answer.delayMs = docs_.syncDelayMs;
    return answer;
  }

  // Every refusal comes before the first write, so a refused snapshot leaves document, contents
  // and version unchanged. An accepted one replaces the stored document as a whole and raises the
  // version by one.
  SyncResult syncAnswer(const EditSpectrumSnapshot& snapshot, SpectrumState& s) {
    if (docs_.nextSyncError) {
      SyncResult r = refused(*docs_.nextSyncError, s);
      if (*docs_.nextSyncError == SyncErrorCode::insufficientBalance)
        r.requiredPoints = docs_.nextRequiredPoints;
      // Works for one sync only: the planned error comes ahead of the real checks and is then
      // cleared, so the next attempt is judged normally.
      docs_.nextSyncError.reset();
      return r;
    }
    // A lost or expired lock gives the same code as an outdated version, so the code alone does
    // not tell a client which of the two happened.
    if (!snapshot.editorSessionId || !lockHeldBy(s, *snapshot.editorSessionId)) {
      return refused(SyncErrorCode::staleSnapshot, s);
    }
    // The versions must match exactly. With the server at 5, a snapshot based on 4 is refused; one
    // based on 5 is stored and makes it 6, which the next snapshot must name.
    if (snapshot.clientSpectrumVersion != s.version) return refused(SyncErrorCode::staleSnapshot, s);
    // All ids are collected first because a child may be listed after its parent.
    std::unordered_set<Uuid> ids;
    for (const ServerNode& node : snapshot.nodes) ids.insert(node.id);
    std::vector<SpectrumDirtyDataIssue> issues;
    for (const ServerNode& node : snapshot.nodes) {
      for (const Uuid& child : node.childrenIds) {
        // Reports one issue per missing child and names the parent, the node that holds the bad
        // reference. Nodes listed as removed in the snapshot do not count as present.
        if (ids.count(child)) continue;
        issues.push_back(SpectrumDirtyDataIssue{.code = QStringLiteral("missingNode"),
                                                .message = QStringLiteral("题谱结构引用了不存在的节点"),
                                                .severity = QStringLiteral("hard"),
                                                .source = QStringLiteral("server"),
                                                .field = QStringLiteral("childrenIds"),
                                                .nodeId = node.id});
      }
    }
    if (!issues.empty()) {
      SyncResult r = refused(SyncErrorCode::invalidSpectrumData, s);
      r.dirtyDataIssues = issues;
      return r;
    }
    SyncResult result{.serverTime = Timestamp::now()};
    ProblemData& contents = problemDataOf(server_);
    std::map<QString, Uuid> newIds;
    for (const ProblemContent& content : snapshot.newProblemContents) {
      // A content without a temporary id could not be linked back by the client or by a question,
      // so it is skipped and not stored.
      if (!content.tempId || content.tempId->trimmed().isEmpty()) continue;
      const Uuid newId = Uuid::generate();
      newIds[*content.tempId] = newId;
      ProblemContent stored = content;
      stored.id = newId;
      stored.tempId.reset();
      contents.owned[newId] = OwnedProblemContent{.spectrumId = s.id, .content = stored};
      // Tells the client which permanent id replaces its temporary one.
      result.problemMappings.push_back(ProblemIdLink{.tempId = *content.tempId, .problemId = newId});
    }
    std::vector<ServerNode> nodes = snapshot.nodes;
    // Each question's flow moves with its content to the id the content is stored under now.
    std::map<QString, QString> movedFlows;
    // Keys are trimmed because flowsUnderStoredIds looks up the trimmed scopeRefId; an untrimmed
    // key would never be found.
    for (const auto& [tempId, newId] : newIds) movedFlows[tempId.trimmed()] = newId.text();
    for (ServerNode& node : nodes) {
      for (Problem& problem : node.problems) {
        // New contents are handled before changed ones. Clearing needUpdate here keeps the next
        // sync from treating the content just stored as a change and giving it yet another id.
        if (problem.content && problem.content->tempId && newIds.count(*problem.content->tempId)) {
          const Uuid newId = newIds[*problem.content->tempId];
          problem.contentId = newId;
          problem.content->id = newId;
          problem.content->tempId.reset();
          problem.needUpdate = false;
        } else if (problem.contentId && problem.needUpdate) {
          // A changed content gets a new version.
          const Uuid newId = Uuid::generate();
          // A question may be marked as changed without carrying its content. It still gets a new
          // id and a mapping, but nothing is stored under that id.
          if (problem.content) {
            ProblemContent stored = *problem.content;
            stored.id = newId;
            contents.owned[newId] = OwnedProblemContent{.spectrumId = s.id, .content = stored};
            problem.content->id = newId;
          }
          result.versionMappings.push_back(
              ProblemIdLink{.tempId = problem.contentId->text(), .problemId = newId});
          // Has to read the old id before contentId is overwritten below. If A becomes B, the flow
          // scoped to A moves to B, the client is told A to B, and previousContentId keeps A.
          movedFlows[problem.contentId->text()] = newId.text();
          problem.previousContentId = problem.contentId;
          problem.contentId = newId;
          problem.needUpdate = false;
        }
      }
    }
    StoredSpectrum& doc = document(s.id);
    // Must run while the document still holds the old tree: it compares that with the incoming
    // nodes, and the assignments below overwrite it.
    doc.lastSync = syncHistoryOf(doc.nodes, doc.removedNodes, doc.rootNodeOrder, doc.flows, nodes,
                                 snapshot.removedNodes);
    doc.nodes = std::move(nodes);
    doc.rootNodeOrder = snapshot.rootNodeOrder;
    doc.pastedNodes = snapshot.pastedNodes;
    doc.removedNodes = snapshot.removedNodes;
    // problemPaths wins whenever it was sent, even as an empty list; solutionFlows is the
    // fallback. With neither, the stored flows are cleared.
    doc.flows = flowsUnderStoredIds(snapshot.problemPaths
                                        ? *snapshot.problemPaths
                                        : snapshot.solutionFlows.value_or(std::vector<SolutionFlow>{}),
                                    movedFlows);
    doc.refs = snapshot.problemContentNodeRef;
    doc.removedProblemContentIds = snapshot.removedProblemContentIds;
    // The exchange empties the list while reading it, so mappings planted by a test appear in one
    // accepted sync and not again.
    for (ProblemIdLink& link : std::exchange(docs_.strayVersionMappings, {}))
      result.versionMappings.push_back(std::move(link));
    s.version += 1;
    result.spectrumVersion = s.version;
    // Sent back because the flows may have been moved to new ids or merged, and the client's copy
    // still has the old ones.
    result.problemPaths = doc.flows;
    result.violationMarkers = doc.markers;
    return result;
  }

 private:
  Server& server_;
  SpectrumDocuments& docs_;
  // Probes waiting for an answer, by spectrum id. The timer removes them, also after an
  // acknowledgement, so ack can loop over the list without changing it.
  std::map<qint64, std::vector<std::shared_ptr<Probe>>> probes_;
};

}  // namespace

SpectrumDocuments& spectrumDocumentsOf(Server& server) {
  // Requires registerSpectrumEndpoints to have run on this server, as the result of the lookup is
  // dereferenced unchecked.
  return *server.findChild<SpectrumDocuments*>();
}

EditSpectrum storedEditSpectrum(Server& server, qint64 spectrumId) {
  SpectrumEndpoints endpoints(server, spectrumDocumentsOf(server));
  // Skips the ownership check, unlike the endpoint, and creates an empty document and state for an
  // id that has none.
  return endpoints.editSpectrumOf(endpoints.document(spectrumId), server.spectra()[spectrumId], true);
}

bool holdsEditLock(Server& server, qint64 spectrumId, const QString& session) {
  SpectrumEndpoints endpoints(server, spectrumDocumentsOf(server));
  // False also for a session whose hold time has run out, even though it is still recorded as the
  // holder.
  return endpoints.lockHeldBy(server.spectra()[spectrumId], session);
}

// Reports the recorded holder even after expiry: sinceTouchMs above holdMs means the lock has
// lapsed but nobody has taken it yet.
std::optional<EditLockRecord> editLockRecord(Server& server, qint64 spectrumId) {
  const auto it = server.spectra().find(spectrumId);
  if (it == server.spectra().end() || !it->second.lockHolder) return std::nullopt;
  return EditLockRecord{.holder = *it->second.lockHolder,
                        .sinceTouchMs = nowMs() - it->second.lockTouchedAtMs,
                        .holdMs = spectrumDocumentsOf(server).lockHoldMs};
}

bool forceReleaseEditLock(Server& server, qint64 spectrumId) {
  const auto it = server.spectra().find(spectrumId);
  if (it == server.spectra().end() || !it->second.lockHolder) return false;
  // The holder is noted before the reset erases it. From then on touch refuses that session for
  // this spectrum, while a new session can take the lock.
  spectrumDocumentsOf(server).releasedSessions[spectrumId].insert(*it->second.lockHolder);
  it->second.lockHolder.reset();
  return true;
}

// The shared pointer keeps the endpoints object alive as long as a handler refers to it. touch and
// sync are registered raw because they return a Response with a delay or a deferred answer, which
// a plain JSON handler cannot express.
void registerSpectrumEndpoints(Server& server) {
  auto* docs = new SpectrumDocuments(&server);
  auto endpoints = std::make_shared<SpectrumEndpoints>(server, *docs);
  server.onRaw(kSpectrum, QStringLiteral("touchEditSpectrumLock"),
               [endpoints](const Call& c) { return endpoints->touch(c); });
  server.on(kSpectrum, QStringLiteral("ackEditSpectrumLockProbe"),
            [endpoints](const Call& c) { return endpoints->ack(c); });
  server.on(kSpectrum, QStringLiteral("releaseEditSpectrumLock"),
            [endpoints](const Call& c) { return endpoints->release(c); });
  server.on(kSpectrum, QStringLiteral("findEditSpectrumNodes"),
            [endpoints](const Call& c) { return endpoints->find(c); });
  server.on(kSpectrum, QStringLiteral("findMyEditSpectrums"),
            [endpoints](const Call& c) { return endpoints->list(c); });
  server.on(kSpectrum, QStringLiteral("createEditSpectrum"),
            [endpoints](const Call& c) { return endpoints->create(c); });
  server.on(QStringLiteral("spectrumProduct"), QStringLiteral("findProductSpectrumNodes"),
            [endpoints](const Call& c) { return endpoints->product(c); });
  server.onRaw(QStringLiteral("node"), QStringLiteral("sync"),
               [endpoints](const Call& c) { return endpoints->sync(c); });
}

}  // namespace vorlen::standin
