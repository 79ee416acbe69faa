#pragma once
// The hash of texts behind the key indexes of large maps: seeded per process, so that no outside input
// can choose keys that collide, and cheap enough to take in the pass that reads a key. A text whose
// units are all Latin-1 hashes as the bytes of those units, so that a reader hashes an ASCII key
// straight from its input bytes, sixteen at a time; any other text hashes as its UTF-16 bytes.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorlen {

struct TextHashSeed {
  uint64_t k0, k1, k2;
};
// Drawn from Qt's per-process seed at first use.
const TextHashSeed& textHashSeed();

// The running hash of one text, fed its bytes in chunks of sixteen; the last chunk is zero-padded and
// always given, empty or not. The length comes last, as a reader learns it.
class TextHasher {
 public:
  explicit TextHasher(const TextHashSeed& seed) : seed_(seed), h_(seed.k0) {}
  void chunk(uint64_t low, uint64_t high) { h_ = mix(low ^ seed_.k1, high ^ h_); }
  uint32_t finish(size_t units, bool wide) const {
    return uint32_t(mix(h_ ^ seed_.k2, (uint64_t(units) << 1 | uint64_t(wide)) ^ seed_.k0));
  }

 private:
  static uint64_t mix(uint64_t a, uint64_t b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return uint64_t(r) ^ uint64_t(r >> 64);
  }
  const TextHashSeed& seed_;
  uint64_t h_;
};

// The hash of n bytes that stand for the given number of units.
inline uint32_t textHashBytes(const char* p, size_t n, size_t units, bool wide, const TextHashSeed& seed) {
  TextHasher h(seed);
  uint64_t part[2];
  for (; n >= 16; p += 16, n -= 16) {
    std::memcpy(part, p, 16);
    h.chunk(part[0], part[1]);
  }
  part[0] = part[1] = 0;
  std::memcpy(part, p, n);
  h.chunk(part[0], part[1]);
  return h.finish(units, wide);
}

// The hash of a text of n Latin-1 units, given as their bytes.
inline uint32_t textHashLatin1(const char* p, size_t n, const TextHashSeed& seed = textHashSeed()) {
  return textHashBytes(p, n, n, false, seed);
}

uint32_t textHash(QStringView text, const TextHashSeed& seed = textHashSeed());

}  // namespace vorlen
