/*
 * Copies a node onto the staging shelf as an independent node with its own ids and solution flows.
 * Question contents that are not loaded are fetched first, since the clone needs them; then the
 * node is cloned, its flows are refiled under the clone's ids, and node and flows enter the mind
 * map before the id enters the paste board. A failure along the way is logged and returned as a
 * kind, not thrown to the caller. A node that already stands on its own skips the cloning and is
 * added directly.
 */
#include "spectrum/document/paste_board_copy.h"

#include <QPointer>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "richtext/delta_json.h"
#include "richtext/plain_text.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/problem_keys.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

namespace {

const QString kSaveAsSuffix = QStringLiteral("(另存)");

// The question's own id wins over the one inside its content; none when neither is set.
std::optional<Uuid> contentIdOf(const Problem& problem) {
  if (problem.contentId) return problem.contentId;
  if (problem.content && problem.content->id) return problem.content->id;
  return std::nullopt;
}

// Fills in the content of every question that lacks it, or throws. Questions sharing a content id
// lead to one request entry, so two questions on the same id ask once and both receive the fetched
// content.
QCoro::Task<std::vector<Problem>> hydrateProblems(state::StateContainer& container,
                                                  std::vector<Problem> problems, qint64 spectrumId,
                                                  Uuid ownerId) {
  std::vector<Uuid> ids;
  for (const Problem& problem : problems) {
    if (!problem.content && problem.contentId && !containsId(ids, *problem.contentId))
      ids.push_back(*problem.contentId);
  }
  // With nothing to fetch the server is not called, and a question without content gets an empty
  // one.
  if (ids.empty()) {
    for (Problem& problem : problems) {
      if (!problem.content) problem = withEmptyContentForHydration(problem, ownerId);
    }
    co_return problems;
  }
  std::vector<Problem> request;
  for (const Uuid& id : ids) request.push_back(Problem{.contentId = id, .needUpdate = false});
  ApiClient& client = container.read(app_state::serverAccessProvider).requireClient();
  const std::vector<Problem> answer =
      co_await client.endpoints().problem.getOwnedProblemContents(std::move(request), spectrumId);
  std::map<Uuid, ProblemContent> fetched;
  for (const Problem& problem : answer) {
    const std::optional<Uuid> id = contentIdOf(problem);
    if (id && problem.content && !fetched.count(*id)) fetched.emplace(*id, *problem.content);
  }
  // Checked for all ids before any question is filled, so an incomplete answer fails with the id
  // that is missing.
  for (const Uuid& id : ids) {
    if (!fetched.count(id)) {
      throw ProblemContentHydrationException(
          ProblemContentHydrationKind::remoteContentMissing,
          QStringLiteral("getOwnedProblemContents did not return content for contentId=") + id.text());
    }
  }
  for (Problem& problem : problems) {
    if (problem.content) continue;
    // A question with neither content nor content id would end in the throw below;
    // prepareNodeForCopy gives such questions an empty content beforehand.
    const auto found = problem.contentId ? fetched.find(*problem.contentId) : fetched.end();
    if (found == fetched.end()) {
      throw ProblemContentHydrationException(ProblemContentHydrationKind::prefetchedMapMissing,
                                             QStringLiteral("prefetched map missing content for contentId=") +
                                                 (problem.contentId ? problem.contentId->text() : QString()));
    }
    problem.content = found->second;
  }
  co_return problems;
}

}  // namespace

// Rethrowing is the way to get at the type behind an exception_ptr. Both kinds of absent content
// map to one failure, and anything that is not a hydration exception falls through to unexpected.
PasteBoardSaveAsFailureKind saveAsFailureKindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProblemContentHydrationException& e) {
    switch (e.kind()) {
      case ProblemContentHydrationKind::remoteContentMissing:
      case ProblemContentHydrationKind::prefetchedMapMissing:
        return PasteBoardSaveAsFailureKind::remoteContentMissing;
      case ProblemContentHydrationKind::contentNotReadyAfterHydrate:
      case ProblemContentHydrationKind::contentMissingInClone:
        return PasteBoardSaveAsFailureKind::contentNotReady;
    }
  } catch (...) {
  }
  return PasteBoardSaveAsFailureKind::unexpected;
}

