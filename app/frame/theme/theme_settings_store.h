#pragma once
// Where the theme settings are kept: two plain text keys of the preferences. The store is reached
// through a holder that the root container overrides; without an override the preferences count as
// unavailable and the defaults stay in force.
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "frame/state/state.h"

namespace vorlen::theme {

inline constexpr char kThemePaletteKey[] = "app_theme_palette_v1";
inline constexpr char kThemeModeKey[] = "app_theme_mode_v1";

class ThemeSettingsStore {
 public:
  virtual ~ThemeSettingsStore() = default;
  // The stored text, none when the key is absent; throws when the store cannot be read.
  virtual std::optional<QString> readText(const QString& key) = 0;
  // Throws when the value could not be stored.
  virtual void writeText(const QString& key, const QString& value) = 0;
};

// Keeps the keys in memory (tests, and a run without preferences).
class MemoryThemeSettingsStore : public ThemeSettingsStore {
 public:
  std::optional<QString> readText(const QString& key) override;
  void writeText(const QString& key, const QString& value) override;

  const QHash<QString, QString>& values() const { return values_; }
  // Writes in the order they were made, as "key=value".
  const QStringList& writes() const { return writes_; }
  // Makes every later write fail after `count` more successful ones (negative: never fail).
  void failWritesAfter(int count) { writesBeforeFailure_ = count; }

 private:
  QHash<QString, QString> values_;
  QStringList writes_;
  int writesBeforeFailure_ = -1;
};

// The store of the running container; fails with UnimplementedError until overridden.
extern const state::Holder<std::shared_ptr<ThemeSettingsStore>> themeSettingsStoreProvider;

}  // namespace vorlen::theme
