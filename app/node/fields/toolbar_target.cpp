/*
 * Chooses the binding the toolbar works on and computes where its card sits. Resolution tries the
 * active controller, then the remembered one, then a default among the host's entries, and gives
 * an empty target if no entry has a binding. Placement converts global positions to host
 * coordinates and compares the slot with the top line to decide on pinning. Both classes carry
 * state from call to call, so an earlier result can affect the next.
 */
#include "node/fields/toolbar_target.h"

#include <cmath>

namespace vorlen::node_fields {

namespace {

bool isServedScope(AppFocusScope scope) {
  return scope == AppFocusScope::contentEditor || scope == AppFocusScope::sectionEditor;
}

ToolbarTarget targetOf(const NodeEditorViewState& entry, AppFocusScope scope, const ToolbarBinding& binding) {
  return {entry.editorScopeId, scope, binding};
}

}  // namespace

ToolbarTarget ToolbarTargetResolver::resolve(const NodeEditorOverlayHostState& state,
                                             const views::ActiveScopeState& active) {
  // Remembers the pick for the next call, the default picks at the end included. The controller
  // sits in a QPointer, so a destroyed one drops out of the second stage.
  const auto remember = [this](const ToolbarTarget& target) {
    controller_ = target.binding->controller;
    scope_ = target.scope;
    editorKey_ = target.binding->editorKey;
    return target;
  };
  if (isToolbarScope(active.scope) && active.controller) {
    const QObject* controller = active.controller.data();
    if (const auto& owner = state.toolbarOwner()) {
      const NodeEditorViewState* entry = state.find(owner->editorScopeId);
      const ToolbarBinding* binding = entry ? entry->bindingFor(active.scope) : nullptr;
      if (binding && binding->controller == controller)
        return remember(targetOf(*entry, active.scope, *binding));
    }
    // Without a match at the owner, any entry holding the same controller will do, even under
    // another toolbar scope.
    for (const auto& entry : state.viewStates()) {
      for (const auto& [scope, binding] : entry.bindings) {
        if (isToolbarScope(scope) && binding.controller == controller)
          return remember(targetOf(entry, scope, binding));
      }
    }
  }
  // Reached when the active scope gives no match, for example after it moved to something other
  // than a rich field: the remembered pair is looked up again, so the toolbar stays with its field
  // while that binding exists.
  if (controller_ && isToolbarScope(scope_)) {
    for (const auto& entry : state.viewStates()) {
      const bool holds = std::any_of(entry.bindings.begin(), entry.bindings.end(),
                                     [&](const auto& item) { return item.second.controller == controller_; });
      if (!holds) continue;
      if (const ToolbarBinding* binding = entry.bindingFor(scope_)) return targetOf(entry, scope_, *binding);
      break;
    }
  }
  const auto& entries = state.viewStates();
  if (entries.empty()) return {};
  const NodeEditorViewState* chosen = nullptr;
  // From the back: the last entry with bindings and a known rectangle wins, then the last with
  // bindings alone.
  for (auto it = entries.rbegin(); it != entries.rend() && !chosen; ++it) {
    if (!it->bindings.empty() && (it->fieldRect || it->slotRect)) chosen = &*it;
  }
  for (auto it = entries.rbegin(); it != entries.rend() && !chosen; ++it) {
    if (!it->bindings.empty()) chosen = &*it;
  }
  if (!chosen) chosen = &entries.front();
  if (chosen->bindings.empty()) return {};
  for (AppFocusScope scope :
       {AppFocusScope::sectionEditor, AppFocusScope::contentEditor, AppFocusScope::answerEditor}) {
    if (const ToolbarBinding* binding = chosen->bindingFor(scope))
      return remember(targetOf(*chosen, scope, *binding));
  }
  const auto& [scope, binding] = *chosen->bindings.begin();
  return remember(targetOf(*chosen, scope, binding));
}

bool isTargetFocused(const ToolbarTarget& target, const views::ActiveScopeState& active) {
  return active.controller && target.binding && active.scope == target.scope && isServedScope(target.scope) &&
         active.controller == target.binding->controller;
}

std::optional<QString> toolbarFieldKey(const ToolbarTarget& target) {
  if (!target.binding || !target.editorScopeId || !isServedScope(target.scope)) return std::nullopt;
  return *target.editorScopeId + QLatin1Char(':') +
         views::textForm(target.scope).section(QLatin1Char('.'), 1) + QLatin1Char(':') +
         QString::number(quintptr(target.binding->controller.data()), 16);
}

ToolbarPlacement ToolbarPlacer::place(const NodeEditorViewState* entry,
                                      const std::function<std::optional<QPointF>(QPointF)>& toHost,
                                      double safeTop, bool shown) {
  double top = 0;
  const auto safe = toHost(QPointF(0, safeTop));
  if (safe) top = safe->y();
  // A slot 80 high gives 80; a slot of 1 or less gives the measured height, or kDefaultHeight
  // until a measurement above 1 arrives.
  const auto heightFor = [this](const std::optional<QRectF>& slot) {
    if (slot && slot->height() > 1) return slot->height();
    if (heightMeasured_ && measuredHeight_ > 1) return measuredHeight_;
    return kDefaultHeight;
  };
  if (!entry) return {top, 0.0, heightFor(std::nullopt)};
  // The first known of viewport top, anchor line, field top and slot top sets the line; otherwise
  // the converted safe top, or 0, stays.
  std::optional<double> line = entry->viewportTop ? entry->viewportTop : entry->anchorLine;
  if (!line && entry->fieldRect) line = entry->fieldRect->top();
  if (!line && entry->slotRect) line = entry->slotRect->top();
  if (line) {
    if (const auto converted = toHost(QPointF(0, *line))) top = converted->y();
  }
  std::optional<QRectF> slot;
  if (entry->slotRect && safe) {
    if (const auto origin = toHost(entry->slotRect->topLeft()))
      slot = QRectF(*origin, entry->slotRect->size());
  }
  const double height = heightFor(slot);
  // Pinning and hiding belong to one entry, so a different one starts with both cleared.
  if (lastEntry_ != entry->editorScopeId) {
    lastEntry_ = entry->editorScopeId;
    pinned_ = false;
    hiding = false;
  }
  // No slot, or a hide in progress while shown, unpins. Otherwise, with the line at 48, a slot top
  // of 40 pins and gives visibility 1, while 60 gives 0.
  if (!slot || (hiding && shown)) {
    pinned_ = false;
  } else if (slot->top() <= top) {
    pinned_ = true;
  } else {
    pinned_ = false;
  }
  return {top, pinned_ ? 1.0 : 0.0, height};
}

bool ToolbarPlacer::reportHeight(double height) {
  // With 110 measured before, 110.4 is ignored and 110.5 stored. The first report is stored
  // whatever its value, since the default is not a measurement.
  if (heightMeasured_ && std::abs(height - measuredHeight_) < 0.5) return false;
  measuredHeight_ = height;
  heightMeasured_ = true;
  return true;
}

}  // namespace vorlen::node_fields
