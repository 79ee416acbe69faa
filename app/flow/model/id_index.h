#pragma once
// Sets and maps keyed by id text that keep insertion order, with hashed lookup. The flow functions walk
// them in order, and their results depend on it.
#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/uuid.h"

namespace vorlen::flow {

class IdSet {
 public:
  IdSet() = default;
  IdSet(std::initializer_list<QString> ids) {
    for (const QString& id : ids) insert(id);
  }

  // True when the id was not there yet; a known id keeps its place.
  bool insert(const QString& id) {
    if (index_.contains(id)) return false;
    index_.insert(id, qsizetype(items_.size()));
    items_.push_back(id);
    return true;
  }
  bool insert(const Uuid& id) { return insert(id.text()); }

  bool contains(const QString& id) const { return index_.contains(id); }
  bool contains(const Uuid& id) const { return index_.contains(id.text()); }
  // The insertion position, or -1.
  qsizetype indexOf(const QString& id) const { return index_.value(id, -1); }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<QString>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Same ids in the same order.
  bool operator==(const IdSet& other) const { return items_ == other.items_; }

 private:
  std::vector<QString> items_;
  QHash<QString, qsizetype> index_;
};

template <typename V>
class IdMap {
 public:
  using Entry = std::pair<QString, V>;

  // The value of the id; an unknown id is appended with a default value.
  V& operator[](const QString& id) {
    if (const auto it = index_.constFind(id); it != index_.constEnd()) return entries_[size_t(*it)].second;
    index_.insert(id, qsizetype(entries_.size()));
    entries_.emplace_back(id, V{});
    return entries_.back().second;
  }
  V& operator[](const Uuid& id) { return (*this)[id.text()]; }

  V* find(const QString& id) {
    const auto it = index_.constFind(id);
    return it == index_.constEnd() ? nullptr : &entries_[size_t(*it)].second;
  }
  const V* find(const QString& id) const { return const_cast<IdMap*>(this)->find(id); }
  V* find(const Uuid& id) { return find(id.text()); }
  const V* find(const Uuid& id) const { return find(id.text()); }
  bool contains(const QString& id) const { return index_.contains(id); }
  bool contains(const Uuid& id) const { return index_.contains(id.text()); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  void reserve(size_t n) {
    entries_.reserve(n);
    index_.reserve(qsizetype(n));
  }

  bool operator==(const IdMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  QHash<QString, qsizetype> index_;
};

}  // namespace vorlen::flow
