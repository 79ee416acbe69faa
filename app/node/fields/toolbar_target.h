#pragma once
// Which field the floating toolbar serves and where it goes: the target resolved from the app's active
// scope (the owner's binding, else the remembered one, else a default), whether it counts as focused,
// its key, and the placement of its entry below the host's top line.
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "node/fields/overlay_host_state.h"

namespace vorlen::node_fields {

struct ToolbarTarget {
  std::optional<QString> editorScopeId;
  AppFocusScope scope = AppFocusScope::none;
  std::optional<ToolbarBinding> binding;

  bool isEmpty() const { return !binding; }
};

// Keeps the last binding it resolved from an active rich scope.
class ToolbarTargetResolver {
 public:
  ToolbarTarget resolve(const NodeEditorOverlayHostState& state, const views::ActiveScopeState& active);

 private:
  QPointer<richtext::editor::RichTextController> controller_;
  AppFocusScope scope_ = AppFocusScope::none;
  QString editorKey_;
};

// Only content and section fields count, and only while their controller holds the active scope.
bool isTargetFocused(const ToolbarTarget& target, const views::ActiveScopeState& active);
// The field's key: editor scope id, scope name and the controller's identity; for content and section
// fields with a binding, else none.
std::optional<QString> toolbarFieldKey(const ToolbarTarget& target);

struct ToolbarPlacement {
  double top = 0;
  double visibility = 0;
  double height = 0;
  bool operator==(const ToolbarPlacement&) const = default;
};

// The placement's memory across builds: the entry last placed, whether it is pinned, the measured
// height of the card.
class ToolbarPlacer {
 public:
  static constexpr double kDefaultHeight = 110;

  // `toHost` converts a global point to host coordinates; none while the host has no size.
  ToolbarPlacement place(const NodeEditorViewState* entry,
                         const std::function<std::optional<QPointF>(QPointF)>& toHost, double safeTop,
                         bool shown);
  // A card height; ignored below half a pixel of change. True when stored.
  bool reportHeight(double height);

  bool hiding = false;
  bool pinned() const { return pinned_; }
  bool heightMeasured() const { return heightMeasured_; }
  double measuredHeight() const { return measuredHeight_; }

 private:
  std::optional<QString> lastEntry_;
  bool pinned_ = false;
  bool heightMeasured_ = false;
  double measuredHeight_ = kDefaultHeight;
};

}  // namespace vorlen::node_fields
