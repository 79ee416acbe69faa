#pragma once
// Writes JSON text into one growing buffer, straight from the values: the same bytes dumpJson gives
// for the JSON form of the same values (key order, number forms, escapes), without building that form.
#include <QByteArray>
#include <QString>
#include <cstring>
#include <string_view>

#include "json.h"

namespace vorlen {

class JsonTextWriter {
 public:
  // Text that needs no escaping: punctuation and keys known when the code is written.
  void raw(std::string_view text) {
    char* at = room(qsizetype(text.size()));
    std::memcpy(at, text.data(), text.size());
    size_ += qsizetype(text.size());
  }
  void raw(char c) {
    *room(1) = c;
    ++size_;
  }

  void integer(qint64 value);
  // Shortest text that reads back to the same number, with ".0" on whole numbers; null when not finite.
  void number(double value);
  void boolean(bool value) { raw(value ? std::string_view("true") : std::string_view("false")); }
  void null() { raw(std::string_view("null")); }
  // A JSON string of the text, encoded as UTF-8.
  void string(const QString& text);
  // A JSON string of valid UTF-8 text.
  void string(std::string_view utf8);
  // A JSON string of text known to be ASCII that needs no escaping (identifiers, ids, times).
  void plainString(std::string_view ascii) {
    char* at = room(qsizetype(ascii.size()) + 2);
    *at++ = '"';
    std::memcpy(at, ascii.data(), ascii.size());
    at[ascii.size()] = '"';
    size_ += qsizetype(ascii.size()) + 2;
  }
  void plainString(QStringView ascii);
  // A free-form value, as dumpJson writes it.
  void json(const Json& value);

  // The text written so far; the writer is empty afterwards.
  QByteArray take();

 private:
  // Room for n more bytes at the end.
  char* room(qsizetype n) {
    if (size_ + n > buffer_.size()) grow(n);
    return buffer_.data() + size_;
  }
  void grow(qsizetype n);

  QByteArray buffer_;
  qsizetype size_ = 0;
};

}  // namespace vorlen
