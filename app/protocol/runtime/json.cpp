#include "json.h"

#include <QHash>
#include <vector>

#include "errors.h"
#include "key_index.h"

namespace vorlen {

namespace {

// What one linear scan, much cheaper than the parse, tells of a text: how deep its brackets nest
// (outside strings), whether it holds a NUL byte, and how many items each array and object holds, in
// the order they open, so that the builder makes each one at its final size.
struct TextShape {
  int deepest = 0;
  std::ptrdiff_t nulAt = -1;
  std::vector<uint32_t> sizes;
};

TextShape shapeOf(const char* const begin, const char* const end, int maxDepth) {
  TextShape shape;
  struct Open {
    size_t size;  // index into sizes
    bool empty;
  };
  std::vector<Open> open;
  bool inString = false;
  for (const char* p = begin; p != end; ++p) {
    const char c = *p;
    if (c == '\0') {
      // No JSON text holds one, not even inside a string; the library's parser took it for the end.
      shape.nulAt = p - begin;
      return shape;
    }
    if (inString) {
      if (c == '\\') {
        if (p + 1 != end) {
          ++p;
          if (*p == '\0') {
            shape.nulAt = p - begin;
            return shape;
          }
        }
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        break;
      case ',':
        if (!open.empty()) ++shape.sizes[open.back().size];
        break;
      case '[':
      case '{':
        if (!open.empty()) open.back().empty = false;
        if (int(open.size()) + 1 > shape.deepest) shape.deepest = int(open.size()) + 1;
        // Deeper than allowed: the text is refused, what follows does not matter.
        if (shape.deepest > maxDepth) return shape;
        open.push_back(Open{shape.sizes.size(), true});
        shape.sizes.push_back(0);
        break;
      case ']':
      case '}':
        if (!open.empty()) {
          if (!open.back().empty) ++shape.sizes[open.back().size];
          open.pop_back();
        }
        break;
      case '"':
        inString = true;
        [[fallthrough]];
      default:
        if (!open.empty()) open.back().empty = false;
        break;
    }
  }
  return shape;
}

// Builds the value as nlohmann's own parser does (a repeated key keeps its first place and takes the
// last value), but finds the keys of large objects through an index: its own parser searches every
// object linearly for each new key, which made reading an object quadratic in its keys.
class ValueBuilder {
 public:
  ValueBuilder(Json& root, const std::vector<uint32_t>& sizes) : root_(root), sizes_(sizes) {}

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
    Json* object = put(Json::value_t::object);
    static_cast<Json::object_t::Container&>(object->get_ref<Json::object_t&>()).reserve(nextSize());
    open_.push_back(Open{object, {}});
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* array = put(Json::value_t::array);
    array->get_ref<Json::array_t&>().reserve(nextSize());
    open_.push_back(Open{array, {}});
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

  // The size the scan counted for the container opening now (an upper bound where keys repeat).
  size_t nextSize() { return next_ < sizes_.size() ? sizes_[next_++] : 0; }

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
  const std::vector<uint32_t>& sizes_;
  size_t next_ = 0;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

}  // namespace

Json parseJson(QByteArrayView bytes, int maxDepth) {
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  const TextShape shape = shapeOf(begin, end, maxDepth);
  if (shape.nulAt >= 0) {
    throw FormatError(QStringLiteral("Malformed JSON: a NUL byte at offset %1").arg(shape.nulAt));
  }
  if (shape.deepest > maxDepth) {
    throw DepthLimitError(QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth));
  }
  try {
    Json value;
    ValueBuilder builder(value, shape.sizes);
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
