/*
 * Converts one level of a formula tree into a rich text document for editing and back again. Text
 * nodes become plain text and other nodes become formula embeds that carry their own tree, so a
 * nested structure survives the round trip.
 */
#include "math_layer_document.h"

namespace vorlen::formula {

richtext::MathEmbedData mathEmbedDataOfNode(const MathNode& node) {
  richtext::MathEmbedData data;
  data.latex = node.toLatex();
  Json visual = Json::object();
  // Wrapped as a sequence of one element, the form mathNodeFromEmbedData() reads back through
  // MathSequence::fromJson().
  visual["elements"] = Json::array({node.toJson()});
  data.visual = std::move(visual);
  if (node.isComposite()) data.templateId = static_cast<const MathCompositeNode&>(node).id;
  return data;
}

richtext::Delta mathSequenceToDelta(const MathSequence& sequence) {
  richtext::Delta document;
  for (const auto& node : sequence.elements) {
    if (node->type() == MathNode::Type::text) {
      document.push(richtext::DeltaOp::insertText(static_cast<const MathTextNode&>(*node).text));
      continue;
    }
    const richtext::MathEmbedData data = mathEmbedDataOfNode(*node);
    document.push(richtext::DeltaOp::insertEmbed(
        richtext::createMathEmbed(data.latex, std::nullopt, data.visual, data.templateId)));
  }
  // The document ends with a line break that is no part of the formula; mathSequenceFromDocument()
  // takes it off again.
  document.push(richtext::DeltaOp::insertText(QStringLiteral("\n")));
  return document;
}

MathSequence mathSequenceFromDocument(const richtext::Delta& document) {
  MathSequence sequence;
  const auto& ops = document.ops();
  for (size_t i = 0; i < ops.size(); ++i) {
    const richtext::DeltaOp& op = ops[i];
    if (!op.isInsert()) continue;
    if (op.isTextInsert()) {
      QString text = op.text();
      // The editor merges the final line break into the text before it; without this every visit of a
      // level would add a line.
      if (i + 1 == ops.size() && text.endsWith(QLatin1Char('\n'))) text.chop(1);
      // An empty level comes back as "\n", is chopped to nothing and adds no node, while "x+1\n"
      // gives "x+1".
      if (text.isEmpty() || text == QStringLiteral("\n")) continue;
      sequence.elements.push_back(std::make_unique<MathTextNode>(std::move(text)));
      continue;
    }
    const auto data = richtext::mathEmbedDataOf(op.embed());
    // Embeds that hold no formula are left out of the sequence.
    if (!data) continue;
    if (auto node = mathNodeFromEmbedData(*data)) sequence.elements.push_back(std::move(node));
  }
  return sequence;
}

std::unique_ptr<MathNode> mathNodeFromEmbedData(const richtext::MathEmbedData& data) {
  if (data.visual) {
    auto tree = MathSequence::fromJson(*data.visual);
    // The first element alone is taken, and it must be composite, which the cast below relies on.
    // Otherwise the LaTeX becomes a text node, or null if it is empty.
    if (tree && !tree->elements.empty() && tree->elements.front()->isComposite()) {
      std::unique_ptr<MathNode> node = std::move(tree->elements.front());
      // The embed's template id replaces the one read from the tree.
      if (data.templateId) static_cast<MathCompositeNode&>(*node).id = *data.templateId;
      return node;
    }
  }
  if (data.latex.isEmpty()) return nullptr;
  return std::make_unique<MathTextNode>(data.latex);
}

}  // namespace vorlen::formula
