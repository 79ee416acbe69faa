#pragma once
// "/report/submit": a report of the target with one of the five reasons and an optional note. Without a
// reason it says so and sends nothing; while it sends, a second "提交" does nothing; a sent report closes
// the page (or leads home when it was the only page).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/feature_holders/ugc_report_dialog.h"
#include "frame/state/state.h"
#include "social/content_report_target.h"

class QLabel;

namespace vorlen::views {
class TextArea;
}

namespace vorlen::social {

class BusyButton;
class SelectChip;

class ReportSubmitPage : public QWidget {
  Q_OBJECT
 public:
  ReportSubmitPage(state::StateContainer& container, UgcReportTarget target, QWidget* parent = nullptr);
  const UgcReportTarget& target() const { return target_; }
  const feature_holders::UgcReportDialogModel& choice() const { return *choice_; }
  bool submitting() const { return submitting_; }
  views::TextArea* noteField() const { return note_; }

  QCoro::Task<void> submit();

 private:
  void showChoice();

  QPointer<state::StateContainer> container_;
  UgcReportTarget target_;
  feature_holders::UgcReportDialogModel* choice_;
  QList<SelectChip*> chips_;
  views::TextArea* note_;
  QLabel* error_;
  BusyButton* submit_;
  bool submitting_ = false;
};

}  // namespace vorlen::social
