#pragma once
// The handle a holder's computation gets: it reads and watches other holders, registers disposers
// and listeners that end with this computation. Copy it freely (coroutines take it by value); once
// the holder is rebuilt or disposed, every use throws UnmountedRefError.
#include <QPointer>
#include <functional>

#include "frame/state/holder.h"
#include "frame/state/node.h"

namespace vorlen::state {

class StateContainer;

// Keeps an auto-dispose holder alive while open, as a watcher would; closing it (or destroying it)
// lets the holder go once nothing else watches it. Harmless after the holder was disposed.
class KeepAliveLink {
 public:
  explicit KeepAliveLink(NodeBase* node);
  KeepAliveLink(KeepAliveLink&& other) noexcept;
  KeepAliveLink& operator=(KeepAliveLink&& other) noexcept;
  KeepAliveLink(const KeepAliveLink&) = delete;
  KeepAliveLink& operator=(const KeepAliveLink&) = delete;
  ~KeepAliveLink();

  void close();
  bool isOpen() const { return !node_.isNull(); }

 private:
  QPointer<NodeBase> node_;
};

class Ref {
 public:
  Ref(NodeBase* node, quint64 generation) : node_(node), generation_(generation) {}

  // The value of another holder; this holder is computed again whenever that one changes.
  template <class H>
  const typename H::Value& watch(const H& holder) const;
  // The value of another holder, without watching it.
  template <class H>
  const typename H::Value& read(const H& holder) const;
  // Calls callback(previous, next) on every change of another holder while this computation lasts.
  template <class H, class F>
  void listen(const H& holder, F callback) const;
  // Runs when this computation ends: on rebuild, invalidation or disposal.
  void onDispose(std::function<void()> disposer) const;
  void invalidate(const HolderBase& holder) const;
  void invalidateSelf() const;
  // A link that keeps this holder alive while it is open, whether or not anything watches it.
  KeepAliveLink keepAlive() const;
  // False once the computation that got this handle was replaced or disposed.
  bool mounted() const;
  StateContainer& container() const;
  const QString& holderName() const;

 private:
  NodeBase& checkedNode() const;

  QPointer<NodeBase> node_;
  quint64 generation_;
};

}  // namespace vorlen::state
