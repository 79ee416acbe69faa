/*
 * Derives two kinds of key from the same ids, with server ids ahead of the temporary id in both.
 * ProblemIdentity trims the temporary id and prefixes its key by origin, while the editor key uses
 * the stored text as it is.
 */
#include "node/sessions/problem_identity.h"

#include <QHash>

namespace vorlen::node_sessions {

namespace {
std::optional<Uuid> serverIdOf(const Problem& problem) {
  if (problem.contentId) return *problem.contentId;
  if (problem.content && problem.content->id) return *problem.content->id;
  return std::nullopt;
}

std::optional<QString> trimmedTempIdOf(const Problem& problem) {
  if (!problem.content || !problem.content->tempId) return std::nullopt;
  const QString trimmed = problem.content->tempId->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}
}  // namespace

ProblemIdentity ProblemIdentity::of(const Problem& problem) {
  ProblemIdentity identity;
  if (const auto server = serverIdOf(problem)) {
    identity.rawId = server->text();
    identity.uuid = *server;
    identity.key = QStringLiteral("id-") + server->text();
  } else if (const auto temp = trimmedTempIdOf(problem)) {
    identity.rawId = *temp;
    // A temporary id that is no UUID leaves uuid and uuidString empty, while rawId and key are
    // still set.
    identity.uuid = Uuid::parse(*temp);
    identity.key = QStringLiteral("temp-") + *temp;
  }
  if (identity.uuid) identity.uuidString = identity.uuid->text();
  return identity;
}

QString problemEditorIdentityKey(const Problem& problem) {
  if (const auto server = serverIdOf(problem)) return server->text();
  if (problem.content && problem.content->tempId) return *problem.content->tempId;
  // Without any id the key follows the content, so changing the question changes its key.
  const std::string json = problem.toJson().dump();
  return QStringLiteral("hash-") +
         QString::number(qHash(QByteArrayView(json.data(), qsizetype(json.size()))), 16);
}

}  // namespace vorlen::node_sessions