QCoro::Task<ServerNode> prepareNodeForCopy(state::StateContainer& container, ServerNode node,
                                           bool preferDocument) {
  const EditMindmapState state = container.notifier(editMindmapProvider).requireState();
  ServerNode source = preferDocument ? *nodeByIdOr(state, node.id, &node) : node;
  // Zero stands for an unknown id here, and the paste board's id is then used if the board has a
  // state.
  qint64 spectrumId = state.spectrumId().value_or(0);
  if (!spectrumId) {
    if (const PasteBoardState* board = container.peek(pasteBoardProvider)) spectrumId = board->spectrumId;
  }
  const Uuid ownerId = readEditSpectrumOwnerId(container);
  for (Problem& problem : source.problems) {
    if (!problem.content && !problem.contentId) problem = withEmptyContentForHydration(problem, ownerId);
  }
  auto hydrating = hydrateProblems(container, std::move(source.problems), spectrumId, ownerId);
  source.problems = co_await std::move(hydrating);
  requireHydratedProblems(source.problems);
  co_return source;
}

QCoro::Task<PasteBoardSaveAsResult> saveNodeAsToShelf(state::StateContainer& container, ServerNode node,
                                                      bool appendSaveAsSuffix,
                                                      std::optional<std::vector<SolutionFlow>> extraFlows) {
  // The container may be destroyed while the contents load, so the pointer is checked after the
  // await, before the reference is used again.
  QPointer<state::StateContainer> live(&container);
  try {
    // A direct copy takes the working copy's version of the node; an edited one is what the editor gave.
    auto preparing = prepareNodeForCopy(container, node, appendSaveAsSuffix);
    const ServerNode prepared = co_await std::move(preparing);
    if (!live) throw state::StateError(QStringLiteral("The workspace was closed"));
    EditMindmap& mindmap = container.notifier(editMindmapProvider);
    // The state is read after the await, so document edits made during loading are included in the
    // flows copied below.
    const EditMindmapState state = mindmap.requireState();
    const ServerNode docNode = *nodeByIdOr(state, node.id, &node);
    NodeClone clone = cloneNodeForPasteBoard(prepared, docNode.problems);
    if (appendSaveAsSuffix)
      clone.node.title = richtext::appendTextToDeltaField(prepared.title, kSaveAsSuffix);

    std::vector<SolutionFlow> flows = state.document->solutionFlows;
    if (extraFlows && !extraFlows->empty()) flows = mergeSolutionFlowsByScope(flows, *extraFlows);
    std::vector<SolutionFlow> copies;
    // Section flows are filed under the node's id and question flows under content ids, hence the
    // two lookups. Each copy gets a fresh id, which leaves the source's flows untouched.
    if (const SolutionFlow* section =
            richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::section, prepared.id.text())) {
      SolutionFlow copy = *section;
      copy.id = Uuid::generate();
      copy.scopeRefId = clone.node.id.text();
      copies.push_back(std::move(copy));
    }
    for (const SolutionFlow& flow : flows) {
      if (flow.scopeKind != SolutionFlowScopeKind::problem) continue;
      // If the clone maps content q1 to q7, a flow filed under q1 is copied and filed under q7.
      // Flows of other nodes' questions have no entry in the map and are skipped.
      const auto mapped = clone.contentIdMap.find(flow.scopeRefId);
      if (mapped == clone.contentIdMap.end()) continue;
      SolutionFlow copy = flow;
      copy.id = Uuid::generate();
      copy.scopeRefId = mapped->second;
      copies.push_back(std::move(copy));
    }
    // The node goes in before its id is listed, because pasteBoardNodesProvider leaves out ids the
    // mind map does not hold.
    mindmap.replaceNode(clone.node, copies.empty() ? std::nullopt : std::optional(copies));
    // Read again: additions made while the contents loaded are kept.
    container.notifier(pasteBoardProvider).addNodeId(clone.node.id);
    co_return PasteBoardSaveAsResult{};
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    appLog(QStringLiteral("nodeSaveAs failed: ") + errorText(error) + u'\n' + stackTraceOf(error));
    co_return PasteBoardSaveAsResult{saveAsFailureKindOf(error)};
  }
}

// The node keeps its id, so one already on the shelf returns false before the mind map is touched
// and its stored version is not overwritten.
bool addDetachedNodeToShelf(state::StateContainer& container, const ServerNode& node,
                            const std::optional<std::vector<SolutionFlow>>& flows) {
  PasteBoard& board = container.notifier(pasteBoardProvider);
  if (containsId(board.state().nodeIds, node.id)) return false;
  container.notifier(editMindmapProvider).replaceNode(node, flows);
  board.addNodeId(node.id);
  return true;
}

}  // namespace vorlen::spectrum
