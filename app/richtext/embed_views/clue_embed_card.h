#pragma once
// What a clue embed shows and what a tap on it does, decided from its payload, the flow's ledger and the
// builder's settings.
#include <QString>
#include <optional>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::richtext {

// {"id", "plainText", "text", "contentDelta"}; unreadable data gives the empty payload.
struct ClueEmbedPayload {
  QString id;  // trimmed and lower-cased
  QString plainText;
  QString text;
  std::optional<QString> contentDelta;  // only when not blank
  bool operator==(const ClueEmbedPayload&) const = default;
};
// A JSON text of the record (also once more encoded as a text), or the record itself.
ClueEmbedPayload clueEmbedPayloadOf(const Json& data);

struct ShownClue {
  SolutionProposition clue;
  // The ledger holds a clue with the payload's id.
  bool inLedger = false;
  // The clue shown has no display text, so the card draws its placeholder.
  bool missingText = false;
  QString placeholder;
};

// The ledger's clue when it has something to show; the payload's text in an empty ledger clue; the
// payload itself for a clue the ledger does not hold.
ShownClue shownClueOf(const ClueEmbedPayload& payload, const SolutionFlow* flow, bool builderReadOnly);

enum class ClueTapAction {
  none,
  // Ask the author to fill in the empty clue.
  fill,
  // Trace the clue over the whole flow, or only over the builder's visible segments.
  trace,
  traceVisibleSegments,
};

struct ClueTapInputs {
  bool builderReadOnly = false;
  bool hasFillHandler = false;
  bool hasTraceController = false;
  bool hasVisibleSegments = false;
};
// A clue id that is no UUID never starts a trace.
ClueTapAction clueTapAction(const ShownClue& shown, const QString& payloadId, const ClueTapInputs& inputs);

}  // namespace vorlen::richtext
