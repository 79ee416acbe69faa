#pragma once
// The state that all node editors below one overlay host share: one entry per editor body (where its
// rich field is on screen, the toolbar bindings of its fields), which field owns the floating toolbar,
// and the lease and request that keep the toolbar on a field while the author works in its toolbar or
// a dialog opened from it. Every change notifies through the safe rebuild: listeners are never told in
// the middle of a frame. Editors outside any host see no state and skip every overlay step.
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"
#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_fields {

using views::AppFocusScope;

// The scopes whose editors take part in the toolbar protocol; the others leave the host untouched.
bool isToolbarScope(AppFocusScope scope);

// What the floating toolbar needs of one rich field: its controller, its key and its insert actions.
struct ToolbarBinding {
  QPointer<richtext::editor::RichTextController> controller;
  QString editorKey;
  std::function<void()> onInsertImage;
  std::function<void()> onInsertVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
};

// One field of one editor body.
struct ScopedField {
  QString editorScopeId;
  AppFocusScope scope = AppFocusScope::none;
  bool operator==(const ScopedField&) const = default;
};

// One editor body's entry; replaced as a whole on every change.
struct NodeEditorViewState {
  QString editorScopeId;
  bool embeddedInPanel = false;
  // The rich field the toolbar would serve, in global coordinates.
  std::optional<QRectF> fieldRect;
  // Global top of the host's scroll view, and its offset.
  std::optional<double> viewportTop;
  std::optional<double> scrollOffset;
  // Written by the host from what the editors report about their toolbar slot.
  std::optional<QRectF> slotRect;
  std::optional<double> anchorLine;
  std::map<AppFocusScope, ToolbarBinding> bindings;

  const ToolbarBinding* bindingFor(AppFocusScope scope) const;
};

class NodeEditorOverlayHostState : public QObject {
  Q_OBJECT
 public:
  // Pure scroll changes rebuild at most this often per entry, and never below one pixel.
  static constexpr int kGeometryThrottleMs = 48;
  // How long an activation keeps the scope and the toolbar on its field.
  static constexpr int kLeaseMs = 300;

  explicit NodeEditorOverlayHostState(QObject* parent = nullptr);
  ~NodeEditorOverlayHostState() override;

  bool isDisposed() const { return disposed_; }
  // Final: later changes and pending notifications and lease expiries do nothing.
  void dispose();

  // The entries in registration order.
  const std::vector<NodeEditorViewState>& viewStates() const { return entries_; }
  const NodeEditorViewState* find(const QString& editorScopeId) const;
  // The entry, stored with defaults when missing (without a notification).
  NodeEditorViewState entryFor(const QString& editorScopeId);

  void ensureScope(const QString& editorScopeId, bool embeddedInPanel);
  // Drops the entry with its geometry record, and the lease, request and ownership it held.
  void unregisterScope(const QString& editorScopeId);
  // A missing scroll offset or viewport top keeps the entry's; the field rect is always replaced.
  void updateGeometry(const QString& editorScopeId, std::optional<QRectF> fieldRect,
                      std::optional<double> scrollOffset, std::optional<double> viewportTop);
  // What the host measured of the entry's toolbar slot.
  void setSlotGeometry(const QString& editorScopeId, std::optional<QRectF> slotRect,
                       std::optional<double> anchorLine);

  // Each entry's field rect becomes its slot rect and its viewport top its anchor line (where present);
  // one notification when any changed.
  void alignSlotsToFields();

  // The toolbar protocol. Scopes outside isToolbarScope are ignored.
  bool holdsScope(AppFocusScope scope, const QString& editorScopeId) const;
  void claimToolbarOwner(AppFocusScope scope, const QString& editorScopeId);
  void releaseToolbarOwner(const QString& editorScopeId, AppFocusScope scope);
  void registerToolbarBinding(ToolbarBinding binding, AppFocusScope scope, const QString& editorScopeId);
  void unregisterToolbarBinding(AppFocusScope scope, const QString& editorScopeId);
  // The request's token; none for an ignored scope.
  std::optional<int> requestRichToolbar(AppFocusScope scope, const QString& editorScopeId);
  // Only the latest token clears the request.
  void releaseRichToolbar(int token);
  void leaseScope(AppFocusScope scope, const QString& editorScopeId);

  const std::optional<ScopedField>& toolbarOwner() const { return owner_; }
  const std::optional<ScopedField>& activationLease() const { return lease_; }
  const std::optional<ScopedField>& richToolbarRequest() const { return request_; }
  int leaseCount() const { return leaseCount_; }
  int requestCount() const { return requestCount_; }
  // The owner's binding; null without an owner.
  const ToolbarBinding* ownerBinding() const;

 signals:
  void changed();

 private:
  NodeEditorViewState* mutableEntry(const QString& editorScopeId);
  void safeRebuild();

  bool disposed_ = false;
  bool notifyPending_ = false;
  std::vector<NodeEditorViewState> entries_;
  std::map<QString, qint64> lastGeometryChange_;
  std::optional<ScopedField> owner_;
  std::optional<ScopedField> lease_;
  int leaseCount_ = 0;
  std::optional<ScopedField> request_;
  int requestCount_ = 0;
  std::optional<frame::Clock::TimerId> leaseTimer_;
  std::optional<frame::FramePhase::CallbackId> notifyCallback_;
};

// The host state of the views below an overlay host; none elsewhere. A host overrides it in its scope.
extern const state::Holder<QPointer<NodeEditorOverlayHostState>> nodeEditorOverlayBridge;

struct NodeEditorOverlayFlags {
  bool toolbarEnabled = false;
  // Passed by the hosts' creators (always false) and consulted by no one.
  bool reserved = false;
  bool operator==(const NodeEditorOverlayFlags&) const = default;
};
// Both false by default; a host overrides it with its toolbar-enabled input.
extern const state::Holder<NodeEditorOverlayFlags> nodeEditorOverlayFeatureFlags;

// The host state as the views below a container see it; null outside any host.
NodeEditorOverlayHostState* overlayHostOf(state::StateContainer& container);

}  // namespace vorlen::node_fields
