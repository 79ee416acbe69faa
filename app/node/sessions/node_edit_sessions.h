#pragma once
// The open node editors, app-wide: one entry per node, oldest first, the last entry on top. The stack
// lives while a screen pins it (workspace, mind-map edit route, node edit page) or something watches it.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/title_delta.h"
#include "records.h"

namespace vorlen::node_sessions {

// One open node editor. Immutable; the stack holds it by pointer, so a replaced entry is a new object
// even when every field is the same.
struct NodeEditSession {
  // The editor's draft scope, shared with the editor and its nested scopes.
  std::shared_ptr<PendingChildLinks> links = std::make_shared<PendingChildLinks>();
  // The node of the editor's content when the entry was built; its id identifies the entry.
  ServerNode node;
  // The node rebuilt from the editor's live controllers.
  std::function<ServerNode()> buildCurrentNode;
  // The current title as plain text (math as "[[math:…]]", other embeds "[embed]").
  std::function<QString()> currentTitle;
  // The current title as Delta JSON; the editor publishes every change here.
  std::shared_ptr<TitleDelta> titleDelta = std::make_shared<TitleDelta>();
  // Completes once the editor's queued flow-draft writes ended and the scope's flows were rebound.
  std::function<QCoro::Task<void>()> flushFlowDrafts;

  // The text of the node id, by which two entries belong to the same node.
  QString nodeKey() const { return node.id.text(); }
};

using SessionPtr = std::shared_ptr<const NodeEditSession>;

struct NodeEditSessions {
  std::vector<SessionPtr> sessions;
  // Bumped when the title of an entry changed, so that the derived keys are computed again.
  quint64 titleRevision = 0;

  // The entry nearest the top on this node, or null.
  const NodeEditSession* sessionFor(const Uuid& nodeId) const;
  // Its index from the bottom, or -1.
  int indexOf(const Uuid& nodeId) const;
  SessionPtr top() const { return sessions.empty() ? nullptr : sessions.back(); }
  bool operator==(const NodeEditSessions&) const = default;
};

// The places that pin the stack, in this order.
enum class NodeEditSessionStackPinAnchor { authorWorkspace, mindmapEditRoute, nodeEditPageScaffold };
// "NodeEditSessionStackPinAnchor." and the member name.
QString textForm(NodeEditSessionStackPinAnchor anchor);

// Anchor → pin count (at least 1); an anchor without pins is absent.
using NodeEditSessionStackPinRegistryState = std::map<NodeEditSessionStackPinAnchor, int>;
int totalPinCount(const NodeEditSessionStackPinRegistryState& state);

class NodeEditSessionStackPinRegistry : public state::Notifier<NodeEditSessionStackPinRegistryState> {
 public:
  NodeEditSessionStackPinRegistryState build(state::Ref) override { return {}; }
  void pin(NodeEditSessionStackPinAnchor anchor);
  // Nothing for an anchor without pins.
  void unpin(NodeEditSessionStackPinAnchor anchor);
};
// Never disposed by itself.
extern const state::NotifierHolder<NodeEditSessionStackPinRegistry> nodeEditSessionStackPinRegistryProvider;

class NodeEditSessionStack : public state::Notifier<NodeEditSessions> {
 public:
  NodeEditSessions build(state::Ref ref) override;

  // The other nodes' entries in their order, then the session: a node already open moves to the top.
  void pushUnique(NodeEditSession session);
  void removeSessionsForNode(const Uuid& nodeId);
  // The top entry replaced by a copy, so that watchers of the top hear it; nothing on an empty stack.
  void refreshTop();
  // A new edit session of the working copy: the entries go unless a node edit page holds a pin.
  void clearForNewEditSession();

  bool holdsKeepAliveLink() const { return link_.has_value(); }

 private:
  void setSessions(std::vector<SessionPtr> sessions);
  void watchTitles();
  void onPins(const NodeEditSessionStackPinRegistryState& pins);

