/*
 * Pulls tokens out of a byte range through one cursor, p_, which moves past what has been
 * accepted. Containers are walked by a begin call and then nextMember or nextItem until it gives
 * false; first_ and depth_ carry the comma and nesting state between those calls, so values must
 * be read in text order. Strings without escapes come back as views into the input, the others as
 * views into one reused scratch buffer. Unexpected input throws through textFallback and leaves
 * the cursor where it stood. KeyTexts builds on the reader to place short ASCII keys side by side
 * in shared blocks.
 */
#include "json_text_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json.h"

namespace vorlen {

void textFallback() {
  throw TextReadFallback{};
}

namespace {

#if !defined(__SSE2__)
// Multiplied by a byte value, kOnes repeats it in all eight bytes; XOR with that turns each
// matching byte of a word into zero.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// High bit set in each byte of w that is zero; the lowest one set is always a true match.
constexpr uint64_t zeroBytes(uint64_t w) {
  // A borrow can mark a byte above a true match: with 0x00 followed by 0x01 both get their high
  // bit, though only the first is zero. Callers may therefore use nothing but the lowest hit.
  return (w - kOnes) & ~w & kHighs;
}
#endif

// Bytes from 0x80 up count as plain, since the text is required to be valid UTF-8. Without the
// unsigned cast they would be negative where char is signed and pass for control characters.
bool plainByte(char c) {
  return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

#if defined(__SSE2__)
// A bit for each of sixteen bytes that ends a run of plain string bytes: a quote, a backslash or a
// control character.
inline unsigned specialBytes(__m128i bytes) {
  // SSE2 has no unsigned byte comparison, so the maximum with 0x1f is taken: it equals 0x1f just
  // for bytes 0 to 0x1f.
  const __m128i control = _mm_set1_epi8(0x1f);
  const __m128i hits = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
      _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
  return unsigned(_mm_movemask_epi8(hits));
}
#endif

// The first byte from p on that ends a run of plain string bytes (or end).
inline const char* endOfPlain(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const unsigned mask = specialBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    // Bit 0 belongs to the byte at p, so the count of trailing zeros is the offset of the first
    // special byte.
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#else
  // The lowest hit is the first byte in memory on little-endian machines only; elsewhere the byte
  // loop below does all the work.
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      // The last term marks bytes below 0x20, and ~w keeps bytes from 0x80 up out of it. Its
      // borrows also run upwards only, so the lowest hit of the three terms together is a true
      // one.
      const uint64_t hits =
          zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs);
      // Hits sit in the top bit of their byte: bit 23 shifted right by three gives byte 2.
      if (hits) return p + (std::countr_zero(hits) >> 3);
      p += 8;
    }
  }
#endif
  while (p != end && plainByte(*p)) ++p;
  return p;
}

// The first byte from p on that matters to counting the items of a flat array or object: a quote, a
// comma or a bracket (or end).
inline const char* endOfFlat(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i open = _mm_set1_epi8('['), close = _mm_set1_epi8(']');
  const __m128i openBrace = _mm_set1_epi8('{'), closeBrace = _mm_set1_epi8('}');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, comma)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, openBrace), _mm_cmpeq_epi8(bytes, closeBrace))));
    const unsigned mask = unsigned(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p != end && *p != '"' && *p != ',' && *p != '[' && *p != ']' && *p != '{' && *p != '}') ++p;
  return p;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-8 bytes of a code point, written to out; their number.
int utf8Of(char32_t u, char* out) {
  // Expects no surrogates, which unescape refuses or joins beforehand, and needs up to four bytes
  // at out. U+20AC takes the three-byte form: 0xe2, 0x82, 0xac.
  if (u < 0x80) {
    out[0] = char(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = char(0xc0 | (u >> 6));
    out[1] = char(0x80 | (u & 0x3f));
    return 2;
  }
  if (u < 0x10000) {
    out[0] = char(0xe0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3f));
    out[2] = char(0x80 | (u & 0x3f));
    return 3;
  }
  out[0] = char(0xf0 | (u >> 18));
  out[1] = char(0x80 | ((u >> 12) & 0x3f));
  out[2] = char(0x80 | ((u >> 6) & 0x3f));
  out[3] = char(0x80 | (u & 0x3f));
  return 4;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Keeps pointers and no copy, so the text must outlive the reader and the views it hands out. On a
// text shorter than three bytes substr gives what there is, and the comparison fails.
JsonTextReader::JsonTextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (text.substr(0, 3) == "\xef\xbb\xbf") p_ += 3;
}

