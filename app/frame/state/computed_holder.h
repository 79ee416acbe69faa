/*
 * A Holder keeps just the compute function; a container asks it for a ComputedNode, which runs
 * that function with a fresh Ref at each build and stores the result or the exception through
 * ValueNode. Overrides and family members go through the same makeNode(), so the container can
 * cast what it gets to one node type.
 */
#pragma once
// A plain holder: a value computed from other holders, computed again when a watched one changes.
// A computation that throws leaves the holder failed; readers get the exception.
#include <functional>
#include <memory>

#include "frame/state/container.h"

namespace vorlen::state {

template <typename T>
class ComputedNode : public ValueNode<T> {
 public:
  ComputedNode(const HolderBase& holder, std::function<T(Ref)> compute)
      : ValueNode<T>(holder), compute_(std::move(compute)) {}

 protected:
  void build(const Ref& ref) override {
    try {
      this->setValue(compute_(ref));
    } catch (...) {
      // Storing the exception counts as a change: dependents are told of it, and value() rethrows
      // it on later reads until a build succeeds.
      this->setError(std::current_exception());
    }
  }

 private:
  std::function<T(Ref)> compute_;
};

template <typename T>
class Holder : public HolderBase {
 public:
  using Value = T;
  using Compute = std::function<T(Ref)>;
  template <class Key>
  using KeyedCompute = std::function<T(Ref, const Key&)>;

  Holder(QString name, Compute compute, Life life = Life::autoDispose, const void* family = nullptr)
      : HolderBase(std::move(name), life, family), compute_(std::move(compute)) {}

  std::unique_ptr<NodeBase> createNode() const override { return makeNode(*this, compute_); }

  Override overrideWith(Compute compute) const {
    return {this, [compute](const HolderBase& h) { return makeNode(h, compute); }};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value](Ref) { return value; });
  }

  static std::unique_ptr<NodeBase> makeNode(const HolderBase& holder, Compute compute) {
    return std::make_unique<ComputedNode<T>>(holder, std::move(compute));
  }
  template <class Key>
  static Compute bind(KeyedCompute<Key> compute, Key key) {
    // Key and function are copied into the closure, so it needs nothing from the caller later.
    return [compute, key](Ref ref) { return compute(ref, key); };
  }

 private:
  Compute compute_;
};

}  // namespace vorlen::state
