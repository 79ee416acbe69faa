#pragma once
// Notifier holders: a value set through a notifier object. The notifier's build() gives the start
// value (and runs again when a holder it watches changes); its methods change the value through
// setState(). An async notifier builds through a task and holds an AsyncValue.
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/container.h"
#include "frame/state/future_holder.h"

namespace vorlen::state {

template <typename N>
class NotifierNode;
template <typename N>
class AsyncNotifierNode;

template <typename S>
class NotifierState {
 public:
  virtual ~NotifierState() = default;

  // The current state; StateError before the first build ends or after disposal.
  const S& state() const {
    if (!node_ || node_->isDisposed() || !node_->valueOrNull()) {
      throw StateError(QStringLiteral("The notifier has no state yet"));
    }
    return *node_->valueOrNull();
  }
  void setState(S next) {
    if (!node_ || node_->isDisposed()) throw StateError(QStringLiteral("The notifier was disposed"));
    node_->setValue(std::move(next));
  }
  bool mounted() const { return node_ && !node_->isDisposed(); }

 protected:
  // The handle of the latest build.
  const Ref& ref() const {
    if (!ref_) throw StateError(QStringLiteral("The notifier has not been built"));
    return *ref_;
  }

 private:
  template <typename>
  friend class NotifierNode;
  template <typename>
  friend class AsyncNotifierNode;
  QPointer<ValueNode<S>> node_;
  std::optional<Ref> ref_;
};

template <typename T>
class Notifier : public NotifierState<T> {
 public:
  using State = T;
  virtual T build(Ref ref) = 0;
};

template <typename T>
class AsyncNotifier : public NotifierState<AsyncValue<T>> {
 public:
  using State = AsyncValue<T>;
  using Result = T;
  // Takes the Ref by value: the task outlives the call.
  virtual QCoro::Task<T> build(Ref ref) = 0;
};

template <typename N>
class NotifierNode : public ValueNode<typename N::State> {
 public:
  NotifierNode(const HolderBase& holder, std::function<std::unique_ptr<N>()> factory)
      : ValueNode<typename N::State>(holder), factory_(std::move(factory)) {}

  N& notifier() {
    this->ensureFresh();
    return *notifier_;
  }

 protected:
  void build(const Ref& ref) override {
    try {
      if (!notifier_) {
        notifier_ = factory_();
        notifier_->node_ = this;
      }
      notifier_->ref_ = ref;
      this->setValue(notifier_->build(ref));
    } catch (...) {
      this->setError(std::current_exception());
    }
  }

 private:
  std::function<std::unique_ptr<N>()> factory_;
  std::unique_ptr<N> notifier_;
};

template <typename N>
class AsyncNotifierNode : public ValueNode<typename N::State> {
 public:
  AsyncNotifierNode(const HolderBase& holder, std::function<std::unique_ptr<N>()> factory)
      : ValueNode<typename N::State>(holder), factory_(std::move(factory)) {}

  N& notifier() {
    this->ensureFresh();
    return *notifier_;
  }

 protected:
  void build(const Ref& ref) override {
    if (!notifier_) {
      notifier_ = factory_();
      notifier_->node_ = this;
    }
    notifier_->ref_ = ref;
    N* notifier = notifier_.get();
    // The build is a member coroutine: its notifier must outlive it even when the node goes first.
    detail::startAsync<typename N::Result>(
        *this, this->generation(), [&] { return notifier->build(ref); }, notifier_);
  }

 private:
  std::function<std::unique_ptr<N>()> factory_;
  std::shared_ptr<N> notifier_;
};

namespace detail {
template <typename N, template <typename> class Node>
class NotifierHolderOf : public HolderBase {
 public:
  using Value = typename N::State;
  using NotifierType = N;
  using NodeType = Node<N>;
  using Compute = std::function<std::unique_ptr<N>()>;
  template <class Key>
  using KeyedCompute = std::function<std::unique_ptr<N>(const Key&)>;

  explicit NotifierHolderOf(QString name, Life life = Life::autoDispose)
      : NotifierHolderOf(
            std::move(name), [] { return std::make_unique<N>(); }, life) {}
  NotifierHolderOf(QString name, Compute factory, Life life = Life::autoDispose, const void* family = nullptr)
      : HolderBase(std::move(name), life, family), factory_(std::move(factory)) {}

  std::unique_ptr<NodeBase> createNode() const override { return makeNode(*this, factory_); }

  // Replaces the notifier, for example by a fake subclass in tests.
  Override overrideWith(Compute factory) const {
    return {this, [factory](const HolderBase& h) { return makeNode(h, factory); }};
  }

  static std::unique_ptr<NodeBase> makeNode(const HolderBase& holder, Compute factory) {
    return std::make_unique<Node<N>>(holder, std::move(factory));
  }
  template <class Key>
  static Compute bind(KeyedCompute<Key> factory, Key key) {
    return [factory, key] { return factory(key); };
  }

 private:
  Compute factory_;
};
}  // namespace detail

template <typename N>
using NotifierHolder = detail::NotifierHolderOf<N, NotifierNode>;
template <typename N>
using AsyncNotifierHolder = detail::NotifierHolderOf<N, AsyncNotifierNode>;

}  // namespace vorlen::state
