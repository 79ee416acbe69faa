#pragma once
// An open-addressing index from keys to positions in a sequence that holds the keys: what makes key
// lookup in large ordered maps and JSON objects constant-time while the sequence keeps the order.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlen {

class KeyIndex {
 public:
  // Sequences up to this size are searched linearly; the index starts beyond it.
  static constexpr size_t kLinearLimit = 16;

  // Whether the index is built: then it knows every key of the sequence.
  bool built() const { return !slots_.empty(); }
  void clear() { slots_.clear(); }

  // The position whose key equals the probed one, or -1. keyEquals(position) compares the key held
  // there with the probed key, whose hash is given.
  template <class Equals>
  std::ptrdiff_t find(size_t hash, Equals&& keyEquals) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.position == 0) return -1;
      if (s.hash == uint32_t(hash) && keyEquals(size_t(s.position - 1)))
        return std::ptrdiff_t(s.position - 1);
    }
  }

  // Records a key, known to be absent, at the next position; count is the number of keys afterwards.
  void add(size_t hash, size_t position, size_t count) {
    if (slots_.size() < 2 * count) grow(count);
    place(uint32_t(hash), position);
  }

  // Builds the index over the first count keys, with room for capacity keys; hashAt(position) gives
  // the hash of a key held.
  template <class HashAt>
  void build(size_t count, size_t capacity, HashAt&& hashAt) {
    slots_.assign(sizeFor(capacity > count ? capacity : count), Slot{});
    for (size_t p = 0; p < count; ++p) place(uint32_t(hashAt(p)), p);
  }

  // The same over keys whose hashes are given, as long as no key repeats: false (and no index) at the
  // first that does. equals(p, q) compares the keys at two positions. Fetches the slots a few keys
  // ahead, so that a large index builds at the speed of memory rather than of its latency.
  template <class Equals>
  bool buildUnique(const std::vector<uint32_t>& hashes, Equals&& equals) {
    constexpr size_t kAhead = 8;
    const size_t count = hashes.size();
    slots_.assign(sizeFor(count), Slot{});
    const size_t mask = slots_.size() - 1;
    for (size_t p = 0; p < count; ++p) {
      if (p + kAhead < count) __builtin_prefetch(&slots_[hashes[p + kAhead] & mask], 1);
      const uint32_t hash = hashes[p];
      size_t i = hash & mask;
      for (; slots_[i].position != 0; i = (i + 1) & mask) {
        if (slots_[i].hash == hash && equals(size_t(slots_[i].position - 1), p)) {
          slots_.clear();
          return false;
        }
      }
      slots_[i] = Slot{hash, uint32_t(p + 1)};
    }
    return true;
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0;  // one more than the key's position; 0 marks an empty slot
  };

  // At most half full, so that probes stay short.
  static size_t sizeFor(size_t count) {
    size_t size = 32;
    while (size < 2 * count) size *= 2;
    return size;
  }

  void grow(size_t count) {
    std::vector<Slot> old(sizeFor(count));
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.position != 0) place(s.hash, s.position - 1);
  }

  void place(uint32_t hash, size_t position) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = Slot{hash, uint32_t(position + 1)};
  }

  std::vector<Slot> slots_;
};

}  // namespace vorlen
