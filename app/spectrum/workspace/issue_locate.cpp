#include "spectrum/workspace/issue_locate.h"

#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/helpers/value_helpers.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/issue_locate_target.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

using feature_holders::issueLocateTargetProvider;
using values::ModerationIssueLocateTarget;

namespace {

std::optional<spectrum::EditMindmapState> loadedState(state::StateContainer& container) {
  return container.notifier(spectrum::editMindmapProvider).current();
}

double widthOf(const QWidget* view) {
  return view->width() > 0 ? view->width() : view->window()->width();
}

// The node's edit page saves only while the node is still in the document and not recycled.
node_edit::NodeSaveCallback guardedCommit(state::StateContainer& container, QPointer<QWidget> context) {
  QPointer<state::StateContainer> held(&container);
  node_edit::NodeSaveCallback commit = commitNodeEditCallback(container, context);
  return [held, context, commit](
             ServerNode node, std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    if (!held || held->isDisposed()) co_return;
    if (!isNodeSavable(*held, node.id)) {
      if (context) showNodeNotSavableToast(*held, context);
      co_return;
    }
    co_await commit(std::move(node), std::move(scope));
  };
}

}  // namespace

node_fields::IssueLocateEvent issueLocateEventFor(const ModerationIssueLocateTarget& target,
                                                  std::optional<int> problemIndex) {
  node_fields::IssueLocateEvent event;
  event.serial = node_fields::newIssueLocateSerial();
  event.problemIndex = problemIndex.value_or(0);
  event.fieldPath = target.fieldPath;
  event.flowFocus = target.solutionFlowFocus();
  event.locator = target.locator;
  return event;
}

void showLocateTargetMissingToast(state::StateContainer& container, const QPointer<QWidget>& context) {
  spectrum::showMindmapToast(container, context, QStringLiteral("未找到违规位置所在节点"),
                             QStringLiteral("该违规位置可能已被删除，或当前题谱版本尚未同步到最新状态。"));
}

QCoro::Task<void> locateIssueInEditor(state::StateContainer& container, QPointer<QWidget> context,
                                      ModerationIssueLocateTarget target) {
  QPointer<state::StateContainer> held(&container);
  if (!target.hasTarget()) {
    container.notifier(issueLocateTargetProvider).clear();
    co_return;
  }
  const std::optional<spectrum::EditMindmapState> state = loadedState(container);
  if (!state || !state->spectrumId() || *state->spectrumId() != target.spectrumId) co_return;
  const std::optional<spectrum::ResolvedLocateTarget> resolved =
      spectrum::resolveLocateTarget(*state, target);
  if (!resolved) {
    showLocateTargetMissingToast(container, context);
    container.notifier(issueLocateTargetProvider).clear();
    co_return;
  }
  const ServerNode node = *resolved->node;
  const std::optional<int> problemIndex = spectrum::clampedProblemIndex(node, resolved->problemIndex);
  node_sessions::NodeEmbedContext embed = workingCopyNodeContext(container, node);
  embed.problemIndex = problemIndex.value_or(0);
  WorkspaceSheetOptions options;
  options.locateEvent = issueLocateEventFor(target, problemIndex);
  container.notifier(issueLocateTargetProvider).clear();
  co_await showWorkspaceSheet(container, context, std::move(embed), guardedCommit(container, context),
                              std::move(options));
}

IssueLocateScheduler::IssueLocateScheduler(state::StateContainer& container, QWidget* view)
    : QObject(view), container_(&container), view_(view) {
  for (auto* sub : {container.watch(issueLocateTargetProvider, this),
                    container.watch(feature_holders::workspaceLayoutProvider, this),
                    container.watch(spectrum::editMindmapProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { reconsider(); });
  }
  reconsider();
}

void IssueLocateScheduler::reconsider() {
  if (!container_ || container_->isDisposed() || !view_) return;
  const std::optional<ModerationIssueLocateTarget> target = container_->read(issueLocateTargetProvider);
  if (!target) {
    handledKey_.reset();
    return;
  }
  // A wide window: the node editor pane beside the tree takes the target (it ensures the two panes).
  if (isWideLayoutWidth(widthOf(view_))) {
    handledKey_.reset();
    return;
  }
  const std::optional<spectrum::EditMindmapState> state = loadedState(*container_);
  if (!state || !state->spectrumId() || *state->spectrumId() != target->spectrumId) return;
  const QString key = target->dedupeKey();
  if (handledKey_ == key) return;
  handledKey_ = key;
  QPointer<IssueLocateScheduler> self(this);
  frame::addPostFrameCallback([self, target = *target] {
    if (!self || !self->view_ || !self->container_ || self->container_->isDisposed()) return;
    QPointer<QWidget> view = self->view_;
    QPointer<state::StateContainer> container = self->container_;
    shell::startGuarded(QStringLiteral("IssueLocateScheduler.locate"), view,
                        [self, view, container, target]() -> QCoro::Task<void> {
                          // Forgotten after each attempt, whichever way it ends.
                          struct Forget {
                            QPointer<IssueLocateScheduler> scheduler;
                            ~Forget() {
                              if (!scheduler) return;
                              scheduler->locating_ = false;
                              scheduler->handledKey_.reset();
                            }
                          } forget{self};
                          if (self) self->locating_ = true;
                          if (!isWideLayoutWidth(widthOf(view)) && loadedState(*container))
                            co_await locateIssueInEditor(*container, view, target);
                        });
  });
}

}  // namespace vorlen::workspace
