#include "node/sessions/node_edit_sessions.h"

#include "delta_json.h"
#include "frame/phase/frame_phase.h"
#include "node/sessions/node_save_payload.h"

namespace vorlen::node_sessions {

using state::Ref;

const NodeEditSession* NodeEditSessions::sessionFor(const Uuid& nodeId) const {
  const int index = indexOf(nodeId);
  return index < 0 ? nullptr : sessions[size_t(index)].get();
}

int NodeEditSessions::indexOf(const Uuid& nodeId) const {
  const QString key = nodeId.text();
  for (int i = int(sessions.size()) - 1; i >= 0; --i) {
    if (sessions[size_t(i)]->nodeKey() == key) return i;
  }
  return -1;
}

QString textForm(NodeEditSessionStackPinAnchor anchor) {
  switch (anchor) {
    case NodeEditSessionStackPinAnchor::authorWorkspace:
      return QStringLiteral("NodeEditSessionStackPinAnchor.authorWorkspace");
    case NodeEditSessionStackPinAnchor::mindmapEditRoute:
      return QStringLiteral("NodeEditSessionStackPinAnchor.mindmapEditRoute");
    case NodeEditSessionStackPinAnchor::nodeEditPageScaffold:
      return QStringLiteral("NodeEditSessionStackPinAnchor.nodeEditPageScaffold");
  }
  return {};
}

int totalPinCount(const NodeEditSessionStackPinRegistryState& state) {
  int total = 0;
  for (const auto& [anchor, count] : state) total += count;
  return total;
}

void NodeEditSessionStackPinRegistry::pin(NodeEditSessionStackPinAnchor anchor) {
  NodeEditSessionStackPinRegistryState next = state();
  ++next[anchor];
  setState(std::move(next));
}

void NodeEditSessionStackPinRegistry::unpin(NodeEditSessionStackPinAnchor anchor) {
  const auto& current = state();
  auto it = current.find(anchor);
  if (it == current.end() || it->second < 1) return;
  NodeEditSessionStackPinRegistryState next = current;
  if (it->second == 1) {
    next.erase(anchor);
  } else {
    --next[anchor];
  }
  setState(std::move(next));
}

const state::NotifierHolder<NodeEditSessionStackPinRegistry> nodeEditSessionStackPinRegistryProvider(
    QStringLiteral("nodeEditSessionStackPinRegistryProvider"), state::Life::keepAlive);

NodeEditSessions NodeEditSessionStack::build(Ref ref) {
  ref.onDispose([this] {
    link_.reset();
    titleWatch_.reset();
  });
  onPins(ref.read(nodeEditSessionStackPinRegistryProvider));
  ref.listen(nodeEditSessionStackPinRegistryProvider,
             [this](const std::optional<NodeEditSessionStackPinRegistryState>&,
                    const NodeEditSessionStackPinRegistryState& next) { onPins(next); });
  return {};
}

void NodeEditSessionStack::onPins(const NodeEditSessionStackPinRegistryState& pins) {
  if (totalPinCount(pins) < 1) {
    link_.reset();
  } else if (!link_) {
    link_.emplace(ref().keepAlive());
  }
}

void NodeEditSessionStack::setSessions(std::vector<SessionPtr> sessions) {
  NodeEditSessions next = state();
  next.sessions = std::move(sessions);
  setState(std::move(next));
  watchTitles();
}

void NodeEditSessionStack::watchTitles() {
  titleWatch_ = std::make_unique<QObject>();
  for (const SessionPtr& session : state().sessions) {
    if (!session->titleDelta) continue;
    QObject::connect(session->titleDelta.get(), &TitleDelta::changed, titleWatch_.get(), [this] {
      if (!mounted()) return;
      NodeEditSessions next = state();
      ++next.titleRevision;
      setState(std::move(next));
    });
  }
}

void NodeEditSessionStack::pushUnique(NodeEditSession session) {
  std::vector<SessionPtr> next;
  const QString key = session.nodeKey();
  for (const SessionPtr& entry : state().sessions) {
    if (entry->nodeKey() != key) next.push_back(entry);
  }
  next.push_back(std::make_shared<const NodeEditSession>(std::move(session)));
  setSessions(std::move(next));
}

void NodeEditSessionStack::removeSessionsForNode(const Uuid& nodeId) {
  std::vector<SessionPtr> next;
  const QString key = nodeId.text();
  for (const SessionPtr& entry : state().sessions) {
    if (entry->nodeKey() != key) next.push_back(entry);
  }
  if (next.size() == state().sessions.size()) return;
  setSessions(std::move(next));
}

void NodeEditSessionStack::refreshTop() {
  if (state().sessions.empty()) return;
  std::vector<SessionPtr> next = state().sessions;
  next.back() = std::make_shared<const NodeEditSession>(*next.back());
  setSessions(std::move(next));
}

void NodeEditSessionStack::clearForNewEditSession() {
  const auto& pins = ref().read(nodeEditSessionStackPinRegistryProvider);
  const auto page = pins.find(NodeEditSessionStackPinAnchor::nodeEditPageScaffold);
  if (page != pins.end() && page->second >= 1) return;
  if (state().sessions.empty()) return;
  setSessions({});
}

const state::NotifierHolder<NodeEditSessionStack> nodeEditSessionStackProvider(
    QStringLiteral("nodeEditSessionStackProvider"));

namespace {

QString identityOf(const SessionPtr& session) {
  return QString::number(quintptr(session.get()), 16);
}

QString titleSignature(const NodeEditSessions& stack, const QString& nodeKey) {
  QStringList parts;
  for (const SessionPtr& entry : stack.sessions) {
    if (entry->nodeKey() != nodeKey) continue;
    parts << QStringLiteral("sn:") + (entry->titleDelta ? entry->titleDelta->value() : QString());
  }
  return parts.join(u';');
}

const state::Holder<QString> topSessionKeyProvider(QStringLiteral("topSessionKeyProvider"), [](Ref ref) {
  return topSessionKey(ref.watch(nodeEditSessionStackProvider));
});

const state::Family<Uuid, state::Holder<QString>> sessionForNodeKeyProvider(
    QStringLiteral("sessionForNodeKeyProvider"), [](Ref ref, const Uuid& nodeId) {
      return sessionForNodeKey(ref.watch(nodeEditSessionStackProvider), nodeId);
    });

}  // namespace

QString topSessionKey(const NodeEditSessions& stack) {
  if (stack.sessions.empty()) return QStringLiteral("empty");
  const SessionPtr& top = stack.sessions.back();
  return QString::number(stack.sessions.size()) + u':' + titleSignature(stack, top->nodeKey()) + u':' +
         identityOf(top);
}

QString sessionForNodeKey(const NodeEditSessions& stack, const Uuid& nodeId) {
  const int index = stack.indexOf(nodeId);
  if (index < 0) return QStringLiteral("none:") + QString::number(stack.sessions.size());
  const SessionPtr& entry = stack.sessions[size_t(index)];
  return QString::number(index) + u':' + titleSignature(stack, entry->nodeKey()) + u':' + identityOf(entry);
}

const state::Holder<SessionView> nodeEditSessionProvider(QStringLiteral("nodeEditSessionProvider"),
                                                         [](Ref ref) {
                                                           ref.watch(topSessionKeyProvider);
                                                           return SessionView{
                                                               ref.read(nodeEditSessionStackProvider).top()};
                                                         });

const state::Family<Uuid, state::Holder<SessionView>> sessionForNodeProvider(
    QStringLiteral("sessionForNodeProvider"), [](Ref ref, const Uuid& nodeId) {
      ref.watch(sessionForNodeKeyProvider(nodeId));
      const NodeEditSessions& stack = ref.read(nodeEditSessionStackProvider);
      const int index = stack.indexOf(nodeId);
      return SessionView{index < 0 ? nullptr : stack.sessions[size_t(index)]};
    });

struct NodeEditSessionStackPin::Mount {
  bool disposed = false;
  bool pinned = false;
};

namespace {
// The pin's clean-ups meet a container that went or a handle that is gone; nothing else is swallowed.
template <class F>
void onLiveContainer(const QPointer<state::StateContainer>& container, F work) {
  if (!container || container->isDisposed()) return;
  try {
    work(*container);
  } catch (const state::ContainerDisposedError&) {
  } catch (const state::UnmountedRefError&) {
  }
}
}  // namespace

NodeEditSessionStackPin::NodeEditSessionStackPin(state::StateContainer& container,
                                                 NodeEditSessionStackPinAnchor anchor, bool enabled,
                                                 QObject* parent)
    : QObject(parent), container_(&container), anchor_(anchor), enabled_(enabled) {
  start();
}

NodeEditSessionStackPin::~NodeEditSessionStackPin() {
  stop();
}

void NodeEditSessionStackPin::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  stop();
  enabled_ = enabled;
  start();
}

