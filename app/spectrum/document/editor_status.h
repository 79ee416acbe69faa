#pragma once
// Read-only views of the editor state for the page chrome and the tree, each with a fingerprint that
// decides equality: a new state that changes nothing they show compares equal, so nothing redraws.
// Also the reason why publishing is blocked, in the order the author must clear them.
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/sync_plan.h"

namespace vorlen::spectrum {

// The flags and hashes the chrome shows, in a fixed order.
struct EditorStatusFingerprint {
  std::optional<qint64> spectrumId;
  std::optional<qint64> spectrumVersion;
  int historyLength = 0;
  bool canUndo = false, canRedo = false, isSyncing = false, hasUnsavedChanges = false, savedLocally = false,
       syncedToCloud = false, baselineSynced = false;
  // Root order, changed ids, pending ids, saved staging ids, nodes, content references, markers.
  std::array<quint64, 7> hashes{};
  bool operator==(const EditorStatusFingerprint&) const = default;
};

struct TreeDocumentFingerprint {
  std::optional<qint64> spectrumId;
  std::optional<qint64> spectrumVersion;
  // Root order, changed ids, recycled ids, detached parents, nodes, content references, markers, flows.
  std::array<quint64, 8> hashes{};
  bool operator==(const TreeDocumentFingerprint&) const = default;
};

class MindmapEditorStatus {
 public:
  explicit MindmapEditorStatus(EditMindmapState state);

  const EditMindmapState& state() const { return state_; }
  std::optional<qint64> spectrumId() const { return state_.spectrumId(); }
  int historyLength() const { return state_.historyLength; }
  bool isSyncing() const { return state_.isSyncing; }
  const std::vector<ViolationMarker>& violationMarkers() const { return state_.violationMarkers; }
  const ServerNode* nodeById(const Uuid& id) const { return state_.nodeById(id); }
  // The node and question index that hold a question content; none when unknown or the index fails.
  std::optional<std::pair<const ServerNode*, int>> problemLocation(const Uuid& contentId) const;
  NodeSyncStatus nodeSyncPlan(bool hasPendingNodeDrafts, bool pasteBoardChanged) const;
  const EditorStatusFingerprint& fingerprint() const { return fingerprint_; }

  bool operator==(const MindmapEditorStatus& other) const { return fingerprint_ == other.fingerprint_; }

 private:
  EditMindmapState state_;
  EditorStatusFingerprint fingerprint_;
};

class MindmapTreeDocumentView {
 public:
  explicit MindmapTreeDocumentView(EditMindmapState state);
  const EditMindmapState& state() const { return state_; }
  const TreeDocumentFingerprint& fingerprint() const { return fingerprint_; }
  bool operator==(const MindmapTreeDocumentView& other) const { return fingerprint_ == other.fingerprint_; }

 private:
  EditMindmapState state_;
  TreeDocumentFingerprint fingerprint_;
};

// Follows the working document and tells its watchers only when the view of it changed: loading,
// failing, or a state whose fingerprint differs from the last one told.
template <class View>
class DocumentViewWatch : public QObject {
 public:
  DocumentViewWatch(state::StateContainer& container, QObject* parent);
  const std::optional<View>& view() const { return view_; }
  bool isLoading() const { return loading_; }
  // The load's failure when there is no value.
  const std::exception_ptr& error() const { return error_; }
  // Called after each change of what the view shows.
  std::function<void()> onChanged;

 private:
  void update();
  QPointer<state::StateContainer> container_;
  std::optional<View> view_;
  bool loading_ = true;
  std::exception_ptr error_;
};
using EditorStatusWatch = DocumentViewWatch<MindmapEditorStatus>;

// The first reason that blocks publishing, or none; the workspace tells whether rollback mode is on.
std::optional<QString> publishBlockReason(state::StateContainer& container, const EditMindmapState& state,
                                          bool rollbackOn = false);
// "题谱尚未初始化，暂不可发布" without a state.
std::optional<QString> publishBlockReasonOrUninitialized(state::StateContainer& container,
                                                         const std::optional<EditMindmapState>& state,
                                                         bool rollbackOn = false);

QString presentationPath(qint64 spectrumId);

}  // namespace vorlen::spectrum
