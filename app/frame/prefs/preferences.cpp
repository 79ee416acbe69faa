#include "preferences.h"

namespace vorlen {

std::optional<double> Preferences::getDouble(const QString& key) const {
  const auto v = value(key);
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(&*v)) return *d;
  return std::nullopt;
}

std::optional<PreferenceValue> MemoryPreferences::value(const QString& key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return v;
  return std::nullopt;
}

void MemoryPreferences::setValue(const QString& key, const PreferenceValue& value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  entries_.emplace_back(key, value);
}

void MemoryPreferences::remove(const QString& key) {
  std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

QStringList MemoryPreferences::keys() const {
  QStringList out;
  for (const auto& e : entries_) out << e.first;
  return out;
}

void MemoryPreferences::clear() {
  entries_.clear();
}

}  // namespace vorlen