void NodeEditSessionStackPin::setAnchor(NodeEditSessionStackPinAnchor anchor) {
  if (anchor == anchor_) return;
  stop();
  anchor_ = anchor;
  start();
}

void NodeEditSessionStackPin::start() {
  if (!enabled_) return;
  auto mount = std::make_shared<Mount>();
  mount_ = mount;
  frame::scheduleMicrotask([mount, container = container_, anchor = anchor_] {
    if (mount->disposed) return;
    onLiveContainer(container, [&](state::StateContainer& c) {
      c.notifier(nodeEditSessionStackPinRegistryProvider).pin(anchor);
      mount->pinned = true;
      c.read(nodeEditSessionStackProvider);
    });
  });
}

void NodeEditSessionStackPin::stop() {
  if (!mount_) return;
  std::shared_ptr<Mount> mount = std::move(mount_);
  mount->disposed = true;
  frame::scheduleMicrotask([mount, container = container_, anchor = anchor_] {
    if (!mount->pinned) return;
    mount->pinned = false;
    onLiveContainer(container, [&](state::StateContainer& c) {
      c.notifier(nodeEditSessionStackPinRegistryProvider).unpin(anchor);
    });
  });
}

}  // namespace vorlen::node_sessions

namespace vorlen::node_sessions {

void pushSessionQuietly(state::StateContainer* container, NodeEditSession session) {
  if (!container || container->isDisposed()) return;
  try {
    container->notifier(nodeEditSessionStackProvider).pushUnique(std::move(session));
  } catch (...) {
  }
}

void removeSessionsQuietly(state::StateContainer* container, const Uuid& nodeId) {
  if (!container || container->isDisposed()) return;
  try {
    container->notifier(nodeEditSessionStackProvider).removeSessionsForNode(nodeId);
  } catch (...) {
  }
}

std::optional<ServerNode> unsavedEditorNode(state::StateContainer& container, const Uuid& nodeId) {
  if (container.isDisposed()) return std::nullopt;
  const NodeEditorSessionDirtyState* dirty = container.peek(nodeEditorSessionDirtyProvider(nodeId));
  const NodeEditSessions* stack = container.peek(nodeEditSessionStackProvider);
  const NodeEditSession* session = stack ? stack->sessionFor(nodeId) : nullptr;
  if (!dirty || !dirty->dirty || !session || !session->buildCurrentNode) return std::nullopt;
  try {
    return session->buildCurrentNode();
  } catch (...) {
    // The node as stored opens instead.
    return std::nullopt;
  }
}

std::vector<PendingChildLink> collectSessionDrafts(const std::vector<SessionPtr>& sessions) {
  std::vector<PendingChildLink> out;
  for (const SessionPtr& session : sessions) {
    const auto drafts = pendingLinksOfChain(session->links.get());
    out.insert(out.end(), drafts.begin(), drafts.end());
  }
  return out;
}

ServerNode resolveEditedNode(const Uuid& nodeId, const PendingChildLinks* ownerScope,
                             const MindMapIndex* index, const NodeEditSession* ownerSession,
                             const ServerNode* ownerNode) {
  if (index && ownerNode) {
    for (const auto& child : index->childrenOf(ownerNode->id)) {
      if (child && child->id.text() == nodeId.text()) return *child;
    }
  }
  const PendingChildLinks* start = ownerSession ? ownerSession->links.get() : ownerScope;
  if (auto base = findBaseNodeInChain(start, nodeId)) return *base;
  ServerNode placeholder;
  placeholder.id = Uuid::generate();
  placeholder.kind = ServerNodeKind::problem;
  placeholder.title = richtext::plainTextToDeltaJson(QString::fromUtf8(kMissingNodeTitle));
  return placeholder;
}

}  // namespace vorlen::node_sessions
