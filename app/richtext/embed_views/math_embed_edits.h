#pragma once
// Formulas in an editor's document: the formula at the caret, replacing one in place, and inserting a
// new one over the selection.
#include <QString>
#include <optional>

#include "math_embed.h"
#include "runtime/json.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::richtext {

// A formula found in a document, with where it is.
struct LocatedMathEmbed {
  qint64 offset = 0;
  QString latex;
  std::optional<double> fontSize;
  std::optional<Json> visual;
  std::optional<QString> templateId;
  bool operator==(const LocatedMathEmbed&) const = default;
};
LocatedMathEmbed locatedMathEmbed(qint64 offset, const MathEmbedData& data);

// The formula at the selection's base, clamped into the document; nothing for anything else there.
std::optional<LocatedMathEmbed> customEmbedAtCursor(const editor::RichTextController& controller);

// Replaces the one position at the offset with a formula (a missing template id gets a new one) and puts
// the caret right after it.
bool insertMathEmbed(editor::RichTextController& controller, std::optional<double> fontSize,
                     const QString& latex, qint64 offset, std::optional<QString> templateId,
                     std::optional<Json> visual);

// Replaces the selected range (a collapsed selection replaces nothing) with a new formula and collapses
// the caret right after it.
bool insertMathEmbedAtSelection(editor::RichTextController& controller, const QString& latex,
                                std::optional<Json> visual, std::optional<double> fontSize = std::nullopt,
                                std::optional<QString> templateId = std::nullopt);

}  // namespace vorlen::richtext
