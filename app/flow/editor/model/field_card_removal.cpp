/*
 * Removes clue cards from an open document when a predicate rejects their id. The removal is
 * expressed as a Delta change and composed outside the undo history, with a callback that computes
 * the same kind of change for any other document it is given.
 */
#include "field_card_removal.h"

#include "flow/model/clue_embeds.h"

namespace vorlen::flow_editor {

namespace {

// An embed that is no clue, or has no readable id, is never refused.
bool refused(const richtext::DeltaOp& op, const ClueKeep& keep) {
  if (!op.isEmbedInsert()) return false;
  const std::optional<Json> payload = flow::propositionEmbedPayload(op.embed());
  if (!payload) return false;
  const std::optional<QString> id = flow::embedDataId(*payload);
  return id && !keep(*id);
}

}  // namespace

// For "ab", a refused card and "\n" the change is retain 2, delete 1; chop drops the trailing
// retain.
richtext::Delta cardRemovalChange(const richtext::Delta& document, const ClueKeep& keep) {
  richtext::Delta change;
  bool any = false;
  for (const richtext::DeltaOp& op : document.ops()) {
    const qint64 length = op.length();
    if (refused(op, keep)) {
      change.remove(length);
      any = true;
    } else {
      change.retain(length);
    }
  }
  return any ? change.chop() : richtext::Delta();
}

int removeCardsOutsideHistory(richtext::editor::RichTextController& controller, const ClueKeep& keep) {
  const richtext::Delta change = cardRemovalChange(controller.document(), keep);
  int removed = 0;
  for (const richtext::DeltaOp& op : change.ops()) {
    if (op.isDelete()) removed += int(op.count());
  }
  // Recomputes the change per document, since positions differ between them; keep is captured by
  // copy.
  const auto rewrite = [keep](const richtext::Delta& document, const richtext::Delta&) {
    return document.compose(cardRemovalChange(document, keep));
  };
  return controller.composeOutsideHistory(change, std::nullopt, rewrite) ? removed : 0;
}

int removeCardsOfMissingClues(richtext::editor::RichTextController& controller, const SolutionFlow& flow) {
  const QSet<QString> ledger = ledgerClueIds(flow);
  return removeCardsOutsideHistory(controller, [ledger](const QString& id) { return ledger.contains(id); });
}

// An absent ledger gives an empty set, so every card with a readable id is then removed.
QSet<QString> ledgerClueIds(const SolutionFlow& flow) {
  QSet<QString> ids;
  if (flow.propositionLedger) {
    for (const SolutionProposition& clue : *flow.propositionLedger) ids.insert(clue.id.text());
  }
  return ids;
}

}  // namespace vorlen::flow_editor
