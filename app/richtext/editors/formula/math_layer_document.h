#pragma once
// A sequence of the formula tree as the builder's layer editor shows it: text fragments as text, every
// template or grid node as one formula embed that carries the node's LaTeX, its tree and its id as
// template id. Reading a document back turns those embeds into nodes again.
#include <memory>

#include "delta.h"
#include "math_embed.h"
#include "math_tree.h"

namespace vorlen::formula {

// The embed of one composite node: its LaTeX, no font size, {"elements": [node]} and its id.
richtext::MathEmbedData mathEmbedDataOfNode(const MathNode& node);

// One insert per node, then the final line break.
richtext::Delta mathSequenceToDelta(const MathSequence& sequence);

// Texts become text nodes as they are, formula embeds their nodes (mathNodeFromEmbedData), other embeds
// are skipped. The document's own final line break is no part of the level's text.
MathSequence mathSequenceFromDocument(const richtext::Delta& document);

// The first node of the embed's tree, under the embed's template id when it has one; else a text node of
// the LaTeX (a formula without a tree), or nothing for empty LaTeX.
std::unique_ptr<MathNode> mathNodeFromEmbedData(const richtext::MathEmbedData& data);

}  // namespace vorlen::formula
