#include "node/edit_page/node_edit_host.h"

namespace vorlen::node_edit {

namespace {

[[noreturn]] void refuse() {
  throw state::StateError(QString::fromUtf8(kNodeEditRefused));
}

}  // namespace

node_sessions::EditedNodeResolution RefusingNodeEditHost::resolve(
    state::StateContainer&, const node_sessions::NodeEmbedContext&, const Uuid&,
    const node_sessions::PendingChildLinks*, std::shared_ptr<const spectrum::MindMapIndex>,
    const std::optional<ServerNode>&) {
  refuse();
}

QCoro::Task<void> RefusingNodeEditHost::openNodeEditor(state::StateContainer&,
                                                       node_sessions::NodeEmbedContext, QPointer<QWidget>,
                                                       NodeSaveCallback, NodeEditParentRequest) {
  refuse();
  co_return;
}

void RefusingNodeEditHost::reloadPreview(state::StateContainer&, const node_sessions::NodeEmbedContext&,
                                         const ServerNode&) {
  refuse();
}

std::optional<QString> RefusingNodeEditHost::refusalToApply(state::StateContainer&, const ServerNode&) {
  return QString::fromUtf8(kNodeEditRefused);
}

void RefusingNodeEditHost::applyNode(state::StateContainer&, const ServerNode&) {
  refuse();
}

void RefusingNodeEditHost::applyChildLinks(state::StateContainer&, const Uuid&,
                                           const std::vector<node_sessions::PendingChildLink>&) {
  refuse();
}

void RefusingNodeEditHost::recordFlows(state::StateContainer&, const std::vector<SolutionFlow>&,
                                       const Uuid&) {
  refuse();
}

const state::Holder<std::shared_ptr<NodeEditHost>> nodeEditHostProvider(
    QStringLiteral("nodeEditHostProvider"),
    [](state::Ref) -> std::shared_ptr<NodeEditHost> { return std::make_shared<RefusingNodeEditHost>(); },
    state::Life::keepAlive);

}  // namespace vorlen::node_edit
