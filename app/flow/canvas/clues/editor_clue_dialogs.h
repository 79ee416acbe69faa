#pragma once
// The flow editor's two clue dialogs bound to its model: "编辑线索" on a ledger clue's content, and
// "填写线索标题" on a clue a field's card names (a saved title, or a full edit after it). What a dialog
// answers after the editor closed is dropped.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "records.h"

namespace vorlen::flow_editor {
class SolutionFlowEditorModel;
}

namespace vorlen::flow_clues {

QCoro::Task<void> editPropositionContent(QPointer<QWidget> context,
                                         QPointer<flow_editor::SolutionFlowEditorModel> model,
                                         SolutionProposition clue);
// Nothing for a text that is no UUID or a clue the ledger does not hold.
QCoro::Task<void> retitleProposition(QPointer<QWidget> context,
                                     QPointer<flow_editor::SolutionFlowEditorModel> model,
                                     QString clueIdText);

// The same, started without waiting (a failure is reported over the context).
void startPropositionContentEdit(QWidget* context, flow_editor::SolutionFlowEditorModel& model,
                                 const SolutionProposition& clue);
void startPropositionRetitle(QWidget* context, flow_editor::SolutionFlowEditorModel& model,
                             const QString& clueIdText);

}  // namespace vorlen::flow_clues