// Does not skip whitespace itself; callers do so first where JSON allows it.
void JsonTextReader::expect(char c) {
  if (p_ == end_ || *p_ != c) textFallback();
  ++p_;
}

// Judges by the first byte alone and consumes nothing but whitespace. The method that then reads
// the value checks the rest, so "nul" still passes for null here.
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

// On false just whitespace has been consumed, so another read can follow. What comes after the
// word is not looked at: the x of "nullx" trips the next comma, bracket or end check.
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
  // Objects and arrays share this count: 512 open at once are accepted, the next one gives up. The
  // closing bracket takes it down again.
  if (++depth_ > kMaxJsonDepth) textFallback();
  first_ = true;
}

bool JsonTextReader::memberAhead() {
  whitespace();
  if (p_ != end_ && *p_ == '}') {
    ++p_;
    --depth_;
    // The object just closed was itself a member or item of what encloses it, so the next one
    // there needs a comma. In {"a":{},"b":1} the inner begin had set first_ to true.
    first_ = false;
    return false;
  }
  // After a comma the closing brace is not tried again, so in {"a":1,} the key reader meets the
  // brace instead of a quote and gives up.
  if (!first_) {
    expect(',');
    whitespace();
  }
  first_ = false;
  return true;
}

// Repeated keys are handed out each time they occur; what to do with them is up to the caller. A
// key with escapes lies in the scratch buffer and is overwritten by the next such string.
bool JsonTextReader::nextMember(std::string_view& key) {
  if (!memberAhead()) return false;
  key = readString<true>();
  whitespace();
  expect(':');
  return true;
}

bool JsonTextReader::nextMemberWidened(char16_t* out, qsizetype room, const TextHashSeed& seed,
                                       qsizetype& units, uint32_t& hash, std::string_view& key) {
  if (!memberAhead()) return false;
  expect('"');
  const char* const start = p_;
  const char* p = start;
  // Stays -1 until the closing quote is found within room; p_ is not moved on before that, so the
  // general way can still start over.
  units = -1;
#if defined(__SSE2__)
  // Sixteen bytes at a time, widened and hashed as they are checked: a quote ends the key, any other
  // special or non-ASCII byte sends it the general way.
  alignas(16) static constexpr unsigned char kKeep[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  const __m128i zero = _mm_setzero_si128();
  TextHasher hasher(seed);
  const auto feed = [&hasher](__m128i bytes) {
    hasher.chunk(uint64_t(_mm_cvtsi128_si64(bytes)),
                 uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes))));
  };
  // A block starts at room - 1 at the latest and writes sixteen units, which is why out needs
  // sixteen units beyond room.
  while (end_ - p >= 16 && p - start < room) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    char16_t* const w = out + (p - start);
    // Stored before the check, as units behind the key's end do no harm: they are outside its
    // length.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(bytes, zero));
    const unsigned mask = specialBytes(bytes) | unsigned(_mm_movemask_epi8(bytes));
    if (mask == 0) {
      feed(bytes);
      p += 16;
      continue;
    }
    const int plain = std::countr_zero(mask);
    p += plain;
    if (*p == '"' && p - start < room) {
      units = p - start;
      // Clears the bytes behind the key so that the hash depends on the key alone. With plain 3
      // the load starts at kKeep + 13 and yields three 0xff bytes, then zeros. With plain 0 an
      // all-zero chunk is still fed.
      feed(_mm_and_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - plain))));
      hash = hasher.finish(size_t(units), false);
    }
    break;
  }
#endif
  // Handles a key close to the end of the input, where a sixteen-byte load would run past it. It
  // goes on from where the blocks stopped, but the hash is taken afresh over the whole key.
  if (units < 0 && (end_ - p < 16 || p - start >= room)) {
    for (; p != end_ && p - start < room && plainByte(*p) && static_cast<unsigned char>(*p) < 0x80; ++p)
      out[p - start] = char16_t(*p);
    if (p != end_ && *p == '"' && p - start < room) {
      units = p - start;
      hash = textHashLatin1(start, size_t(units), seed);
    }
  }
  if (units >= 0) {
    p_ = p + 1;
    escaped_ = false;
  } else {
    // Back to the opening quote, which readString expects; whatever was widened into out is
    // ignored.
    p_ = start - 1;
    key = readString<true>();
  }
  whitespace();
  expect(':');
  return true;
}

