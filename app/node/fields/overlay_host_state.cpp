#include "node/fields/overlay_host_state.h"

#include <cmath>

namespace vorlen::node_fields {

bool isToolbarScope(AppFocusScope scope) {
  switch (scope) {
    case AppFocusScope::contentEditor:
    case AppFocusScope::answerEditor:
    case AppFocusScope::sectionEditor:
    case AppFocusScope::solutionFlowEditor:
      return true;
    case AppFocusScope::none:
    case AppFocusScope::mindmap:
    case AppFocusScope::dialog:
    case AppFocusScope::titleEditor:
      return false;
  }
  return false;
}

const ToolbarBinding* NodeEditorViewState::bindingFor(AppFocusScope scope) const {
  const auto found = bindings.find(scope);
  return found == bindings.end() ? nullptr : &found->second;
}

NodeEditorOverlayHostState::NodeEditorOverlayHostState(QObject* parent) : QObject(parent) {}

NodeEditorOverlayHostState::~NodeEditorOverlayHostState() {
  dispose();
}

void NodeEditorOverlayHostState::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (leaseTimer_) frame::Clock::current().cancelTimer(*leaseTimer_);
  leaseTimer_.reset();
  if (notifyCallback_) frame::FramePhase::instance().cancelPostFrameCallback(*notifyCallback_);
  notifyCallback_.reset();
}

void NodeEditorOverlayHostState::safeRebuild() {
  if (disposed_) return;
  if (!frame::FramePhase::instance().inFrame()) {
    emit changed();
    return;
  }
  // One notification after the frame covers every change made during it.
  if (notifyPending_) return;
  notifyPending_ = true;
  QPointer<NodeEditorOverlayHostState> self(this);
  notifyCallback_ = frame::addPostFrameCallback([self] {
    if (!self) return;
    self->notifyPending_ = false;
    self->notifyCallback_.reset();
    if (!self->disposed_) emit self->changed();
  });
}

const NodeEditorViewState* NodeEditorOverlayHostState::find(const QString& editorScopeId) const {
  for (const auto& entry : entries_) {
    if (entry.editorScopeId == editorScopeId) return &entry;
  }
  return nullptr;
}

NodeEditorViewState* NodeEditorOverlayHostState::mutableEntry(const QString& editorScopeId) {
  for (auto& entry : entries_) {
    if (entry.editorScopeId == editorScopeId) return &entry;
  }
  NodeEditorViewState created;
  created.editorScopeId = editorScopeId;
  entries_.push_back(std::move(created));
  return &entries_.back();
}

NodeEditorViewState NodeEditorOverlayHostState::entryFor(const QString& editorScopeId) {
  return *mutableEntry(editorScopeId);
}

void NodeEditorOverlayHostState::ensureScope(const QString& editorScopeId, bool embeddedInPanel) {
  if (const NodeEditorViewState* existing = find(editorScopeId)) {
    if (existing->embeddedInPanel == embeddedInPanel) return;
  }
  mutableEntry(editorScopeId)->embeddedInPanel = embeddedInPanel;
  safeRebuild();
}

void NodeEditorOverlayHostState::unregisterScope(const QString& editorScopeId) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const auto& entry) { return entry.editorScopeId == editorScopeId; });
  if (found == entries_.end()) return;
  entries_.erase(found);
  lastGeometryChange_.erase(editorScopeId);
  if (lease_ && lease_->editorScopeId == editorScopeId) {
    lease_.reset();
    // A pending expiry compares counts: it no longer matches.
    ++leaseCount_;
  }
  if (request_ && request_->editorScopeId == editorScopeId) {
    request_.reset();
    // Tokens handed out before are stale now.
    ++requestCount_;
  }
  if (owner_ && owner_->editorScopeId == editorScopeId) owner_.reset();
  safeRebuild();
}

void NodeEditorOverlayHostState::updateGeometry(const QString& editorScopeId, std::optional<QRectF> fieldRect,
                                                std::optional<double> scrollOffset,
                                                std::optional<double> viewportTop) {
  NodeEditorViewState& entry = *mutableEntry(editorScopeId);
  const std::optional<double> oldOffset = entry.scrollOffset;
  const std::optional<double> newOffset = scrollOffset ? scrollOffset : entry.scrollOffset;
  const std::optional<double> newTop = viewportTop ? viewportTop : entry.viewportTop;
  const bool rectOrTopChanged = entry.fieldRect != fieldRect || entry.viewportTop != newTop;
  if (!rectOrTopChanged && oldOffset == newOffset) return;
  entry.fieldRect = fieldRect;
  entry.scrollOffset = newOffset;
  entry.viewportTop = newTop;

  const qint64 now = frame::Clock::current().nowMs();
  if (oldOffset == newOffset) {
    safeRebuild();
    return;
  }
  if (rectOrTopChanged || !oldOffset || !newOffset) {
    lastGeometryChange_[editorScopeId] = now;
    safeRebuild();
    return;
  }
  if (std::abs(*newOffset - *oldOffset) < 1.0) return;
  const auto last = lastGeometryChange_.find(editorScopeId);
  if (last != lastGeometryChange_.end() && now - last->second < kGeometryThrottleMs) return;
  lastGeometryChange_[editorScopeId] = now;
  safeRebuild();
}

