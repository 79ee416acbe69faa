/*
 * Counts as one listener of a node from construction until cancel() and relays its changed signal;
 * active_ keeps a second cancel() from removing another listener.
 */
#include "frame/state/subscription.h"

#include "frame/state/node.h"

namespace vorlen::state {

Subscription::Subscription(NodeBase* node, QObject* owner) : QObject(owner), node_(node) {
  node->addListener();
  connect(node, &NodeBase::changed, this, &Subscription::changed);
}

Subscription::~Subscription() {
  cancel();
}

void Subscription::cancel() {
  if (!active_) return;
  active_ = false;
  if (node_) {
    disconnect(node_, nullptr, this, nullptr);
    node_->removeListener();
  }
}

}  // namespace vorlen::state
