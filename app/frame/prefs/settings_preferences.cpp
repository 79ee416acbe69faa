#include "settings_preferences.h"

#include <QStandardPaths>

#include "runtime/json.h"

namespace vorlen {

namespace {

// Values are kept as JSON texts: INI alone would read every value back as a string.
QString encodeValue(const PreferenceValue& value) {
  Json json = std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, QString>) {
          return toStdString(v);
        } else if constexpr (std::is_same_v<T, QStringList>) {
          Json list = Json::array();
          for (const QString& s : v) list.push_back(toStdString(s));
          return list;
        } else {
          return v;
        }
      },
      value);
  return QString::fromUtf8(dumpJson(json));
}

std::optional<PreferenceValue> decodeValue(const QString& text) {
  Json json;
  try {
    json = parseJson(text.toUtf8());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Built in place: moving a variant temporary into the optional trips a false GCC warning.
  std::optional<PreferenceValue> out;
  if (json.is_string()) {
    out.emplace(std::in_place_type<QString>, toQString(json.get<std::string>()));
  } else if (json.is_boolean()) {
    out.emplace(std::in_place_type<bool>, json.get<bool>());
  } else if (json.is_number_integer()) {
    out.emplace(std::in_place_type<qint64>, qint64(json.get<std::int64_t>()));
  } else if (json.is_number_float()) {
    out.emplace(std::in_place_type<double>, json.get<double>());
  } else if (json.is_array()) {
    QStringList list;
    for (const Json& e : json) {
      if (e.is_string()) list << toQString(e.get<std::string>());
    }
    out.emplace(std::in_place_type<QStringList>, std::move(list));
  }
  return out;
}

}  // namespace

SettingsPreferences::SettingsPreferences(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QString SettingsPreferences::escapeKey(const QString& key) {
  QString out;
  out.reserve(key.size());
  for (const QChar c : key) {
    if (c == u'%') {
      out += QLatin1String("%25");
    } else if (c == u'/') {
      out += QLatin1String("%2F");
    } else if (c == u'\\') {
      out += QLatin1String("%5C");
    } else {
      out += c;
    }
  }
  return out;
}

QString SettingsPreferences::unescapeKey(const QString& stored) {
  QString out;
  out.reserve(stored.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QStringView rest = QStringView(stored).mid(i, 3);
    if (rest == u"%25") {
      out += u'%';
      i += 2;
    } else if (rest == u"%2F") {
      out += u'/';
      i += 2;
    } else if (rest == u"%5C") {
      out += u'\\';
      i += 2;
    } else {
      out += stored[i];
    }
  }
  return out;
}

std::optional<PreferenceValue> SettingsPreferences::value(const QString& key) const {
  const QVariant stored = settings_->value(escapeKey(key));
  if (!stored.isValid()) return std::nullopt;
  return decodeValue(stored.toString());
}

// QSettings cannot hold an empty key, and removing "" would clear the whole file: such keys are ignored.
void SettingsPreferences::setValue(const QString& key, const PreferenceValue& value) {
  if (key.isEmpty()) return;
  settings_->setValue(escapeKey(key), encodeValue(value));
  settings_->sync();
}

void SettingsPreferences::remove(const QString& key) {
  if (key.isEmpty()) return;
  settings_->remove(escapeKey(key));
  settings_->sync();
}

QStringList SettingsPreferences::keys() const {
  QStringList out;
  for (const QString& stored : settings_->childKeys()) out << unescapeKey(stored);
  return out;
}

void SettingsPreferences::clear() {
  settings_->clear();
  settings_->sync();
}

QString defaultPreferencesPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/preferences.ini");
}

Preferences& appPreferences() {
  static SettingsPreferences preferences(defaultPreferencesPath());
  return preferences;
}

}  // namespace vorlen
