#pragma once
// Node references in the fields of a node editor: the chip names the node as the author sees it now (the
// editor's draft scope chain, else the live mind-map index), and a tap opens the node's read-only preview
// through the editor's opener, whose "编辑节点" edits it nested below that editor. A reference to a node
// the author no longer has opens nothing and says "节点不存在或已被删除".
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_embed_context.h"
#include "richtext/embed_views/node_embed_views.h"

namespace vorlen::node_fields {

// The editor that shows the references.
struct NodeReferenceSource {
  QPointer<state::StateContainer> container;
  // The editor's context (its node is the owner of a nested edit); none: nothing resolves or opens.
  node_sessions::NodeEditorOwner owner;
  // The draft scope the editor works in, read at each tap (its node's session may come later).
  std::function<std::shared_ptr<node_sessions::PendingChildLinks>()> draftScope;
  // How the editor opens a preview; none: the chips do not open.
  node_sessions::NodeReferencePreview open;
};

// The node the reference names now; none for a key that is no id or a node the author no longer has.
std::optional<ServerNode> referencedNode(const NodeReferenceSource& source, const QString& nodeKey);

// What the chip of a reference shows: the node's title and kind as `referencedNode` finds it; none (the
// chip keeps the title it was written with) for a node the author no longer has or an empty title.
std::optional<richtext::ResolvedChildReference> nodeReferenceTitle(const NodeReferenceSource& source,
                                                                   const QString& nodeKey);

// The preview of the node over the view, in the editor's context with the live index and the owner
// node's session; completes once the preview is shown (at once when nothing can open).
QCoro::Task<void> openReferencedNode(const NodeReferenceSource& source, QPointer<QWidget> view,
                                     ServerNode node);

// What a tap on the reference does: the preview, or the toast over the tapped chip.
void openNodeReference(const NodeReferenceSource& source, QWidget* tapped, const QString& nodeKey);

// The editors' reference chip over the source: titles resolved as above, taps open where it can.
std::shared_ptr<richtext::ChildReferenceEmbedBuilder> nodeReferenceBuilder(NodeReferenceSource source);

}  // namespace vorlen::node_fields
