#pragma once
// One pooled editor of the workspace's node editor panel: in a scroll view of its own the node's header
// (live title, help bubble while selected, pending-issue badge, "返回预览"), a divider, the sibling-order
// control and the node editor body. In preview mode the selected entry shows the node's read-only preview
// drawer instead while its editor stays alive offstage with everything it holds unsaved.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/model/flow_issue.h"
#include "frame/state/state.h"
#include "node/edit_page/node_editor_body.h"
#include "node/fields/issue_locate.h"
#include "node/sessions/node_edit_sessions.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vorlen::node_fields {
class ToolbarGeometryReporter;
}
namespace vorlen::spectrum {
class EditMindmapState;
}

namespace vorlen::workspace {

class NodeEditorHeader;
class NodeOrderSelect;
class NodePreviewDrawer;
class PendingIssueBadge;

struct PanelEntryInputs {
  // The container the panel is built in, and the overlay host's, in which the fields are built.
  state::StateContainer* outer = nullptr;
  state::StateContainer* fieldContainer = nullptr;
  node_sessions::NodeEmbedContext embed;
  std::optional<Uuid> parentId;
  node_edit::NodeSaveCallback onSave;
  std::optional<node_fields::IssueLocateEvent> locateEvent;
  // From the panel: an issue's target, whether it can be located from this entry, and locating it.
  std::function<std::optional<values::ModerationIssueLocateTarget>(const flow::SolutionFlowIssue&)> targetOf;
  std::function<bool(const values::ModerationIssueLocateTarget&, const Uuid& entryNode)> canLocate;
  std::function<void(const values::ModerationIssueLocateTarget&)> locate;
  std::function<void()> closePreview;
};

class PanelEntryView : public QWidget {
  Q_OBJECT
 public:
  PanelEntryView(PanelEntryInputs inputs, bool selected, QWidget* parent = nullptr);
  ~PanelEntryView() override;

  const Uuid& nodeId() const { return nodeId_; }
  // The context the entry's editor was opened with.
  const node_sessions::NodeEmbedContext& embed() const { return inputs_.embed; }
  node_edit::NodeEditorBody* body() const { return body_; }
  NodeEditorHeader* header() const { return header_; }
  NodeOrderSelect* orderSelect() const { return order_; }
  QScrollArea* scrollArea() const { return scroll_; }
  NodePreviewDrawer* drawer() const { return drawer_; }
  PendingIssueBadge* badge() const { return badge_; }
  // Where the child node panel of the node goes (below the body).
  QVBoxLayout* childPanelSlot() const { return childSlot_; }
  const std::vector<flow::SolutionFlowIssue>& warnings() const { return warnings_; }

  void setParentId(std::optional<Uuid> parentId);
  const std::optional<Uuid>& inputsParent() const { return inputs_.parentId; }
  void setSelected(bool selected);
  // The selected entry shows the drawer in preview; every other one stays as it is.
  void setPreview(bool preview);
  void setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event);
  // The document changed: the checks, the badge and the order control follow it.
  void refresh(const spectrum::EditMindmapState& state, bool structureEdits);

 signals:
  void locateHandled(const Uuid& nodeId, qint64 serial);

 private:
  void rebuildHeader();
  std::vector<flow::SolutionFlowIssue> checkIssues(const spectrum::EditMindmapState& state) const;

  PanelEntryInputs inputs_;
  Uuid nodeId_;
  bool selected_ = false;
  bool preview_ = false;
  QStackedLayout* pages_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QVBoxLayout* childSlot_ = nullptr;
  QWidget* orderBox_ = nullptr;
  NodeOrderSelect* order_ = nullptr;
  node_edit::NodeEditorBody* body_ = nullptr;
  NodeEditorHeader* header_ = nullptr;
  PendingIssueBadge* badge_ = nullptr;
  NodePreviewDrawer* drawer_ = nullptr;
  node_fields::ToolbarGeometryReporter* reporter_ = nullptr;
  QPointer<state::Subscription> session_;
  std::vector<flow::SolutionFlowIssue> warnings_;
  // What the header was built for: the session entry, whether it is the visible entry, the warnings.
  std::optional<std::tuple<const void*, bool, std::vector<flow::SolutionFlowIssue>>> headerKey_;
};

}  // namespace vorlen::workspace
