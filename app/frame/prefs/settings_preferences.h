#pragma once
// Preferences in an INI file (QSettings), with each key stored verbatim and each value with its kind.
#include <QSettings>
#include <memory>

#include "frame/prefs/preferences.h"

namespace vorlen {

class SettingsPreferences : public Preferences {
 public:
  // The file is written after each change; QSettings replaces it atomically (temporary file + rename).
  explicit SettingsPreferences(const QString& iniPath);

  std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;
  void clear() override;

  // QSettings reads "/" and "\" in a key as group separators; these escape them (and "%" itself).
  static QString escapeKey(const QString& key);
  static QString unescapeKey(const QString& stored);

 private:
  std::unique_ptr<QSettings> settings_;
};

// preferences.ini in the program's data folder.
QString defaultPreferencesPath();

// The preferences of the process, in defaultPreferencesPath() (made on first use).
Preferences& appPreferences();

}  // namespace vorlen
