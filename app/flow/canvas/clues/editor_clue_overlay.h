#pragma once
// The flow editor's clue overlay: the author's ledger over the page's canvas, kept to the model's flow and
// highlighted clue, reached through the page's handle.
#include <QWidget>

namespace vorlen::flow_editor {
class SolutionFlowEditorModel;
class PropositionHighlightOverlayHandle;
}  // namespace vorlen::flow_editor

namespace vorlen::flow_canvas {
class SolutionFlowCanvas;
}

namespace vorlen::flow_clues {

// Builds the overlay, moves the canvas to each traced occurrence and attaches the page's handle to it.
// The canvas owns the overlay once it is handed over as the canvas's side overlay.
QWidget* mountEditorClueOverlay(flow_editor::SolutionFlowEditorModel& model,
                                flow_canvas::SolutionFlowCanvas& canvas,
                                flow_editor::PropositionHighlightOverlayHandle& pageHandle);

}  // namespace vorlen::flow_clues
