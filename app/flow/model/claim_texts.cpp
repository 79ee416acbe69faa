/*
 * Turns clue content into plain text and uses it along two paths: one rebuilds the evidences of
 * match claims from the clue list, the other writes a claim's stages as an indented outline. Both
 * take a clue's text from propositionPlainText, which prefers the stored Delta to the plain field,
 * and both walk child stages recursively. The rebuilding path works on a copy and compares it with
 * the input at the end.
 */
#include "claim_texts.h"

#include <QHash>
#include <QStringList>

#include "delta_json.h"
#include "normalisation.h"
#include "plain_text.h"

namespace vorlen::flow {

namespace {

// The stored text's plain form when it shows something, else the fallback, trimmed.
QString plainTextOr(const std::optional<QString>& delta, const QString& fallback) {
  if (delta && !delta->trimmed().isEmpty()) {
    // A stored text can be non-blank and still show nothing, for example a document that is only a
    // newline, so blankness is tested again after the conversion.
    const QString plain =
        richtext::deltaPlainTextWithPlaceholders(richtext::documentFromStoredText(*delta).toJsonText());
    if (!plain.trimmed().isEmpty()) return plain.trimmed();
  }
  return fallback.trimmed();
}

using ClueMap = QHash<QString, const SolutionProposition*>;

// The map holds pointers into the caller's clue vector, which must stay alive and unmodified
// during the walk.
std::vector<SolutionEvidenceStage> stagesWithClueTexts(const std::vector<SolutionEvidenceStage>& stages,
                                                       const ClueMap& clues) {
  std::vector<SolutionEvidenceStage> out = stages;
  for (SolutionEvidenceStage& stage : out) {
    for (SolutionEvidenceItem& evidence : stage.evidences) {
      if (!evidence.propositionId) continue;
      // QHash::value gives a null pointer for an absent id, which leads to the clearing branch.
      if (const SolutionProposition* clue = clues.value(evidence.propositionId->text())) {
        // This replaces the whole item: the source becomes currentConditions and the rule and
        // conclusion texts become empty. Only the qualifier carries over.
        evidence = evidenceFromProposition(*clue, evidence.qualifierText);
      } else {
        // The premise source and the rule and conclusion texts are left as they were.
        evidence.propositionId.reset();
        evidence.premiseText.clear();
        evidence.premiseDelta.reset();
        evidence.qualifierText.reset();
      }
    }
    if (stage.childStages) stage.childStages = stagesWithClueTexts(*stage.childStages, clues);
  }
  return out;
}

// Looks the clue up first, so the outline shows its present text even when the stored premise is
// older. The stored premise is used when there is no clue id or the list lacks it.
QString evidenceOutlineText(const SolutionEvidenceItem& evidence,
                            const std::vector<SolutionProposition>& clues) {
  if (evidence.propositionId) {
    if (const SolutionProposition* clue = findPropositionById(clues, *evidence.propositionId)) {
      QString text = propositionPlainText(*clue);
      const QString qualifier = evidence.qualifierText.value_or(QString()).trimmed();
      if (!qualifier.isEmpty()) text += QStringLiteral(" (") + qualifier + u')';
      return text;
    }
  }
  return evidencePremiseText(evidence);
}

// The label holds the whole path while depth only sets the indent: the second top stage is "2" at
// depth 0, its first child "2.1" at depth 1.
void writeStageOutline(const SolutionEvidenceStage& stage, const QString& label, int depth,
                       const std::vector<SolutionProposition>& clues, QStringList& lines) {
  const QString indent = QString(QStringLiteral("  ")).repeated(depth);
  lines << indent + QStringLiteral("复合条件 ") + label + QStringLiteral("（") +
               (stage.relation == SolutionEvidenceRelation::all ? QStringLiteral("满足所有")
                                                                : QStringLiteral("满足任意")) +
               QStringLiteral("）");
  // Counts this stage's own evidences only, so a stage with nothing but child stages still gets
  // the placeholder line.
  bool any = false;
  for (const SolutionEvidenceItem& evidence : stage.evidences) {
    const QString text = evidenceOutlineText(evidence, clues);
    if (text.isEmpty()) continue;
    lines << indent + QStringLiteral("  - ") + text;
    any = true;
  }
  if (!any) lines << indent + QStringLiteral("  - （空命中条件）");
  if (!stage.childStages) return;
  for (size_t k = 0; k < stage.childStages->size(); ++k) {
    writeStageOutline((*stage.childStages)[k], label + u'.' + QString::number(k + 1), depth + 1, clues,
                      lines);
  }
}

}  // namespace

QString propositionPlainText(const SolutionProposition& clue) {
  return plainTextOr(clue.contentDelta, clue.text);
}

QString evidencePremiseText(const SolutionEvidenceItem& evidence) {
  return plainTextOr(evidence.premiseDelta, evidence.premiseText);
}

// The pointer leads into the given vector and is valid only while that vector is unchanged.
const SolutionProposition* findPropositionById(const std::vector<SolutionProposition>& clues,
                                               const Uuid& id) {
  for (const SolutionProposition& clue : clues) {
    if (clue.id == id) return &clue;
  }
  return nullptr;
}

SolutionEvidenceItem evidenceFromProposition(const SolutionProposition& clue,
                                             const std::optional<QString>& qualifier) {
  QString premise = propositionPlainText(clue);
  // A blank qualifier becomes an empty string, not none. Clue text "A" with qualifier " b " gives
  // the premise "A (b)"; with a blank qualifier it stays "A".
  const std::optional<QString> trimmedQualifier =
      qualifier ? std::optional(qualifier->trimmed()) : std::nullopt;
  if (trimmedQualifier && !trimmedQualifier->isEmpty())
    premise += QStringLiteral(" (") + *trimmedQualifier + u')';
  const QString trimmedPremise = premise.trimmed();
  return SolutionEvidenceItem{
      .premiseSource = SolutionEvidencePremiseSource::currentConditions,
      .premiseText = premise,
      .ruleOrActionText = {},
      .intermediateConclusionText = {},
      .premiseDelta = trimmedPremise.isEmpty()
                          ? std::nullopt
                          : std::optional(richtext::plainTextToDeltaJson(trimmedPremise)),
      .propositionId = clue.id,
      .qualifierText = trimmedQualifier};
}

std::optional<std::vector<SolutionMatchClaim>> withPropositionTextsInClaims(
    const std::vector<SolutionMatchClaim>& claims, const std::vector<SolutionProposition>& clues) {
  if (claims.empty()) return std::nullopt;
  ClueMap byId;
  for (const SolutionProposition& clue : clues) byId.insert(clue.id.text(), &clue);
  std::vector<SolutionMatchClaim> out = claims;
  for (SolutionMatchClaim& claim : out) claim.stages = stagesWithClueTexts(claim.stages, byId);
  // Compared by value, so a rebuild that yields the same data counts as no change.
  if (out == claims) return std::nullopt;
  return out;
}

QString conditionOutlineText(const SolutionMatchClaim* claim, const std::vector<SolutionProposition>& clues) {
  if (!claim || claim->stages.empty()) return {};
  QStringList lines;
  for (size_t j = 0; j < claim->stages.size(); ++j) {
    writeStageOutline(claim->stages[j], QString::number(j + 1), 0, clues, lines);
  }
  return lines.join(u'\n');
}

std::optional<QString> firstStagePremiseDelta(const std::vector<SolutionMatchClaim>& claims,
                                              const std::vector<SolutionProposition>& clues) {
  // The outline covers every stage of the first claim, not just its first stage; later claims are
  // not read.
  const QString outline = conditionOutlineText(claims.empty() ? nullptr : &claims.front(), clues).trimmed();
  if (outline.isEmpty()) return std::nullopt;
  return richtext::plainTextToDeltaJson(outline);
}

}  // namespace vorlen::flow
