/*
 * Finds, creates and disposes the nodes behind holders. A request climbs from the container asked
 * to the nearest one that overrides the holder, else to the root, and the node is kept there in
 * nodes_, with its creation order in order_. Nodes are created unbuilt; the first read or watch
 * computes them. Unwatched auto-dispose nodes gather in pendingChecks_ and are examined together
 * from the event loop, while dispose() takes down child containers first and then its own nodes.
 */
#include "frame/state/container.h"

#include <QMetaObject>
#include <QtDebug>
#include <algorithm>
#include <iterator>

namespace vorlen::state {

namespace {
QString describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}
}  // namespace

StateContainer::StateContainer(std::vector<Override> overrides, StateContainer* parent)
    : overrides_(std::move(overrides)), parent_(parent) {
  if (parent) parent->children_.emplace_back(this);
}

StateContainer::~StateContainer() {
  // An exception leaving a destructor would end the program, so the failure that dispose()
  // rethrows is reported here instead.
  try {
    dispose();
  } catch (...) {
    reportError(QStringLiteral("StateContainer dispose"), std::current_exception());
  }
}

void StateContainer::reportError(const QString& context, std::exception_ptr error) {
  if (errorHandler_) {
    errorHandler_(context, error);
  } else if (parent_) {
    parent_->reportError(context, error);
  } else {
    qWarning().noquote() << "[StateContainer]" << context << "failed:" << describe(error);
  }
}

const Override* StateContainer::overrideFor(const HolderBase& holder) const {
  for (const auto& o : overrides_) {
    if (o.target == &holder) return &o;
  }
  // The holder's own override is looked for first, so it wins over its family's wherever either
  // stands in the list.
  if (holder.family()) {
    for (const auto& o : overrides_) {
      if (o.target == holder.family()) return &o;
    }
  }
  return nullptr;
}

// With a root P and a child C that overrides h, C resolves h to itself and a holder it does not
// override to P.
StateContainer* StateContainer::ownerOf(const HolderBase& holder) {
  StateContainer* root = this;
  for (StateContainer* c = this; c; c = c->parent_) {
    if (c->overrideFor(holder)) return c;
    root = c;
  }
  return root;
}

NodeBase& StateContainer::nodeFor(const HolderBase& holder) {
  if (disposed_) {
    throw ContainerDisposedError(QStringLiteral("The state container was disposed; cannot use ") +
                                 holder.name());
  }
  StateContainer* owner = ownerOf(holder);
  if (owner != this) return owner->nodeFor(holder);
  if (auto it = nodes_.find(&holder); it != nodes_.end()) return *it->second;
  const Override* o = overrideFor(holder);
  std::unique_ptr<NodeBase> node = o ? o->makeNode(holder) : holder.createNode();
  node->attach(this);
  NodeBase* raw = node.get();
  nodes_.emplace(&holder, std::move(node));
  order_.push_back(&holder);
  return *raw;
}

bool StateContainer::contains(const HolderBase& holder) const {
  return nodes_.count(&holder) > 0;
}

void StateContainer::invalidate(const HolderBase& holder) {
  if (disposed_) return;
  StateContainer* owner = ownerOf(holder);
  auto it = owner->nodes_.find(&holder);
  if (it != owner->nodes_.end()) it->second->invalidate();
}

void StateContainer::buildQuietly(NodeBase& node) {
  try {
    node.ensureFresh();
  } catch (...) {
    // The failure stays in the node; readers see it.
  }
}

void StateContainer::scheduleDisposalCheck(NodeBase* node) {
  if (disposed_ || !node || node->holder().life() != Life::autoDispose || node->isUsed()) return;
  if (node->container() != this) {
    if (node->container()) node->container()->scheduleDisposalCheck(node);
    return;
  }
  pendingChecks_.emplace_back(node);
  if (checkScheduled_) return;
  checkScheduled_ = true;
  // Queued, so the caller can still watch the node before the check: read() asks for one even
  // before it computes the value. One queued run serves all nodes gathered until then.
  QMetaObject::invokeMethod(this, &StateContainer::runDisposalChecks, Qt::QueuedConnection);
}

void StateContainer::runDisposalChecks() {
  checkScheduled_ = false;
  // Disposing a node releases what it watched, which may queue more checks; take them in turn.
  // Taken in order, without erasing each from the front: thousands go at once when a tree closes.
  for (size_t next = 0; next < pendingChecks_.size() && !disposed_; ++next) {
    // disposeNode() may append to the vector and move its elements, hence the index loop and this
    // copy.
    QPointer<NodeBase> node = pendingChecks_[next];
    if (!node || node->isUsed() || node->isDisposed()) continue;
    const QString name = node->holder().name();
    if (auto error = disposeNode(node); error) reportError(name, error);
  }
  pendingChecks_.clear();
}

std::exception_ptr StateContainer::disposeNode(NodeBase* node) {
  // Taken now, because erasing the entry from nodes_ destroys the node.
  const HolderBase* holder = &node->holder();
  auto error = node->dispose();
  // From the end: the newest go first as a rule.
  if (const auto found = std::find(order_.rbegin(), order_.rend(), holder); found != order_.rend())
    order_.erase(std::next(found).base());
  nodes_.erase(holder);
  return error;
}

void StateContainer::dispose() {
  if (disposed_) return;
  std::exception_ptr first;
  for (auto& child : children_) {
    if (!child) continue;
    try {
      child->dispose();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  // Set after the children are done, so code run by their disposers can still use this container.
  // From here nodeFor() throws and new checks are ignored, which keeps order_ unchanged during the
  // loop below.
  disposed_ = true;
  pendingChecks_.clear();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    auto error = nodes_.at(*it)->dispose();
    if (error && !first) first = error;
  }
  nodes_.clear();
  order_.clear();
  if (first) std::rethrow_exception(first);
}

}  // namespace vorlen::state
