#pragma once
// The author's expanded clue overlay: the overlay header, the picker in its dialog layout over the whole
// ledger (or "暂无线索", with a composer when the author can create clues), and the trace bar. Locating a
// clue starts its trace (kept to the scope's segments when one is given); the list follows the trace.
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

#include "flow/canvas/clues/clue_title_inputs.h"
#include "flow/canvas/clues/proposition_dialog_row.h"
#include "flow/editor/proposition_trace.h"

namespace vorlen::flow_editor {
class PropositionTraceBar;
}

namespace vorlen::flow_clues {

class PropositionPickerPanel;

struct PropositionLedgerListInputs {
  QPointer<flow::PropositionTraceController> traceController;
  std::vector<SolutionProposition> propositions;
  SolutionFlow flow;
  std::optional<QSet<Uuid>> traceSegmentScope;
  std::optional<Uuid> focusPropositionId;
  // 420 when none.
  std::optional<int> maxPanelHeight;
  std::function<void()> onCollapse;
  CreateClue onCreate;
  ClueAction onEdit;
  ClueAction onDelete;
};

// Starts the clue's trace, within the scope when one is given.
void traceClue(flow::PropositionTraceController& trace, const SolutionFlow& flow, const QString& clueId,
               const std::optional<QSet<Uuid>>& scope);

class PropositionLedgerList : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionLedgerList(PropositionLedgerListInputs inputs, QWidget* parent = nullptr);

  void setInputs(PropositionLedgerListInputs inputs);
  const PropositionLedgerListInputs& inputs() const { return inputs_; }

  int panelHeight() const;
  // The focused clue: the host's, else the traced one.
  std::optional<Uuid> focusClue() const;

  // Null while there are no clues.
  PropositionPickerPanel* picker() const { return picker_; }
  // Null unless there are no clues.
  QWidget* emptyText() const { return empty_; }
  ClueTitleComposer* composer() const { return composer_; }
  flow_editor::PropositionTraceBar* traceBar() const { return traceBar_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void refreshPicker();

  PropositionLedgerListInputs inputs_;
  QMetaObject::Connection traceWatch_;
  QWidget* body_ = nullptr;
  PropositionPickerPanel* picker_ = nullptr;
  QWidget* empty_ = nullptr;
  ClueTitleComposer* composer_ = nullptr;
  flow_editor::PropositionTraceBar* traceBar_ = nullptr;
};

}  // namespace vorlen::flow_clues
