#pragma once
// Records straight to and from JSON text. Each piece here is the twin of one in protocol.h and
// value_io.h and follows it step by step (the same class-name path, the same depth accounting), so that
// reading a text gives the value deserialize<T>(parseJson(text)) gives, and writing gives the bytes of
// dumpJson(writeValue(value)). What the fast reading cannot vouch for it hands to the careful path.
#include "protocol.h"

namespace vorlen {

// ---- writing ----

template <ProtocolRecord R>
void writeText(JsonTextWriter& out, const R& r);
template <class T>
void writeText(JsonTextWriter& out, const Box<T>& b);
template <class T>
void writeText(JsonTextWriter& out, const std::optional<T>& o);
template <class T>
void writeText(JsonTextWriter& out, const std::vector<T>& list);
template <class V>
void writeText(JsonTextWriter& out, const OrderedMap<V>& map);

template <ProtocolRecord R>
void writeText(JsonTextWriter& out, const R& r) {
  r.writeJson(out);
}
inline void writeText(JsonTextWriter& out, const ProtocolValue& v) {
  v.writeText(out);
}
template <class T>
void writeText(JsonTextWriter& out, const Box<T>& b) {
  if (b)
    writeText(out, *b);
  else
    out.null();
}
template <class T>
void writeText(JsonTextWriter& out, const std::optional<T>& o) {
  if (o)
    writeText(out, *o);
  else
    out.null();
}
template <class T>
void writeText(JsonTextWriter& out, const std::vector<T>& list) {
  out.raw('[');
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out.raw(',');
    writeText(out, list[i]);
  }
  out.raw(']');
}
template <class V>
void writeText(JsonTextWriter& out, const OrderedMap<V>& map) {
  out.raw('{');
  bool first = true;
  for (const auto& [k, v] : map) {
    if (!first) out.raw(',');
    first = false;
    out.string(k);
    out.raw(':');
    writeText(out, v);
  }
  out.raw('}');
}

// The JSON text of a value: the same bytes as dumpJson(writeValue(value)).
template <class T>
QByteArray writeJsonText(const T& value) {
  JsonTextWriter out;
  writeText(out, value);
  return out.take();
}

// ---- reading ----

template <class T>
T readTextValue(JsonTextReader& in);

template <class E>
std::vector<E> readTextList(JsonTextReader& in) {
  if (in.peek() != JsonTextReader::Kind::array) textFallback();
  detail::DepthGuard guard;
  std::vector<E> out;
  in.beginArray();
  if constexpr (BaseValue<E> || ProtocolEnum<E>) out.reserve(in.countFlatItems());
  while (in.nextItem()) out.push_back(Protocol::readText<E>(in));
  return out;
}

// The members of an object; begun when its brace was read already. A map read as a value of its own
// gives up on a __className__ member, which the careful path reads as a class name.
template <class V>
OrderedMap<V> readTextMap(JsonTextReader& in, bool begun, bool classNameIsKey) {
  if (!begun) {
    if (in.peek() != JsonTextReader::Kind::object) textFallback();
    in.beginObject();
  }
  detail::DepthGuard guard;
  std::vector<typename OrderedMap<V>::Entry> entries;
  std::vector<uint32_t> hashes;
  KeyTexts keyTexts;
  QString text;
  uint32_t hash;
  while (keyTexts.next(in, text, hash)) {
    if (!classNameIsKey && text == u"__className__") textFallback();
    hashes.push_back(hash);
    if constexpr (std::is_same_v<V, Json>) {
      entries.emplace_back(std::move(text), readTextJson(in));
    } else if constexpr (std::is_same_v<V, ProtocolValue>) {
      // A value of any kind is read the careful way, a rare and small thing.
      entries.emplace_back(std::move(text), Protocol::deserialize<ProtocolValue>(readTextJson(in)));
    } else {
      entries.emplace_back(std::move(text), Protocol::readText<V>(in));
    }
  }
  keyTexts.share(entries);
  return OrderedMap<V>(std::move(entries), std::move(hashes));
}

