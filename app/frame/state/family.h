#pragma once
// A family: one holder per key, keys compared by value (operator==). Every member bears the
// family's name and life; overriding the family overrides every member. Keys that std::hash knows are
// found through a hashed index (families of thousands of nodes are looked up on every paint).
#include <concepts>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frame/state/holder.h"

namespace vorlen::state {

template <typename Key, typename H>
class Family {
 public:
  using Member = H;
  using Compute = typename H::template KeyedCompute<Key>;

  Family(QString name, Compute compute, Life life = Life::autoDispose)
      : name_(std::move(name)), compute_(std::move(compute)), life_(life) {}
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  const QString& name() const { return name_; }

  // The holder for one key; the same object for equal keys.
  const H& operator()(const Key& key) const {
    if constexpr (kHashed) {
      const size_t hash = std::hash<Key>{}(key);
      const auto [first, last] = index_.equal_range(hash);
      for (auto it = first; it != last; ++it) {
        if (it->second->key == key) return *it->second;
      }
      index_.emplace(hash, &add(key));
      return *members_.back();
    } else {
      for (const auto& member : members_) {
        if (member->key == key) return *member;
      }
      return add(key);
    }
  }

  Override overrideWith(Compute compute) const {
    return {this, [compute](const HolderBase& h) {
              return H::makeNode(h, H::template bind<Key>(compute, static_cast<const KeyedHolder&>(h).key));
            }};
  }

 private:
  struct KeyedHolder : H {
    KeyedHolder(QString name, typename H::Compute compute, Life life, const void* family, Key k)
        : H(std::move(name), std::move(compute), life, family), key(std::move(k)) {}
    Key key;
  };

  static constexpr bool kHashed = requires(const Key& k) {
    { std::hash<Key>{}(k) } -> std::convertible_to<size_t>;
  };

  KeyedHolder& add(const Key& key) const {
    members_.push_back(
        std::make_unique<KeyedHolder>(name_, H::template bind<Key>(compute_, key), life_, this, key));
    return *members_.back();
  }

  QString name_;
  Compute compute_;
  Life life_;
  // Declarations are made on first use and kept; they are small and hold no state.
  mutable std::vector<std::unique_ptr<KeyedHolder>> members_;
  mutable std::unordered_multimap<size_t, const KeyedHolder*> index_;
};

}  // namespace vorlen::state
