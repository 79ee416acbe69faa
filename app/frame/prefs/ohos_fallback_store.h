#pragma once
// The preferences store used on OpenHarmony in place of the platform store: an in-memory map seeded
// once from a JSON file in the app's data directory. Never installed on other platforms.
#include <QString>
#include <QStringList>
#include <optional>

#include "runtime/json.h"
#include "runtime/ordered_map.h"

namespace vorlen {

// Name of the program's preferences layer, as the fallback file and the start-up labels use it.
inline constexpr const char* kPreferencesPackageName = "vorlen_preferences";
// The key prefix of every stored preference (eight characters ending in a dot).
inline constexpr const char* kPreferencesKeyPrefix = "vorlenp.";

class OhosPreferencesFallbackStore {
 public:
  // The folders are tried in order; the first existing one holds the file, else the app's own data folder
  // (never the shared temporary folder, where anyone could plant the file).
  explicit OhosPreferencesFallbackStore(
      QStringList candidateFolders = {QStringLiteral("/data/storage/el2/base/haps/entry/files"),
                                      QStringLiteral("/data/storage/el2/base/files")},
      std::optional<QString> dataFolder = std::nullopt);

  // Loads on the first call only; a failed load is not tried again.
  void ensureLoaded();
  QString resolveFile();
  // Entries whose key starts with the prefix; list values hold only their text elements.
  OrderedMap<Json> readByPrefix(const QString& prefix);

  static QString fileName();
  // How many times the file was read (for tests of the load-once rule).
  int fileReads() const { return fileReads_; }

 private:
  void load();

  QStringList candidateFolders_;
  std::optional<QString> dataFolder_;
  std::optional<QString> file_;
  bool loaded_ = false;
  int fileReads_ = 0;
  OrderedMap<Json> values_;
};

}  // namespace vorlen
