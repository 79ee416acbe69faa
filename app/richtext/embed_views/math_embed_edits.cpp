#include "richtext/embed_views/math_embed_edits.h"

#include <algorithm>

#include "embed_forms.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext {

using editor::RichTextController;
using editor::TextSelection;

LocatedMathEmbed locatedMathEmbed(qint64 offset, const MathEmbedData& data) {
  return {offset, data.latex, data.fontSize, data.visual, data.templateId};
}

std::optional<LocatedMathEmbed> customEmbedAtCursor(const RichTextController& controller) {
  const TextSelection& selection = controller.selection();
  if (selection.base < 0 || selection.extent < 0 || controller.length() <= 0) return std::nullopt;
  const qint64 at = std::clamp<qint64>(selection.base, 0, controller.length() - 1);
  const editor::LeafHit hit = controller.leafAt(at);
  if (!hit || !hit.leaf->isEmbed() || hit.offset != at) return std::nullopt;
  if (!hit.leaf->embed().contains(embed_key::kCustom)) return std::nullopt;
  const auto data = mathEmbedDataOf(hit.leaf->embed());
  if (!data) return std::nullopt;
  return locatedMathEmbed(at, *data);
}

bool insertMathEmbed(RichTextController& controller, std::optional<double> fontSize, const QString& latex,
                     qint64 offset, std::optional<QString> templateId, std::optional<Json> visual) {
  const Json embed = createMathEmbed(latex, fontSize, std::move(visual), std::move(templateId));
  return controller.replaceEmbed(offset, 1, embed, nullptr, TextSelection::collapsed(offset + 1));
}

bool insertMathEmbedAtSelection(RichTextController& controller, const QString& latex,
                                std::optional<Json> visual, std::optional<double> fontSize,
                                std::optional<QString> templateId) {
  const TextSelection selection = controller.selection();
  const qint64 start = std::max<qint64>(0, selection.start());
  const qint64 end = std::max(start, selection.end());
  const Json embed = createMathEmbed(latex, fontSize, std::move(visual), std::move(templateId));
  return controller.replaceEmbed(start, end - start, embed, nullptr, TextSelection::collapsed(start + 1));
}

}  // namespace vorlen::richtext
