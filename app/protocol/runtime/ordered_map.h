#pragma once
// A map from text keys that keeps insertion order, as JSON objects on the wire do. Beyond a few keys
// it looks keys up through a hashed index, so reading or building a large one stays linear in its
// size. Lookups change nothing, so a map may be read from several threads at once.
#include <QString>
#include <utility>
#include <vector>

#include "key_index.h"
#include "text_hash.h"

namespace vorlen {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<QString, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) insert(e.first, e.second);
  }
  // The map that inserting these entries in turn would make (a repeated key keeps its first place and
  // takes its last value), built in one pass where no key repeats. Readers that hash each key while it
  // is at hand pass the hashes (hashOf) along.
  explicit OrderedMap(std::vector<Entry>&& entries, std::vector<uint32_t> hashes = {}) {
    if (entries.size() > KeyIndex::kLinearLimit) {
      if (hashes.size() != entries.size()) {
        hashes.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) hashes[i] = uint32_t(hashOf(entries[i].first));
      }
      if (index_.buildUnique(hashes,
                             [&](size_t p, size_t q) { return entries[p].first == entries[q].first; })) {
        entries_ = std::move(entries);
        return;
      }
    }
    reserve(entries.size());
    for (auto& e : entries) insert(e.first, std::move(e.second));
  }

  // Seeded per process, so that no outside input can choose keys that collide.
  static size_t hashOf(const QString& key) { return textHash(key); }

  // Replaces the value of an existing key in place, else appends.
  void insert(const QString& key, V value) {
    if (!index_.built() && entries_.size() >= KeyIndex::kLinearLimit) buildIndex(entries_.size());
    const size_t hash = index_.built() ? hashOf(key) : 0;
    const std::ptrdiff_t at = positionOf(key, hash);
    if (at >= 0) {
      entries_[size_t(at)].second = std::move(value);
      return;
    }
    entries_.emplace_back(key, std::move(value));
    if (index_.built()) index_.add(hash, entries_.size() - 1, entries_.size());
  }
  V* find(const QString& key) {
    const std::ptrdiff_t at = positionOf(key, index_.built() ? hashOf(key) : 0);
    return at < 0 ? nullptr : &entries_[size_t(at)].second;
  }
  const V* find(const QString& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const QString& key) const { return find(key) != nullptr; }
  bool remove(const QString& key) {
    const std::ptrdiff_t at = positionOf(key, index_.built() ? hashOf(key) : 0);
    if (at < 0) return false;
    entries_.erase(entries_.begin() + at);
    // The positions after it moved.
    if (index_.built()) buildIndex(entries_.size());
    return true;
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Keys are not to be changed through these.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  void reserve(size_t n) {
    entries_.reserve(n);
    if (n > KeyIndex::kLinearLimit) buildIndex(n);
  }
  bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

 private:
  void buildIndex(size_t capacity) {
    index_.build(entries_.size(), capacity, [this](size_t p) { return hashOf(entries_[p].first); });
  }

  std::ptrdiff_t positionOf(const QString& key, size_t hash) const {
    if (index_.built()) return index_.find(hash, [&](size_t p) { return entries_[p].first == key; });
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return std::ptrdiff_t(i);
    return -1;
  }

  std::vector<Entry> entries_;
  KeyIndex index_;
};

}  // namespace vorlen
