#include "json_text_writer.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace vorlen {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The escape of a byte below 0x20 or of a quote or backslash, as the JSON library writes it; 0 when the
// byte goes out as it is.
inline int escapeOf(unsigned c, char* out) {
  if (c >= 0x20 && c != '"' && c != '\\') return 0;
  out[0] = '\\';
  switch (c) {
    case '"':
      out[1] = '"';
      return 2;
    case '\\':
      out[1] = '\\';
      return 2;
    case '\b':
      out[1] = 'b';
      return 2;
    case '\f':
      out[1] = 'f';
      return 2;
    case '\n':
      out[1] = 'n';
      return 2;
    case '\r':
      out[1] = 'r';
      return 2;
    case '\t':
      out[1] = 't';
      return 2;
    default:
      out[1] = 'u';
      out[2] = '0';
      out[3] = '0';
      out[4] = kHex[c >> 4];
      out[5] = kHex[c & 0xf];
      return 6;
  }
}

bool isSurrogate(char16_t c) {
  return c >= 0xd800 && c <= 0xdfff;
}

}  // namespace

void JsonTextWriter::grow(qsizetype n) {
  qsizetype capacity = qMax<qsizetype>(buffer_.size() * 2, 4096);
  while (capacity < size_ + n) capacity *= 2;
  buffer_.resize(capacity);
}

void JsonTextWriter::integer(qint64 value) {
  char* at = room(24);
  size_ = std::to_chars(at, at + 24, value).ptr - buffer_.data();
}

void JsonTextWriter::number(double value) {
  if (!std::isfinite(value)) {
    null();
    return;
  }
  // The JSON library's own shortest form, so that the bytes match what dumpJson writes.
  char* at = room(64);
  size_ = nlohmann::detail::to_chars(at, at + 64, value) - buffer_.data();
}

void JsonTextWriter::string(const QString& text) {
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* const end = p + text.size();
  raw('"');
  while (p != end) {
    // In pieces, so that the room asked for stays small: at most six bytes per code unit.
    const qsizetype piece = qMin<qsizetype>(end - p, 4096);
    char* out = room(piece * 6);
    const char16_t* const stop = p + piece;
    while (p != stop) {
      const char16_t c = *p;
      if (c < 0x80) {
        const int n = escapeOf(c, out);
        if (n == 0) *out++ = char(c);
        out += n;
        ++p;
      } else if (c < 0x800) {
        *out++ = char(0xc0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3f));
        ++p;
      } else if (!isSurrogate(c)) {
        *out++ = char(0xe0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3f));
        *out++ = char(0x80 | (c & 0x3f));
        ++p;
      } else if (c < 0xdc00 && p + 1 != end && p[1] >= 0xdc00 && p[1] <= 0xdfff) {
        if (p + 1 == stop) break;  // the pair goes with the next piece
        const char32_t u = 0x10000 + ((char32_t(c) - 0xd800) << 10) + (char32_t(p[1]) - 0xdc00);
        *out++ = char(0xf0 | (u >> 18));
        *out++ = char(0x80 | ((u >> 12) & 0x3f));
        *out++ = char(0x80 | ((u >> 6) & 0x3f));
        *out++ = char(0x80 | (u & 0x3f));
        p += 2;
      } else {
        *out++ = '?';  // a lone surrogate, as the UTF-8 conversion of QString writes it
        ++p;
      }
    }
    size_ = out - buffer_.data();
  }
  raw('"');
}

void JsonTextWriter::string(std::string_view utf8) {
  char* out = room(qsizetype(utf8.size()) * 6 + 2);
  *out++ = '"';
  for (const char c : utf8) {
    const int e = escapeOf(static_cast<unsigned char>(c), out);
    if (e == 0) *out++ = c;
    out += e;
  }
  *out++ = '"';
  size_ = out - buffer_.data();
}

void JsonTextWriter::json(const Json& value) {
  raw(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QByteArray JsonTextWriter::take() {
  buffer_.truncate(size_);
  size_ = 0;
  return std::exchange(buffer_, QByteArray());
}

}  // namespace vorlen
