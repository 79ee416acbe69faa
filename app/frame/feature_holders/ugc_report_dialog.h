#pragma once
// The state of the report dialog of user content: the chosen reason and the error under the reasons.
#include <QObject>
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::feature_holders {

inline const QString kReportReasonMissingText = QStringLiteral("请选择举报原因后再提交。");

struct UgcReportDialogState {
  std::optional<UgcReportReason> selectedReason;
  std::optional<QString> errorText;

  bool operator==(const UgcReportDialogState&) const = default;
};

// Choosing a reason stores it and clears the error: the user has answered it.
UgcReportDialogState chooseReportReason(UgcReportDialogState state, UgcReportReason reason);
// Before a submit: the state with the missing-reason error when no reason is chosen, else unchanged.
UgcReportDialogState requireReportReason(UgcReportDialogState state);

// The dialog's state with a change signal that rebuilds the dialog.
class UgcReportDialogModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const UgcReportDialogState& state() const { return state_; }
  void selectReason(UgcReportReason reason);
  // False (with the error text set) when no reason is chosen.
  bool validateForSubmit();

 signals:
  void changed();

 private:
  void setState(UgcReportDialogState next);
  UgcReportDialogState state_;
};

}  // namespace vorlen::feature_holders
