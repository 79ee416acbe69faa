/*
 * Pure lookups from the two reference enums to fixed strings: a dotted path that locates a field,
 * and a "Type.member" form for printing.
 */
#include "clue_reference_kinds.h"

namespace vorlen::flow {

QString fieldPathOf(PropositionRefFieldKind field) {
  switch (field) {
    case PropositionRefFieldKind::linkMeta:
      return QStringLiteral("propositionIds");
    case PropositionRefFieldKind::matchClaim:
      return QStringLiteral("matchClaims.stages.evidences.propositionId");
    case PropositionRefFieldKind::derivation:
      return QStringLiteral("derivationDelta");
    case PropositionRefFieldKind::output:
      return QStringLiteral("outputDelta");
    case PropositionRefFieldKind::narrative:
      return QStringLiteral("narrativeDelta");
    case PropositionRefFieldKind::currentConditions:
      return QStringLiteral("currentConditionsDelta");
    case PropositionRefFieldKind::ledgerContent:
      return QStringLiteral("propositionLedger.contentDelta");
    case PropositionRefFieldKind::premiseDelta:
      return QStringLiteral("matchClaims.stages.evidences.premiseDelta");
  }
  // Reached only by a value outside the enumerators, which then gets an empty path.
  return {};
}

QString textForm(PropositionRefFieldKind field) {
  // Indexed by the enum's numeric value, so the names must keep the header's member order:
  // derivation is 2 and reads the third entry. A member added there but not here would read past
  // the array.
  static const char* const names[] = {"linkMeta",  "matchClaim",        "derivation",    "output",
                                      "narrative", "currentConditions", "ledgerContent", "premiseDelta"};
  return QStringLiteral("PropositionRefFieldKind.") + QLatin1String(names[int(field)]);
}

QString textForm(PropositionRefSourceType source) {
  // Positional as well: premiseEmbedRef is 4 and reads the last entry.
  static const char* const names[] = {"linkMeta", "conditionRef", "segmentEmbedRef", "ledgerEmbedRef",
                                      "premiseEmbedRef"};
  return QStringLiteral("PropositionRefSourceType.") + QLatin1String(names[int(source)]);
}

}  // namespace vorlen::flow
