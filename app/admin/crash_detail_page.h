#pragma once
// The detail of one crash issue at /admin/crash/:issueId, with its own header and back button: the
// header card with counters and status actions, the samples, the internal notes and the note composer.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "admin/crash_detail_controller.h"

class QPushButton;

namespace vorlen::state {
class StateContainer;
class Subscription;
}  // namespace vorlen::state

namespace vorlen::media {
class BusySpinner;
}

namespace vorlen::views {
class TextArea;
}

namespace vorlen::admin {

using views::TextArea;

class ScrollColumn;

class AdminCrashIssueDetailPage : public QWidget {
  Q_OBJECT
 public:
  AdminCrashIssueDetailPage(state::StateContainer& container, QString issueId, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AdminCrashDetailController& controller() const;
  const state::NotifierHolder<AdminCrashDetailController>& holder() const;
  void rebuild();
  QWidget* headerCard(const CrashIssue& issue, bool busy);
  void reload();
  void sendNote();
  void changeStatus(CrashIssueStatus status);
  void report();
  void showLinkedCase();

  state::StateContainer& container_;
  QString issueId_;
  AdminCrashDetailArgs args_;
  state::Subscription* subscription_ = nullptr;
  ScrollColumn* scroll_;
  QWidget* composer_;
  TextArea* noteField_;
  QPushButton* send_;
  media::BusySpinner* sendSpinner_;
};

// The lines of the Feishu bridge dialog of a linked case.
QString feishuBridgeText(const Uuid& caseId, const FeedbackCase& feedbackCase);

}  // namespace vorlen::admin
