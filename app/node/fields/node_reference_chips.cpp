#include "node/fields/node_reference_chips.h"

#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "node/sessions/live_children.h"
#include "richtext/plain_text.h"

namespace vorlen::node_fields {

namespace {

QCoro::Task<void> nothingToOpen() {
  co_return;
}

node_sessions::IndexPtr liveIndex(state::StateContainer& container) {
  // The editor's context holds no index of its own: the live one, the working copy's while it is loaded.
  return node_sessions::readLiveMindMapIndex(container,
                                             container.read(node_sessions::liveMindMapIndexProvider));
}

QString chipTitleOf(const ServerNode& node) {
  QString text = richtext::deltaPlainTextWithPlaceholders(node.title);
  text.replace(u'\n', u' ');
  return text.trimmed();
}

}  // namespace

std::optional<ServerNode> referencedNode(const NodeReferenceSource& source, const QString& nodeKey) {
  const std::optional<Uuid> id = Uuid::parse(nodeKey);
  if (!id || !source.container || source.container->isDisposed()) return std::nullopt;
  const auto scope = source.draftScope ? source.draftScope() : nullptr;
  const node_sessions::IndexPtr index = liveIndex(*source.container);
  return node_sessions::findNodeInScopeOrIndex(scope.get(), index.get(), *id);
}

std::optional<richtext::ResolvedChildReference> nodeReferenceTitle(const NodeReferenceSource& source,
                                                                   const QString& nodeKey) {
  const std::optional<ServerNode> node = referencedNode(source, nodeKey);
  if (!node) return std::nullopt;
  const QString title = chipTitleOf(*node);
  if (title.isEmpty()) return std::nullopt;
  return richtext::ResolvedChildReference{title, node->kind};
}

QCoro::Task<void> openReferencedNode(const NodeReferenceSource& source, QPointer<QWidget> view,
                                     ServerNode node) {
  if (!source.container || source.container->isDisposed() || !source.owner || !source.open || !view)
    return nothingToOpen();
  state::StateContainer& container = *source.container;
  node_sessions::NodeReferenceOwner owner;
  owner.context = *source.owner;
  owner.index = liveIndex(container);
  owner.scope = source.draftScope ? source.draftScope() : nullptr;
  owner.node = source.owner->node;
  if (owner.node)
    owner.session = container.read(node_sessions::sessionForNodeProvider(owner.node->id)).session;
  return source.open(container, std::move(view), std::move(owner), std::move(node));
}

void openNodeReference(const NodeReferenceSource& source, QWidget* tapped, const QString& nodeKey) {
  if (!tapped || !source.owner || !source.open) return;
  const std::optional<ServerNode> node = referencedNode(source, nodeKey);
  if (!node) {
    errors::ErrorToast::show(tapped, QString::fromUtf8(node_sessions::kMissingNodeTitle));
    return;
  }
  QPointer<QWidget> where(tapped);
  shell::startGuarded(QStringLiteral("NodeReference.openPreview"), tapped,
                      [source, where, node = *node]() -> QCoro::Task<void> {
                        co_await openReferencedNode(source, where, node);
                      });
}

std::shared_ptr<richtext::ChildReferenceEmbedBuilder> nodeReferenceBuilder(NodeReferenceSource source) {
  richtext::ChildReferenceEmbedBuilder::Resolve resolve;
  if (source.owner)
    resolve = [source](const QString& nodeKey) { return nodeReferenceTitle(source, nodeKey); };
  richtext::ChildReferenceEmbedBuilder::Tap tap;
  if (source.owner && source.open)
    tap = [source](QWidget* tapped, const QString& nodeKey) { openNodeReference(source, tapped, nodeKey); };
  return std::make_shared<richtext::ChildReferenceEmbedBuilder>(std::move(resolve), std::move(tap));
}

}  // namespace vorlen::node_fields
