#pragma once
// Key-value preferences of the program: each key stored exactly as given, values of five kinds.
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vorlen {

using PreferenceValue = std::variant<QString, qint64, double, bool, QStringList>;

class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
  virtual void remove(const QString& key) = 0;
  virtual QStringList keys() const = 0;
  virtual void clear() = 0;

  bool contains(const QString& key) const { return value(key).has_value(); }
  // Typed reads give none when the key is missing or holds another kind.
  std::optional<QString> getString(const QString& key) const { return get<QString>(key); }
  std::optional<qint64> getInt(const QString& key) const { return get<qint64>(key); }
  std::optional<double> getDouble(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const { return get<bool>(key); }
  std::optional<QStringList> getStringList(const QString& key) const { return get<QStringList>(key); }

 private:
  template <typename T>
  std::optional<T> get(const QString& key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (const T* typed = std::get_if<T>(&*v)) return *typed;
    return std::nullopt;
  }
};

// The store of the run, held in memory; for tests and for runs without a writable data folder.
class MemoryPreferences : public Preferences {
 public:
  std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;
  void clear() override;

 private:
  std::vector<std::pair<QString, PreferenceValue>> entries_;
};

}  // namespace vorlen
