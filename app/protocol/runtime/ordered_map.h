#pragma once
// A map from text keys that keeps insertion order, as JSON objects on the wire do. Large maps look
// keys up through a hashed index, so reading or building one stays linear in its size.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "key_index.h"

namespace vorlen {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<QString, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) insert(e.first, e.second);
  }

  // Replaces the value of an existing key in place, else appends.
  void insert(const QString& key, V value) {
    const bool large = entries_.size() > KeyIndex::kLinearLimit;
    const size_t hash = large ? hashOf(key) : 0;
    const std::ptrdiff_t at = large ? indexedFind(key, hash) : linearFind(key);
    if (at >= 0) {
      entries_[size_t(at)].second = std::move(value);
    } else {
      entries_.emplace_back(key, std::move(value));
      if (large) index_.add(hash, entries_.size() - 1, entries_.size(), hashAt());
    }
  }
  V* find(const QString& key) {
    const std::ptrdiff_t at = indexOf(key);
    return at < 0 ? nullptr : &entries_[size_t(at)].second;
  }
  const V* find(const QString& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const QString& key) const { return find(key) != nullptr; }
  bool remove(const QString& key) {
    const std::ptrdiff_t at = indexOf(key);
    if (at < 0) return false;
    entries_.erase(entries_.begin() + at);
    index_.clear();  // positions moved; built again on the next lookup
    return true;
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Keys are not to be changed through these.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  void reserve(size_t n) { entries_.reserve(n); }
  bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

 private:
  // Seeded per process, so that no outside input can choose keys that collide.
  static size_t hashOf(const QString& key) { return qHash(key, QHashSeed::globalSeed()); }
  auto hashAt() const {
    return [this](size_t p) { return hashOf(entries_[p].first); };
  }

  std::ptrdiff_t indexOf(const QString& key) const {
    return entries_.size() > KeyIndex::kLinearLimit ? indexedFind(key, hashOf(key)) : linearFind(key);
  }
  std::ptrdiff_t linearFind(const QString& key) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return std::ptrdiff_t(i);
    return -1;
  }
  std::ptrdiff_t indexedFind(const QString& key, size_t hash) const {
    if (index_.empty()) index_.rebuild(entries_.size(), hashAt());
    return index_.find(hash, [&](size_t p) { return entries_[p].first == key; });
  }

  std::vector<Entry> entries_;
  mutable KeyIndex index_;
};

}  // namespace vorlen
