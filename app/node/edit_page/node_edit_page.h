#pragma once
// The full-window page on which an author edits one node of the working copy: a header with the page
// title, the help bubble of the node's kind and the back button, and the node editor body in a scroll
// view. Leaving by the back button, Escape, the mouse's back button or any pop of its navigator runs
// one back handler: a pending node's draft is committed, a changed node asks "确认返回", and running
// uploads ask again. Closing the window asks as the back does. While shown it pins the node edit
// session stack.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/phase/completion.h"
#include "frame/state/state.h"
#include "frame/views/page_navigator.h"
#include "frame/views/window_close_guard.h"
#include "node/edit_page/node_editor_body.h"
#include "node/fields/toolbar_geometry_reporter.h"
#include "node/sessions/node_edit_sessions.h"

class QLabel;
class QScrollArea;

namespace vorlen::shell {
class HelpPopoverButton;
}
namespace vorlen::node_fields {
class NodeEditorOverlayHost;
}

namespace vorlen::node_edit {

struct NodeEditPageInputs {
  node_sessions::NodeEmbedContext context;
  NodeSaveCallback onSave;
  std::optional<NodeEditParentRequest> parentRequest;
  bool closeAfterConfirm = true;
  // Opened for an issue: the body takes the event to the question and field it names.
  std::optional<node_fields::IssueLocateEvent> locateEvent;
  // What the opener puts into the editors' scope (the node edit host of the working copy).
  std::vector<state::Override> fieldOverrides;
};

struct NodeEditPageTexts {
  QString title;
  QString leaveWarning;
};
// By the node's kind, then by a parent request with a parent node.
NodeEditPageTexts nodeEditPageTexts(std::optional<ServerNodeKind> kind, bool childOfParent);

class NodeEditPage : public QWidget, public views::PopAware, public views::CloseAware {
  Q_OBJECT
 public:
  NodeEditPage(state::StateContainer& container, NodeEditPageInputs inputs, QWidget* parent = nullptr);
  ~NodeEditPage() override;

  NodeEditorBody* body() const { return body_; }
  const NodeEditPageInputs& inputs() const { return inputs_; }
  const NodeEditPageTexts& texts() const { return texts_; }
  shell::HelpPopoverButton* helpButton() const { return help_; }
  QScrollArea* scrollArea() const { return scroll_; }
  node_fields::NodeEditorOverlayHost* overlayHost() const { return overlayHost_; }
  // Reports the served field's place and the scroll offset to the overlay host.
  node_fields::ToolbarGeometryReporter* geometryReporter() const { return reporter_; }

  // The back handler; a back while one runs (its dialog open or closing) is ignored.
  QCoro::Task<void> handleBack();
  bool backRunning() const { return backRunning_; }

  bool allowsPop() const override { return leaving_; }
  void popRefused() override;

  // A pending node or a changed one; the window's close then asks as the back does.
  bool closeLosesWork() const override;
  QCoro::Task<bool> confirmWindowClose() override;

  // Completes when the page is gone.
  frame::Completion whenClosed() const { return closed_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::optional<Uuid> nodeId() const;
  bool nodeIsPending() const;
  void closeNodeEditPage();
  bool isDirty() const;
  QCoro::Task<bool> commitPendingDraft();
  // The back's questions: a pending draft committed, a changed node confirmed, and (when asked for) the
  // running uploads; true when the page may go.
  QCoro::Task<bool> leaveAllowed(bool withMediaGuard);
  QCoro::Task<void> runBack();
  QCoro::Task<bool> pendingMediaAllowsLeaving();
  QWidget* header();

  QPointer<state::StateContainer> container_;
  NodeEditPageInputs inputs_;
  NodeEditPageTexts texts_;
  node_sessions::NodeEditSessionStackPin* pin_ = nullptr;
  NodeEditorBody* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  node_fields::NodeEditorOverlayHost* overlayHost_ = nullptr;
  node_fields::ToolbarGeometryReporter* reporter_ = nullptr;
  shell::HelpPopoverButton* help_ = nullptr;
  bool leaving_ = false;
  frame::Completion closed_;
  bool backRunning_ = false;
};

}  // namespace vorlen::node_edit
