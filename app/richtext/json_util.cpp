#include "json_util.h"

#include <algorithm>

namespace vorlen::richtext {

namespace {

// Deepest bracket nesting outside strings; refuses hostile input before the recursive parser sees it.
int maxNesting(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool canStartJson(std::string_view text) {
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' ||
           c == 'n';
  }
  return false;
}

}  // namespace

// Readers meet many texts that are no JSON (LaTeX payloads, plain fields): they are refused without
// exceptions, which would dominate the cost of a pass.
std::optional<Json> decodeJson(std::string_view text) {
  if (!canStartJson(text) || maxNesting(text) > kMaxJsonDepth) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> decodeJson(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return decodeJson(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string compactJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString compactJsonText(const Json& value) {
  return toQString(compactJson(value));
}

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

const std::string* stringMember(const Json& value, std::string_view key) {
  const Json* m = member(value, key);
  return m && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

const std::string* nonEmptyStringMember(const Json& value, std::string_view key) {
  const std::string* s = stringMember(value, key);
  return s && !s->empty() ? s : nullptr;
}

QString jsonToText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QString();
    case Json::value_t::string:
      return toQString(value.get_ref<const std::string&>());
    default:
      return toQString(compactJson(value));
  }
}

bool jsonEqualUnordered(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !jsonEqualUnordered(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!jsonEqualUnordered(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

bool attributesEqual(const Json& a, const Json& b) {
  const bool aEmpty = !a.is_object() || a.empty();
  const bool bEmpty = !b.is_object() || b.empty();
  if (aEmpty || bEmpty) return aEmpty == bEmpty;
  return jsonEqualUnordered(a, b);
}

qsizetype utf16Length(std::string_view utf8) {
  qsizetype n = 0;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) ++n;  // a lead byte starts a code point
    if (c >= 0xF0) ++n;           // four-byte sequences need a surrogate pair
  }
  return n;
}

bool isBlank(std::string_view utf8) {
  bool ascii = true;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      ascii = false;
    } else if (c != ' ' && (c < '\t' || c > '\r')) {
      return false;
    }
  }
  return ascii || toQString(std::string(utf8)).trimmed().isEmpty();
}

}  // namespace vorlen::richtext
