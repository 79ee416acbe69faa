#pragma once
// Which spectrum the editor route shows and in which mode: the route values the editor's route view
// sets, the editor session id derived from them, and what the editor may do in its mode.
#include <QString>
#include <optional>

#include "frame/router/route_extras.h"
#include "frame/state/state.h"

namespace vorlen::spectrum {

using router::MindmapEditorMode;
using router::MindmapEditorRouteExtra;

// "MindmapEditorMode.editable".
QString textOf(MindmapEditorMode mode);

template <typename T>
class RouteValue : public state::Notifier<T> {
 public:
  T build(state::Ref) override { return T{}; }
  void set(T value) { this->setState(std::move(value)); }
};

extern const state::NotifierHolder<RouteValue<MindmapEditorMode>> routeMindmapEditorModeProvider;
extern const state::NotifierHolder<RouteValue<std::optional<qint64>>> routeSpectrumIdProvider;
extern const state::NotifierHolder<RouteValue<std::optional<qint64>>> routeSpectrumProductIdProvider;
extern const state::NotifierHolder<RouteValue<std::optional<qint64>>> routePublishedSpectrumVersionProvider;
extern const state::NotifierHolder<RouteValue<std::optional<QString>>> routeEditorSessionIdProvider;

// The route's session id trimmed, else a fresh UUID text, kept while the route value stays the same.
extern const state::Holder<QString> editorSessionIdProvider;

struct MindmapEditorCapabilities {
  MindmapEditorMode mode = MindmapEditorMode::editable;
  bool canEditStructure = true;
  bool canEditProblemList = true;
  bool canUsePasteBoard = true;
  bool showsWorkflowMarks = true;
  bool canSaveAndSync = true;
  bool canPresent = true;
  bool canPublish = true;
  bool isErrata = false;

  static MindmapEditorCapabilities of(MindmapEditorMode mode);
  bool operator==(const MindmapEditorCapabilities&) const = default;
};

extern const state::Holder<MindmapEditorCapabilities> mindmapEditorCapabilitiesProvider;
MindmapEditorCapabilities readMindmapEditorCapabilities(state::StateContainer& container);

// "/mindmap/<id>".
QString mindmapRoutePath(qint64 spectrumId);
// A session id from a route extra is used only when it is a UUID text (trimmed); none otherwise.
std::optional<QString> usableSessionId(const std::optional<QString>& raw);

}  // namespace vorlen::spectrum
