#pragma once
// Where a reference to a clue sits and how the clue is referenced there. Issue locators name the field
// by its dotted path.
#include <QString>

namespace vorlen::flow {

// In member order, which is also the rank the clue cards give to fields.
enum class PropositionRefFieldKind {
  linkMeta,
  matchClaim,
  derivation,
  output,
  narrative,
  currentConditions,
  ledgerContent,
  premiseDelta,
};

enum class PropositionRefSourceType {
  // Listed in a segment's propositionIds: the segment introduces the clue.
  linkMeta,
  // An evidence's propositionId.
  conditionRef,
  // An embed in one of a segment's four rich-text fields.
  segmentEmbedRef,
  // An embed in another clue's content.
  ledgerEmbedRef,
  // An embed in an evidence's premise.
  premiseEmbedRef,
};

// The dotted path of the field, for example "derivationDelta" or
// "matchClaims.stages.evidences.propositionId".
QString fieldPathOf(PropositionRefFieldKind field);

// "PropositionRefFieldKind.derivation", "PropositionRefSourceType.linkMeta".
QString textForm(PropositionRefFieldKind field);
QString textForm(PropositionRefSourceType source);

}  // namespace vorlen::flow