  std::optional<state::KeepAliveLink> link_;
  std::unique_ptr<QObject> titleWatch_;
};

// Disposed once unwatched and unpinned, with all its entries.
extern const state::NotifierHolder<NodeEditSessionStack> nodeEditSessionStackProvider;

// What the two derived holders give: an entry or none. Deliberately without equality: they recompute
// only when their key changes, and every recomputation is news to their watchers (a title changed).
struct SessionView {
  SessionPtr session;
  explicit operator bool() const { return bool(session); }
  const NodeEditSession* operator->() const { return session.get(); }
  const NodeEditSession* get() const { return session.get(); }
};

// The top entry; recomputed only when the top is replaced, the length changes or a title of the top's
// node changes.
extern const state::Holder<SessionView> nodeEditSessionProvider;
// The entry nearest the top on the node; recomputed only when that entry, the stack's length (while
// none matches) or a title of the node changes.
extern const state::Family<Uuid, state::Holder<SessionView>> sessionForNodeProvider;

// The keys the two holders above recompute on.
QString topSessionKey(const NodeEditSessions& stack);
QString sessionForNodeKey(const NodeEditSessions& stack, const Uuid& nodeId);

// Pins the stack for a view while it lives and is enabled: the pin is taken in a microtask (and the
// stack read once so that it exists), released in a microtask when the pin ends. Only a pin it took
// is released. A disposed container or an unmounted handle is met silently.
class NodeEditSessionStackPin : public QObject {
  Q_OBJECT
 public:
  NodeEditSessionStackPin(state::StateContainer& container, NodeEditSessionStackPinAnchor anchor,
                          bool enabled = true, QObject* parent = nullptr);
  ~NodeEditSessionStackPin() override;

  // Re-keys the pin: the old one ends, a new one is taken when enabled.
  void setEnabled(bool enabled);
  void setAnchor(NodeEditSessionStackPinAnchor anchor);

 private:
  struct Mount;
  void start();
  void stop();

  QPointer<state::StateContainer> container_;
  NodeEditSessionStackPinAnchor anchor_;
  bool enabled_;
  std::shared_ptr<Mount> mount_;
};

}  // namespace vorlen::node_sessions

namespace vorlen::node_sessions {

// Pushes the session through the container; a disposed container (or any other failure) loses the push
// silently, as an editor torn down with its page expects.
void pushSessionQuietly(state::StateContainer* container, NodeEditSession session);
// Removes the node's entries; failures are swallowed, the caller goes on closing.
void removeSessionsQuietly(state::StateContainer* container, const Uuid& nodeId);

// The node as its open editor holds it now, when an editor of it holds unsaved changes; none otherwise
// or when the editor cannot rebuild it. Another editor opened on the node starts from this.
std::optional<ServerNode> unsavedEditorNode(state::StateContainer& container, const Uuid& nodeId);

// The pending child-node drafts of every entry's scope and its ancestors, in stack order.
std::vector<PendingChildLink> collectSessionDrafts(const std::vector<SessionPtr>& sessions);

inline constexpr char kMissingNodeTitle[] = "节点不存在或已被删除";

// What a nested editor shows: its node, the index it was resolved in and the owner editor's entry.
struct EditedNodeResolution {
  ServerNode node;
  std::shared_ptr<const MindMapIndex> index;
  SessionPtr ownerSession;
};

// The editor that shows a node reference.
struct NodeReferenceOwner {
  NodeEmbedContext context;
  std::shared_ptr<PendingChildLinks> scope;
  SessionPtr session;
  std::optional<ServerNode> node;
  // The index the owner works with; none lets the host pick the working copy's.
  std::shared_ptr<const MindMapIndex> index;
};

// Opens the read-only preview of a node that an owner references (with its edit action where the owner
// may edit it), from the view; completes once the preview is shown.
using NodeReferencePreview = std::function<QCoro::Task<void>(state::StateContainer&, QPointer<QWidget> view,
                                                             NodeReferenceOwner owner, ServerNode node)>;

// The node of a nested editor: the owner node's child with this id in the index, else the first base
// node with it along the scope chain (from the owner session's scope, else the owner's scope), else a
// placeholder question node titled "节点不存在或已被删除" under a fresh id.
ServerNode resolveEditedNode(const Uuid& nodeId, const PendingChildLinks* ownerScope,
                             const MindMapIndex* index, const NodeEditSession* ownerSession,
                             const ServerNode* ownerNode);

}  // namespace vorlen::node_sessions
