#pragma once
// A map from text keys that keeps insertion order, as JSON objects on the wire do.
#include <QString>
#include <utility>
#include <vector>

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
    if (V* existing = find(key)) {
      *existing = std::move(value);
    } else {
      entries_.emplace_back(key, std::move(value));
    }
  }
  V* find(const QString& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* find(const QString& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const QString& key) const { return find(key) != nullptr; }
  bool remove(const QString& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  void reserve(size_t n) { entries_.reserve(n); }
  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace vorlen
