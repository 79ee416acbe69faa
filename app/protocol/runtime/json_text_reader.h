#pragma once
// Reads JSON text token by token, straight from the bytes, for readers that build records without a
// JSON value in between. It takes only what the JSON library accepts too, and gives up (throwing
// TextReadFallback) on anything it cannot vouch for: malformed text, nesting beyond the limit, numbers
// the library would refuse. Whoever catches that reads the same text the careful way, which gives the
// exact result or failure.
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text_hash.h"

namespace vorlen {

struct TextReadFallback {};
[[noreturn]] void textFallback();

// The text of valid UTF-8 bytes; as QString::fromUtf8, quicker on ASCII.
QString textFromUtf8(std::string_view utf8);

class JsonTextReader;

// The keys of a large map are many short texts: these are widened straight from the input into shared
// blocks rather than each into an allocation of its own. A key comes out bare, holding no share of its
// block, so that making one costs no atomic count; share() hands out the shares once all keys are read,
// and a failure before that frees the blocks with nothing to undo. Shared, each is a QString like any
// other (changing one copies it first); a block is freed with the last key that holds it, so a key kept
// alone keeps at most one block.
class KeyTexts {
 public:
  KeyTexts() = default;
  KeyTexts(const KeyTexts&) = delete;
  KeyTexts& operator=(const KeyTexts&) = delete;

  // Reads the next member's key and the colon after it, as JsonTextReader::nextMember does, with its
  // textHash; false at the end of the object. The key is bare until share().
  bool next(JsonTextReader& in, QString& key, uint32_t& hash);

  // Gives each bare key its share of its block. Entries holds the keys read, in the order read; nothing
  // may have copied or dropped a bare key before.
  template <class Entries>
  void share(Entries& entries) {
    size_t at = 0;
    for (auto& entry : entries) {
      QString::DataPointer& key = entry.first.data_ptr();
      if (key.d_ptr() != nullptr || key.size == 0) continue;  // a text of its own
      while (key.data() < blocks_[at].data() || key.data() >= blocks_[at].data() + kBlockUnits) ++at;
      key = QString::DataPointer(blocks_[at].d_ptr(), key.data(), key.size);
      ++shares_[at];
    }
    for (size_t i = 0; i < blocks_.size(); ++i) {
      blocks_[i].d_ptr()->ref_.fetchAndAddRelaxed(shares_[i]);
      shares_[i] = 0;
    }
  }

 private:
  static constexpr qsizetype kBlockUnits = 4096;
  // The longest key that goes into a block; the widening writes up to sixteen units beyond a key.
  static constexpr qsizetype kLongestKey = kBlockUnits / 16;

  const TextHashSeed& seed_ = textHashSeed();
  std::vector<QString::DataPointer> blocks_;
  std::vector<int> shares_;  // of each block, counted by share()
  char16_t* next_ = nullptr;
  qsizetype left_ = 0;
};

class JsonTextReader {
 public:
  enum class Kind { object, array, string, number, boolean, null };

  // The text must be valid UTF-8 as a whole; a leading byte order mark is skipped.
  explicit JsonTextReader(std::string_view text);

  // The kind of the next value.
  Kind peek();
  // Reads null if it comes next.
  bool tryNull();

  void beginObject();
  // Reads the next member's key and the colon after it; false at the end of the object.
  bool nextMember(std::string_view& key);
  // As nextMember, for a key that becomes a text: a key of plain ASCII shorter than room is widened
  // straight into out, which has sixteen units of room beyond, and units is its length; any other key
  // gives units -1 and its UTF-8 in key.
  // The hash is the key's textHash under the seed then.
  bool nextMemberWidened(char16_t* out, qsizetype room, const TextHashSeed& seed, qsizetype& units,
                         uint32_t& hash, std::string_view& key);
  // Right after beginObject: reads the colon of a first member whose key is exactly this.
  bool takeFirstKey(std::string_view key);
  void beginArray();
  // Moves to the next item; false at the end of the array.
  bool nextItem();
  // Right after beginArray or beginObject: the number of items or members when none holds an array or
  // object, else 0. A guess for reserving room; the reading proper checks the text.
  size_t countFlatItems() const;

  // The text of a string, unescaped; valid until the next string is read.
  std::string_view string();
  QString qstring();
  // Whether the last string read held escapes (and so lies in a buffer the next string reuses).
  bool lastStringEscaped() const { return escaped_; }
  struct Number {
    std::string_view text;
    bool integer;  // no fraction and no exponent
  };
  Number number();
  bool boolean();
  // Skips the next value, checking it as the library would read it.
  void skip();
  // Skips the next value and gives its text.
  std::string_view skipSpan();
  // Only whitespace may follow.
  void finish();

 private:
  void whitespace() {
    while (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ' &&
           (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
      ++p_;
  }
  void expect(char c);
  // Before a member's key: false at the end of the object.
  bool memberAhead();
  template <bool keep>
  std::string_view readString();
  // Decodes the escape at the backslash ahead into out; the number of bytes.
  int unescape(char* out);
  void checkNumber(const Number& n) const;

  const char* p_;
  const char* end_;
  int depth_ = 0;
  bool first_ = false;  // the container just begun has had no member or item yet
  bool escaped_ = false;
  std::unique_ptr<char[]> scratch_;  // unescaped strings
  size_t scratchSize_ = 0;
};

}  // namespace vorlen