// Compares raw bytes, so a key spelled with escapes does not match even if it means the same. On a
// mismatch only whitespace is consumed and nextMember can read the member as usual.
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
  // A trailing comma as in [1,] still gives true; the read of the item then meets the bracket.
  if (!first_) expect(',');
  first_ = false;
  return true;
}

// Scans with a cursor of its own, so reading goes on from the same place afterwards.
size_t JsonTextReader::countFlatItems() const {
  const char* p = p_;
  while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  if (p == end_ || *p == ']' || *p == '}') return 0;
  // One more item than commas outside strings; at most one item for every two bytes.
  const char* const start = p;
  size_t commas = 0;
  for (; p != end_; ++p) {
    p = endOfFlat(p, end_);
    if (p == end_) break;
    const char c = *p;
    if (c == ',') {
      ++commas;
    } else if (c == '"') {
      for (++p;; ++p) {
        p = endOfPlain(p, end_);
        if (p == end_) return 0;
        if (*p == '"') break;
        // Steps onto the escaped byte, and the loop's own step passes it, so an escaped quote does
        // not end the string.
        if (*p == '\\' && ++p == end_) return 0;
      }
    } else if (c == ']' || c == '}') {
      // For [1,2,3] there are two commas and five bytes before the bracket: min(3, 5 / 2 + 1) is
      // 3. The second bound keeps a malformed run of bare commas from asking for too much room.
      return std::min(commas + 1, size_t(p - start) / 2 + 1);
    } else {
      return 0;  // a nested array or object
    }
  }
  return 0;
}

// Moves p_ past the whole escape, both halves of a surrogate pair included, and writes one to four
// bytes.
int JsonTextReader::unescape(char* out) {
  ++p_;  // the backslash
  if (p_ == end_) textFallback();
  const char c = *p_++;
  switch (c) {
    case '"':
    case '\\':
    case '/':
      *out = c;
      return 1;
    case 'b':
      *out = '\b';
      return 1;
    case 'f':
      *out = '\f';
      return 1;
    case 'n':
      *out = '\n';
      return 1;
    case 'r':
      *out = '\r';
      return 1;
    case 't':
      *out = '\t';
      return 1;
    case 'u':
      break;
    default:
      textFallback();
  }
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
  // A low half may not come first, and a high half must be followed at once by an escaped low
  // half; no lone surrogate gets into the UTF-8.
  if (u >= 0xdc00 && u <= 0xdfff) textFallback();
  if (u >= 0xd800 && u <= 0xdbff) {
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') textFallback();
    p_ += 2;
    const char32_t low = hex4();
    if (low < 0xdc00 || low > 0xdfff) textFallback();
    u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
  }
  return utf8Of(u, out);
}

// With keep false the string is checked but not stored, and one with escapes gives an empty view.
template <bool keep>
std::string_view JsonTextReader::readString() {
  expect('"');
  const char* start = p_;
  const char* q = endOfPlain(p_, end_);
  if (q == end_) textFallback();
  // If a control character stopped the run instead, the loop below meets it again and gives up.
  if (*q == '"') {
    p_ = q + 1;
    escaped_ = false;
    return std::string_view(start, size_t(q - start));
  }
  // With escapes: the text goes into the scratch buffer, which holds as much as the rest of the input
  // (more than any string in it can unescape to), so that nothing needs checking while it is written.
  escaped_ = true;
  char* w = nullptr;
  if constexpr (keep) {
    const size_t rest = size_t(end_ - start);
    if (scratchSize_ < rest) {
      scratch_.reset(new char[rest]);  // not filled: only what is written takes memory
      scratchSize_ = rest;
    }
    w = scratch_.get();
    std::memcpy(w, start, size_t(q - start));
    w += q - start;
  }
  p_ = q;
  for (;;) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: all are copied, those before the first special byte count.
    while (end_ - p_ >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      if constexpr (keep) _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bytes);
      const unsigned mask = specialBytes(bytes);
      if (mask == 0) {
        p_ += 16;
        if constexpr (keep) w += 16;
        continue;
      }
      const int plain = std::countr_zero(mask);
      p_ += plain;
      if constexpr (keep) w += plain;
      break;
    }
