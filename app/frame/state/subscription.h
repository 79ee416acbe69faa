#pragma once
// A view's (or a computation's) interest in one holder. While a subscription is active the holder
// counts as watched and is not auto-disposed. It is a child of its owner, so it ends with the owner.
#include <QObject>
#include <QPointer>

namespace vorlen::state {

class NodeBase;

class Subscription : public QObject {
  Q_OBJECT
 public:
  Subscription(NodeBase* node, QObject* owner);
  ~Subscription() override;

  // Stops watching; the holder may then be disposed.
  void cancel();
  bool isActive() const { return active_ && node_; }

 signals:
  // The holder's value changed (or its computation failed).
  void changed();

 private:
  QPointer<NodeBase> node_;
  bool active_ = true;
};

}  // namespace vorlen::state
