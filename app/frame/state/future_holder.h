#pragma once
// A future holder: an asynchronous value (a QCoro task) seen as AsyncValue<T>. It never refreshes
// itself; invalidating it, or a change of a watched holder, starts the computation again and the
// result of a replaced computation is dropped.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <memory>

#include "frame/state/async_value.h"
#include "frame/state/container.h"

namespace vorlen::state {

namespace detail {

// Waits for a computation and stores its result, unless the node moved on to a newer one.
template <typename T>
QCoro::Task<> deliverWhenDone(QPointer<NodeBase> target, quint64 generation, QCoro::Task<T> task,
                              std::shared_ptr<void> keepAlive) {
  std::optional<AsyncValue<T>> result;
  try {
    result = AsyncValue<T>::data(co_await std::move(task));
  } catch (...) {
    result = AsyncValue<T>::failure(std::current_exception());
  }
  keepAlive.reset();
  if (!target || target->isDisposed() || target->generation() != generation) co_return;
  auto* node = static_cast<ValueNode<AsyncValue<T>>*>(target.data());
  const AsyncValue<T>* current = node->valueOrNull();
  try {
    node->setValue(current ? result->withPrevious(*current) : *result);
  } catch (...) {
    if (node->container()) node->container()->reportError(node->holder().name(), std::current_exception());
  }
}

// Puts the node into loading (keeping the last value) and starts the computation. keepAlive is held
// until the computation ends (an async notifier whose build is still running).
template <typename T, typename Start>
void startAsync(ValueNode<AsyncValue<T>>& node, quint64 generation, Start start,
                std::shared_ptr<void> keepAlive = nullptr) {
  const AsyncValue<T>* current = node.valueOrNull();
  node.setValue(current ? AsyncValue<T>::loading().withPrevious(*current) : AsyncValue<T>::loading());
  QCoro::Task<T> task;
  try {
    task = start();
  } catch (...) {
    node.setValue(AsyncValue<T>::failure(std::current_exception()).withPrevious(*node.valueOrNull()));
    return;
  }
  // The delivering task runs detached; it ends by itself when the computation ends.
  deliverWhenDone<T>(QPointer<NodeBase>(&node), generation, std::move(task), std::move(keepAlive));
}

}  // namespace detail

template <typename T>
class FutureNode : public ValueNode<AsyncValue<T>> {
 public:
  FutureNode(const HolderBase& holder, std::function<QCoro::Task<T>(Ref)> compute)
      : ValueNode<AsyncValue<T>>(holder), compute_(std::move(compute)) {}

 protected:
  void build(const Ref& ref) override {
    detail::startAsync<T>(*this, this->generation(), [&] { return compute_(ref); });
  }

 private:
  std::function<QCoro::Task<T>(Ref)> compute_;
};

template <typename T>
class FutureHolder : public HolderBase {
 public:
  using Value = AsyncValue<T>;
  // A coroutine lambda that takes its arguments by value and captures nothing: the holder may be
  // disposed while the task runs, and the task must not reach into it.
  using Compute = std::function<QCoro::Task<T>(Ref)>;
  template <class Key>
  using KeyedCompute = std::function<QCoro::Task<T>(Ref, Key)>;

  FutureHolder(QString name, Compute compute, Life life = Life::autoDispose, const void* family = nullptr)
      : HolderBase(std::move(name), life, family), compute_(std::move(compute)) {}

  std::unique_ptr<NodeBase> createNode() const override { return makeNode(*this, compute_); }

  Override overrideWith(Compute compute) const {
    return {this, [compute](const HolderBase& h) { return makeNode(h, compute); }};
  }

  static std::unique_ptr<NodeBase> makeNode(const HolderBase& holder, Compute compute) {
    return std::make_unique<FutureNode<T>>(holder, std::move(compute));
  }
  template <class Key>
  static Compute bind(KeyedCompute<Key> compute, Key key) {
    return [compute, key](Ref ref) { return compute(ref, key); };
  }

 private:
  Compute compute_;
};

}  // namespace vorlen::state
