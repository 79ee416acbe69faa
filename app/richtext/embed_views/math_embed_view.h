#pragma once
// Formulas in editors and read-only views: typeset in place, their errors shown as text, the builder's
// empty slots boxed while editable, and a tap that opens the formula's dialog on the formula it meant.
#include <functional>

#include "richtext/editor/embed_builder.h"
#include "richtext/embed_views/math_embed_edits.h"

namespace vorlen::richtext {

// What a tap on an editable formula does; `context` is the view that was tapped.
using MathEmbedTap = std::function<void(QWidget* context, editor::RichTextController* controller,
                                        const LocatedMathEmbed& formula)>;

class MathEmbedBuilder : public editor::EmbedBuilder {
 public:
  explicit MathEmbedBuilder(MathEmbedTap onTap = {}) : onTap_(std::move(onTap)) {}
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  MathEmbedTap onTap_;
};

editor::EmbedBuilderPtr makeMathEmbedBuilder(MathEmbedTap onTap = {});

// How a formula embed looks at a style: typeset, or the text that stands for it; boxed when editable with
// empty slots.
struct FormulaLook {
  bool typeset = false;
  QString errorText;
  bool framed = false;
  double fontSize = 0;
  QSizeF size;
};
FormulaLook formulaLookOf(const Json& embedValue, const editor::EmbedStyle& style, bool editable);

// The widget of an editable formula: it draws the formula and takes its taps.
class MathEmbedWidget;

}  // namespace vorlen::richtext
