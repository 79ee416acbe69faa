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

  bool empty() const { return slots_.empty(); }
  void clear() { slots_.clear(); }

  // The position whose key equals the probed one, or -1. keyEquals(position) compares the key held
  // there with the probed key, whose hash is given.
  template <class Equals>
  std::ptrdiff_t find(size_t hash, Equals&& keyEquals) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.position == 0) return -1;
      if (s.hash == uint32_t(hash) && keyEquals(size_t(s.position - 1)))
        return std::ptrdiff_t(s.position - 1);
    }
  }

  // Records a key, known to be absent, at a position; count is the number of keys held afterwards.
  // hashAt(position) gives the hash of any key held, for growing.
  template <class HashAt>
  void add(size_t hash, size_t position, size_t count, HashAt&& hashAt) {
    if (slots_.size() < 2 * count)
      rebuild(count, hashAt);
    else
      place(uint32_t(hash), position);
  }

  // Builds the index over the first count keys.
  template <class HashAt>
  void rebuild(size_t count, HashAt&& hashAt) {
    size_t size = 32;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, Slot{});
    for (size_t p = 0; p < count; ++p) place(uint32_t(hashAt(p)), p);
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0;  // one more than the key's position; 0 marks an empty slot
  };

  void place(uint32_t hash, size_t position) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = Slot{hash, uint32_t(position + 1)};
  }

  std::vector<Slot> slots_;
};

}  // namespace vorlen
