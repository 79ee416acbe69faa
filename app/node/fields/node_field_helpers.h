#pragma once
// Small pieces the node editors' fields share: the formula at an offset of a field, the decoding of a
// stored Delta text and a field's label row.
#include <QString>
#include <optional>

#include "delta.h"
#include "richtext/embed_views/math_embed_edits.h"
#include "richtext/embed_views/math_embed_view.h"

class QBoxLayout;
class QWidget;

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::node_fields {

// The formula embed (bare or custom-wrapped) at the offset; nothing for another leaf or an offset
// outside the document.
std::optional<richtext::LocatedMathEmbed> mathEmbedAt(const richtext::editor::RichTextController& controller,
                                                      qint64 offset);

// What a tap on a formula of an editable field does: its dialog edits it in place.
richtext::MathEmbedTap editFormulaOnTap();

// The document of a stored Delta text: nothing for an absent or empty text, one that does not parse, or
// JSON that is not a list of operations.
std::optional<richtext::Delta> decodeStoredDelta(const std::optional<QString>& stored);

// Adds the field's label to the column, with the field's own widget at the end of its row when given.
void addLabelRow(QBoxLayout* column, QWidget* label, QWidget* trailing);

// An error's text for logs and toasts, with bearer tokens and signed addresses' queries taken out.
QString scrubbedErrorText(const QString& text);

}  // namespace vorlen::node_fields
