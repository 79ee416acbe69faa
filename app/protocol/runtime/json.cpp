#include "json.h"

#include <QHash>

#include "errors.h"
#include "key_index.h"

namespace vorlen {

namespace {

// Deepest bracket nesting outside strings; a linear scan that is much cheaper than the parse.
int maxNesting(const char* p, const char* end) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (inString) {
      if (c == '\\') {
        if (p + 1 != end) ++p;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Builds the value as nlohmann's own parser does (a repeated key keeps its first place and takes the
// last value), but finds the keys of large objects through an index: its own parser searches every
// object linearly for each new key, which made reading an object quadratic in its keys.
class ValueBuilder {
 public:
  explicit ValueBuilder(Json& root) : root_(root) {}

  bool null() {
    put(nullptr);
    return true;
  }
  bool boolean(bool v) {
    put(v);
    return true;
  }
  bool number_integer(Json::number_integer_t v) {
    put(v);
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    put(v);
    return true;
  }
  bool number_float(Json::number_float_t v, const std::string&) {
    put(v);
    return true;
  }
  bool string(std::string& v) {
    put(std::move(v));
    return true;
  }
  bool binary(Json::binary_t& v) {
    put(std::move(v));
    return true;
  }
  bool start_object(std::size_t) {
    open_.push_back(Open{put(Json::value_t::object), {}});
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Open{put(Json::value_t::array), {}});
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool key(std::string& key) {
    Open& top = open_.back();
    auto& members = static_cast<Json::object_t::Container&>(top.value->get_ref<Json::object_t&>());
    const bool large = members.size() > KeyIndex::kLinearLimit;
    const size_t hash = large ? hashOf(key) : 0;
    std::ptrdiff_t at = -1;
    if (large) {
      if (!top.index.built()) {
        top.index.build(members.size(), members.size(), [&](size_t p) { return hashOf(members[p].first); });
      }
      at = top.index.find(hash, [&](size_t p) { return members[p].first == key; });
    } else {
      for (size_t i = 0; i < members.size() && at < 0; ++i)
        if (members[i].first == key) at = std::ptrdiff_t(i);
    }
    if (at >= 0) {
      member_ = &members[size_t(at)].second;
      return true;
    }
    members.emplace_back(std::move(key), nullptr);
    if (large) top.index.add(hash, members.size() - 1, members.size());
    member_ = &members.back().second;
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  struct Open {
    Json* value;
    KeyIndex index;
  };

  static size_t hashOf(const std::string& key) {
    return qHash(QByteArrayView(key.data(), qsizetype(key.size())), QHashSeed::globalSeed());
  }

  template <class V>
  Json* put(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& top = *open_.back().value;
    if (top.is_array()) {
      auto& items = top.get_ref<Json::array_t&>();
      items.emplace_back(std::forward<V>(v));
      return &items.back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }

  Json& root_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

}  // namespace

Json parseJson(QByteArrayView bytes, int maxDepth) {
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  if (maxNesting(begin, end) > maxDepth) {
    throw DepthLimitError(QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth));
  }
  try {
    Json value;
    ValueBuilder builder(value);
    Json::sax_parse(begin, end, &builder);
    return value;
  } catch (const Json::exception& e) {
    throw FormatError(QStringLiteral("Malformed JSON: %1").arg(QString::fromUtf8(e.what())));
  }
}

QByteArray dumpJson(const Json& value, int indent) {
  const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
  return QByteArray(text.data(), qsizetype(text.size()));
}

QString jsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("Null");
    case Json::value_t::boolean:
      return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return QStringLiteral("int");
    case Json::value_t::number_float:
      return QStringLiteral("double");
    case Json::value_t::string:
      return QStringLiteral("String");
    case Json::value_t::array:
      return QStringLiteral("List<dynamic>");
    case Json::value_t::object:
      return QStringLiteral("Map<String, dynamic>");
    default:
      return QStringLiteral("unknown");
  }
}

}  // namespace vorlen
