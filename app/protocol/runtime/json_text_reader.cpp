#include "json_text_reader.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "json.h"

namespace vorlen {

void textFallback() {
  throw TextReadFallback{};
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// High bit set in each byte of w that is zero; the lowest one set is always a true match.
constexpr uint64_t zeroBytes(uint64_t w) {
  return (w - kOnes) & ~w & kHighs;
}

bool plainByte(char c) {
  return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

// The first byte from p on that ends a run of plain string bytes: a quote, a backslash or a control
// character (or end).
const char* endOfPlain(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t hits =
          zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs);
      if (hits) return p + (std::countr_zero(hits) >> 3);
      p += 8;
    }
  }
  while (p != end && plainByte(*p)) ++p;
  return p;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xc0 | (u >> 6));
    out += char(0x80 | (u & 0x3f));
  } else if (u < 0x10000) {
    out += char(0xe0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3f));
    out += char(0x80 | (u & 0x3f));
  } else {
    out += char(0xf0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3f));
    out += char(0x80 | ((u >> 6) & 0x3f));
    out += char(0x80 | (u & 0x3f));
  }
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

JsonTextReader::JsonTextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (text.substr(0, 3) == "\xef\xbb\xbf") p_ += 3;
}

void JsonTextReader::whitespace() {
  while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

void JsonTextReader::expect(char c) {
  if (p_ == end_ || *p_ != c) textFallback();
  ++p_;
}

JsonTextReader::Kind JsonTextReader::peek() {
  whitespace();
  if (p_ == end_) textFallback();
  switch (*p_) {
    case '{':
      return Kind::object;
    case '[':
      return Kind::array;
    case '"':
      return Kind::string;
    case 't':
    case 'f':
      return Kind::boolean;
    case 'n':
      return Kind::null;
    default:
      if (*p_ == '-' || isDigit(*p_)) return Kind::number;
      textFallback();
  }
}

bool JsonTextReader::tryNull() {
  whitespace();
  if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
    p_ += 4;
    return true;
  }
  return false;
}

void JsonTextReader::beginObject() {
  whitespace();
  expect('{');
  if (++depth_ > kMaxJsonDepth) textFallback();
  first_ = true;
}

bool JsonTextReader::nextMember(std::string_view& key) {
  whitespace();
  if (p_ != end_ && *p_ == '}') {
    ++p_;
    --depth_;
    first_ = false;
    return false;
  }
  if (!first_) {
    expect(',');
    whitespace();
  }
  first_ = false;
  key = readString<true>();
  whitespace();
  expect(':');
  return true;
}

bool JsonTextReader::takeFirstKey(std::string_view key) {
  whitespace();
  const size_t n = key.size();
  if (size_t(end_ - p_) < n + 2 || p_[0] != '"' || std::memcmp(p_ + 1, key.data(), n) != 0 ||
      p_[n + 1] != '"') {
    return false;
  }
  p_ += n + 2;
  whitespace();
  expect(':');
  first_ = false;
  return true;
}

void JsonTextReader::beginArray() {
  whitespace();
  expect('[');
  if (++depth_ > kMaxJsonDepth) textFallback();
  first_ = true;
}

bool JsonTextReader::nextItem() {
  whitespace();
  if (p_ != end_ && *p_ == ']') {
    ++p_;
    --depth_;
    first_ = false;
    return false;
  }
  if (!first_) expect(',');
  first_ = false;
  return true;
}

size_t JsonTextReader::countFlatItems() const {
  const char* p = p_;
  while (p != end_ && *p != '[') ++p;
  if (p == end_) return 0;
  ++p;
  size_t commas = 0;
  bool any = false;
  while (p != end_) {
    const char c = *p;
    if (c == ']') return any ? commas + 1 : 0;
    if (c == '[' || c == '{') return 0;
    if (c == ',') {
      ++commas;
    } else if (c == '"') {
      any = true;
      for (++p; p != end_ && *p != '"'; ++p) {
        p = endOfPlain(p, end_);
        if (p == end_ || *p == '"') break;
        if (*p == '\\' && ++p == end_) return 0;
      }
      if (p == end_) return 0;
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      any = true;
    }
    ++p;
  }
  return 0;
}

