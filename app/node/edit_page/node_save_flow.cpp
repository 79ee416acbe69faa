/*
 * Carries a press of the confirm button through to a saved and closed editor. Flow drafts are
 * first flushed into the scope and matched to the node's questions, then checked, which may block,
 * rewrite them or ask the author, and only then is the node rebuilt and handed to the save
 * callback. The scope is the state these steps share, so their order matters: each reads the
 * drafts the one before it left there. The view and the container can go away at any suspension,
 * which is why they are tested again after the awaits.
 */
#include "node/edit_page/node_save_flow.h"

#include <QRegularExpression>

#include "flow/model/flow_save_check.h"
#include "flow/model/flow_steps.h"
#include "frame/helpers/app_log.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/edit_page/edit_page_style.h"
#include "node/edit_page/pending_media_guard.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/question_checks.h"
#include "node/sessions/session_node_rebuild.h"
#include "node/sessions/solution_flow_draft_bridge.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_edit {

using node_sessions::NodeEditorConfirmPressSemantics;

namespace {

// Roughly what two lines of the toast hold.
constexpr int kLineChars = 60;

// Dropped silently when the view or the container is gone, so callers that outlive a suspension
// need no test of their own before calling it.
void toastFailure(const NodeSaveFlowInputs& in, const QString& description) {
  if (!in.view || !in.outer || in.outer->isDisposed()) return;
  spectrum::showMindmapToast(*in.outer, in.view, QStringLiteral("保存失败"), description);
}

QString bulletText(const QString& lead, const QStringList& lines) {
  QString text = lead;
  for (const QString& line : lines) text += QStringLiteral("\n") + line;
  return text;
}

QWidget* bulletBody(const QString& lead, const QStringList& lines) {
  const QString text = bulletText(lead, lines);
  auto* body = new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14);
  body->setWordWrap(true);
  body->setObjectName(QStringLiteral("message"));
  return body;
}

}  // namespace

// Long lines are broken into pieces of kLineChars, and each piece counts as a line. With lines =
// 2, a line of 130 characters gives two pieces of 60; the remaining 10 are dropped and "…" is
// added. A line of 120 fits exactly and gets no ellipsis.
QString cutToLines(const QString& text, int lines) {
  QStringList out;
  bool cut = false;
  const QStringList given = text.split(u'\n');
  for (int i = 0; i < given.size(); ++i) {
    QString line = given[i];
    while (line.size() > kLineChars && int(out.size()) < lines) {
      out << line.left(kLineChars);
      line = line.mid(kLineChars);
    }
    if (int(out.size()) >= lines) {
      // Something must really be left over: for "a\nb\n" and two lines, the last part is empty and
      // nothing follows it, so the text is not marked as cut.
      cut = !line.isEmpty() || i + 1 < given.size();
      break;
    }
    out << line;
  }
  QString joined = out.join(u'\n');
  if (cut) joined += QStringLiteral("…");
  return joined;
}

