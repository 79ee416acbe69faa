#pragma once
// Clue cards taken out of an open field as a structure edit does it: out of the text and out of every
// text the field's own undo and redo can bring back, so that a deleted clue never returns through them.
#include <QSet>
#include <QString>
#include <functional>

#include "delta.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::flow_editor {

// Whether a clue id text may keep its cards.
using ClueKeep = std::function<bool(const QString& clueIdText)>;

// The change that deletes every clue embed of the document whose clue `keep` refuses; empty when none.
richtext::Delta cardRemovalChange(const richtext::Delta& document, const ClueKeep& keep);
// Takes the refused clues' cards out of the field and its history; the number taken out of the text.
int removeCardsOutsideHistory(richtext::editor::RichTextController& controller, const ClueKeep& keep);
// Every card whose clue the ledger lacks.
int removeCardsOfMissingClues(richtext::editor::RichTextController& controller, const SolutionFlow& flow);
// The ids of the flow's ledger clues.
QSet<QString> ledgerClueIds(const SolutionFlow& flow);

}  // namespace vorlen::flow_editor
