#include "json_text_writer.h"

#include <bit>
#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// Copies the run of code units from p on that go out as single bytes unchanged (ASCII other than quote,
// backslash and control characters), eight at a time while eight are left; returns where the run ends.
inline const char16_t* copyPlainAscii(const char16_t* p, const char16_t* end, char*& out) {
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(short(0xff80));
  const __m128i quote = _mm_set1_epi16('"');
  const __m128i backslash = _mm_set1_epi16('\\');
  const __m128i space = _mm_set1_epi16(0x20);
  while (end - p >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Units of 0x8000 and above compare as negative, below the space: they end the run too.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash)),
        _mm_or_si128(_mm_cmplt_epi16(units, space), _mm_andnot_si128(ascii, _mm_set1_epi16(-1))));
    // All eight go out; only those before the first special one count.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
    const unsigned mask = unsigned(_mm_movemask_epi8(special));
    if (mask == 0) {
      out += 8;
      p += 8;
      continue;
    }
    const int plain = std::countr_zero(mask) / 2;
    out += plain;
    p += plain;
    // Quotes and backslashes are frequent in texts that hold JSON: escape them here and go on.
    if (*p != '"' && *p != '\\') return p;
    *out++ = '\\';
    *out++ = char(*p++);
  }
#endif
  while (p != end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') *out++ = char(*p++);
  return p;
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
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* const end = p + text.size();
  raw('"');
  while (p != end) {
    // In pieces, so that the room asked for stays small (at most six bytes per code unit), and never
    // between the two halves of a surrogate pair.
    const char16_t* stop = p + qMin<qsizetype>(end - p, 4096);
    if (stop != end && stop[-1] >= 0xd800 && stop[-1] < 0xdc00) --stop;
    char* out = room((stop - p) * 6 + 6);
    while (p != stop) {
      p = copyPlainAscii(p, stop, out);
      // Then what needs more than copying, up to the next unit that does not.
      while (p != stop) {
        const char16_t c = *p;
        if (c < 0x80) {
          const int n = escapeOf(c, out);
          if (n == 0) break;
          out += n;
          ++p;
        } else if (c < 0x800) {
          *out++ = char(0xc0 | (c >> 6));
          *out++ = char(0x80 | (c & 0x3f));
          ++p;
        } else if (!isSurrogate(c)) {
          // Runs of these are long in Chinese text.
          do {
            *out++ = char(0xe0 | (*p >> 12));
            *out++ = char(0x80 | ((*p >> 6) & 0x3f));
            *out++ = char(0x80 | (*p & 0x3f));
            ++p;
          } while (p != stop && *p >= 0x800 && !isSurrogate(*p));
        } else if (c < 0xdc00 && p + 1 != stop && p[1] >= 0xdc00 && p[1] <= 0xdfff) {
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

void JsonTextWriter::plainString(QStringView ascii) {
  char* out = room(ascii.size() + 2);
  *out++ = '"';
  for (const QChar c : ascii) *out++ = char(c.unicode());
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