template <class T>
T readTextValue(JsonTextReader& in) {
  if constexpr (BaseValue<T>)
    return readTextBase<T>(in);
  else if constexpr (std::is_same_v<T, Json>)
    return readTextJson(in);
  else if constexpr (std::is_same_v<T, ProtocolValue>)
    return Protocol::deserialize<ProtocolValue>(readTextJson(in));
  else if constexpr (ProtocolEnum<T>)
    return readTextEnum<T>(in);
  else if constexpr (IsBox<T>::value)
    return T(Protocol::readText<typename T::element_type>(in));
  else if constexpr (ProtocolRecord<T>)
    return Protocol::readText<T>(in);
  else if constexpr (IsVector<T>::value)
    return readTextList<typename T::value_type>(in);
  else if constexpr (IsOrderedMap<T>::value) {
    using V = std::remove_cvref_t<decltype(std::declval<T>().begin()->second)>;
    return readTextMap<V>(in, false, true);
  } else
    static_assert(sizeof(T) == 0, "no reader for this type");
}

// The fields of a record being read: matches keys to fields, expecting them in declaration order.
class TextFields {
 public:
  template <size_t N>
  explicit TextFields(const std::string_view (&keys)[N]) : keys_(keys), count_(int(N)) {}
  // The field a key names, or -1 for a key the record does not know.
  int match(std::string_view key) {
    if (next_ < count_ && keys_[next_] == key) return next_++;
    for (int i = 0; i < count_; ++i) {
      if (keys_[i] == key) {
        next_ = i + 1;
        return i;
      }
    }
    // The careful path took the class name from wherever it stood.
    if (key == "__className__") textFallback();
    return -1;
  }

 private:
  const std::string_view* keys_;
  int count_;
  int next_ = 0;
};

// A field's value as read so far: the last one given wins, and null reads as no value.
template <class T>
void readTextSlot(JsonTextReader& in, std::optional<T>& slot) {
  if (in.tryNull())
    slot.reset();
  else
    slot = readTextValue<T>(in);
}
template <class R>
void readTextSlot(JsonTextReader& in, Box<R>& slot) {
  if (in.tryNull())
    slot = nullptr;
  else
    slot = Box<R>(Protocol::readText<R>(in));
}

// A required field without a reading default: absent or null fails (JSON values take null).
template <class T>
T requiredSlot(std::optional<T>& slot) {
  if (!slot) {
    if constexpr (std::is_same_v<T, Json>) return Json();
    textFallback();
  }
  return std::move(*slot);
}
template <class R>
Box<R> requiredSlot(Box<R>& slot) {
  if (!slot) textFallback();
  return std::move(slot);
}

// ---- the dispatcher's twins ----

// A record, enumeration or base value by its own reader, once the class-name path is passed: only a
// record reads an object.
template <class T>
T readTextOwn(JsonTextReader& in, const detail::TextStart& start) {
  if constexpr (ProtocolRecord<T>) {
    if (!start.begun) textFallback();
    return T::readJson(in);
  } else {
    if (start.begun) textFallback();
    if constexpr (ProtocolEnum<T>)
      return readTextEnum<T>(in);
    else
      return readTextBase<T>(in);
  }
}

// Reads the start of a value: the brace of an object and its leading __className__ member.
inline detail::TextStart readTextStart(JsonTextReader& in) {
  detail::TextStart start;
  if (in.peek() != JsonTextReader::Kind::object) return start;
  in.beginObject();
  start.begun = true;
  if (in.takeFirstKey("__className__")) {
    start.classMember = true;
    if (!in.tryNull()) {
      if (in.peek() != JsonTextReader::Kind::string) textFallback();
      start.name = in.string();
      // The name must outlast the keys read next, so it has to lie in the text itself.
      if (in.lastStringEscaped()) textFallback();
      start.named = true;
    }
  }
  return start;
}

