#pragma once
// The solution flow of one question in a read-only preview: the flow canvas of its scope, with its clue
// cards and formulas. Where the preview's context loads flows from the server, the flow is asked for by
// the question's token; a failed load of the node's flows shows the retry, and a retry that worked asks
// again.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "flow/editor/views/scoped_flow_view.h"
#include "node/sessions/node_embed_context.h"

namespace vorlen::learning {

// The token a question is asked for by: its content id, else its content's id; none for a new one.
std::optional<QString> previewProblemToken(const Problem& problem);

class ProblemFlowView : public QWidget {
  Q_OBJECT
 public:
  // `base` holds the scope and, without a token, the flow to show.
  ProblemFlowView(flow_editor::ScopedFlowViewInputs base,
                  std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver,
                  std::optional<QString> problemToken, QWidget* parent = nullptr);

  flow_editor::ScopedSolutionFlowView* flowView() const { return view_; }
  // No load of the question's flow is running.
  bool isSettled() const { return !loading_; }

 signals:
  void settled();

 private:
  void load();
  static QCoro::Task<void> fetch(QPointer<ProblemFlowView> self, int generation,
                                 std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver,
                                 QString token);
  void show(int generation, std::optional<SolutionFlow> flow);

  flow_editor::ScopedFlowViewInputs base_;
  std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver_;
  std::optional<QString> token_;
  flow_editor::ScopedSolutionFlowView* view_ = nullptr;
  int generation_ = 0;
  bool loading_ = false;
};

}  // namespace vorlen::learning
