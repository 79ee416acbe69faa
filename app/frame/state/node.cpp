/*
 * Keeps the graph of nodes up to date. Links run both ways: a build adds what it watches to
 * dependencies_, and the watched node lists it in dependents_. A change travels through publish()
 * to the dependents, where a used node rebuilds at once and an unused one stays stale until
 * ensureFresh(). Links not renewed by a rebuild are cut afterwards, which may leave a node unused
 * and up for disposal.
 */
#include "frame/state/node.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "frame/state/container.h"
#include "frame/state/ref.h"
#include "frame/state/state_error.h"

namespace vorlen::state {

NodeBase::NodeBase(const HolderBase& holder) : holder_(&holder) {}

NodeBase::~NodeBase() = default;

void NodeBase::ensureFresh() {
  if (disposed_) throw StateError(holder_->name() + QStringLiteral(" was disposed"));
  if (building_) {
    // If A watches B and B watches A, building A builds B, which reads A again: A is building with
    // nothing produced, so this throws instead of recursing forever.
    if (!produced_) throw StateError(QStringLiteral("Circular dependency: ") + holder_->name());
    return;
  }
  if (stale_) rebuild();
}

void NodeBase::rebuild() {
  building_ = true;
  produced_ = false;
  stale_ = false;
  if (auto error = runDisposers(); error && container_) container_->reportError(holder_->name(), error);
  // What the last computation watched stays linked while this one runs, so that a holder watched again
  // keeps its place among the dependents of what it watches: unlinked and linked anew, each of thousands
  // of dependents made every rebuild cost as much as their number.
  previousDependencies_ = std::move(dependencies_);
  dependencies_.clear();
  ++generation_;
  // A destructor does this so that the flag and the old links are cleared even when build()
  // throws.
  struct Reset {
    NodeBase& node;
    ~Reset() {
      node.building_ = false;
      node.releasePreviousDependencies();
    }
  } reset{*this};
  build(Ref(this, generation_));
}

void NodeBase::invalidate() {
  if (disposed_) return;
  if (building_)
    throw StateError(holder_->name() + QStringLiteral(" cannot be invalidated while it computes"));
  if (auto error = runDisposers(); error && container_) container_->reportError(holder_->name(), error);
  releaseDependencies();
  // Makes the result of an asynchronous computation still running count as outdated, even if no
  // rebuild follows now.
  ++generation_;
  stale_ = true;
  if (isUsed()) {
    rebuild();
  } else if (container_) {
    container_->scheduleDisposalCheck(this);
  }
}

void NodeBase::markStale() {
  stale_ = true;
  if (isUsed()) rebuild();
}

bool NodeBase::isUsed() const {
  return listeners_ > 0 || std::any_of(dependents_.begin(), dependents_.end(),
                                       [](const QPointer<NodeBase>& d) { return !d.isNull(); });
}

void NodeBase::addDependency(NodeBase* dependency) {
  for (const auto& d : dependencies_) {
    if (d == dependency) return;
  }
  dependencies_.emplace_back(dependency);
  for (auto& previous : previousDependencies_) {
    if (previous == dependency) {
      // If the last build watched A and B and this one watches A and C, A is nulled here, C is
      // linked below, and B alone is unlinked afterwards.
      previous = nullptr;  // still linked
      return;
    }
  }
  dependency->dependents_.emplace_back(this);
}

void NodeBase::removeListener() {
  --listeners_;
  if (!isUsed() && container_) container_->scheduleDisposalCheck(this);
}

void NodeBase::publish() {
  // A copy, because the rebuilds started in the loop can link and unlink entries of dependents_.
  const auto dependents = dependents_;
  for (const auto& dependent : dependents) {
    if (dependent && !dependent->building_ && !dependent->disposed_) dependent->markStale();
  }
  emit changed();
}

void NodeBase::releaseDependencies() {
  unlink(std::exchange(dependencies_, {}));
}

void NodeBase::releasePreviousDependencies() {
  unlink(std::exchange(previousDependencies_, {}));
}

void NodeBase::unlink(const std::vector<QPointer<NodeBase>>& dependencies) {
  for (const auto& dependency : dependencies) {
    if (!dependency) continue;
    // Searched from the end: holders go newest first (a container's teardown, a tree's badges), and a
    // scan of every dependent each made that quadratic.
    auto& list = dependency->dependents_;
    const auto found = std::find(list.rbegin(), list.rend(), this);
    // base() of a reverse iterator points one past its element: with b found in {a, b, c} it gives
    // c, and one step further gives b.
    if (found != list.rend()) list.erase(std::next(found).base());
    if (!dependency->isUsed() && dependency->container_)
      dependency->container_->scheduleDisposalCheck(dependency);
  }
}

std::exception_ptr NodeBase::runDisposers() {
  // Moved out first, so a disposer that registers another does not disturb the loop.
  auto disposers = std::move(disposers_);
  disposers_.clear();
  std::exception_ptr first;
  for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  return first;
}

std::exception_ptr NodeBase::dispose() {
  if (disposed_) return nullptr;
  // Set before the disposers run, so a nested dispose() returns at once and ensureFresh() refuses
  // to build the node again.
  disposed_ = true;
  ++generation_;
  auto error = runDisposers();
  releaseDependencies();
  return error;
}

}  // namespace vorlen::state