template <class T>
T Protocol::readText(JsonTextReader& in) {
  detail::DepthGuard guard;
  if constexpr (BaseValue<T> || ProtocolEnum<T>) {
    // No class name can make an object one of these: the careful path fails it either way.
    if (in.peek() == JsonTextReader::Kind::object) textFallback();
    return readTextOwn<T>(in, detail::TextStart{});
  } else {
    return readTextFrom<T>(in, readTextStart(in));
  }
}

template <class T>
T Protocol::readTextFrom(JsonTextReader& in, const detail::TextStart& start) {
  if (start.named) {
    using Plain = typename UnwrapOptional<T>::type;
    bool own = false;
    if constexpr (detail::isMainProtocolType<Plain>()) own = start.name == detail::bareClassName<Plain>();
    if (!own) {
      if (const ClassRef ref = resolveClassName(start.name); ref.known()) {
        if (ref.kind != ClassRef::Kind::entry || std::is_same_v<T, Json>) textFallback();
        if constexpr (!std::is_same_v<T, Json>) return extract<T>(ref.entry->decodeText(in, start.name));
      }
    }
  }
  return byTypeText<T>(in, start);
}

template <class T>
T Protocol::byTypeText(JsonTextReader& in, const detail::TextStart& start) {
  if constexpr (IsOptional<T>::value) {
    using U = typename T::value_type;
    if constexpr (IsVector<U>::value || IsOrderedMap<U>::value) {
      if (!ShapeInfo<U>::nullable) textFallback();
    }
    if (!start.begun && in.tryNull()) return std::nullopt;
    return byTypeText<U>(in, start);
  } else if constexpr (detail::isMainProtocolType<T>()) {
    return readTextOwn<T>(in, start);
  } else if constexpr (IsVector<T>::value) {
    if (!ShapeInfo<T>::plain || start.begun) textFallback();
    return readTextList<typename T::value_type>(in);
  } else if constexpr (IsOrderedMap<T>::value) {
    // The careful path reads a leading __className__ member as a class name or as a key.
    if (!ShapeInfo<T>::plain || !start.begun || start.classMember) textFallback();
    using V = std::remove_cvref_t<decltype(std::declval<T>().begin()->second)>;
    return readTextMap<V>(in, true, false);
  } else if constexpr (detail::isModuleType<T>()) {
    return readTextInModule<T>(detail::moduleOf<T>(), in, start);
  } else if constexpr (BaseValue<T>) {
    return readTextOwn<T>(in, start);
  } else {
    textFallback();
  }
}

template <class T>
T Protocol::readTextInModule(ProtocolModule module, JsonTextReader& in, const detail::TextStart& start) {
  detail::DepthGuard guard;
  if (start.named) {
    std::string_view bare = start.name;
    const std::string& prefix = modulePrefix(module);
    if (bare.substr(0, prefix.size()) == prefix) bare.remove_prefix(prefix.size());
    bool own = false;
    if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
      own = detail::moduleOf<T>() == module && bare == detail::bareClassName<T>();
    }
    if (!own) {
      if (const ClassRef ref = resolveModuleClassName(module, bare); ref.known()) {
        if (ref.kind != ClassRef::Kind::entry) textFallback();
        return extract<T>(ref.entry->decodeText(in, start.name));
      }
    }
  }
  if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    constexpr ProtocolModule owner = detail::moduleOf<T>();
    if (!detail::moduleReads(module, owner)) textFallback();
    if (owner != module) return readTextInModule<T>(owner, in, start);
    return readTextOwn<T>(in, start);
  } else if constexpr (BaseValue<T>) {
    return readTextOwn<T>(in, start);
  } else {
    textFallback();
  }
}

template <class T>
T Protocol::deserializeText(QByteArrayView text) {
  if (detail::isUtf8(text)) {
    try {
      JsonTextReader in(std::string_view(text.data(), size_t(text.size())));
      T value = readText<T>(in);
      in.finish();
      return value;
    } catch (const TextReadFallback&) {
    } catch (const ProtocolError&) {
    }
  }
  return deserialize<T>(parseJson(text));
}

}  // namespace vorlen