template <bool keep>
void JsonTextReader::unescape() {
  ++p_;  // the backslash
  if (p_ == end_) textFallback();
  const char c = *p_++;
  char out = 0;
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out = c;
      break;
    case 'b':
      out = '\b';
      break;
    case 'f':
      out = '\f';
      break;
    case 'n':
      out = '\n';
      break;
    case 'r':
      out = '\r';
      break;
    case 't':
      out = '\t';
      break;
    case 'u': {
      const auto hex4 = [this]() -> char32_t {
        if (end_ - p_ < 4) textFallback();
        char32_t u = 0;
        for (int i = 0; i < 4; ++i) {
          const int d = hexDigit(p_[i]);
          if (d < 0) textFallback();
          u = (u << 4) | char32_t(d);
        }
        p_ += 4;
        return u;
      };
      char32_t u = hex4();
      if (u >= 0xdc00 && u <= 0xdfff) textFallback();
      if (u >= 0xd800 && u <= 0xdbff) {
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') textFallback();
        p_ += 2;
        const char32_t low = hex4();
        if (low < 0xdc00 || low > 0xdfff) textFallback();
        u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
      }
      if constexpr (keep) appendUtf8(scratch_, u);
      return;
    }
    default:
      textFallback();
  }
  if constexpr (keep) scratch_ += out;
}

template <bool keep>
std::string_view JsonTextReader::readString() {
  expect('"');
  const char* start = p_;
  const char* q = endOfPlain(p_, end_);
  if (q == end_) textFallback();
  if (*q == '"') {
    p_ = q + 1;
    escaped_ = false;
    return std::string_view(start, size_t(q - start));
  }
  escaped_ = true;
  if constexpr (keep) scratch_.assign(start, q);
  p_ = q;
  for (;;) {
    if (p_ == end_) textFallback();
    const char c = *p_;
    if (c == '"') {
      ++p_;
      return keep ? std::string_view(scratch_) : std::string_view();
    }
    if (c == '\\') {
      unescape<keep>();
    } else if (static_cast<unsigned char>(c) < 0x20) {
      textFallback();
    } else {
      q = endOfPlain(p_, end_);
      if constexpr (keep) scratch_.append(p_, q);
      p_ = q;
    }
  }
}

std::string_view JsonTextReader::string() {
  whitespace();
  return readString<true>();
}

QString JsonTextReader::qstring() {
  const std::string_view s = string();
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

JsonTextReader::Number JsonTextReader::number() {
  whitespace();
  const char* start = p_;
  if (p_ != end_ && *p_ == '-') ++p_;
  if (p_ == end_) textFallback();
  if (*p_ == '0') {
    ++p_;
  } else if (isDigit(*p_)) {
    while (p_ != end_ && isDigit(*p_)) ++p_;
  } else {
    textFallback();
  }
  bool integer = true;
  if (p_ != end_ && *p_ == '.') {
    integer = false;
    ++p_;
    if (p_ == end_ || !isDigit(*p_)) textFallback();
    while (p_ != end_ && isDigit(*p_)) ++p_;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    integer = false;
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !isDigit(*p_)) textFallback();
    while (p_ != end_ && isDigit(*p_)) ++p_;
  }
  return Number{std::string_view(start, size_t(p_ - start)), integer};
}

// The library reads a number that fits no 64-bit integer as a float, and refuses one beyond the float range.
void JsonTextReader::checkNumber(const Number& n) const {
  if (n.integer && n.text.size() < 19) return;
  double value;
  const auto [end, error] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), value);
  if (error != std::errc() || end != n.text.data() + n.text.size()) textFallback();
}

bool JsonTextReader::boolean() {
  whitespace();
  if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
    p_ += 4;
    return true;
  }
  if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
    p_ += 5;
    return false;
  }
  textFallback();
}

void JsonTextReader::skip() {
  switch (peek()) {
    case Kind::object: {
      beginObject();
      std::string_view key;
      while (nextMember(key)) skip();
      return;
    }
    case Kind::array:
      beginArray();
      while (nextItem()) skip();
      return;
    case Kind::string:
      readString<false>();
      return;
    case Kind::number:
      checkNumber(number());
      return;
    case Kind::boolean:
      boolean();
      return;
    case Kind::null:
      if (!tryNull()) textFallback();
      return;
  }
}

std::string_view JsonTextReader::skipSpan() {
  whitespace();
  const char* start = p_;
  skip();
  return std::string_view(start, size_t(p_ - start));
}

void JsonTextReader::finish() {
  whitespace();
  if (p_ != end_) textFallback();
}

}  // namespace vorlen
