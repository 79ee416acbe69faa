/*
 * Connects the clue dialogs to the flow editor's model: one coroutine edits a clue's content, the
 * other its title, with a way on to the content editor. The two start functions are the entry
 * points for plain, non-coroutine callers and run these as guarded tasks. The model can close
 * while a dialog is open, so it is held weakly and checked again before each update.
 */
#include "flow/canvas/clues/editor_clue_dialogs.h"

#include "flow/canvas/clues/clue_title_inputs.h"
#include "flow/canvas/clues/proposition_edit_dialog.h"
#include "flow/editor/model/clue_edits.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "frame/shell/guarded_action.h"

namespace vorlen::flow_clues {

using flow_editor::SolutionFlowEditorModel;

namespace {

// Covers both a deleted model and one that still exists but is no longer mounted. An answer from
// before a co_await says nothing about the time after it.
bool isOpen(const QPointer<SolutionFlowEditorModel>& model) {
  return model && model->isMounted();
}

}  // namespace

QCoro::Task<void> editPropositionContent(QPointer<QWidget> context, QPointer<SolutionFlowEditorModel> model,
                                         SolutionProposition clue) {
  if (!context || !isOpen(model)) co_return;
  auto asking = showPropositionEditDialog(context, flow_editor::propositionEditDocument(clue));
  const std::optional<richtext::Delta> edited = co_await std::move(asking);
  // Without a result from the dialog nothing is written. The clue is addressed by id, since the
  // copy held here may be older than the model's.
  if (edited && isOpen(model)) model->updatePropositionContent(clue.id, *edited);
}

QCoro::Task<void> retitleProposition(QPointer<QWidget> context, QPointer<SolutionFlowEditorModel> model,
                                     QString clueIdText) {
  if (!context || !isOpen(model)) co_return;
  const std::optional<SolutionProposition> clue = model->ledgerPropositionForDialog(clueIdText);
  if (!clue) co_return;
  const Uuid id = clue->id;
  PropositionTitleFieldCallbacks callbacks;
  // This lambda is a coroutine that reads its captures, so the std::function holding it must
  // outlive the call; confirmTitle() keeps it in its own frame while it waits.
  callbacks.onSaveTitle = [model, id](richtext::Delta title) -> QCoro::Task<void> {
    if (isOpen(model)) model->updatePropositionContent(id, title);
    co_return;
  };
  callbacks.onFullEdit = [context, model](SolutionProposition edited) -> QCoro::Task<void> {
    // Only a clue the ledger still holds goes on to its full editor.
    if (!isOpen(model) || !model->ledgerPropositionForDialog(edited.id.text())) co_return;
    // The title has been saved by now, and the edited clue carries it, so the content editor opens
    // with the new title.
    co_await editPropositionContent(context, model, std::move(edited));
  };
  auto showing = showPropositionTitleField(context, *clue, std::move(callbacks));
  co_await std::move(showing);
}

void startPropositionContentEdit(QWidget* context, SolutionFlowEditorModel& model,
                                 const SolutionProposition& clue) {
  // The task may outlive the reference arguments, so the context and the model are captured as
  // weak pointers and the clue as a copy.
  shell::startGuarded(QStringLiteral("SolutionFlowEditor.openPropositionEditDialog"), context,
                      [where = QPointer<QWidget>(context), model = QPointer(&model), clue] {
                        return editPropositionContent(where, model, clue);
                      });
}

void startPropositionRetitle(QWidget* context, SolutionFlowEditorModel& model, const QString& clueIdText) {
  // Passes the id rather than a clue, so retitleProposition() looks the clue up when it runs and
  // stops if there is none.
  shell::startGuarded(QStringLiteral("SolutionFlowEditor.openPropositionTitleDialog"), context,
                      [where = QPointer<QWidget>(context), model = QPointer(&model), clueIdText] {
                        return retitleProposition(where, model, clueIdText);
                      });
}

}  // namespace vorlen::flow_clues
