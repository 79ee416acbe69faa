#pragma once
// The editor's questions, drawn from what the model decided they show: the confirmation of a step
// deletion, the clue deletion listing every place the clue still sits (each a jump), and the question
// asked when a clue's last card left the text. Each is one of the app's scoped dialogs and completes
// with the answer, none when dismissed.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "flow/editor/model/clue_delete_prompt.h"
#include "flow/editor/model/step_structure_edits.h"

namespace vorlen::flow_editor {

// The scrolling body of a dialog: as tall as its content, at most `share` of the window's height.
QWidget* cappedDialogBody(QWidget* content, const QWidget* context, double share);

// True for "删除", false for "取消".
QCoro::Task<std::optional<bool>> showStepDeletionDialog(QWidget* context, StepDeletionPrompt prompt);
QCoro::Task<std::optional<PropositionDeleteDialogResult>> showPropositionDeleteDialog(
    QWidget* context, PropositionDeletePrompt prompt);
QCoro::Task<std::optional<PropositionRemoveDialogChoice>> showLastEmbedDialog(QWidget* context);

}  // namespace vorlen::flow_editor
