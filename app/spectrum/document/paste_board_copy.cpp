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

std::optional<Uuid> contentIdOf(const Problem& problem) {
  if (problem.contentId) return problem.contentId;
  if (problem.content && problem.content->id) return problem.content->id;
  return std::nullopt;
}

// Every non-empty identity text of the question.
std::vector<QString> identityTextsOf(const Problem& problem) {
  std::vector<QString> texts;
  auto add = [&](const std::optional<QString>& text) {
    if (text && !text->trimmed().isEmpty()) texts.push_back(text->trimmed());
  };
  if (problem.contentId) add(problem.contentId->text());
  if (problem.content) {
    if (problem.content->id) add(problem.content->id->text());
    add(problem.content->tempId);
  }
  return texts;
}

QCoro::Task<std::vector<Problem>> hydrateProblems(state::StateContainer& container,
                                                  std::vector<Problem> problems, qint64 spectrumId,
                                                  Uuid ownerId) {
  std::vector<Uuid> ids;
  for (const Problem& problem : problems) {
    if (!problem.content && problem.contentId && !containsId(ids, *problem.contentId))
      ids.push_back(*problem.contentId);
  }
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
  for (const Uuid& id : ids) {
    if (!fetched.count(id)) {
      throw ProblemContentHydrationException(
          ProblemContentHydrationKind::remoteContentMissing,
          QStringLiteral("getOwnedProblemContents did not return content for contentId=") + id.text());
    }
  }
  for (Problem& problem : problems) {
    if (problem.content) continue;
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

QString textOf(ProblemContentHydrationKind kind) {
  switch (kind) {
    case ProblemContentHydrationKind::contentMissingInClone:
      return QStringLiteral("ProblemContentHydrationKind.contentMissingInClone");
    case ProblemContentHydrationKind::contentNotReadyAfterHydrate:
      return QStringLiteral("ProblemContentHydrationKind.contentNotReadyAfterHydrate");
    case ProblemContentHydrationKind::prefetchedMapMissing:
      return QStringLiteral("ProblemContentHydrationKind.prefetchedMapMissing");
    case ProblemContentHydrationKind::remoteContentMissing:
      return QStringLiteral("ProblemContentHydrationKind.remoteContentMissing");
  }
  return {};
}

ProblemContentHydrationException::ProblemContentHydrationException(ProblemContentHydrationKind k,
                                                                   const QString& text)
    : std::runtime_error(
          (QStringLiteral("ProblemContentHydrationException(") + textOf(k) + QStringLiteral("): ") + text)
              .toStdString()),
      kind(k),
      message(text) {}

PasteBoardSaveAsFailureKind saveAsFailureKindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProblemContentHydrationException& e) {
    switch (e.kind) {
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

Problem withEmptyContentForHydration(const Problem& problem, const Uuid& ownerId) {
  Problem out = problem;
  out.content = ProblemContent{.content = richtext::emptyDeltaJson(),
                               .answer = richtext::emptyDeltaJson(),
                               .cosIndexes = {},
                               .isPublishedSnapshot = false,
                               .authUserId = ownerId,
                               .tempId = Uuid::generate().text()};
  out.needUpdate = true;
  return out;
}

void requireHydratedProblems(const std::vector<Problem>& problems) {
  for (const Problem& problem : problems) {
    if (problem.content) continue;
    throw ProblemContentHydrationException(
        ProblemContentHydrationKind::contentNotReadyAfterHydrate,
        QStringLiteral("problem still has no embedded content after hydrate (contentId=") +
            (problem.contentId ? problem.contentId->text() : QString()) + u')');
  }
}

NodeClone cloneNodeForPasteBoard(const ServerNode& node, const std::vector<Problem>& documentProblems) {
  NodeClone clone;
  std::vector<Problem> problems;
  for (size_t j = 0; j < node.problems.size(); ++j) {
    const Problem& source = node.problems[j];
    const QString temp = Uuid::generate().text();
    if (!source.content) {
      throw ProblemContentHydrationException(
          ProblemContentHydrationKind::contentMissingInClone,
          QStringLiteral("problem has no embedded content in _cloneNode (contentId=") +
              (source.contentId ? source.contentId->text() : QString()) + u')');
    }
    for (const QString& text : identityTextsOf(source)) clone.contentIds[text] = temp;
    if (j < documentProblems.size()) {
      for (const QString& text : identityTextsOf(documentProblems[j])) clone.contentIds[text] = temp;
    }
    Problem copy;
    copy.name = source.name;
    copy.content = *source.content;
    copy.content->id = std::nullopt;
    copy.content->tempId = temp;
    copy.contentId = std::nullopt;
    copy.previousContentId = contentIdOf(source);
    copy.needUpdate = true;
    problems.push_back(std::move(copy));
  }
  clone.node = node;
  clone.node.id = Uuid::generate();
  clone.node.problems = std::move(problems);
  clone.node.tags = std::vector<QString>{};
  return clone;
}

QCoro::Task<ServerNode> prepareNodeForCopy(state::StateContainer& container, ServerNode node,
                                           bool preferDocument) {
  const EditMindmapState state = container.notifier(editMindmapProvider).requireState();
  ServerNode source = preferDocument ? *nodeByIdOr(state, node.id, &node) : node;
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
  QPointer<state::StateContainer> live(&container);
  try {
    // A direct copy takes the working copy's version of the node; an edited one is what the editor gave.
    auto preparing = prepareNodeForCopy(container, node, appendSaveAsSuffix);
    const ServerNode prepared = co_await std::move(preparing);
    if (!live) throw state::StateError(QStringLiteral("The workspace was closed"));
    EditMindmap& mindmap = container.notifier(editMindmapProvider);
    const EditMindmapState state = mindmap.requireState();
    const ServerNode docNode = *nodeByIdOr(state, node.id, &node);
    NodeClone clone = cloneNodeForPasteBoard(prepared, docNode.problems);
    if (appendSaveAsSuffix)
      clone.node.title = richtext::appendTextToDeltaField(prepared.title, kSaveAsSuffix);

    std::vector<SolutionFlow> flows = state.document->solutionFlows;
    if (extraFlows && !extraFlows->empty()) flows = mergeSolutionFlowsByScope(flows, *extraFlows);
    std::vector<SolutionFlow> copies;
    if (const SolutionFlow* section =
            richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::section, prepared.id.text())) {
      SolutionFlow copy = *section;
      copy.id = Uuid::generate();
      copy.scopeRefId = clone.node.id.text();
      copies.push_back(std::move(copy));
    }
    for (const SolutionFlow& flow : flows) {
      if (flow.scopeKind != SolutionFlowScopeKind::problem) continue;
      const auto mapped = clone.contentIds.find(flow.scopeRefId);
      if (mapped == clone.contentIds.end()) continue;
      SolutionFlow copy = flow;
      copy.id = Uuid::generate();
      copy.scopeRefId = mapped->second;
      copies.push_back(std::move(copy));
    }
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

bool addDetachedNodeToShelf(state::StateContainer& container, const ServerNode& node,
                            const std::optional<std::vector<SolutionFlow>>& flows) {
  PasteBoard& board = container.notifier(pasteBoardProvider);
  if (containsId(board.state().nodeIds, node.id)) return false;
  container.notifier(editMindmapProvider).replaceNode(node, flows);
  board.addNodeId(node.id);
  return true;
}

}  // namespace vorlen::spectrum
