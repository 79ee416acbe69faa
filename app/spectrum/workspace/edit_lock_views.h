#pragma once
// The edit lock in the page chrome: a hint while the server checks whether another client still holds
// the spectrum (only after half a second of checking), and the listener that raises "锁定冲突" once
// per conflict episode.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "frame/state/state.h"

namespace vorlen::views {
class ClampedText;
}

namespace vorlen::workspace {

class EditLockCheckingHint : public QWidget {
  Q_OBJECT
 public:
  explicit EditLockCheckingHint(state::StateContainer& container, QWidget* parent = nullptr);
  bool hintVisible() const;

 private:
  void onHeartbeat();
  QPointer<state::StateContainer> container_;
  views::ClampedText* text_;
  QTimer delay_;
};

class EditLockConflictListener : public QObject {
  Q_OBJECT
 public:
  // The dialog opens over `context`.
  EditLockConflictListener(state::StateContainer& container, QWidget* context);

 private:
  void onHeartbeat();
  QPointer<state::StateContainer> container_;
  QPointer<QWidget> context_;
  bool shown_ = false;
};

}  // namespace vorlen::workspace
