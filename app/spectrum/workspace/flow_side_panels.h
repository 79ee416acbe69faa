#pragma once
// The panels the solution-flow editor embeds beside a node: the child-node management panel ("子节点管理"),
// the editor's help button and the flow preview dialog ("Vorlen预览"). The step navigation header is the
// flow canvas's own (flow/canvas/flow_canvas_header.h). What the flow editor itself draws (child catalog,
// child-node section, canvas) comes in from the host.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/feature_holders/editor_holders.h"
#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::workspace {

struct ChildNodePanelInputs {
  // The catalog's view of the node; none while it is not ready.
  std::function<std::optional<ServerNode>()> catalogNode;
  // The node's effective children.
  std::function<int(const ServerNode&)> childCount;
  // The child-node section for the node.
  std::function<QWidget*(const ServerNode&)> childSection;
};

// "子节点管理" with its help, the children's count, the explanation and the child-node section; the text
// "父节点尚未就绪" while the catalog has no node.
QWidget* childNodeManagementPanel(ChildNodePanelInputs inputs);
// Shows a new count in such a panel (nothing on the waiting text).
void setChildNodeManagementCount(QWidget* panel, int count);

// The editor's title help "Vorlen编辑器是什么？": opens itself when the counter turns positive (and
// consumes it then); any close completes the flow editor's first-entry guide.
shell::HelpPopoverButton* flowEditorHelpButton(
    state::StateContainer& container,
    const state::NotifierHolder<feature_holders::HelpAutoOpenNotifier>& autoOpen =
        feature_holders::solutionFlowEditorHelpAutoOpenProvider);

// The first-entry guide of the editor page, once after its first frame: once the manifesto has gone and
// while the page is there, raises the title help's counter when the guide is not completed.
QCoro::Task<void> requestFlowEditorHelpOnFirstEntry(QPointer<QWidget> page);

// The flow editor page's title help (the button above on the flow editor's counter) and its first-enter
// guide: after the first-use manifesto, a guide not completed yet raises the counter.
void installFlowEditorHelp();

// "Vorlen预览": a flow with segments in the flow preview body (its clues pruned, the read-only canvas under
// the read-only clue overlay; a tapped child node opens its preview over the dialog unless `node` is
// read only), else "暂无Vorlen内容"; completes when closed.
QCoro::Task<void> showFlowPreviewDialog(QPointer<QWidget> context, std::optional<SolutionFlow> flow,
                                        node_sessions::NodeEmbedContext node);

}  // namespace vorlen::workspace
