#include "frame/feature_holders/ugc_report_dialog.h"

namespace vorlen::feature_holders {

UgcReportDialogState chooseReportReason(UgcReportDialogState state, UgcReportReason reason) {
  state.selectedReason = reason;
  state.errorText.reset();
  return state;
}

UgcReportDialogState requireReportReason(UgcReportDialogState state) {
  if (!state.selectedReason) state.errorText = kReportReasonMissingText;
  return state;
}

void UgcReportDialogModel::selectReason(UgcReportReason reason) {
  setState(chooseReportReason(state_, reason));
}

bool UgcReportDialogModel::validateForSubmit() {
  setState(requireReportReason(state_));
  return state_.selectedReason.has_value();
}

void UgcReportDialogModel::setState(UgcReportDialogState next) {
  state_ = std::move(next);
  emit changed();
}

}  // namespace vorlen::feature_holders