void NodeEditorOverlayHostState::setSlotGeometry(const QString& editorScopeId, std::optional<QRectF> slotRect,
                                                 std::optional<double> anchorLine) {
  NodeEditorViewState& entry = *mutableEntry(editorScopeId);
  if (entry.slotRect == slotRect && entry.anchorLine == anchorLine) return;
  entry.slotRect = slotRect;
  entry.anchorLine = anchorLine;
  safeRebuild();
}

void NodeEditorOverlayHostState::alignSlotsToFields() {
  bool changed = false;
  for (auto& entry : entries_) {
    const auto slot = entry.fieldRect ? entry.fieldRect : entry.slotRect;
    const auto anchor = entry.viewportTop ? entry.viewportTop : entry.anchorLine;
    if (slot == entry.slotRect && anchor == entry.anchorLine) continue;
    entry.slotRect = slot;
    entry.anchorLine = anchor;
    changed = true;
  }
  if (changed) safeRebuild();
}

bool NodeEditorOverlayHostState::holdsScope(AppFocusScope scope, const QString& editorScopeId) const {
  if (!isToolbarScope(scope)) return false;
  const ScopedField field{editorScopeId, scope};
  return lease_ == field || request_ == field;
}

void NodeEditorOverlayHostState::claimToolbarOwner(AppFocusScope scope, const QString& editorScopeId) {
  if (!isToolbarScope(scope)) return;
  if (!mutableEntry(editorScopeId)->bindingFor(scope)) return;
  owner_ = ScopedField{editorScopeId, scope};
  safeRebuild();
}

void NodeEditorOverlayHostState::releaseToolbarOwner(const QString& editorScopeId, AppFocusScope scope) {
  if (!isToolbarScope(scope)) return;
  if (owner_ != ScopedField{editorScopeId, scope}) return;
  owner_.reset();
  safeRebuild();
}

void NodeEditorOverlayHostState::registerToolbarBinding(ToolbarBinding binding, AppFocusScope scope,
                                                        const QString& editorScopeId) {
  if (!isToolbarScope(scope)) return;
  mutableEntry(editorScopeId)->bindings[scope] = std::move(binding);
  safeRebuild();
}

void NodeEditorOverlayHostState::unregisterToolbarBinding(AppFocusScope scope, const QString& editorScopeId) {
  if (!isToolbarScope(scope)) return;
  NodeEditorViewState* entry = nullptr;
  for (auto& candidate : entries_) {
    if (candidate.editorScopeId == editorScopeId) entry = &candidate;
  }
  if (!entry || !entry->bindings.erase(scope)) return;
  if (owner_ == ScopedField{editorScopeId, scope}) owner_.reset();
  safeRebuild();
}

std::optional<int> NodeEditorOverlayHostState::requestRichToolbar(AppFocusScope scope,
                                                                  const QString& editorScopeId) {
  if (!isToolbarScope(scope)) return std::nullopt;
  ++requestCount_;
  request_ = ScopedField{editorScopeId, scope};
  safeRebuild();
  return requestCount_;
}

void NodeEditorOverlayHostState::releaseRichToolbar(int token) {
  if (token != requestCount_ || !request_) return;
  request_.reset();
  safeRebuild();
}

void NodeEditorOverlayHostState::leaseScope(AppFocusScope scope, const QString& editorScopeId) {
  if (!isToolbarScope(scope) || disposed_) return;
  lease_ = ScopedField{editorScopeId, scope};
  const int count = ++leaseCount_;
  safeRebuild();
  frame::Clock& clock = frame::Clock::current();
  if (leaseTimer_) clock.cancelTimer(*leaseTimer_);
  QPointer<NodeEditorOverlayHostState> self(this);
  leaseTimer_ = clock.startTimer(kLeaseMs, [self, count] {
    if (!self || self->disposed_) return;
    self->leaseTimer_.reset();
    if (self->leaseCount_ != count) return;
    self->lease_.reset();
    self->safeRebuild();
  });
}

const ToolbarBinding* NodeEditorOverlayHostState::ownerBinding() const {
  if (!owner_) return nullptr;
  const NodeEditorViewState* entry = find(owner_->editorScopeId);
  return entry ? entry->bindingFor(owner_->scope) : nullptr;
}

const state::Holder<QPointer<NodeEditorOverlayHostState>> nodeEditorOverlayBridge(
    QStringLiteral("nodeEditorOverlayBridge"),
    [](state::Ref) { return QPointer<NodeEditorOverlayHostState>(); });

const state::Holder<NodeEditorOverlayFlags> nodeEditorOverlayFeatureFlags(
    QStringLiteral("nodeEditorOverlayFeatureFlags"), [](state::Ref) { return NodeEditorOverlayFlags{}; });

NodeEditorOverlayHostState* overlayHostOf(state::StateContainer& container) {
  const auto* host = container.peek(nodeEditorOverlayBridge);
  if (!host || !*host || (*host)->isDisposed()) return nullptr;
  return host->data();
}

}  // namespace vorlen::node_fields
