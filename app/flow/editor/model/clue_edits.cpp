/*
 * Builds clues from rich-text documents and edits them inside a flow; the edits work on a copy and
 * leave the flow passed in untouched. A link is stored twice, as the segment's id in the clue and
 * the clue's id in the segment, and linking and unlinking update both sides. Changing a clue's
 * content also rebuilds the evidences that refer to it and the condition text derived from them.
 * Two further functions cut a range out of a document and choose the document a clue is edited
 * from.
 */
#include "clue_edits.h"

#include <algorithm>

#include "flow/model/claim_texts.h"
#include "normalisation.h"
#include "plain_text.h"

namespace vorlen::flow_editor {

namespace {

// Sorting puts equal ids next to each other, which std::unique needs to remove them: b, a, b
// becomes a, b. It also makes the stored order independent of the order of linking.
std::vector<Uuid> uniqueSortedIds(std::vector<Uuid> ids) {
  std::sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool contains(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<Uuid> without(const std::vector<Uuid>& ids, const Uuid& id) {
  std::vector<Uuid> rest;
  for (const Uuid& each : ids) {
    if (each != id) rest.push_back(each);
  }
  return rest;
}

// The pointer leads into the flow's own ledger, so it must not be used after the ledger has grown
// or the flow is gone.
SolutionProposition* ledgerClue(SolutionFlow& flow, const Uuid& id) {
  if (!flow.propositionLedger) return nullptr;
  for (SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id == id) return &clue;
  }
  return nullptr;
}

SolutionSegment* segmentOf(SolutionFlow& flow, const Uuid& id) {
  for (SolutionSegment& segment : flow.segments) {
    if (segment.id == id) return &segment;
  }
  return nullptr;
}

bool refreshStages(std::vector<SolutionEvidenceStage>& stages, const Uuid& clueId,
                   const SolutionProposition& clue) {
  bool replaced = false;
  for (SolutionEvidenceStage& stage : stages) {
    for (SolutionEvidenceItem& evidence : stage.evidences) {
      if (evidence.propositionId != clueId) continue;
      // The evidence is rebuilt as a whole from the clue; its own qualifier text is handed over so
      // that it can be carried on.
      evidence = flow::evidenceFromProposition(clue, evidence.qualifierText);
      replaced = true;
    }
    // The recursive call must run even when something was already replaced, or evidences in deeper
    // stages would keep the old content; so replaced is not tested first.
    if (stage.childStages && refreshStages(*stage.childStages, clueId, clue)) replaced = true;
  }
  return replaced;
}

}  // namespace

QString documentPlainTextWithPlaceholders(const richtext::Delta& document) {
  return richtext::deltaPlainTextWithPlaceholders(document.toJsonText()).trimmed();
}

std::optional<QString> documentDeltaIfNotBlank(const richtext::Delta& document) {
  if (documentPlainTextWithPlaceholders(document).isEmpty()) return std::nullopt;
  return document.toJsonText();
}

SolutionProposition buildPropositionFromDocument(const richtext::Delta& document, const Uuid& id,
                                                 std::vector<Uuid> linkedSegmentIds,
                                                 std::optional<Uuid> originSegmentId,
                                                 std::optional<bool> isUnplacedDraft) {
  // A blank document leaves contentDelta unset and the text empty, so a clue does not store a
  // delta that holds nothing but whitespace.
  const std::optional<QString> content = documentDeltaIfNotBlank(document);
  return SolutionProposition{
      .id = id,
      .text = content ? richtext::deltaPlainTextWithPlaceholders(*content).trimmed() : QString(),
      .linkedSegmentIds = std::move(linkedSegmentIds),
      .originSegmentId = originSegmentId,
      .isUnplacedDraft = isUnplacedDraft,
      .contentDelta = content};
}

SolutionProposition propositionFromDocument(const richtext::Delta& document, const Uuid& id) {
  // A clue made this way has no links and is flagged as an unplaced draft until
  // linkPropositionToSegment clears the flag.
  return buildPropositionFromDocument(document, id, {}, std::nullopt, true);
}

SolutionProposition newLinkedProposition(const richtext::Delta& document, const Uuid& segmentId,
                                         const Uuid& id, std::optional<Uuid> originSegmentId) {
  return buildPropositionFromDocument(document, id, {segmentId}, originSegmentId, std::nullopt);
}

SolutionFlow appendLedgerProposition(const SolutionFlow& flow, const richtext::Delta& document,
                                     const Uuid& id) {
  SolutionFlow next = flow;
  if (!next.propositionLedger) next.propositionLedger.emplace();
  next.propositionLedger->push_back(propositionFromDocument(document, id));
  return next;
}

SolutionFlow appendLinkedProposition(const SolutionFlow& flow, const richtext::Delta& document,
                                     const Uuid& segmentId, const Uuid& id,
                                     std::optional<Uuid> originSegmentId) {
  SolutionFlow next = flow;
  if (!next.propositionLedger) next.propositionLedger.emplace();
  next.propositionLedger->push_back(newLinkedProposition(document, segmentId, id, originSegmentId));
  // The clue must already be in the ledger, because the link step looks it up there. That step
  // adds the segment's side of the link.
  return linkPropositionToSegment(next, id, segmentId);
}

SolutionFlow linkPropositionToSegment(const SolutionFlow& flow, const Uuid& clueId, const Uuid& segmentId) {
  SolutionFlow next = flow;
  SolutionSegment* segment = segmentOf(next, segmentId);
  SolutionProposition* clue = ledgerClue(next, clueId);
  // Nothing is linked halfway: if either the segment or the clue is missing, the flow comes back
  // unchanged.
  if (!segment || !clue) return flow;
  std::vector<Uuid> links = clue->linkedSegmentIds;
  links.push_back(segmentId);
  // Linking twice does no harm, as the repeated segment id is dropped here and the segment's list
  // is checked before adding.
  clue->linkedSegmentIds = uniqueSortedIds(std::move(links));
  clue->isUnplacedDraft = false;
  std::vector<Uuid> listed = segment->propositionIds.value_or(std::vector<Uuid>());
  if (!contains(listed, clueId)) {
    listed.push_back(clueId);
    segment->propositionIds = uniqueSortedIds(std::move(listed));
  }
  return next;
}

SolutionFlow unlinkPropositionFromSegment(const SolutionFlow& flow, const Uuid& clueId,
                                          const Uuid& segmentId) {
  SolutionFlow next = flow;
  SolutionSegment* segment = segmentOf(next, segmentId);
  SolutionProposition* clue = ledgerClue(next, clueId);
  if (!segment || !clue) return flow;
  clue->linkedSegmentIds = uniqueSortedIds(without(clue->linkedSegmentIds, segmentId));
  if (segment->propositionIds && contains(*segment->propositionIds, clueId)) {
    std::vector<Uuid> rest = uniqueSortedIds(without(*segment->propositionIds, clueId));
    // An emptied list is stored as no list at all, the same state as a segment that has not listed
    // a clue.
    segment->propositionIds = rest.empty() ? std::nullopt : std::optional(std::move(rest));
  }
  return next;
}

SolutionProposition withPropositionDocument(const SolutionProposition& clue,
                                            const richtext::Delta& document) {
  SolutionProposition next = clue;
  next.contentDelta = documentDeltaIfNotBlank(document);
  next.text = documentPlainTextWithPlaceholders(document);
  return next;
}

// No value means nothing to update, either because the clue is not in the ledger or because no
// evidence refers to it; callers can then leave the segment alone.
std::optional<std::vector<SolutionMatchClaim>> refreshClaimsFromProposition(
    const std::vector<SolutionMatchClaim>& claims, const Uuid& clueId,
    const std::vector<SolutionProposition>& ledger) {
  const SolutionProposition* clue = flow::findPropositionById(ledger, clueId);
  if (!clue) return std::nullopt;
  std::vector<SolutionMatchClaim> next = claims;
  bool replaced = false;
  for (SolutionMatchClaim& claim : next) {
    if (refreshStages(claim.stages, clueId, *clue)) replaced = true;
  }
  if (!replaced) return std::nullopt;
  return next;
}

SolutionFlow withPropositionContent(const SolutionFlow& flow, const Uuid& clueId,
                                    const richtext::Delta& document) {
  SolutionFlow next = flow;
  SolutionProposition* clue = ledgerClue(next, clueId);
  if (!clue) return flow;
  *clue = withPropositionDocument(*clue, document);
  // The clue was replaced in the ledger above, and that has to come first, since the refresh reads
  // the new content from there.
  for (SolutionSegment& segment : next.segments) {
    std::optional<std::vector<SolutionMatchClaim>> claims =
        refreshClaimsFromProposition(segment.matchClaims, clueId, *next.propositionLedger);
    if (!claims) continue;
    // Derived from the refreshed claims before they are moved into the segment; after the move,
    // claims would no longer hold them.
    segment.currentConditionsDelta = flow::firstStagePremiseDelta(*claims, *next.propositionLedger);
    segment.matchClaims = std::move(*claims);
  }
  return next;
}

// Offsets count an embed as 1 and text by its UTF-16 units, with end exclusive. For "abcd", an
// embed and "ef" plus a newline, the range 2 to 6 gives "cd", the embed, "e" and an added newline.
richtext::Delta sliceDocument(const richtext::Delta& document, qint64 start, qint64 end) {
  richtext::Delta slice;
  bool lastIsEmbed = false;
  QString lastText;
  qint64 offset = 0;
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    const qint64 length = op.isEmbedInsert() ? 1 : op.text().size();
    const qint64 opEnd = offset + length;
    if (opEnd > start && offset < end) {
      if (op.isEmbedInsert()) {
        slice.insertEmbed(op.embed(), op.attributes());
        lastIsEmbed = true;
      } else {
        const qint64 from = std::max(start, offset) - offset;
        const QString part = op.text().mid(from, std::min(end, opEnd) - offset - from);
        // A range with start equal to end inside a text passes the overlap test but yields an
        // empty part, which must not become an insert.
        if (!part.isEmpty()) {
          slice.insert(part, op.attributes());
          lastIsEmbed = false;
          lastText = part;
        }
      }
    }
    offset = opEnd;
    if (offset >= end) break;
  }
  if (slice.isEmpty()) return richtext::emptyDocument();
  // A document has to end with a line break, so one is added after a final embed or after text cut
  // off before its own.
  if (lastIsEmbed || !lastText.endsWith(u'\n')) slice.insert(QStringLiteral("\n"));
  return slice;
}

richtext::Delta propositionEditDocument(const SolutionProposition& clue) {
  if (clue.contentDelta && !clue.contentDelta->trimmed().isEmpty()) {
    const richtext::Delta content = richtext::documentFromStoredText(*clue.contentDelta);
    // Stored content that turns out blank is passed over, so the clue's plain text can still serve
    // as the starting document.
    if (!documentPlainTextWithPlaceholders(content).isEmpty()) return content;
  }
  const QString title = clue.text.trimmed();
  if (title.isEmpty()) return richtext::emptyDocument();
  return richtext::documentFromStoredText(title);
}

}  // namespace vorlen::flow_editor
