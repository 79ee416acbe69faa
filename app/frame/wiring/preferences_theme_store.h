/*
 * Adapts the theme layer's text storage to Preferences by forwarding reads and writes under the
 * unchanged key; the pointer is not owned and must outlive the store.
 */
#pragma once
// The theme settings kept in the program's preferences.
#include "frame/prefs/preferences.h"
#include "frame/theme/theme_settings_store.h"

namespace vorlen {

class PreferencesThemeStore : public theme::ThemeSettingsStore {
 public:
  explicit PreferencesThemeStore(Preferences* preferences) : preferences_(preferences) {}
  std::optional<QString> readText(const QString& key) override { return preferences_->getString(key); }
  void writeText(const QString& key, const QString& value) override { preferences_->setValue(key, value); }

 private:
  Preferences* preferences_;
};

}  // namespace vorlen
