/*
 * Draws the process's hash keys once and hashes UTF-16 text with them, narrowing Latin-1 units to
 * bytes sixteen at a time without a heap copy.
 */
#include "text_hash.h"

#include <QHashFunctions>
#include <algorithm>

namespace vorlen {

const TextHashSeed& textHashSeed() {
  // Initialised once even when threads race, so hashes kept from earlier calls stay comparable.
  static const TextHashSeed seed = [] {
    // Spread the one seed over three keys (splitmix64 steps); odd, so that no key is zero.
    uint64_t x = uint64_t(QHashSeed::globalSeed());
    const auto next = [&x] {
      uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      return (z ^ (z >> 31)) | 1;
    };
    const uint64_t k0 = next(), k1 = next(), k2 = next();
    return TextHashSeed{k0, k1, k2};
  }();
  return seed;
}

uint32_t textHash(QStringView text, const TextHashSeed& seed) {
  const char16_t* units = text.utf16();
  const size_t n = size_t(text.size());
  if (std::all_of(units, units + n, [](char16_t u) { return u < 0x100; })) {
    TextHasher h(seed);
    size_t i = 0;
    for (;;) {
      unsigned char bytes[16] = {};
      const size_t take = std::min<size_t>(16, n - i);
      for (size_t j = 0; j < take; ++j) bytes[j] = static_cast<unsigned char>(units[i + j]);
      uint64_t part[2];
      std::memcpy(part, bytes, 16);
      h.chunk(part[0], part[1]);
      i += take;
      // Sixteen units give two chunks, the second all zero; five give one. textHashBytes must
      // chunk identically, or equal keys hash apart.
      if (take < 16) break;
    }
    return h.finish(n, false);
  }
  // Three units here pass 6 bytes but a length of 3.
  return textHashBytes(reinterpret_cast<const char*>(units), 2 * n, n, true, seed);
}

}  // namespace vorlen
