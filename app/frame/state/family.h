#pragma once
// A family: one holder per key, keys compared by value (operator==). Every member bears the
// family's name and life; overriding the family overrides every member.
#include <memory>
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
    for (const auto& member : members_) {
      if (member->key == key) return *member;
    }
    members_.push_back(
        std::make_unique<KeyedHolder>(name_, H::template bind<Key>(compute_, key), life_, this, key));
    return *members_.back();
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

  QString name_;
  Compute compute_;
  Life life_;
  // Declarations are made on first use and kept; they are small and hold no state.
  mutable std::vector<std::unique_ptr<KeyedHolder>> members_;
};

}  // namespace vorlen::state
