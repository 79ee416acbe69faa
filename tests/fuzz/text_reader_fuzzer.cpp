// Arbitrary bytes read as a class of the table both ways: straight from the text and through a JSON value.
// The input is a class name, a newline and the text. Both readings must make the same value (as written
// back) or fail with the same kind and message.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "both_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlen;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos || !findMainClass(input.substr(0, newline))) return 0;
  const QString name = QString::fromLatin1(input.data(), qsizetype(newline));
  const QByteArray text(input.data() + newline + 1, qsizetype(size - newline - 1));
  const QString byValue = test::valueOutcome(name, text);
  const QString byText = test::textOutcome(name, text);
  if (byText != byValue) {
    std::fprintf(stderr, "%s read differently:\n%s\n%s\n", qPrintable(name), qPrintable(byValue),
                 qPrintable(byText));
    std::abort();
  }
  return 0;
}
