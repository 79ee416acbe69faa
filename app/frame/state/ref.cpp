/*
 * Forwards work on a holder to its node, once the node is known to exist, to be undisposed and to
 * have the generation the handle was made with. A keep-alive link counts as one listener of the
 * node and gives that count back at most once.
 */
#include "frame/state/ref.h"

#include "frame/state/container.h"

namespace vorlen::state {

NodeBase& Ref::checkedNode() const {
  if (!mounted()) {
    throw UnmountedRefError(QStringLiteral("A computation used its holder after it was rebuilt or disposed"));
  }
  return *node_;
}

bool Ref::mounted() const {
  // A handle made at generation 3 is dead as soon as the node reports 4, though the node itself
  // lives on.
  return node_ && !node_->isDisposed() && node_->generation() == generation_;
}

void Ref::onDispose(std::function<void()> disposer) const {
  checkedNode().addDisposer(std::move(disposer));
}

void Ref::invalidate(const HolderBase& holder) const {
  checkedNode().container()->invalidate(holder);
}

void Ref::invalidateSelf() const {
  checkedNode().invalidate();
}

KeepAliveLink Ref::keepAlive() const {
  return KeepAliveLink(&checkedNode());
}

KeepAliveLink::KeepAliveLink(NodeBase* node) : node_(node) {
  node->addListener();
}

KeepAliveLink::KeepAliveLink(KeepAliveLink&& other) noexcept : node_(std::move(other.node_)) {
  // The emptied link's destructor must not remove the listener this one took over.
  other.node_.clear();
}

KeepAliveLink& KeepAliveLink::operator=(KeepAliveLink&& other) noexcept {
  if (this != &other) {
    close();
    node_ = std::move(other.node_);
    other.node_.clear();
  }
  return *this;
}

KeepAliveLink::~KeepAliveLink() {
  close();
}

void KeepAliveLink::close() {
  NodeBase* node = node_.data();
  // Emptied before the call below, so that a second close() finds null and does not lower the
  // count twice.
  node_.clear();
  if (node && !node->isDisposed()) node->removeListener();
}

StateContainer& Ref::container() const {
  return *checkedNode().container();
}

const QString& Ref::holderName() const {
  return checkedNode().holder().name();
}

}  // namespace vorlen::state
