#include "spectrum/workspace/snapshot_layer_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "flow/editor/views/scoped_flow_view.h"
#include "flow/model/flow_steps.h"
#include "frame/views/divider_line.h"
#include "frame/views/themed_label.h"
#include "learning/preview/problem_preview.h"
#include "node/previews/node_content_preview.h"
#include "node/sessions/node_embed_context.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/workspace/snapshot_compare_style.h"

namespace vorlen::workspace {

namespace {

using views::TextRole;
using views::TextSize;

QLabel* note(const QString& text, const QString& name) {
  auto* label = new views::ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

QString scopeKeyOf(const SolutionFlow& flow) {
  return richtext::flowPreviewScopeKey(flow.scopeKind, flow.scopeRefId.trimmed());
}

// The version's flows, by the key the question previews ask with.
state::Override layerFlowsOverride(std::vector<SolutionFlow> flows) {
  return flow_editor::scopedFlowProvider.overrideWith(
      [flows = std::move(flows)](state::Ref, const QString& key) -> std::optional<SolutionFlow> {
        for (const SolutionFlow& flow : flows) {
          if (scopeKeyOf(flow) == key) return flow;
        }
        return std::nullopt;
      });
}

// The embeds' flow lookup by question token answers from the version's flows as well.
std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> layerResolver(
    std::vector<SolutionFlow> flows) {
  auto resolver = std::make_shared<node_sessions::EmbedSolutionFlowResolver>();
  resolver->load = [flows = std::move(flows)](QStringList tokens) -> QCoro::Task<std::vector<SolutionFlow>> {
    std::vector<SolutionFlow> found;
    for (const SolutionFlow& flow : flows) {
      if (tokens.contains(flow.scopeRefId.trimmed())) found.push_back(flow);
    }
    co_return found;
  };
  return resolver;
}

}  // namespace

std::vector<SolutionFlow> flowsOfNode(const std::vector<SolutionFlow>& flows, const ServerNode& node) {
  QSet<QString> questions;
  for (const Problem& problem : node.problems) {
    if (const std::optional<QString> id = flow::problemRawId(problem)) questions.insert(id->trimmed());
  }
  const QString nodeId = node.id.text();
  std::vector<SolutionFlow> kept;
  for (const SolutionFlow& flow : flows) {
    const QString ref = flow.scopeRefId.trimmed();
    const bool belongs =
        flow.scopeKind == SolutionFlowScopeKind::problem ? questions.contains(ref) : ref == nodeId;
    if (belongs) kept.push_back(flow);
  }
  return kept;
}

std::vector<SolutionFlow> snapshotLayerFlows(state::StateContainer& container, SnapshotLayer layer) {
  if (layer == SnapshotLayer::previous) {
    const auto* session = container.peek(spectrum::editMindmapInitProvider);
    const spectrum::WorkingCopyPtr* copy = session ? session->valueOrNull() : nullptr;
    if (!copy || !*copy) return {};
    return (*copy)->editSpectrum.previousSolutionFlows.value_or(std::vector<SolutionFlow>{});
  }
  const std::optional<spectrum::EditMindmapState> state =
      container.notifier(spectrum::editMindmapProvider).current();
  if (!state) return {};
  if (layer == SnapshotLayer::synced)
    return state->spectrum ? spectrum::flowsOf(*state->spectrum) : std::vector<SolutionFlow>{};
  return state->document->solutionFlows;
}

SnapshotLayerView::SnapshotLayerView(state::StateContainer& container, const ServerNode& node,
                                     SnapshotLayer layer, qint64 spectrumId, std::vector<SolutionFlow> flows,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("snapshotLayer%1").arg(int(layer)));
  scope_ = std::make_unique<state::StateContainer>(std::vector<state::Override>{layerFlowsOverride(flows)},
                                                   &container);
  node_sessions::NodeEmbedContext context;
  context.node = node;
  context.spectrumId = spectrumId;
  context.solutionFlowResolver = layerResolver(flows);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  content_ = scroll;
  auto* scoped = new state::StateScope(scope_.get());
  auto* rows = new QVBoxLayout(scoped);
  const int pad = snapshot_style::kLayerPadding;
  rows->setContentsMargins(pad, pad, pad, pad);
  rows->setSpacing(snapshot_style::kProblemSpacing);
  if (node.kind == ServerNodeKind::section || node.kind == ServerNodeKind::directory) {
    node_sessions::NodeContentState body;
    body.node = node;
    body.title = node.title;
    auto* lecture = new node_previews::NodeLecturePreview(context, body);
    lecture->setObjectName(QStringLiteral("snapshotIntroBody"));
    rows->addWidget(lecture);
  } else if (node.problems.empty()) {
    rows->addWidget(note(QStringLiteral("暂无题目"), QStringLiteral("snapshotNoProblems")));
  } else {
    const node_sessions::NodeEditorOwner owner = node_sessions::makeNodeEditorOwner(context);
    for (size_t i = 0; i < node.problems.size(); ++i) {
      const Problem& problem = node.problems[i];
      if (i > 0) rows->addWidget(new views::DividerLine(QStringLiteral("snapshotProblemSeparator")));
      auto* heading = new views::ThemedLabel(node_previews::questionTabLabel(problem, int(i)),
                                             TextRole::foreground, TextSize::body14);
      heading->setObjectName(QStringLiteral("snapshotProblemName"));
      heading->setWeight(600);
      rows->addWidget(heading);
      if (!problem.content) {
        rows->addWidget(note(QStringLiteral("该题无可用快照内容"), QStringLiteral("snapshotNoContent")));
        continue;
      }
      rows->addWidget(new learning::ProblemPreview(
          *scope_, node_sessions::ProblemEditorArgs::of(owner, problem, spectrumId)));
    }
  }
  rows->addStretch(1);
  scroll->setWidget(scoped);
  outer->addWidget(scroll);
}

SnapshotLayerView::~SnapshotLayerView() {
  delete content_;
}

}  // namespace vorlen::workspace
