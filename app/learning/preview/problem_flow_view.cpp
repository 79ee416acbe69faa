#include "learning/preview/problem_flow_view.h"

#include <QVBoxLayout>

#include "frame/helpers/app_log.h"

namespace vorlen::learning {

std::optional<QString> previewProblemToken(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (problem.content && problem.content->id) return problem.content->id->text();
  return std::nullopt;
}

ProblemFlowView::ProblemFlowView(flow_editor::ScopedFlowViewInputs base,
                                 std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver,
                                 std::optional<QString> problemToken, QWidget* parent)
    : QWidget(parent),
      base_(std::move(base)),
      resolver_(std::move(resolver)),
      token_(std::move(problemToken)) {
  setObjectName(QStringLiteral("problem-preview-flow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const bool loads = resolver_ && resolver_->load && token_;
  flow_editor::ScopedFlowViewInputs first = base_;
  if (loads) first.flow.reset();
  view_ = new flow_editor::ScopedSolutionFlowView(std::move(first), this);
  layout->addWidget(view_);
  connect(view_, &flow_editor::ScopedSolutionFlowView::flowsReloaded, this, &ProblemFlowView::load);
  if (loads) load();
}

void ProblemFlowView::load() {
  if (!resolver_ || !resolver_->load || !token_) return;
  // The node's flows failed to load: the retry in the empty notice is the way on, not a second ask.
  if (resolver_->hydrator && resolver_->hydrator->failed()) {
    loading_ = false;
    emit settled();
    return;
  }
  loading_ = true;
  fetch(this, ++generation_, resolver_, *token_);
}

QCoro::Task<void> ProblemFlowView::fetch(
    QPointer<ProblemFlowView> self, int generation,
    std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver, QString token) {
  std::optional<SolutionFlow> flow;
  try {
    auto loading = resolver->load(QStringList{token});
    std::vector<SolutionFlow> flows = co_await std::move(loading);
    if (!flows.empty()) flow = std::move(flows.front());
  } catch (...) {
    // Shown as a flow with nothing in it; the node's own load carries the retry.
    appLog(QStringLiteral("[problem_preview] flow load failed: ") + errorText(std::current_exception()));
  }
  if (self) self->show(generation, std::move(flow));
}

void ProblemFlowView::show(int generation, std::optional<SolutionFlow> flow) {
  if (generation != generation_) return;
  flow_editor::ScopedFlowViewInputs inputs = base_;
  inputs.flow = std::move(flow);
  view_->setInputs(std::move(inputs));
  loading_ = false;
  emit settled();
}

}  // namespace vorlen::learning
