#pragma once
// The balance credit console at /admin/user-balance-credit: a preview checks the target and the amount
// and hands out the grant request id; the apply books the credit under that id after the typed phrase.
// Any change of the phone, the amount or the note asks for a new preview.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "records.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::social {
class BusyButton;
}

namespace vorlen::views {
class LineField;
}

namespace vorlen::admin {

class GatedSection;
class Select;

class AdminUserBalanceCreditPage : public QWidget {
  Q_OBJECT
 public:
  explicit AdminUserBalanceCreditPage(state::StateContainer& container, QWidget* parent = nullptr);

  bool busy() const { return previewing_ || applying_; }
  bool applyReady() const;
  const std::optional<AdminUserBalanceCreditPreviewResult>& preview() const { return preview_; }
  const std::optional<AdminUserBalanceCreditApplyResult>& applyResult() const { return applyResult_; }

 private:
  QCoro::Task<void> runPreview();
  QCoro::Task<void> runApply();
  void invalidate();
  void refresh();

  state::StateContainer& container_;
  AdminUserBalanceCreditNote note_ = AdminUserBalanceCreditNote::rechargeBackfill;
  bool previewing_ = false;
  bool applying_ = false;
  std::optional<AdminUserBalanceCreditPreviewResult> preview_;
  std::optional<AdminUserBalanceCreditApplyResult> applyResult_;
  std::optional<QString> previewError_;
  std::optional<QString> applyError_;

  views::LineField* phone_;
  views::LineField* amount_;
  Select* note_select_;
  social::BusyButton* previewButton_;
  QLabel* previewErrorLabel_;
  QVBoxLayout* previewSlot_;
  GatedSection* applySection_;
  views::LineField* reason_;
  social::BusyButton* applyButton_;
  QLabel* applyErrorLabel_;
  QVBoxLayout* resultSlot_;
};

}  // namespace vorlen::admin
