#pragma once
// The widget that makes a container reachable from the views inside it. A view finds its container
// with StateScope::containerOf(this); holders without a value of their own name this object in
// their errors ("... must be overridden in StateScope").
#include <QPointer>
#include <QWidget>

namespace vorlen::state {

class StateContainer;

inline constexpr char kScopeObjectName[] = "StateScope";

class StateScope : public QWidget {
  Q_OBJECT
 public:
  explicit StateScope(StateContainer* container, QWidget* parent = nullptr);

  StateContainer* container() const { return container_; }
  void setContainer(StateContainer* container) { container_ = container; }

  // The container of the nearest StateScope at or above the widget, or null.
  static StateContainer* containerOf(const QWidget* widget);

 private:
  QPointer<StateContainer> container_;
};

}  // namespace vorlen::state
