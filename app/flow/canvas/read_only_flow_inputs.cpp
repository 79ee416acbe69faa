/*
 * Prepares a stored flow for display without editing. The flow is collapsed first and pruned
 * second, and the labels and edge counts are then all taken from that one result, so they agree
 * with the cards shown. The clue trace goes both into the inputs and into the clue builder, the
 * node tap only into the child-node builder.
 */
#include "flow/canvas/read_only_flow_inputs.h"

#include "flow/model/flow_graph.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/flow_steps.h"
#include "flow/model/revision.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/embed_views/clue_embed_view.h"

namespace vorlen::flow_canvas {

richtext::editor::EmbedBuilders readOnlyFlowEmbedBuilders(flow::PropositionTraceController* trace,
                                                          NodeReferenceTap onNodeReference) {
  namespace builders = richtext::builders;
  richtext::PropositionEmbedSettings clue;
  clue.readOnly = true;
  clue.readOnlyTone = true;
  clue.trace = trace;
  // Taken before the callback is moved away below, after which it could test as empty.
  const bool drills = bool(onNodeReference);
  richtext::editor::EmbedBuilders out{builders::mathEmbedBuilder(), builders::authorTodoEmbedBuilder(),
                                      richtext::makePropositionEmbedBuilder(clue),
                                      builders::childNodeEmbedBuilder(drills, std::move(onNodeReference))};
  for (const auto& builder : builders::flowScopeReferenceEmbedBuilders()) out.push_back(builder);
  return out;
}

SolutionFlowCanvasInputs readOnlyFlowInputs(const SolutionFlow& stored,
                                            flow::PropositionTraceController* trace,
                                            NodeReferenceTap onNodeReference) {
  // Kept in a named local because viewForm is a reference and may point into it. Collapsing before
  // pruning lets the pruning also see references that the collapse left dangling.
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(stored);
  const SolutionFlow& viewForm = flow::revisedOr(collapsed, stored);
  const flow::PrunedFlowResult pruned = flow::pruneDanglingFlowRefs(viewForm);
  const SolutionFlow shown = pruned.flowOr(viewForm);
  SolutionFlowCanvasInputs inputs;
  inputs.setFlow(shown);
  for (const auto& [id, label] : flow::buildStepLabels(shown)) inputs.stepLabels.insert(id, label);
  // The badges count the edges as stored, repeats and edges with one unknown end included.
  const auto [in, out] = flow::flowDegreeMaps(shown);
  for (const auto& [id, degree] : in) inputs.inDegrees.insert(id, degree);
  for (const auto& [id, degree] : out) inputs.outDegrees.insert(id, degree);
  inputs.readOnly = true;
  inputs.viewportProfile = flow::FlowViewportProfile::tiled;
  inputs.traceController = trace;
  inputs.hostEmbedBuilders = readOnlyFlowEmbedBuilders(trace, std::move(onNodeReference));
  return inputs;
}

}  // namespace vorlen::flow_canvas
