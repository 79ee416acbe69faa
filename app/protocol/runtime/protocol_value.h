#pragma once
// A decoded value whose type is known only at run time: what dispatch by class name returns.
#include <QString>
#include <any>
#include <optional>

#include "json.h"
#include "json_text_writer.h"

namespace vorlen {

class ProtocolValue {
 public:
  using Writer = Json (*)(const std::any&);
  // The value's own text form (a record's toString, which never shows a secret field).
  using TextWriter = QString (*)(const std::any&);
  // Appends the value's JSON text, as its writer's JSON would print.
  using JsonTextWriterFn = void (*)(JsonTextWriter&, const std::any&);

  // The null value, class name "null".
  ProtocolValue() = default;

  template <class T>
  static ProtocolValue make(T value, QString className, Writer writer, TextWriter textWriter = nullptr,
                            JsonTextWriterFn jsonTextWriter = nullptr) {
    ProtocolValue v;
    v.value_ = std::move(value);
    v.className_ = std::move(className);
    v.writer_ = writer;
    v.textWriter_ = textWriter;
    v.jsonTextWriter_ = jsonTextWriter;
    return v;
  }

  bool isNull() const { return !value_.has_value(); }
  // The value's class name: "null", a base name, a protocol class name or a prefixed module name.
  const QString& className() const { return className_; }

  template <class T>
  const T* get() const {
    return std::any_cast<T>(&value_);
  }
  template <class T>
  T* get() {
    return std::any_cast<T>(&value_);
  }
  template <class T>
  bool holds() const {
    return get<T>() != nullptr;
  }

  // The value's JSON form, as its own writer produces it.
  Json toJson() const { return writer_ ? writer_(value_) : Json(); }
  // The JSON text of that form, written straight from the value.
  void writeText(JsonTextWriter& out) const {
    if (jsonTextWriter_)
      jsonTextWriter_(out, value_);
    else
      out.json(toJson());
  }
  // The value's text form; the class name alone when it has none.
  QString toText() const { return textWriter_ ? textWriter_(value_) : className_; }

 private:
  std::any value_;
  QString className_ = QStringLiteral("null");
  Writer writer_ = nullptr;
  TextWriter textWriter_ = nullptr;
  JsonTextWriterFn jsonTextWriter_ = nullptr;
};

}  // namespace vorlen
