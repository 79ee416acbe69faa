#pragma once
// The crash workbench at /admin/crash: the crash issues as rows with their counters, opened with a tap
// and reported to the developers with "上报" through the triage sheet.
#include <QPointer>
#include <QWidget>

#include "admin/admin_widgets.h"
#include "records.h"

class QPushButton;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
class Subscription;
}  // namespace vorlen::state

namespace vorlen {
class ApiClient;
}

namespace vorlen::admin {

class AdminCrashOpsController;

class CrashIssueListTile : public TileButton {
  Q_OBJECT
 public:
  // Without a report action (a linked issue) the row shows the linked mark instead of "上报".
  CrashIssueListTile(const CrashIssue& issue, bool reportable, bool busy, QWidget* parent = nullptr);
  QPushButton* reportButton() const { return report_; }
  const CrashIssue& issue() const { return issue_; }

 signals:
  void reportRequested();

 private:
  CrashIssue issue_;
  QPushButton* report_ = nullptr;
};

class AdminCrashListPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminCrashListPage(state::StateContainer& container, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AdminCrashOpsController& controller() const;
  void rebuild();
  void reload();
  void openIssue(const CrashIssue& issue);
  void report(const CrashIssue& issue);

  state::StateContainer& container_;
  ApiClient* client_ = nullptr;
  state::Subscription* subscription_ = nullptr;
  ScrollColumn* scroll_;
};

}  // namespace vorlen::admin
