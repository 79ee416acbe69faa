#pragma once
// The dirty tracking of one node editor body, apart from its views: the body tells it when it built and
// when a document changed; it takes the baseline after the frame once per node id, refreshes the dirty
// state after the frame, marks the working copy on the first real change, and on the node edit page
// commits a pending node's draft 400 ms after its last change.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/node_save_payload.h"

namespace vorlen::node_sessions {

class NodeEditorDirtyController {
 public:
  struct Inputs {
    QPointer<state::StateContainer> outer;
    bool embeddedInPanel = false;
    // The body's current save payload.
    std::function<NodeSaveRequest()> currentPayload;
    // The body's own key in the node's dirty state (its editor scope id): two bodies of one node keep
    // their own baselines.
    QString bodyKey;
  };

  explicit NodeEditorDirtyController(Inputs inputs);
  // Deferred work that has not run yet does nothing afterwards.
  ~NodeEditorDirtyController();
  NodeEditorDirtyController(const NodeEditorDirtyController&) = delete;
  NodeEditorDirtyController& operator=(const NodeEditorDirtyController&) = delete;

  // Every build of the body: a new node id takes its baseline after the frame; a dirty refresh follows.
  void onBuild(const Uuid& nodeId);
  // A document of the body changed; the focus widget is the field's, when it had one.
  void onContentChanged(QWidget* focus = nullptr);
  // The question tabs editor reported a change.
  void onQuestionsChanged();
  // After a successful save: the current payload is the new baseline.
  void captureBaselineNow();
  // After a successful save: the payload built with the saved node is the baseline, so whatever was
  // typed while the save ran still counts as a change.
  void captureBaseline(NodeSaveRequest payload);
  void scheduleDirtyRefresh();

  // The confirm button's decision from the node's dirty state and the working copy's pending flag.
  NodeEditorConfirmDecision confirmDecision() const;
  std::optional<Uuid> nodeId() const;

 private:
  struct Books;
  std::shared_ptr<Books> books_;
};

// Whether the loaded working copy lists the node as a pending structure draft; false without a value.
bool isPendingNode(state::StateContainer& container, const Uuid& nodeId);

}  // namespace vorlen::node_sessions
