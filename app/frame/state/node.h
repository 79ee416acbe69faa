#pragma once
// The live side of a state holder inside one container: its value, the holders it watches, the
// holders and subscriptions that watch it, and its disposers. Views never use nodes directly; they
// go through StateContainer and Subscription.
#include <QObject>
#include <QPointer>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "frame/state/holder.h"

namespace vorlen::state {

class StateContainer;
class Ref;

class NodeBase : public QObject {
  Q_OBJECT
 public:
  explicit NodeBase(const HolderBase& holder);
  ~NodeBase() override;

  const HolderBase& holder() const { return *holder_; }
  StateContainer* container() const { return container_; }
  // Bumped by every rebuild and by disposal; a computation whose generation is gone is stale.
  quint64 generation() const { return generation_; }
  bool isDisposed() const { return disposed_; }

  // Builds the value when there is none yet or a watched holder changed since.
  void ensureFresh();
  // Drops the value (running the disposers); rebuilds at once when something watches the node.
  void invalidate();
  // True while subscriptions or other nodes watch this one.
  bool isUsed() const;

  void addDependency(NodeBase* dependency);
  void addListener() { ++listeners_; }
  void removeListener();
  void addDisposer(std::function<void()> disposer) { disposers_.push_back(std::move(disposer)); }

 signals:
  void changed();

 protected:
  // Computes the value through the typed setter; failures of the computation are kept by the
  // typed node, not thrown.
  virtual void build(const Ref& ref) = 0;
  // Tells watching nodes and subscriptions that the value changed.
  void publish();
  // The value of this computation is there: readers (a listener of this very change) may read it
  // while the computation finishes.
  void markProduced() { produced_ = true; }

 private:
  friend class StateContainer;
  void attach(StateContainer* container) { container_ = container; }
  void rebuild();
  void markStale();
  void releaseDependencies();
  // Those the computation before watched and this one did not watch again.
  void releasePreviousDependencies();
  void unlink(const std::vector<QPointer<NodeBase>>& dependencies);
  std::exception_ptr runDisposers();
  std::exception_ptr dispose();

  const HolderBase* holder_;
  StateContainer* container_ = nullptr;
  quint64 generation_ = 0;
  bool stale_ = true;
  bool building_ = false;
  bool produced_ = false;
  bool disposed_ = false;
  int listeners_ = 0;
  std::vector<QPointer<NodeBase>> dependencies_;
  std::vector<QPointer<NodeBase>> previousDependencies_;  // while a computation runs
  std::vector<QPointer<NodeBase>> dependents_;
  std::vector<std::function<void()>> disposers_;
};

// A node with a value of type T, or the failure of its last computation.
template <typename T>
class ValueNode : public NodeBase {
 public:
  using NodeBase::NodeBase;

  // The current value; rethrows the failure of the last computation.
  const T& value() {
    ensureFresh();
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }
  bool hasValue() const { return value_.has_value() && !error_; }
  const T* valueOrNull() const { return hasValue() ? &*value_ : nullptr; }
  // The value before the last change (none before the first value or after a failure).
  const std::optional<T>& previous() const { return previous_; }

  void setValue(T next) {
    if constexpr (std::equality_comparable<T>) {
      if (value_ && !error_ && *value_ == next) return;
    }
    previous_ = error_ ? std::nullopt : std::move(value_);
    value_ = std::move(next);
    error_ = nullptr;
    this->markProduced();
    publish();
  }
  void setError(std::exception_ptr error) {
    previous_ = error_ ? std::nullopt : std::move(value_);
    value_.reset();
    error_ = std::move(error);
    this->markProduced();
    publish();
  }

 private:
  std::optional<T> value_;
  std::optional<T> previous_;
  std::exception_ptr error_;
};

}  // namespace vorlen::state
