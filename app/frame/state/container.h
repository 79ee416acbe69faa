#pragma once
// The state container: it creates each holder's node on first use, keeps it as long as the holder's
// life says, applies overrides, and disposes everything with itself. A child container (a scope)
// holds the holders it overrides; every other holder resolves to its parent chain.
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "frame/state/holder.h"
#include "frame/state/node.h"
#include "frame/state/ref.h"
#include "frame/state/state_error.h"
#include "frame/state/subscription.h"

namespace vorlen::state {

class StateContainer : public QObject {
  Q_OBJECT
 public:
  // Receives failures that have no caller to go to: throwing listeners and disposers.
  using ErrorHandler = std::function<void(const QString& context, std::exception_ptr error)>;

  explicit StateContainer(std::vector<Override> overrides = {}, StateContainer* parent = nullptr);
  // Disposes what is left; failures go to the error handler.
  ~StateContainer() override;

  StateContainer* parentContainer() const { return parent_; }

  // The holder's current value, computing it on first use; rethrows the computation's failure.
  template <class H>
  const typename H::Value& read(const H& holder) {
    auto& node = typedNode(holder);
    scheduleDisposalCheck(&node);
    return node.value();
  }

  // The value, or null when the computation failed or the container is disposed; never throws, so
  // views can use it in their slots.
  template <class H>
  const typename H::Value* peek(const H& holder) {
    try {
      return &read(holder);
    } catch (...) {
      return nullptr;
    }
  }

  // A subscription whose changed() signal fires on every change of the holder.
  template <class H>
  Subscription* watch(const H& holder, QObject* owner) {
    auto& node = typedNode(holder);
    buildQuietly(node);
    return new Subscription(&node, owner);
  }

  // Calls callback(previous, next) on every change to a value; failures of the computation are
  // not passed to it (read() shows them). With fireImmediately it is called once at once with no
  // previous value.
  template <class H, class F>
  Subscription* listen(const H& holder, QObject* owner, F callback, bool fireImmediately = false) {
    using V = typename H::Value;
    auto& node = typedNode(holder);
    buildQuietly(node);
    auto* subscription = new Subscription(&node, owner);
    QPointer<ValueNode<V>> guard(&node);
    auto deliver = [guard, callback](bool initial) {
      if (!guard || !guard->valueOrNull()) return;
      try {
        if (initial) {
          callback(std::optional<V>(), *guard->valueOrNull());
        } else {
          callback(guard->previous(), *guard->valueOrNull());
        }
      } catch (...) {
        guard->container()->reportError(guard->holder().name() + QStringLiteral(" listener"),
                                        std::current_exception());
      }
    };
    connect(subscription, &Subscription::changed, subscription, [deliver] { deliver(false); });
    if (fireImmediately) deliver(true);
    return subscription;
  }

  // The notifier object of a notifier holder.
  template <class H>
  typename H::NotifierType& notifier(const H& holder) {
    auto& node = static_cast<typename H::NodeType&>(nodeFor(holder));
    scheduleDisposalCheck(&node);
    return node.notifier();
  }

  // Discards the holder's value: computed again at once when watched, else on the next read.
  void invalidate(const HolderBase& holder);
  // True while the holder has a node in this container (not in a parent).
  bool contains(const HolderBase& holder) const;
  // Disposes every holder, newest first; rethrows the first failure of a disposer after all ran.
  void dispose();
  bool isDisposed() const { return disposed_; }

  void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
  void reportError(const QString& context, std::exception_ptr error);

  // The node of a holder, created on first use in the container that owns it.
  NodeBase& nodeFor(const HolderBase& holder);
  // Disposes an auto-dispose node after the current work if it is still unwatched by then.
  void scheduleDisposalCheck(NodeBase* node);

 private:
  template <class H>
  ValueNode<typename H::Value>& typedNode(const H& holder) {
    return static_cast<ValueNode<typename H::Value>&>(nodeFor(holder));
  }
  void buildQuietly(NodeBase& node);
  StateContainer* ownerOf(const HolderBase& holder);
  const Override* overrideFor(const HolderBase& holder) const;
  void runDisposalChecks();
  std::exception_ptr disposeNode(NodeBase* node);

  std::vector<Override> overrides_;
  QPointer<StateContainer> parent_;
  std::vector<QPointer<StateContainer>> children_;
  std::unordered_map<const HolderBase*, std::unique_ptr<NodeBase>> nodes_;
  std::vector<const HolderBase*> order_;
  std::vector<QPointer<NodeBase>> pendingChecks_;
  bool checkScheduled_ = false;
  bool disposed_ = false;
  ErrorHandler errorHandler_;
};

// ---- Ref members that need the container ----

template <class H>
const typename H::Value& Ref::watch(const H& holder) const {
  NodeBase& self = checkedNode();
  auto& dependency = static_cast<ValueNode<typename H::Value>&>(self.container()->nodeFor(holder));
  if (&dependency == &self) throw StateError(QStringLiteral("Circular dependency: ") + holder.name());
  self.addDependency(&dependency);
  return dependency.value();
}

template <class H>
const typename H::Value& Ref::read(const H& holder) const {
  return checkedNode().container()->read(holder);
}

template <class H, class F>
void Ref::listen(const H& holder, F callback) const {
  NodeBase& self = checkedNode();
  QPointer<Subscription> subscription(self.container()->listen(holder, &self, std::move(callback)));
  self.addDisposer([subscription] { delete subscription.data(); });
}

}  // namespace vorlen::state
