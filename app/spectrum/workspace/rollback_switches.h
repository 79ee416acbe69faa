#pragma once
// The two comparison switches of rollback mode at the canvas's bottom right, "回溯→同步" and
// "同步→当前", with their help; shown only while rollback mode is on.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"

class QCheckBox;

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::workspace {

class RollbackSwitches : public QWidget {
  Q_OBJECT
 public:
  explicit RollbackSwitches(state::StateContainer& container, QWidget* parent = nullptr);
  QCheckBox* syncedSwitch() const { return synced_; }
  QCheckBox* currentSwitch() const { return current_; }
  shell::HelpPopoverButton* helpButton() const { return help_; }

 signals:
  // Rollback mode was turned on or off.
  void modeChanged(bool on);

 private:
  void refresh();
  QPointer<state::StateContainer> container_;
  QCheckBox* synced_;
  QCheckBox* current_;
  shell::HelpPopoverButton* help_;
  bool on_ = false;
};

}  // namespace vorlen::workspace
