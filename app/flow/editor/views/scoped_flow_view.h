#pragma once
// A question's solution flow previewed below its rich text: the panel with its title, issue button and
// lines, the inline canvas in a frame that follows the flow's size, the fullscreen view, and the edit
// button. Closing the fullscreen view builds the inline canvas afresh; a trace whose clue left the ledger
// is reset once, after the frame.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/editor/proposition_trace.h"
#include "flow/model/flow_issue.h"
#include "frame/helpers/matrix4d.h"
#include "frame/state/state.h"
#include "media_record.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"

namespace vorlen::flow_editor {

struct ScopedFlowViewInputs {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  std::optional<SolutionFlow> flow;
  // The question's stem (a Delta JSON text) that the stem step's card shows; none for a lecture.
  std::optional<QString> stemDocument;
  // The question's media records: the stem's pictures are drawn through them.
  std::vector<richtext::MediaRecord> stemMedia;
  // The flow's blocking issues with their messages.
  std::vector<flow::SolutionFlowIssue> issues;
  std::function<void(QWidget* context, const QString& scopeRefId)> onEdit;
  std::function<void(QWidget* context, const QString& scopeRefId, const flow::SolutionFlowIssueLocator&)>
      onOpenIssue;
  bool readOnly = false;
  bool allowEdit = true;
  // Where the previewed node was loaded from: a failed load of its flows offers a retry in place of
  // the empty notice.
  std::optional<node_sessions::NodeEmbedContext> embedContext;
};

class ScopedSolutionFlowView : public QWidget {
  Q_OBJECT
 public:
  explicit ScopedSolutionFlowView(ScopedFlowViewInputs inputs, QWidget* parent = nullptr);

  void setInputs(ScopedFlowViewInputs inputs);
  const ScopedFlowViewInputs& inputs() const { return inputs_; }

  double inlineHeight() const { return inlineHeight_; }
  int generation() const { return generation_; }
  bool isFullscreenOpen() const { return fullscreenOpen_; }
  // The inline canvas's vertical offset, restored when it is built again.
  const std::optional<Matrix4d>& keptTransform() const { return keptTransform_; }
  flow::PropositionTraceController* trace() const { return trace_; }
  QString scopeKey() const;
  // The inline canvas, named by its key; null when the flow has no content.
  QWidget* inlineCanvas() const { return canvas_; }

  // The canvas reports the bounds of its content after its layout.
  void onFlowCanvasContentSize(const QRectF& bounds);
  // Shows the fullscreen view; completes when it has closed.
  QCoro::Task<void> openFlowFullscreen();

 signals:
  // A retry of the failed load has completed: the flows can be asked for again.
  void flowsReloaded();

 private:
  void rebuild();
  QWidget* buildCanvas(bool inlineView);
  bool hasContent() const;
  // The traced position as the canvases' focus request, once per position.
  void followTrace();

  ScopedFlowViewInputs inputs_;
  double inlineHeight_;
  int generation_ = 0;
  bool fullscreenOpen_ = false;
  std::optional<Matrix4d> keptTransform_;
  bool traceResetPending_ = false;
  flow::PropositionTraceController* trace_;
  flow::TraceFocusMemo focusMemo_;
  std::optional<flow::FlowFocusRequest> focus_;
  QPointer<QWidget> fullscreenCanvas_;
  QWidget* body_ = nullptr;
  QWidget* frame_ = nullptr;
  QPointer<QWidget> canvas_;
};

// The flow of a question scope ("problem:" + the question's id) that the question editor previews; none
// until the spectrum's document provides it (an override of this family).
extern const state::Family<QString, state::Holder<std::optional<SolutionFlow>>> scopedFlowProvider;

}  // namespace vorlen::flow_editor
