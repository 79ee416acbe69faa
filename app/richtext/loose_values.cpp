/*
 * Reads a bool, an integer or an object out of a JSON value whose kind is uncertain, without
 * keeping any state. The scalar readers accept the native kind or text that spells it. The map
 * readers copy an object as it stands and send text through mapFromJsonText, which drops a decoded
 * result that is not an object.
 */
#include "loose_values.h"

#include <cmath>
#include <limits>

#include "json_util.h"

namespace vorlen::richtext {

std::optional<bool> looseBool(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) {
    const QString text = toQString(value.get_ref<const std::string&>()).trimmed().toLower();
    if (text == u"true") return true;
    if (text == u"false") return false;
  }
  return std::nullopt;
}

std::optional<qint64> looseInt(const Json& value) {
  if (value.is_number_integer()) {
    // Checked before the signed read, which converts without a range check: 18446744073709551615
    // would come out as -1.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
      return std::nullopt;
    }
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    const double d = std::trunc(value.get<double>());
    // The bound is 2^63, one past the largest qint64, so it is excluded above while -2^63 still
    // fits. Casting a double outside this range is undefined.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return std::nullopt;
    return qint64(d);
  }
  if (value.is_string()) {
    bool ok = false;
    // Text is not truncated as a number is: 12.5 gives 12, but "12.5" gives nothing.
    const qint64 n = toQString(value.get_ref<const std::string&>()).trimmed().toLongLong(&ok, 10);
    if (ok) return n;
  }
  return std::nullopt;
}

std::optional<Json> stringKeyedMapOf(const Json& value) {
  if (value.is_object()) return value;
  return std::nullopt;
}

std::optional<Json> mapFromValueOrJsonText(const Json& value) {
  if (value.is_object()) return value;
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) return mapFromJsonText(value);
  return std::nullopt;
}

std::optional<Json> nonEmptyMapOf(const Json& value) {
  auto map = mapFromValueOrJsonText(value);
  // Runs after decoding, so the text "{}" is dropped too.
  if (map && map->empty()) return std::nullopt;
  return map;
}

std::optional<Json> mapFromValueOrJson(const Json& value) {
  if (value.is_object()) return value;
  return mapFromJsonText(value);
}

std::optional<Json> mapFromJsonText(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  auto decoded = decodeJson(std::string_view(value.get_ref<const std::string&>()));
  if (decoded && decoded->is_object()) return decoded;
  return std::nullopt;
}

Json mapOrEmpty(const Json& value) {
  if (auto map = mapFromValueOrJson(value)) return std::move(*map);
  return Json::object();
}

}  // namespace vorlen::richtext
