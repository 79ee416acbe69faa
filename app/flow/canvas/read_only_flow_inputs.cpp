#include "flow/canvas/read_only_flow_inputs.h"

#include "flow/model/flow_graph.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/flow_steps.h"
#include "flow/model/revision.h"

namespace vorlen::flow_canvas {

SolutionFlowCanvasInputs readOnlyFlowInputs(const SolutionFlow& stored,
                                            flow::PropositionTraceController* trace) {
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(stored);
  const SolutionFlow& viewForm = flow::revisedOr(collapsed, stored);
  const flow::PrunedFlowResult pruned = flow::pruneDanglingFlowRefs(viewForm);
  const SolutionFlow shown = pruned.flowOr(viewForm);
  SolutionFlowCanvasInputs inputs;
  inputs.setFlow(shown);
  for (const auto& [id, label] : flow::buildStepLabels(shown)) inputs.stepLabels.insert(id, label);
  const flow::FlowGraphMaps graph = flow::buildFlowGraphMaps(shown.segments, shown.edges);
  for (const auto& [id, degree] : graph.inDegree) inputs.inDegrees.insert(id, degree);
  for (const auto& [id, degree] : graph.outDegree) inputs.outDegrees.insert(id, degree);
  inputs.readOnly = true;
  inputs.viewportProfile = flow::FlowViewportProfile::tiled;
  inputs.traceController = trace;
  return inputs;
}

}  // namespace vorlen::flow_canvas