// Leaves in the scope the flows that are not bound to a question, followed by those that belong to
// a question of this node. Question flows matching none of the node's questions are dropped from
// the scope.
QCoro::Task<void> flushEditorFlowDrafts(QPointer<state::StateContainer> outer, node_sessions::NodeEditorOwner,
                                        std::shared_ptr<node_sessions::PendingChildLinks> scope,
                                        node_sessions::NodeContentState builtWith) {
  if (!outer || outer->isDisposed() || !scope) co_return;
  co_await outer->notifier(node_sessions::solutionFlowDraftBridgeProvider).flushAll(scope);
  if (!outer || outer->isDisposed()) co_return;
  // The body keeps this in step with its content holder; reading the holder here could create it anew
  // after the body went.
  const node_sessions::NodeContentState& content = builtWith;
  const spectrum::ProblemIdMapping mapping = outer->read(spectrum::problemIdMappingProvider);
  std::vector<SolutionFlow> kept;
  std::vector<SolutionFlow> questionFlows;
  // Iterates over copies, so moving a flow out leaves the scope's own list intact until
  // replaceFlowDrafts swaps it as a whole.
  for (SolutionFlow flow : scope->pendingSolutionFlowDrafts) {
    if (flow.scopeKind != SolutionFlowScopeKind::problem) {
      // A lecture's own flow is no question's: it stays.
      kept.push_back(std::move(flow));
      continue;
    }
    // A flow may still refer to a question by an id that has since been mapped to another. With a
    // mapping from A to B, a flow on A is moved to B before the comparison with the question keys
    // below.
    if (const auto mapped = spectrum::lookupMappedProblemId(mapping, flow.scopeRefId))
      flow.scopeRefId = mapped->text();
    questionFlows.push_back(std::move(flow));
  }
  // The question list held beside the node replaces the node's own, so flows are matched against
  // the questions the editor was built with.
  ServerNode node = content.node;
  node.problems = content.problems;
  for (SolutionFlow& flow : spectrum::reconcileProblemFlows(questionFlows, std::vector<ServerNode>{node})) {
    bool belongs = false;
    for (const Problem& problem : node.problems)
      belongs = belongs || spectrum::problemKeySet(problem).count(flow.scopeRefId.trimmed());
    if (belongs) kept.push_back(std::move(flow));
  }
  scope->replaceFlowDrafts(kept);
}

// True means the save may go on. Blocking issues always give false; mere warnings leave the choice
// to the author. Without a scope there is nothing to check.
QCoro::Task<bool> checkFlowsBeforeClose(QPointer<QWidget> view, const ServerNode& node,
                                        std::shared_ptr<node_sessions::PendingChildLinks> scope,
                                        spectrum::IdSet childIds) {
  if (!scope) co_return true;
  const ServerNode labelled = node;
  flow::IdSet children;
  for (const Uuid& id : childIds) children.insert(id);
  const flow::FlowSaveCheckResult result =
      flow::checkFlowsForSave(flow::FlowCheckContext{std::move(children)}, scope->flowsView(),
                              [labelled](const SolutionFlow& f) -> std::optional<QString> {
                                return flow::flowScopeTitle(f, labelled);
                              });
  if (result.blocks()) {
    if (view) {
      QStringList lines;
      for (const flow::FlowIssueGroup& group : result.blockingGroups) {
        lines << group.label;
        for (const QString& message : group.messages) lines << QStringLiteral("• ") + message;
      }
      auto showing = views::showActionDialog(
          view, QStringLiteral("无法保存"),
          [lines] {
            return bulletBody(QStringLiteral("检测到以下命题引用违规，必须修复后才能保存："), lines);
          },
          {{.label = QStringLiteral("返回修改"), .variant = views::ButtonVariant::primary, .value = true}},
          QStringLiteral("flowViolationsDialog"));
      // The dialog's answer is not used: it only informs, and the result is false however it ends.
      co_await std::move(showing);
    }
    co_return false;
  }
  // Stored before the author is asked, so the normalised flows stay in the scope even when the
  // answer is to go back. A node built earlier does not reflect them.
  scope->replaceFlowDrafts(result.normalizedFlows);
  if (!result.needsConfirmation()) co_return true;
  // Warnings need an answer, and with the view gone nobody can give one, so the save stops.
  if (!view) co_return false;
  QStringList lines;
  for (const QString& warning : result.warningMessages) lines << QStringLiteral("• ") + warning;
  const views::DialogAction back{.label = QStringLiteral("返回修改"),
                                 .variant = views::ButtonVariant::outline};
  const views::DialogAction proceed{.label = QStringLiteral("继续保存"),
                                    .variant = views::ButtonVariant::primary};
  const bool go = co_await views::askToConfirm(
      view, QStringLiteral("存在未修复提示"),
      bulletText(QStringLiteral("当前Vorlen存在以下问题，确定继续保存吗？"), lines), back, proceed,
      QStringLiteral("flowHintsDialog"));
  co_return go;
}

