#pragma once
// What the editor's model asks of the page that shows it: reporting the flow to the host's draft, the
// toasts and confirmations (the page draws them; the model decides what they list and what an answer
// does), the open field editors that replays and insertions patch, and the reveals.
#include <qcoro/qcorotask.h>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

#include "clue_delete_prompt.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"
#include "step_structure_edits.h"

namespace vorlen::flow_editor {

class SolutionFlowEditorHost {
 public:
  virtual ~SolutionFlowEditorHost() = default;

  // Every change of the working flow while not leaving: the host's draft keeps it.
  virtual void flowChanged(const SolutionFlow& flow) = 0;
  virtual void showToast(const QString& title, const QString& text) = 0;
  // A failure of work the model ran by itself (a deferred question); never thrown into the loop.
  virtual void reportFailure(const QString& label, std::exception_ptr failure) = 0;

  // The confirmations; none when dismissed.
  virtual QCoro::Task<std::optional<bool>> confirmStepDeletion(StepDeletionPrompt prompt) = 0;
  virtual QCoro::Task<std::optional<PropositionDeleteDialogResult>> confirmPropositionDeletion(
      PropositionDeletePrompt prompt) = 0;
  // The last-embed question for a clue whose last card left the text.
  virtual QCoro::Task<std::optional<PropositionRemoveDialogChoice>> askAboutLastEmbed(
      SolutionProposition clue) = 0;

  // The controller of the open field with that key; null when none is open.
  virtual richtext::editor::RichTextController* openFieldController(const QString& fieldKey) = 0;
  // Every open field's controller, for edits that reach all of them (a clue's cards leaving).
  virtual std::vector<richtext::editor::RichTextController*> openFieldControllers() = 0;
  // After an insertion: the field takes the focus again and claims the app focus scope with it.
  virtual void refocusField(const QString& fieldKey, richtext::editor::RichTextController* controller) = 0;

  // Shows a place: a segment's field by its path (a premise with its evidence locator's key), or a
  // ledger clue (none: the clue overlay without one).
  virtual void focusLocation(const std::optional<Uuid>& segmentId, const QString& fieldPath,
                             const std::optional<QString>& evidenceLocatorKey) = 0;
  virtual void revealLedgerClue(const std::optional<Uuid>& hostClueId) = 0;
};

}  // namespace vorlen::flow_editor
