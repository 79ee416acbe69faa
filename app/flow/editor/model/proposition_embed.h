#pragma once
// The clue embed of rich text: an embed {"proposition": data}, data a JSON text of {"id", "plainText",
// "text", "contentDelta"} in that order, and its insertion at a field's caret.
#include <QString>
#include <optional>

#include "delta.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"
#include "runtime/json.h"

namespace vorlen::flow_editor {

inline constexpr char kPropositionEmbedType[] = "proposition";

// Its content's plain text with placeholders when that shows something, else its trimmed title.
QString propositionEmbedDisplayText(const SolutionProposition& clue);
// The data text; "contentDelta" is null for a clue without content.
QString propositionEmbedData(const SolutionProposition& clue);
Json propositionEmbedValue(const SolutionProposition& clue);

// The embed (current or legacy form) names the clue.
bool embedReferencesProposition(const Json& embed, const Uuid& clueId);
int countPropositionEmbeds(const richtext::Delta& document, const Uuid& clueId);

// Replaces the clamped selection by the clue's embed and puts the caret right after it.
void insertPropositionEmbedAt(const richtext::editor::TextSelection& selection,
                              richtext::editor::RichTextController& controller,
                              const SolutionProposition& clue);

struct EmbedSpan {
  qint64 offset = 0;
  qint64 length = 1;
};
// The first embed of the clue in the controller's document.
std::optional<EmbedSpan> findPropositionEmbedSpan(const richtext::editor::RichTextController& controller,
                                                  const Uuid& clueId);

}  // namespace vorlen::flow_editor
