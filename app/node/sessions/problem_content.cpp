#include "node/sessions/problem_content.h"

#include "delta_json.h"
#include "frame/app_state/app_sources.h"
#include "normalisation.h"

namespace vorlen::node_sessions {

ProblemContent prepareProblemContentForEditing(ProblemContent content) {
  content.answer = richtext::coerceDeltaJson(content.answer);
  if (content.id) {
    content.tempId.reset();
  } else if (!content.tempId || content.tempId->isEmpty()) {
    content.tempId = Uuid::generate().text();
  }
  return content;
}

Problem newBlankProblem(const std::optional<Uuid>& signedInUser) {
  if (!signedInUser) throw state::StateError(QString::fromUtf8(kBlankProblemNeedsSignInText));
  ProblemContent content;
  content.content = richtext::emptyDeltaJson();
  content.answer = richtext::emptyDeltaJson();
  content.tempId = Uuid::generate().text();
  content.authUserId = *signedInUser;
  Problem problem;
  problem.content = std::move(content);
  return problem;
}

ServerNode newBlankProblemNodeForUser(const std::optional<Uuid>& signedInUser) {
  ServerNode node;
  node.kind = ServerNodeKind::problem;
  node.problems = {newBlankProblem(signedInUser)};
  return node;
}

std::optional<Uuid> signedInUserOf(const state::Ref& ref) {
  return ref.read(app_state::serverAccessProvider).signedInAuthUserId();
}

bool isPendingUpload(const CosIndex& index) {
  return index.localCosIndex.has_value();
}

const state::Holder<ProblemMediaRefresh> problemMediaRefreshProvider(
    QStringLiteral("problemMediaRefreshProvider"), [](state::Ref) -> ProblemMediaRefresh {
      return [](std::vector<CosIndex> indexes) -> QCoro::Task<std::vector<CosIndex>> { co_return indexes; };
    });

QCoro::Task<ProblemContent> refreshProblemContentMedia(ProblemContent content, ProblemMediaRefresh refresh) {
  if (content.id && !content.cosIndexes.empty()) {
    std::vector<CosIndex> stored;
    for (const CosIndex& index : content.cosIndexes) {
      if (!isPendingUpload(index)) stored.push_back(index);
    }
    if (!stored.empty()) {
      const std::vector<CosIndex> fresh = co_await refresh(std::move(stored));
      for (CosIndex& index : content.cosIndexes) {
        if (isPendingUpload(index)) continue;
        for (const CosIndex& f : fresh) {
          if (f.stringUuidKey == index.stringUuidKey) {
            index = f;
            break;
          }
        }
      }
    }
  }
  co_return prepareProblemContentForEditing(std::move(content));
}

}  // namespace vorlen::node_sessions
