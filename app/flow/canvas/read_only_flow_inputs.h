#pragma once
// The canvas inputs of a stored flow shown read-only: its view form (empty merge segments collapsed,
// dangling references pruned), the step labels and edge counts of that form, the tiled viewport, the
// read-only embed builders and the host's clue trace. Hosts add their callbacks and viewport memory.
#include "flow/canvas/solution_flow_canvas_inputs.h"

namespace vorlen::flow_canvas {

// What a tap on a node reference of the flow does, with the node's token.
using NodeReferenceTap = std::function<void(const QString& nodeToken)>;

// Formulas, author to-dos, clue cards (tracing through the host's trace), child-node chips (drilling
// through the tap when there is one) and the notices of obsolete flow references.
richtext::editor::EmbedBuilders readOnlyFlowEmbedBuilders(flow::PropositionTraceController* trace,
                                                          NodeReferenceTap onNodeReference = {});

SolutionFlowCanvasInputs readOnlyFlowInputs(const SolutionFlow& stored,
                                            flow::PropositionTraceController* trace,
                                            NodeReferenceTap onNodeReference = {});

}  // namespace vorlen::flow_canvas
