#include "node/sessions/node_sync_badge.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/live_children.h"
#include "node/sessions/pending_draft.h"
#include "node/sessions/rollback_state.h"
#include "runtime/json.h"

namespace vorlen::node_sessions {

using spectrum::NodeSyncVisualState;

spectrum::NodeSyncStatus nodeSyncStatusOf(const NodeSyncInputs& in) {
  const bool unsyncedQuestion = std::any_of(in.nodes.begin(), in.nodes.end(), [](const ServerNode* node) {
    return node && spectrum::hasUnsyncedProblem(*node);
  });
  spectrum::NodeSyncStatus s;
  s.hasPendingDraft = in.hasPendingDraft;
  s.needsLocalSave = !in.savedLocally || in.hasPendingDraft || in.pendingInDocument;
  s.needsRemoteSync = !in.inSyncWithRemote || unsyncedQuestion || in.pendingInDocument;
  s.visualState = in.hasPendingDraft || in.pendingInDocument ? NodeSyncVisualState::unsavedDraft
                  : s.needsRemoteSync                        ? NodeSyncVisualState::savedNotSynced
                                                             : NodeSyncVisualState::synced;
  return s;
}

namespace {

const char* kindName(ServerNodeKind kind) {
  switch (kind) {
    case ServerNodeKind::section:
      return "section";
    case ServerNodeKind::directory:
      return "directory";
    case ServerNodeKind::problem:
      break;
  }
  return "problem";
}

Json uuidOrNull(const std::optional<Uuid>& id) {
  return id ? Json(id->text().toStdString()) : Json();
}

Json textOrNull(const std::optional<QString>& text) {
  return text ? Json(text->toStdString()) : Json();
}

// The cloud copy's nodes by id, built once per spectrum copy: every node's badge asks, and a scan each
// would make a large tree's cards quadratic.
const ServerNode* cloudNodeOf(const spectrum::EditMindmapState& state, const Uuid& id) {
  struct Cache {
    std::weak_ptr<const Spectrum> spectrum;
    std::unordered_map<Uuid, const ServerNode*> byId;
  };
  static Cache cache;
  if (cache.spectrum.lock() != state.spectrum) {
    cache.byId.clear();
    for (const ServerNode& node : state.spectrum->nodes) cache.byId.emplace(node.id, &node);
    cache.spectrum = state.spectrum;
  }
  const auto found = cache.byId.find(id);
  return found == cache.byId.end() ? nullptr : found->second;
}

// The working copy's node of an id (the last of that id, as the document's index finds it), through a map
// made once per document: every badge asks, a scan each would make a large tree quadratic, and the
// document's own index costs far more to build for each edit.
const spectrum::NodePtr* documentNodeOf(const spectrum::EditMindmapState& state, const Uuid& id) {
  struct Cache {
    std::weak_ptr<const spectrum::MindmapDocument> document;
    std::unordered_map<Uuid, const spectrum::NodePtr*> byId;
  };
  static Cache cache;
  if (cache.document.lock() != state.document) {
    cache.byId.clear();
    cache.byId.reserve(state.document->nodes.size());
    for (const spectrum::NodePtr& node : state.document->nodes) cache.byId.insert_or_assign(node->id, &node);
    cache.document = state.document;
  }
  const auto found = cache.byId.find(id);
  return found == cache.byId.end() ? nullptr : found->second;
}

const ServerNode* documentNodeOr(const spectrum::EditMindmapState& state, const Uuid& id,
                                 const ServerNode* fallback) {
  const spectrum::NodePtr* node = documentNodeOf(state, id);
  return node ? node->get() : fallback;
}

}  // namespace

QString nodeSyncSignature(const ServerNode& node) {
  Json problems = Json::array();
  for (const Problem& p : node.problems) {
    Json content;
    if (p.content) {
      Json cos = Json::array();
      for (const CosIndex& index : p.content->cosIndexes) cos.push_back(index.stringUuidKey.toStdString());
      content = Json::object();
      content["id"] = uuidOrNull(p.content->id);
      content["tempId"] = textOrNull(p.content->tempId);
      content["content"] = p.content->content.toStdString();
      content["answer"] = p.content->answer.toStdString();
      content["cosIndexes"] = std::move(cos);
    }
    Json entry = Json::object();
    entry["name"] = textOrNull(p.name);
    entry["contentId"] = uuidOrNull(p.contentId);
    entry["needUpdate"] = p.needUpdate;
    entry["content"] = std::move(content);
    problems.push_back(std::move(entry));
  }
  Json out = Json::object();
  out["kind"] = kindName(node.kind);
  out["title"] = node.title.toStdString();
  out["introBody"] = textOrNull(node.introBody);
  out["problems"] = std::move(problems);
  return QString::fromStdString(out.dump());
}

bool nodeDiffersFromRemote(const spectrum::EditMindmapState& state, const ServerNode& given) {
  const ServerNode& node = *documentNodeOr(state, given.id, &given);
  const spectrum::MindmapDocument& d = *state.document;
  if (d.pendingNodeIds.count(node.id)) return true;
  const ServerNode* cloud = cloudNodeOf(state, node.id);
  if (!cloud) return true;
  if (std::any_of(node.problems.begin(), node.problems.end(), [](const Problem& p) { return !p.contentId; }))
    return true;
  if (!d.changedNodeIds.count(node.id)) return false;
  return nodeSyncSignature(node) != nodeSyncSignature(*cloud);
}

NodeSyncVisualState nodeSyncVisualStateIn(const spectrum::EditMindmapState& state, const ServerNode& given,
                                          bool hasPendingDraft) {
  const ServerNode* node = documentNodeOr(state, given.id, &given);
  return nodeSyncStatusOf({.nodes = {node},
                           .hasPendingDraft = hasPendingDraft,
                           .pendingInDocument = state.document->pendingNodeIds.count(node->id) > 0,
                           .savedLocally = state.savedLocally,
                           .inSyncWithRemote = !nodeDiffersFromRemote(state, *node)})
      .visualState;
}

std::optional<QString> nodeSyncChangeKey(const spectrum::EditMindmapState* state, const Uuid& nodeId) {
  if (!state) return std::nullopt;
  const spectrum::MindmapDocument& d = *state->document;
  auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  const bool changed = d.changedNodeIds.count(nodeId) > 0;
  const bool pending = d.pendingNodeIds.count(nodeId) > 0;
  const ServerNode* node = documentNodeOr(*state, nodeId, nullptr);
  if (!node) {
    return QStringLiteral("missing:%1:%2:%3")
        .arg(flag(changed), flag(pending))
        .arg(state->spectrum->nodes.size());
  }
  const ServerNode* cloud = cloudNodeOf(*state, nodeId);
  QStringList questions;
  for (const Problem& p : node->problems)
    questions << (p.contentId ? p.contentId->text() : QString()) + u':' + flag(p.needUpdate);
  return QStringList{flag(changed),
                     flag(pending),
                     flag(cloud != nullptr),
                     questions.join(u','),
                     nodeSyncSignature(*node),
                     cloud ? nodeSyncSignature(*cloud) : QStringLiteral("missing")}
      .join(u'|');
}

bool NodeSyncBadgeKey::operator==(const NodeSyncBadgeKey& o) const {
  return node.id == o.node.id && node == o.node;
}

namespace {

// What the change key is made of, by identity: nodes are never changed once stored, so the same node
// objects and flags give the same key. Cheap for every badge on every edit; only a node whose identity
// moved has its key (two signatures) computed again.
struct NodeSyncIdentity {
  bool loaded = false;
  const Spectrum* spectrum = nullptr;
  spectrum::NodePtr node;
  const ServerNode* cloud = nullptr;
  bool changed = false;
  bool pending = false;
  bool operator==(const NodeSyncIdentity& o) const = default;
};

// The ids an edit can have moved the identity of: those whose node object, changed flag or pending flag
// differs between the two copies (nodes are never changed once stored).
std::vector<Uuid> idsChangedBetween(const EditMindmapState& before, const EditMindmapState& after) {
  const spectrum::MindmapDocument& b = *before.document;
  const spectrum::MindmapDocument& a = *after.document;
  std::vector<Uuid> out;
  if (&a == &b) return out;
  std::unordered_map<Uuid, const ServerNode*> earlier;
  earlier.reserve(b.nodes.size());
  for (const spectrum::NodePtr& node : b.nodes) {
    // An id given twice: which node stands for it is the index's choice; take it anew.
    if (!earlier.emplace(node->id, node.get()).second) out.push_back(node->id);
  }
  for (const spectrum::NodePtr& node : a.nodes) {
    const auto found = earlier.find(node->id);
    if (found == earlier.end()) {
      out.push_back(node->id);
    } else {
      if (found->second != node.get()) out.push_back(node->id);
      earlier.erase(found);
    }
  }
  for (const auto& [id, node] : earlier) out.push_back(id);
  auto differences = [&](const spectrum::IdSet& x, const spectrum::IdSet& y) {
    if (&x == &y || x == y) return;
    std::set_symmetric_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
  };
  differences(b.changedNodeIds, a.changedNodeIds);
  differences(b.pendingNodeIds, a.pendingNodeIds);
  return out;
}

extern const state::Family<Uuid, state::Holder<NodeSyncIdentity>> nodeSyncIdentityProvider;

// Whether a working copy is there and of which cloud copy: when that moves, every identity is taken
// anew. Within one frame an edit takes anew only the identities of the nodes it touched: with
// thousands of badges, each identity taken anew on every edit cost as much as computing all badges.
struct NodeSyncFrame {
  bool loaded = false;
  const Spectrum* spectrum = nullptr;
  bool operator==(const NodeSyncFrame&) const = default;
};

const state::Holder<NodeSyncFrame> nodeSyncFrameProvider(
    QStringLiteral("nodeSyncFrameProvider"), [](state::Ref ref) {
      const std::optional<EditMindmapState>& document = ref.watch(editMindmapDocumentProvider);
      state::StateContainer* container = &ref.container();
      ref.listen(editMindmapDocumentProvider,
                 [container](const std::optional<std::optional<EditMindmapState>>& before,
                             const std::optional<EditMindmapState>& after) {
                   if (!before || !*before || !after || (*before)->spectrum != after->spectrum) return;
                   for (const Uuid& id : idsChangedBetween(**before, *after))
                     container->invalidate(nodeSyncIdentityProvider(id));
                 });
      return NodeSyncFrame{document.has_value(), document ? document->spectrum.get() : nullptr};
    });

const state::Family<Uuid, state::Holder<NodeSyncIdentity>> nodeSyncIdentityProvider(
    QStringLiteral("nodeSyncIdentityProvider"), [](state::Ref ref, const Uuid& id) {
      ref.watch(nodeSyncFrameProvider);
      const std::optional<EditMindmapState>& document = ref.read(editMindmapDocumentProvider);
      NodeSyncIdentity identity;
      if (!document) return identity;
      identity.loaded = true;
      identity.spectrum = document->spectrum.get();
      if (const spectrum::NodePtr* node = documentNodeOf(*document, id)) identity.node = *node;
      identity.cloud = cloudNodeOf(*document, id);
      identity.changed = document->document->changedNodeIds.count(id) > 0;
      identity.pending = document->document->pendingNodeIds.count(id) > 0;
      return identity;
    });

const state::Family<Uuid, state::Holder<std::optional<QString>>> nodeSyncChangeKeyProvider(
    QStringLiteral("nodeSyncChangeKeyProvider"), [](state::Ref ref, const Uuid& id) {
      ref.watch(nodeSyncIdentityProvider(id));
      // The working copy the identity was taken from: a change of it reaches the identity first.
      const std::optional<EditMindmapState>& document = ref.read(editMindmapDocumentProvider);
      return nodeSyncChangeKey(document ? &*document : nullptr, id);
    });

}  // namespace

const state::Family<NodeSyncBadgeKey, state::Holder<std::optional<NodeSyncVisualState>>>
    authorNodeSyncVisualStateProvider(QStringLiteral("authorNodeSyncVisualStateProvider"),
                                      [](state::Ref ref,
                                         const NodeSyncBadgeKey& key) -> std::optional<NodeSyncVisualState> {
                                        if (!readMindmapRouteBinding(ref).matches) return std::nullopt;
                                        const bool rollback = ref.watch(rollbackEnabledProvider);
                                        const bool draft =
                                            ref.watch(pendingDraftForNodeProvider(key.node.id));
                                        ref.watch(nodeSyncChangeKeyProvider(key.node.id));
                                        if (rollback) return NodeSyncVisualState::synced;
                                        const std::optional<EditMindmapState>& document =
                                            ref.read(editMindmapDocumentProvider);
                                        if (!document) return std::nullopt;
                                        return nodeSyncVisualStateIn(*document, key.node, draft);
                                      });

std::optional<NodeSyncVisualState> watchAuthorNodeSyncVisualState(const state::Ref& ref,
                                                                  const ServerNode& node) {
  return ref.watch(authorNodeSyncVisualStateProvider(NodeSyncBadgeKey{node}));
}

}  // namespace vorlen::node_sessions
