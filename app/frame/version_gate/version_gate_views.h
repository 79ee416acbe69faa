#pragma once
// The update page the router shows while the gate blocks, the banner above every page while it prompts,
// and the observer that rechecks the gate when the application becomes active again.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"
#include "frame/version_gate/update_flow.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorlen::version_gate {

using UpdateRunner = std::function<QCoro::Task<UpdateResult>(UpdateRequirement, std::optional<QString>)>;

class UpdateRequiredPage : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateRequiredPage(state::StateContainer& container, UpdateRunner run = checkForUpdatesManually,
                              QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  QPushButton* button() const { return button_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* messageLabel() const { return message_; }
  QLabel* versionLabel() const { return version_; }

 private:
  void rebuild();
  QCoro::Task<void> startUpdate();

  QPointer<state::StateContainer> container_;
  UpdateRunner run_;
  bool busy_ = false;
  std::optional<QString> errorText_;
  QLabel* message_;
  QLabel* version_;
  QPushButton* button_;
  QLabel* error_;
};

class UpdateAvailablePrompt : public QWidget {
  Q_OBJECT
 public:
  UpdateAvailablePrompt(state::StateContainer& container, QWidget* child,
                        UpdateRunner run = checkForUpdatesManually, QWidget* parent = nullptr);
  QWidget* banner() const { return banner_; }
  QPushButton* updateButton() const { return update_; }

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  UpdateRunner run_;
  QWidget* banner_;
  QPushButton* update_;
};

// Shows its child; each time the application becomes active it starts a recheck of the gate.
class AppResumeObserver : public QWidget {
  Q_OBJECT
 public:
  AppResumeObserver(state::StateContainer& container, QWidget* child, QWidget* parent = nullptr);

 private:
  QPointer<state::StateContainer> container_;
  Qt::ApplicationState last_;
};

// The app-wide views of the gate around the routed content: the resume check outside, the banner inside.
QWidget* withVersionGate(state::StateContainer& container, QWidget* content);

}  // namespace vorlen::version_gate
