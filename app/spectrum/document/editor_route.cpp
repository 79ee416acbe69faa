/*
 * Holds the values the editor route sets and derives the session id and the capability set from
 * them. Both derived holders watch their route value, so a route change reaches their readers
 * without a further call. Capabilities follow from the mode alone, while the session id falls back
 * to a generated UUID when the route gives no text.
 */
#include "spectrum/document/editor_route.h"

#include "runtime/uuid.h"

namespace vorlen::spectrum {

QString textOf(MindmapEditorMode mode) {
  return mode == MindmapEditorMode::errata ? QStringLiteral("MindmapEditorMode.errata")
                                           : QStringLiteral("MindmapEditorMode.editable");
}

const state::NotifierHolder<RouteValue<MindmapEditorMode>> routeMindmapEditorModeProvider(
    QStringLiteral("routeMindmapEditorModeProvider"));
const state::NotifierHolder<RouteValue<std::optional<qint64>>> routeSpectrumIdProvider(
    QStringLiteral("routeSpectrumIdProvider"));
const state::NotifierHolder<RouteValue<std::optional<qint64>>> routeSpectrumProductIdProvider(
    QStringLiteral("routeSpectrumProductIdProvider"));
const state::NotifierHolder<RouteValue<std::optional<qint64>>> routePublishedSpectrumVersionProvider(
    QStringLiteral("routePublishedSpectrumVersionProvider"));
const state::NotifierHolder<RouteValue<std::optional<QString>>> routeEditorSessionIdProvider(
    QStringLiteral("routeEditorSessionIdProvider"));

// A route text such as " abc " yields "abc" without a UUID check; that check is in
// usableSessionId. Keeping the holder alive matters for the generated case, since building it
// again would produce a different id in the middle of a session.
const state::Holder<QString> editorSessionIdProvider(
    QStringLiteral("editorSessionIdProvider"),
    [](state::Ref ref) {
      const std::optional<QString>& route = ref.watch(routeEditorSessionIdProvider);
      if (route && !route->trimmed().isEmpty()) return route->trimmed();
      return Uuid::generate().text();
    },
    state::Life::keepAlive);

// The struct's defaults are the editable set, so errata has to switch off each right by name. A
// new capability that defaults to true stays on in errata unless it is added to this list.
MindmapEditorCapabilities MindmapEditorCapabilities::of(MindmapEditorMode mode) {
  if (mode != MindmapEditorMode::errata) return MindmapEditorCapabilities{};
  return MindmapEditorCapabilities{.mode = MindmapEditorMode::errata,
                                   .canEditStructure = false,
                                   .canEditProblemList = false,
                                   .canUsePasteBoard = false,
                                   .showsWorkflowMarks = false,
                                   .canSaveAndSync = false,
                                   .canPresent = false,
                                   .canPublish = false,
                                   .isErrata = true};
}

const state::Holder<MindmapEditorCapabilities> mindmapEditorCapabilitiesProvider(
    QStringLiteral("mindmapEditorCapabilitiesProvider"),
    [](state::Ref ref) { return MindmapEditorCapabilities::of(ref.watch(routeMindmapEditorModeProvider)); });

MindmapEditorCapabilities readMindmapEditorCapabilities(state::StateContainer& container) {
  return container.read(mindmapEditorCapabilitiesProvider);
}

QString mindmapRoutePath(qint64 spectrumId) {
  return QStringLiteral("/mindmap/%1").arg(spectrumId);
}

// Blank or malformed text gives none, which lets the caller fall back. Lower-casing makes two
// spellings of one UUID compare equal as text.
std::optional<QString> usableSessionId(const std::optional<QString>& raw) {
  if (!raw) return std::nullopt;
  const QString trimmed = raw->trimmed();
  if (!Uuid::parse(trimmed)) return std::nullopt;
  return trimmed.toLower();
}

}  // namespace vorlen::spectrum
