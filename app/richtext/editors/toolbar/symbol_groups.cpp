/*
 * Builds the symbol table behind the picker once, on the first call of symbolGroups(), and hands
 * out the same vector by reference from then on. Group order and symbol order here are the order
 * on screen.
 */
#include "symbol_groups.h"

namespace vorlen::toolbar {

namespace {

// Both ends are included; `last` must stay below 0xFFFF, or `c` would wrap to 0 and the loop would
// not end. 0x03B1 to 0x03C9 is 25 codes, 24 symbols after the skip.
QStringList codeRange(char16_t first, char16_t last, char16_t skipped) {
  QStringList symbols;
  for (char16_t c = first; c <= last; ++c) {
    if (c != skipped) symbols << QString(QChar(c));
  }
  return symbols;
}

}  // namespace

const std::vector<SymbolGroup>& symbolGroups() {
  static const std::vector<SymbolGroup> groups = [] {
    // The n-ary summation and product (U+2211, U+220F), not the Greek capitals.
    const char16_t common[] = {0x00B1, 0x00D7, 0x00F7, 0x221A, 0x221E, 0x2260, 0x2264, 0x2265, 0x2248, 0x2211,
                               0x220F, 0x222B, 0x2202, 0x2207, 0x2208, 0x2209, 0x2205, 0x2229, 0x222A, 0x2282,
                               0x2283, 0x2286, 0x2287, 0x2192, 0x2190, 0x2194, 0x21D2, 0x21D0, 0x21D4};
    QStringList commonSymbols;
    for (char16_t c : common) commonSymbols << QString(QChar(c));
    // 0x03A2 is skipped because Unicode assigns no character there, so the capitals also come to
    // 24.
    return std::vector<SymbolGroup>{
        {QStringLiteral("希腊字母（小写）"), codeRange(0x03B1, 0x03C9, 0x03C2)},
        {QStringLiteral("希腊字母（大写）"), codeRange(0x0391, 0x03A9, 0x03A2)},
        {QStringLiteral("常用符号"), commonSymbols},
    };
  }();
  return groups;
}

}  // namespace vorlen::toolbar
