#include "node/sessions/problem_content.h"

#include <stdexcept>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "delta_json.h"
#include "embed_conversion.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "json_util.h"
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
  // Never on the server yet: the next sync must send it.
  problem.needUpdate = true;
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

Problem createBlankProblem(const state::Ref& ref) {
  return newBlankProblem(signedInUserOf(ref));
}

const state::Holder<ProblemMediaRefresh> problemMediaRefreshProvider(
    QStringLiteral("problemMediaRefreshProvider"), [](state::Ref ref) -> ProblemMediaRefresh {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      return
          [access](qint64 spectrumId, Uuid problemId, QString cosKey) -> QCoro::Task<std::optional<QString>> {
            return access.requireClient().endpoints().cos.getSpectrumContentSignedUrl(spectrumId, problemId,
                                                                                      cosKey, CosType::GET);
          };
    });

QCoro::Task<ProblemContent> refreshProblemContentMedia(ProblemContent content,
                                                       std::optional<qint64> spectrumId,
                                                       QSet<QString> pendingKeys,
                                                       ProblemMediaRefresh refresh) {
  if (content.id && spectrumId && !content.cosIndexes.empty()) {
    // Every request starts before the first answer is awaited.
    std::vector<std::pair<size_t, QCoro::Task<std::optional<QString>>>> asked;
    for (size_t i = 0; i < content.cosIndexes.size(); ++i) {
      const QString& key = content.cosIndexes[i].stringUuidKey;
      if (pendingKeys.contains(key)) continue;
      asked.emplace_back(i, refresh(*spectrumId, *content.id, key));
    }
    std::exception_ptr failure;
    std::vector<std::pair<size_t, std::optional<QString>>> answers;
    for (auto& [index, task] : asked) {
      try {
        answers.emplace_back(index, co_await std::move(task));
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    for (auto& [index, address] : answers) content.cosIndexes[index].stringUrl = std::move(address);
  }
  co_return prepareProblemContentForEditing(std::move(content));
}

std::vector<richtext::MediaRecord> mediaRecordsOf(const std::vector<CosIndex>& indexes) {
  std::vector<richtext::MediaRecord> records;
  for (const CosIndex& index : indexes)
    records.push_back({index.stringUuidKey, index.stringUrl, index.contentType});
  return records;
}

namespace {

void reportUndecodable(const QString& why) {
  errors::reportAppError(std::make_exception_ptr(std::runtime_error(why.toStdString())), std::nullopt,
                         QStringLiteral("ProblemQuillNotifierMixin.decodeDocument"),
                         errors::ErrorDisplayMode::silent);
}

}  // namespace

richtext::Delta decodeDocument(const QString& text, const std::vector<CosIndex>& cosIndexes,
                               const std::optional<QString>& nodeId) {
  if (text.isEmpty()) return richtext::emptyDocument();
  std::optional<Json> decoded = richtext::decodeJson(text);
  if (!decoded || !decoded->is_array()) {
    reportUndecodable(decoded ? QStringLiteral("the stored document is not a list")
                              : QStringLiteral("the stored document is not JSON"));
    // Opened as its plain text: an empty document would be written back over it by the next save.
    return richtext::documentFromStoredText(text);
  }
  if (nodeId) richtext::normalizeMediaEmbeds(*decoded, mediaRecordsOf(cosIndexes), *nodeId);
  if (auto document = richtext::documentFromOps(*decoded)) return *document;
  reportUndecodable(QStringLiteral("the stored document holds no readable operations"));
  return richtext::emptyDocument();
}

richtext::Delta decodeDocumentOrEmpty(const QString& text) {
  const QString coerced = richtext::coerceDeltaJson(text);
  if (const auto list = richtext::tryParseDeltaOps(coerced))
    if (auto document = richtext::documentFromOps(*list)) return *document;
  return richtext::emptyDocument();
}

}  // namespace vorlen::node_sessions
