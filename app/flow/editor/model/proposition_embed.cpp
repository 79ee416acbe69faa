/*
 * Builds the embed that stands for a clue in a field's document, places it at a selection, and
 * finds or counts such embeds by clue id. The embed is an object with one key, whose value is the
 * clue's data as JSON text, not a nested object. That data copies the clue's text, so the id alone
 * ties a card to its ledger clue.
 */
#include "proposition_embed.h"

#include "active_field.h"
#include "flow/model/claim_texts.h"
#include "flow/model/clue_embeds.h"
#include "json_util.h"

namespace vorlen::flow_editor {

QString propositionEmbedDisplayText(const SolutionProposition& clue) {
  return flow::propositionPlainText(clue);
}

QString propositionEmbedData(const SolutionProposition& clue) {
  const QString text = propositionEmbedDisplayText(clue);
  Json data = Json::object();
  data["id"] = toStdString(clue.id.text());
  data["plainText"] = toStdString(text);
  data["text"] = toStdString(text);
  // Written as an explicit null when the clue has no content, so the key is present either way.
  data["contentDelta"] = clue.contentDelta ? Json(toStdString(*clue.contentDelta)) : Json(nullptr);
  return richtext::compactJsonText(data);
}

Json propositionEmbedValue(const SolutionProposition& clue) {
  Json embed = Json::object();
  embed[kPropositionEmbedType] = toStdString(propositionEmbedData(clue));
  return embed;
}

bool embedReferencesProposition(const Json& embed, const Uuid& clueId) {
  const std::optional<Json> payload = flow::propositionEmbedPayload(embed);
  if (!payload) return false;
  const std::optional<QString> id = flow::embedDataId(*payload);
  return id && *id == clueId.text();
}

int countPropositionEmbeds(const richtext::Delta& document, const Uuid& clueId) {
  int count = 0;
  for (const richtext::DeltaOp& op : document.ops()) {
    if (op.isEmbedInsert() && embedReferencesProposition(op.embed(), clueId)) ++count;
  }
  return count;
}

void insertPropositionEmbedAt(const richtext::editor::TextSelection& selection,
                              richtext::editor::RichTextController& controller,
                              const SolutionProposition& clue) {
  const richtext::editor::TextSelection clamped = clampSelectionToDocument(controller, selection);
  const qint64 start = clamped.start();
  // A selection from 4 to 9 replaces 5 positions with the card and leaves the caret at 5; a
  // collapsed one replaces nothing.
  controller.replaceEmbed(start, clamped.end() - start, propositionEmbedValue(clue), nullptr,
                          richtext::editor::TextSelection::collapsed(start + 1));
}

// Gives the first match only. Offsets add up operation lengths: after three characters of text, a
// card is found at offset 3.
std::optional<EmbedSpan> findPropositionEmbedSpan(const richtext::editor::RichTextController& controller,
                                                  const Uuid& clueId) {
  qint64 offset = 0;
  for (const richtext::DeltaOp& op : controller.document().ops()) {
    const qint64 length = op.length();
    if (op.isEmbedInsert() && embedReferencesProposition(op.embed(), clueId))
      return EmbedSpan{offset, length > 0 ? length : 1};
    offset += length;
  }
  return std::nullopt;
}

}  // namespace vorlen::flow_editor
