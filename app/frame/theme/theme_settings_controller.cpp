/*
 * Holds the current theme settings, fills them from the store once and writes changes back. build
 * returns the defaults and queues load; the setters also call load first, and loaded_ turns the
 * later of the two calls into a no-op. An unavailable store ends load or save early.
 */
#include "frame/theme/theme_settings_controller.h"

#include <QTimer>

#include "frame/theme/theme_settings_store.h"

namespace vorlen::theme {

namespace {
// Turns every exception, including the one from a provider without an override, into null, which
// callers must test.
std::shared_ptr<ThemeSettingsStore> storeOf(const state::Ref& ref) {
  try {
    return ref.read(themeSettingsStoreProvider);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

const state::NotifierHolder<ThemeSettingsController> themeSettingsProvider(
    QStringLiteral("themeSettingsProvider"), state::Life::keepAlive);

AppThemeSettings ThemeSettingsController::build(state::Ref) {
  context_ = std::make_unique<QObject>();
  // The context object drops the queued call when it is destroyed, so the lambda cannot run on a
  // dead controller.
  QTimer::singleShot(0, context_.get(), [this] { load(); });
  return AppThemeSettings{};
}

void ThemeSettingsController::load() {
  try {
    if (loaded_ || !mounted()) return;
    loaded_ = true;
    auto store = storeOf(ref());
    if (!store) return;
    const QString paletteText = store->readText(QString::fromLatin1(kThemePaletteKey)).value_or(QString());
    const QString modeText = store->readText(QString::fromLatin1(kThemeModeKey)).value_or(QString());
    auto palette = themePaletteName(paletteText);
    auto mode = themeModeName(modeText);
    if (!palette && !mode) return;
    // A missing half keeps its current value: stored "green" without a mode gives green and dark.
    setState(state().copyWith(palette, mode));
    if (isLegacyPaletteName(paletteText)) save();
  } catch (...) {
  }
}

void ThemeSettingsController::save() {
  try {
    if (!mounted()) return;
    auto store = storeOf(ref());
    if (!store) return;
    const AppThemeSettings current = state();
    store->writeText(QString::fromLatin1(kThemePaletteKey), memberName(current.palette));
    store->writeText(QString::fromLatin1(kThemeModeKey), memberName(current.mode));
  } catch (...) {
  }
}

void ThemeSettingsController::setPalette(AppThemePalette palette) {
  load();
  if (state().palette == palette) return;
  setState(state().copyWith(palette));
  save();
}

void ThemeSettingsController::setMode(AppThemeModeOption mode) {
  load();
  if (state().mode == mode) return;
  setState(state().copyWith(std::nullopt, mode));
  save();
}

}  // namespace vorlen::theme
