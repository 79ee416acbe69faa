#pragma once
// The child node panel as the node editors mount it: its inputs and the factory that builds it. The
// panel itself lives with the workspace (it opens the workspace's sheets, menus and staging library),
// which installs the factory at start-up; until then no panel is built and the editors offer no
// introduce action. The solution-flow editor mounts the panel's flow form inside the workspace's child
// node management ("子节点管理", the children's count and its explanation):
//   ChildNodeSectionInputs in{.context = owner, .node = node, .draftScope = scope, .index = index,
//                             .flowMode = true, .expanded = true, .spectrumId = spectrumId};
//   if (QWidget* panel = buildChildNodeManagementPanel(container, in, parent)) layout->addWidget(panel);
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::node_fields {

struct ChildNodeSectionInputs {
  // The host editor's context.
  node_sessions::NodeEditorOwner context;
  // The body that takes node-reference blocks; none hides the introduce and locate controls.
  std::shared_ptr<richtext::editor::RichTextController> bodyController;
  // The parent whose children are listed.
  ServerNode node;
  // The host editor's draft scope, used while the node has no open edit session.
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  // Used where the live index of the working copy does not apply.
  std::shared_ptr<const spectrum::MindMapIndex> index;
  // False: the node editor's form; true: the solution-flow editor's (structure changes announced once
  // per parent, children always open in a sheet).
  bool flowMode = false;
  // The compact list's height limit; none for no limit.
  std::optional<int> maxHeight;
  // True: the list fills the available width and height as a group of tiles.
  bool expanded = false;
  // Stands in for the route's spectrum id where the route carries none.
  std::optional<qint64> spectrumId;
};

using ChildNodeSectionFactory =
    std::function<QWidget*(state::StateContainer& container, ChildNodeSectionInputs inputs, QWidget* parent)>;
// The factory in use; empty until the workspace installs its panel.
ChildNodeSectionFactory& childNodeSectionFactory();
// The panel, or null while no factory is installed.
QWidget* buildChildNodeSection(state::StateContainer& container, ChildNodeSectionInputs inputs,
                               QWidget* parent = nullptr);

// The child node management around the panel, installed with it.
ChildNodeSectionFactory& childNodeManagementPanelFactory();
QWidget* buildChildNodeManagementPanel(state::StateContainer& container, ChildNodeSectionInputs inputs,
                                       QWidget* parent = nullptr);

}  // namespace vorlen::node_fields
