/*
 * Implements the in-memory store and the provider through which the controller reaches the store
 * in use. A write is checked against the failure limit first, so a failed one changes neither the
 * values nor the log.
 */
#include "frame/theme/theme_settings_store.h"

#include <stdexcept>

namespace vorlen::theme {

std::optional<QString> MemoryThemeSettingsStore::readText(const QString& key) {
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return *it;
}

void MemoryThemeSettingsStore::writeText(const QString& key, const QString& value) {
  // After failWritesAfter(1) one write succeeds and lowers the count to 0, then each further write
  // throws.
  if (writesBeforeFailure_ == 0) throw std::runtime_error("theme settings store: write failed");
  if (writesBeforeFailure_ > 0) --writesBeforeFailure_;
  values_.insert(key, value);
  writes_.append(key + QLatin1Char('=') + value);
}

const state::Holder<std::shared_ptr<ThemeSettingsStore>> themeSettingsStoreProvider(
    QStringLiteral("themeSettingsStoreProvider"),
    [](state::Ref) -> std::shared_ptr<ThemeSettingsStore> {
      throw state::UnimplementedError(QStringLiteral("themeSettingsStoreProvider must be overridden in ") +
                                      QLatin1String(state::kScopeObjectName));
    },
    state::Life::keepAlive);

}  // namespace vorlen::theme
