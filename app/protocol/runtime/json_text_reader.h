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

namespace vorlen {

struct TextReadFallback {};
[[noreturn]] void textFallback();

// The text of valid UTF-8 bytes; as QString::fromUtf8, quicker on ASCII.
QString textFromUtf8(std::string_view utf8);

// The keys of a large map are many short texts: these lie side by side in shared blocks rather than
// each in an allocation of its own. Each is a QString like any other (changing one copies it first); a
// block is freed with the last key that holds it, so a key kept alone keeps at most one block.
class KeyTexts {
 public:
  QString make(std::string_view utf8);

 private:
  static constexpr qsizetype kBlockUnits = 4096;
  QString::DataPointer block_;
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
