#include "spectrum/document/node_clone.h"

#include "delta_json.h"

namespace vorlen::spectrum {

namespace {

QString idTextOr(const std::optional<Uuid>& id) {
  return id ? id->text() : QStringLiteral("null");
}

// The texts a question is known by: its content id, its content's id, its temporary id as stored and
// as a UUID text.
std::vector<QString> identityTextsOf(const Problem& problem) {
  std::vector<QString> texts;
  auto add = [&](const QString& text) {
    if (!text.isEmpty()) texts.push_back(text);
  };
  if (problem.contentId) add(problem.contentId->text());
  if (problem.content) {
    if (problem.content->id) add(problem.content->id->text());
    if (problem.content->tempId) {
      const QString temp = problem.content->tempId->trimmed();
      add(temp);
      if (const auto uuid = Uuid::parse(temp)) add(uuid->text());
    }
  }
  return texts;
}

}  // namespace

NodeClone cloneNodeForPasteBoard(const ServerNode& node, const std::vector<Problem>& documentProblems) {
  NodeClone clone;
  ServerNode copy = node;
  copy.id = Uuid::generate();
  copy.tags = std::vector<QString>{};
  copy.problems.clear();
  for (size_t j = 0; j < node.problems.size(); ++j) {
    const Problem& source = node.problems[j];
    const QString temp = Uuid::generate().text();
    std::unordered_map<QString, QString> mapped;
    for (const QString& text : identityTextsOf(source)) mapped[text] = temp;
    if (j < documentProblems.size()) {
      for (const QString& text : identityTextsOf(documentProblems[j])) mapped[text] = temp;
    }
    if (!source.content) {
      throw ProblemContentHydrationException(
          ProblemContentHydrationKind::contentMissingInClone,
          QStringLiteral("problem has no embedded content in _cloneNode (contentId=%1)")
              .arg(idTextOr(source.contentId)));
    }
    Problem cloned;
    cloned.name = source.name;
    ProblemContent content = *source.content;
    content.id.reset();
    content.tempId = temp;
    cloned.content = std::move(content);
    cloned.previousContentId = source.contentId ? source.contentId : source.content->id;
    cloned.needUpdate = true;
    copy.problems.push_back(std::move(cloned));
    for (auto& [key, value] : mapped) clone.contentIdMap[key] = value;
  }
  clone.node = std::move(copy);
  return clone;
}

void requireHydratedProblems(const std::vector<Problem>& problems) {
  for (const Problem& problem : problems) {
    if (problem.content) continue;
    throw ProblemContentHydrationException(
        ProblemContentHydrationKind::contentNotReadyAfterHydrate,
        QStringLiteral("problem still has no embedded content after hydrate (contentId=%1)")
            .arg(idTextOr(problem.contentId)));
  }
}

Problem withEmptyContentForHydration(Problem problem, const std::optional<Uuid>& ownerId) {
  ProblemContent content;
  content.content = richtext::emptyDeltaJson();
  content.answer = content.content;
  content.authUserId = ownerId;
  content.tempId = Uuid::generate().text();
  problem.content = std::move(content);
  problem.needUpdate = true;
  return problem;
}

}  // namespace vorlen::spectrum
