#include "frame/feature_holders/workspace_holders.h"

#include <cmath>

namespace vorlen::feature_holders {

const state::Holder<Preferences*> workspacePreferencesProvider(
    QStringLiteral("workspacePreferencesProvider"), [](state::Ref) -> Preferences* { return nullptr; },
    state::Life::keepAlive);

std::optional<WorkspaceLayout> parseWorkspaceLayout(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  if (*text == u"triple") return WorkspaceLayout::dual;
  if (*text == u"single") return WorkspaceLayout::single;
  if (*text == u"dual") return WorkspaceLayout::dual;
  return std::nullopt;
}

std::optional<std::vector<double>> parseSplitRatios(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const std::optional<Json> decoded = tryJsonDecode(*text);
  if (!decoded || !decoded->is_array()) return std::nullopt;
  std::vector<double> ratios;
  for (const Json& element : *decoded) {
    if (!element.is_number()) return std::nullopt;
    ratios.push_back(element.get<double>());
  }
  return ratios;
}

std::vector<double> normalizeSplitRatios(const std::vector<double>& ratios, int count) {
  if (count <= 0) return {};
  std::vector<double> out(size_t(count), 1.0 / count);
  if (ratios.empty()) return out;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    double r = i < int(ratios.size()) ? ratios[size_t(i)] : 1.0;
    // NaN fails the comparison too.
    if (!(r > 0) || !std::isfinite(r)) r = 1.0;
    out[size_t(i)] = r;
    sum += r;
  }
  if (!(sum > 0)) return std::vector<double>(size_t(count), 1.0 / count);
  for (double& r : out) r /= sum;
  return out;
}

std::vector<double> splitExtents(const std::vector<double>& normalizedRatios, double width,
                                 double minFraction) {
  const size_t n = normalizedRatios.size();
  const double minimum = minFraction * width;
  std::vector<double> extents(n);
  double total = 0;
  for (size_t i = 0; i < n; ++i) {
    extents[i] = std::max(normalizedRatios[i] * width, minimum);
    total += extents[i];
  }
  constexpr double kTolerance = 0.001;
  // Bounded: each pass takes the whole excess unless the spares run out, which ends the loop next pass.
  for (int pass = 0; pass < 16 && total - width > kTolerance; ++pass) {
    double spareTotal = 0;
    for (size_t i = 0; i < n; ++i) spareTotal += std::max(0.0, extents[i] - minimum);
    if (spareTotal <= kTolerance) break;
    double excess = total - width;
    for (size_t i = 0; i < n; ++i) {
      const double spare = extents[i] - minimum;
      if (spare <= 0) continue;
      const double cut = std::min(spare, spare / spareTotal * excess);
      extents[i] -= cut;
      excess -= cut;
    }
    total = 0;
    for (double e : extents) total += e;
  }
  if (total < width && n > 0) extents[0] += width - total;
  for (double& e : extents) {
    if (!(e > 0)) e = 1;
  }
  return extents;
}

std::vector<double> ratiosOfExtents(const std::vector<double>& extents) {
  double total = 0;
  for (double e : extents) total += e;
  if (extents.empty() || !(total > 0)) return {};
  std::vector<double> ratios;
  for (double e : extents) ratios.push_back(e / total);
  return normalizeSplitRatios(ratios, int(ratios.size()));
}

bool useStackedWorkspaceLayout(WorkspaceLayout layout, double width) {
  return layout == WorkspaceLayout::single || !isWideLayoutWidth(width);
}

Preferences* WorkspaceLayoutNotifier::preferences() const {
  return ref().read(workspacePreferencesProvider);
}

namespace {

// The stored values over `state`, each falling back on its own.
WorkspaceLayoutState storedOver(WorkspaceLayoutState state, const Preferences* store) {
  if (!store) return state;
  state.layout =
      parseWorkspaceLayout(store->getString(QString::fromLatin1(kWorkspaceLayoutKey))).value_or(state.layout);
  state.splitRatios = parseSplitRatios(store->getString(QString::fromLatin1(kWorkspaceSplitRatiosKey)))
                          .value_or(state.splitRatios);
  return state;
}

}  // namespace

WorkspaceLayoutState WorkspaceLayoutNotifier::build(state::Ref ref) {
  // The store answers at once: the initial state and the stored one are taken in one step.
  return storedOver(WorkspaceLayoutState{}, ref.read(workspacePreferencesProvider));
}

void WorkspaceLayoutNotifier::load() {
  setState(storedOver(state(), preferences()));
}

void WorkspaceLayoutNotifier::toggleLayout() {
  Preferences* store = preferences();
  const WorkspaceLayout base =
      parseWorkspaceLayout(store ? store->getString(QString::fromLatin1(kWorkspaceLayoutKey)) : std::nullopt)
          .value_or(state().layout);
  WorkspaceLayoutState next = state();
  next.layout = base == WorkspaceLayout::dual ? WorkspaceLayout::single : WorkspaceLayout::dual;
  setState(next);
  if (next.layout == WorkspaceLayout::single)
    ref().container().notifier(workspaceRightPaneModeProvider).showEdit();
  if (store) {
    store->setValue(QString::fromLatin1(kWorkspaceLayoutKey), next.layout == WorkspaceLayout::single
                                                                  ? QStringLiteral("single")
                                                                  : QStringLiteral("dual"));
  }
}

void WorkspaceLayoutNotifier::setSplitRatios(std::vector<double> ratios) {
  WorkspaceLayoutState next = state();
  next.splitRatios = ratios;
  setState(std::move(next));
  if (Preferences* store = preferences()) {
    Json array = Json::array();
    for (double r : ratios) array.push_back(r);
    store->setValue(QString::fromLatin1(kWorkspaceSplitRatiosKey), QString::fromStdString(array.dump()));
  }
}

void WorkspaceLayoutNotifier::ensureDual() {
  WorkspaceLayoutState next = state();
  next.layout = WorkspaceLayout::dual;
  setState(std::move(next));
  if (Preferences* store = preferences()) {
    store->setValue(QString::fromLatin1(kWorkspaceLayoutKey), QStringLiteral("dual"));
  }
}

const state::NotifierHolder<WorkspaceLayoutNotifier> workspaceLayoutProvider(
    QStringLiteral("workspaceLayoutProvider"), state::Life::keepAlive);
const state::NotifierHolder<WorkspaceSelectionNotifier> workspaceSelectedNodeProvider(
    QStringLiteral("workspaceSelectedNodeProvider"));

const state::NotifierHolder<WorkspacePaneEditorsNotifier> workspacePaneEditorsProvider(
    QStringLiteral("workspacePaneEditorsProvider"), state::Life::keepAlive);
const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider(
    QStringLiteral("workspaceRightPaneModeProvider"));
const state::NotifierHolder<FocusScopeClaimNotifier> focusScopeClaimProvider(
    QStringLiteral("focusScopeClaimProvider"));

}  // namespace vorlen::feature_holders