#endif
    while (p_ != end_ && plainByte(*p_)) {
      if constexpr (keep) *w++ = *p_;
      ++p_;
    }
    if (p_ == end_) textFallback();
    const char c = *p_;
    if (c == '"') {
      ++p_;
      return keep ? std::string_view(scratch_.get(), size_t(w - scratch_.get())) : std::string_view();
    }
    if (c != '\\') textFallback();  // a control character
    // These escapes stand for their own second byte, so the result is the one unescape would give.
    if (end_ - p_ >= 2 && (p_[1] == '"' || p_[1] == '\\' || p_[1] == '/')) {
      if constexpr (keep) *w++ = p_[1];
      p_ += 2;
    } else {
      char bytes[4];
      const int n = unescape(bytes);
      if constexpr (keep) {
        std::memcpy(w, bytes, size_t(n));
        w += n;
      }
    }
  }
}

std::string_view JsonTextReader::string() {
  whitespace();
  return readString<true>();
}

namespace {

// Widens ASCII bytes to UTF-16 as it checks them; false (with out partly written) at a byte beyond.
bool widenAscii(std::string_view s, char16_t* w) {
  // Writes no more than one unit per byte, as whole blocks are taken only while sixteen bytes
  // remain; w needs no spare room.
  const char* p = s.data();
  const char* const end = p + s.size();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16, w += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(bytes) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; p != end; ++p, ++w) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
    *w = char16_t(static_cast<unsigned char>(*p));
  }
  return true;
}

}  // namespace

QString textFromUtf8(std::string_view s) {
  const qsizetype n = qsizetype(s.size());
  if (n == 0) return QString::fromUtf8(s.data(), 0);  // the empty text, as that gives it
  // Keys and most texts of records are ASCII: widened as they are checked, in one pass.
  QString out(n, Qt::Uninitialized);
  // A byte beyond ASCII drops the partly filled text and converts everything again from the start.
  if (!widenAscii(s, reinterpret_cast<char16_t*>(out.data()))) return QString::fromUtf8(s.data(), n);
  return out;
}

bool KeyTexts::next(JsonTextReader& in, QString& key, uint32_t& hash) {
  // Room for 256 units of key, sixteen of overrun and one for the terminator. With less left a new
  // block is begun; the earlier ones stay in blocks_, so keys pointing into them remain valid.
  if (left_ < kLongestKey + 17) {
    blocks_.emplace_back(QTypedArrayData<char16_t>::allocate(kBlockUnits));
    shares_.push_back(0);
    next_ = blocks_.back().data();
    left_ = kBlockUnits;
  }
  qsizetype n;
  std::string_view utf8;
  if (!in.nextMemberWidened(next_, kLongestKey, seed_, n, hash, utf8)) return false;
  // Escaped, non-ASCII or too long keys own their memory, which share() recognises by their header
  // pointer and passes over.
  if (n < 0) {
    key = textFromUtf8(utf8);
    hash = textHash(key, seed_);
  } else if (n == 0) {
    key = QString::fromUtf8("", 0);  // the empty text, as textFromUtf8 gives it
  } else {
    next_[n] = u'\0';  // as in a text of its own, for utf16()
    // The null header marks the key as bare for share(). Until then it is valid only while this
    // object holds the block.
    key = QString(QString::DataPointer(nullptr, next_, n));
    // Keys are laid out in ascending order through the blocks, which the forward-only search in
    // share() relies on.
    next_ += n + 1;
    left_ -= n + 1;
  }
  return true;
}

QString JsonTextReader::qstring() {
  return textFromUtf8(string());
}

// Checks the grammar and returns the text unconverted; its range is left to checkNumber or the
// caller.
JsonTextReader::Number JsonTextReader::number() {
  whitespace();
  const char* start = p_;
  if (p_ != end_ && *p_ == '-') ++p_;
  if (p_ == end_) textFallback();
  // Nothing may follow a leading zero but a fraction or exponent: "01" ends after the 0, and the 1
  // fails the caller's next check.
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
  // At most eighteen digits always fit a signed 64-bit integer. Longer ones, and all with a
  // fraction or exponent, are tried as a double, where 1e400 is out of range.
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

// Recurses once per nesting level, bounded by the depth check in the begin calls. Keys are read
// with keep, so skipping can overwrite an unescaped string obtained before.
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
      // peek saw just the n, so the rest of the word can still be wrong.
      if (!tryNull()) textFallback();
      return;
  }
}

// The span runs from the value's first byte to its last, without whitespace around it, and points
// into the input, so later strings do not disturb it.
std::string_view JsonTextReader::skipSpan() {
  whitespace();
  const char* start = p_;
  skip();
  return std::string_view(start, size_t(p_ - start));
}

// To be called after the outermost value; it refuses leftovers such as the 2 in "1 2".
void JsonTextReader::finish() {
  whitespace();
  if (p_ != end_) textFallback();
}

}  // namespace vorlen
