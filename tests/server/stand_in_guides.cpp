/*
 * Tells which guides an account has completed and records new completions, both on one data object
 * owned by the server. Registration creates that object, so guideDataOf may be called only
 * afterwards. What markGuideCompleted inserts for an account is what queryGuideStates later reads.
 */
#include "stand_in_guides.h"

#include "stand_in_args.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

void refuseWhenFailing(const GuideData& data, const Call& call) {
  if (data.failing.contains(call.method)) {
    throw serverException(500, QStringLiteral("Guides are unavailable"), ErrorType::UnknownError);
  }
}

}  // namespace

GuideData& guideDataOf(Server& server) {
  return *server.findChild<GuideData*>();
}

void registerGuideEndpoints(Server& server) {
  auto* data = new GuideData(&server);

  server.on(QStringLiteral("userGuide"), QStringLiteral("queryGuideStates"), [data](const Call& call) {
    refuseWhenFailing(*data, call);
    const auto keys = arg<std::vector<QString>>(call, "guideKeys");
    // For an account without an entry, operator[] adds an empty set, so each key asked for answers
    // false.
    const QSet<QString>& done = data->completed[*call.authUserId];
    UserGuideStatesResponse answer;
    for (const QString& key : keys) answer.states.insert(key, done.contains(key));
    return answer.toJson();
  });

  server.on(QStringLiteral("userGuide"), QStringLiteral("markGuideCompleted"), [data](const Call& call) {
    refuseWhenFailing(*data, call);
    const auto key = arg<QString>(call, "guideKey");
    if (key.trimmed().isEmpty()) {
      throw serverException(400, QStringLiteral("guideKey must not be empty"),
                            ErrorType::InvalidOperationError);
    }
    data->completed[*call.authUserId].insert(key);
    // Unlike the set, this list keeps repeats: marking a key twice leaves two entries.
    data->marks << key;
    return Json();
  });
}

}  // namespace vorlen::standin
