#include "spectrum/workspace/snapshot_content.h"

#include <unordered_set>

#include "delta_json.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "spectrum/document/content_refs.h"
#include "spectrum/document/edit_session.h"

namespace vorlen::workspace {

QString textOf(SnapshotLayer layer) {
  switch (layer) {
    case SnapshotLayer::previous:
      return QStringLiteral("SnapshotLayer.previous");
    case SnapshotLayer::synced:
      return QStringLiteral("SnapshotLayer.synced");
    case SnapshotLayer::current:
      break;
  }
  return QStringLiteral("SnapshotLayer.current");
}

QString tabLabelOf(SnapshotLayer layer) {
  switch (layer) {
    case SnapshotLayer::previous:
      return QStringLiteral("回溯快照");
    case SnapshotLayer::synced:
      return QStringLiteral("同步快照");
    case SnapshotLayer::current:
      break;
  }
  return QStringLiteral("当前编辑");
}

QString textOf(const SnapshotContentKey& key) {
  return QStringLiteral("SnapshotContentKey(%1, %2, %3)")
      .arg(key.node.id.text())
      .arg(key.spectrumId)
      .arg(key.nodeDiffers ? QStringLiteral("true") : QStringLiteral("false"));
}

const ServerNode& SnapshotContent::layer(SnapshotLayer layer) const {
  switch (layer) {
    case SnapshotLayer::previous:
      return previous;
    case SnapshotLayer::synced:
      return synced;
    case SnapshotLayer::current:
      break;
  }
  return current;
}

std::vector<Uuid> snapshotContentIds(const ServerNode& node) {
  std::vector<Uuid> ids;
  std::unordered_set<Uuid> seen;
  for (const Problem& problem : node.problems) {
    for (const std::optional<Uuid>& id : {problem.previousContentId, problem.contentId}) {
      if (id && seen.insert(*id).second) ids.push_back(*id);
    }
  }
  return ids;
}

namespace {

Problem blankProblem(const Uuid& ownerId) {
  ProblemContent content;
  content.content = richtext::emptyDeltaJson();
  content.answer = richtext::emptyDeltaJson();
  content.authUserId = ownerId;
  content.tempId = Uuid::generate().text();
  Problem problem;
  problem.content = std::move(content);
  return problem;
}

std::vector<Problem> fill(std::vector<Problem> problems,
                          const std::unordered_map<Uuid, ProblemContent>& fetched, const Uuid& ownerId) {
  for (const Problem& problem : problems) {
    if (!problem.content && problem.contentId && !fetched.count(*problem.contentId)) {
      throw spectrum::ProblemContentHydrationException(
          spectrum::ProblemContentHydrationKind::prefetchedMapMissing,
          QStringLiteral("prefetched map missing content for contentId=") + problem.contentId->text());
    }
  }
  for (Problem& problem : problems) {
    if (problem.content) continue;
    if (!problem.contentId) {
      problem = blankProblem(ownerId);
      continue;
    }
    problem.content = fetched.at(*problem.contentId);
  }
  return problems;
}

}  // namespace

SnapshotContent buildSnapshotContent(const ServerNode& node,
                                     const std::unordered_map<Uuid, ProblemContent>& fetched,
                                     const Uuid& ownerId) {
  std::vector<Problem> previous, synced, current;
  for (const Problem& p : node.problems) {
    if (!p.previousContentId) {
      previous.push_back(blankProblem(ownerId));
    } else {
      Problem layer;
      layer.name = p.name;
      layer.needUpdate = p.needUpdate;
      layer.previousContentId = p.previousContentId;
      layer.contentId = p.previousContentId;
      previous.push_back(std::move(layer));
    }
    if (!p.contentId) {
      synced.push_back(blankProblem(ownerId));
    } else {
      Problem layer = p;
      layer.content = nullptr;
      synced.push_back(std::move(layer));
    }
    current.push_back(!p.content && !p.contentId ? blankProblem(ownerId) : p);
  }
  SnapshotContent out{node, node, node};
  out.previous.problems = fill(std::move(previous), fetched, ownerId);
  out.synced.problems = fill(std::move(synced), fetched, ownerId);
  out.current.problems = fill(std::move(current), fetched, ownerId);
  return out;
}

const state::Family<SnapshotContentKey, state::FutureHolder<SnapshotContent>> snapshotContentProvider(
    QStringLiteral("snapshotContentProvider"),
    [](state::Ref ref, SnapshotContentKey key) -> QCoro::Task<SnapshotContent> {
      const auto& session = ref.read(spectrum::editMindmapInitProvider);
      const spectrum::WorkingCopyPtr* copy = session.valueOrNull();
      if (!copy || !*copy) throw state::StateError(QStringLiteral("题谱尚未加载完成"));
      const Uuid ownerId = (*copy)->editSpectrum.ownerId;
      const std::vector<Uuid> ids = snapshotContentIds(key.node);
      std::unordered_map<Uuid, ProblemContent> fetched;
      if (!ids.empty()) {
        std::vector<Problem> asked;
        for (const Uuid& id : ids) {
          Problem problem;
          problem.contentId = id;
          asked.push_back(std::move(problem));
        }
        ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
        const std::vector<Problem> answer =
            co_await client.endpoints().problem.getOwnedProblemContents(std::move(asked), key.spectrumId);
        for (const Problem& problem : answer) {
          if (problem.contentId && problem.content) fetched[*problem.contentId] = *problem.content;
        }
        for (const Uuid& id : ids) {
          if (!fetched.count(id)) {
            throw spectrum::ProblemContentHydrationException(
                spectrum::ProblemContentHydrationKind::remoteContentMissing,
                QStringLiteral("getOwnedProblemContents did not return content for contentId=") + id.text());
          }
        }
      }
      co_return buildSnapshotContent(key.node, fetched, ownerId);
    });

}  // namespace vorlen::workspace