namespace {
// Logs before showing the toast, so the failure is recorded even when the view has gone. The log
// gets the full scrubbed text, the toast a shortened one.
void reportSaveFailure(const NodeSaveFlowInputs& in, const std::exception_ptr& failure) {
  const QString text = scrubbedErrorText(errorText(failure));
  appLog(QStringLiteral("NodeEditPage save failed: ") + text);
  appLog(scrubbedErrorText(stackTraceOf(failure)));
  toastFailure(in, cutToLines(text, style::kToastLines));
}
}  // namespace

QCoro::Task<void> confirmNodeEditorSave(NodeSaveFlowInputs in) {
  if (!in.outer || in.outer->isDisposed() || in.press == NodeEditorConfirmPressSemantics::none) co_return;
  if (in.isQuestionNode) {
    // A throwaway node with just the kind and the edited title is enough for the title check,
    // which thus runs before any draft is flushed.
    ServerNode titled;
    titled.kind = ServerNodeKind::problem;
    titled.title = in.editors().titleDeltaJson();
    if (const auto issue = node_sessions::questionTitleIssue(titled)) {
      toastFailure(in, *issue);
      co_return;
    }
    // A flow draft of this editor whose write failed stops here, as it does the save below.
    std::exception_ptr flushFailure;
    // Flushed before the derivation check, which is given the scope and should see the latest
    // drafts.
    try {
      co_await in.flushFlowDrafts();
    } catch (...) {
      flushFailure = std::current_exception();
    }
    if (flushFailure) {
      reportSaveFailure(in, flushFailure);
      co_return;
    }
    if (!in.view || !in.outer) co_return;
    if (const auto issue =
            node_sessions::derivationIssueBeforeSave(*in.outer, in.editors(), in.scope.get())) {
      toastFailure(in, *issue);
      co_return;
    }
  }
  // Nothing is written on this path, but pending media can still keep the editor open. For a
  // question node the checks above have already passed.
  if (in.press == NodeEditorConfirmPressSemantics::zeroWritePop) {
    const qint64 spectrumId = editorSpectrumId(*in.outer, *in.context);
    const LeaveWithMediaResult leave = co_await confirmLeaveWithPendingMedia(in.view, in.outer, spectrumId);
    if (leave.canLeave && in.view && in.closeAfterConfirm) in.close();
    co_return;
  }
  in.setBusy(true);
  std::exception_ptr failure;
  try {
    // The first flush for other nodes and a second one for question nodes, whose derivation check
    // is repeated because the drafts may have changed during the wait.
    co_await in.flushFlowDrafts();
    if (in.view && in.outer) {
      bool blocked = false;
      if (in.isQuestionNode) {
        if (const auto issue =
                node_sessions::derivationIssueBeforeSave(*in.outer, in.editors(), in.scope.get())) {
          toastFailure(in, *issue);
          blocked = true;
        }
      }
      if (!blocked) {
        const node_sessions::NodeSessionEditors editors = in.editors();
        ServerNode current = node_sessions::buildNodeFromSessionEditors(editors);
        const bool mayClose = co_await checkFlowsBeforeClose(in.view, current, in.scope, in.childIds());
        if (mayClose && in.view) {
          // Rebuilt after the check: it may have normalised the scope's flows.
          ServerNode saved = node_sessions::buildNodeFromSessionEditors(in.editors());
          // Taken before the save suspends, so the baseline set afterwards matches what was sent
          // and edits made during the save do not slip into it.
          const node_sessions::NodeSaveRequest savedPayload = in.payload();
          co_await in.onSave(std::move(saved), in.scope);
          // Runs even if the view went away during the save, unlike the baseline and the close. If
          // onSave throws, all three are skipped and the editor stays open.
          if (in.onCommitted) in.onCommitted();
          if (in.view) in.captureBaseline(savedPayload);
          if (in.closeAfterConfirm && in.view) in.close();
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) reportSaveFailure(in, failure);
  // Reached after success, a blocked check and a failure alike, so a living view does not stay
  // busy.
  if (in.view) in.setBusy(false);
}

}  // namespace vorlen::node_edit
