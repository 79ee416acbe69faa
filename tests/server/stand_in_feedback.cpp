#include "stand_in_feedback.h"

#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

Failure refusal(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

}  // namespace

FeedbackData& feedbackDataOf(Server& server) {
  return *server.findChild<FeedbackData*>();
}

void registerFeedbackEndpoints(Server& server) {
  auto* data = new FeedbackData(&server);
  server.on(QStringLiteral("feedback"), QStringLiteral("getMyCases"), [data](const Call& call) {
    const qint64 limit = Protocol::deserialize<qint64>(call.args.at("limit"));
    const qint64 offset = Protocol::deserialize<qint64>(call.args.at("offset"));
    Json out = Json::array();
    qint64 index = 0;
    for (const FeedbackCase& c : data->cases) {
      if (c.submitterId != *call.authUserId) continue;
      if (index >= offset && index < offset + limit) out.push_back(c.toJson());
      ++index;
    }
    return out;
  });
  server.on(QStringLiteral("feedback"), QStringLiteral("getCaseDetail"), [data, &server](const Call& call) {
    const Uuid id = Protocol::deserialize<Uuid>(call.args.at("caseId"));
    // Operators read every case (a crash issue links one).
    const bool admin = server.auth().hasScope(*call.authUserId, QStringLiteral("admin"));
    for (const FeedbackCase& c : data->cases) {
      // Another user's case reads as missing: ids of others' cases are not confirmed.
      if (c.id == id && (admin || c.submitterId == *call.authUserId)) return c.toJson();
    }
    throw refusal(404, QStringLiteral("反馈不存在"), ErrorType::NotFoundError);
  });
  server.on(QStringLiteral("moderationQuery"), QStringLiteral("getProductModerationStatus"),
            [data](const Call& call) {
              const qint64 id = Protocol::deserialize<qint64>(call.args.at("spectrumProductId"));
              const auto it = data->moderation.find(id);
              if (it == data->moderation.end() || it->second.ownerAuthUserId != *call.authUserId) {
                throw refusal(404, QStringLiteral("题谱不存在"), ErrorType::NotFoundError);
              }
              return it->second.detail.toJson();
            });
}

}  // namespace vorlen::standin
