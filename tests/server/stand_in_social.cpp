#include "stand_in_social.h"

#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

template <class T>
Json listJson(const std::vector<T>& items) {
  Json array = Json::array();
  for (const T& item : items) array.push_back(item.toJson());
  return array;
}

const Uuid kFriendId = Uuid::fromText(u"7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");

User seedUser(const Uuid& authUserId, const QString& name) {
  User u;
  u.id = authUserId;
  u.authUserId = authUserId;
  AuthUserProfile profile;
  profile.authUserId = authUserId;
  profile.userName = name;
  profile.fullName = name;
  u.userProfile = profile;
  return u;
}

}  // namespace

void SocialData::seedDefaults() {
  const Uuid me = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
  const Timestamp at = Timestamp::parseIso(u"2026-12-01T08:00:00.000Z");
  notifications.clear();
  const std::pair<NotificationType, const char*> kinds[] = {{NotificationType::friendRequest, "新的好友请求"},
                                                            {NotificationType::moderationResult, "审核通过"},
                                                            {NotificationType::accessRequest, "访问申请"}};
  qint64 id = 1;
  for (const auto& [type, title] : kinds) {
    AppNotification n;
    n.id = id;
    n.recipientId = me;
    n.type = type;
    n.title = QString::fromUtf8(title);
    n.read = id == 3;
    n.createdAt = at;
    notifications.push_back(n);
    ++id;
  }
  unreadCount = 2;
  FriendRequest request;
  request.id = 1;
  request.sendById = kFriendId;
  request.sendBy = seedUser(kFriendId, QStringLiteral("林老师"));
  request.sendToId = me;
  request.message = QStringLiteral("你好，加个好友");
  request.foundTime = at;
  friendRequests = {request};
  Contact contact;
  contact.id = 1;
  contact.contactById = me;
  contact.contactedId = kFriendId;
  contact.contacted = seedUser(kFriendId, QStringLiteral("林老师"));
  contacts = {contact};
  AuthorBalance b;
  b.authorId = me;
  b.balance = 12345;
  balance = b;
}

SocialData& socialDataOf(Server& server) {
  return *server.findChild<SocialData*>();
}

void registerSocialEndpoints(Server& server) {
  auto* data = new SocialData(&server);
  data->seedDefaults();
  auto on = [&server, data](const char* endpoint, const char* method,
                            std::function<Json(const Call&)> handler) {
    const QString key = QString::fromLatin1(endpoint) + QLatin1Char('.') + QString::fromLatin1(method);
    server.on(QString::fromLatin1(endpoint), QString::fromLatin1(method),
              [data, key, handler](const Call& call) {
                if (data->failing.contains(key)) {
                  throw Failure(500, dumpJson(Protocol::wrapTypedValue(
                                         ServerException{.message = key + QStringLiteral(" failed")})));
                }
                return handler(call);
              });
  };
  auto intArg = [](const Call& call, const char* name) { return call.args.at(name).get<qint64>(); };

  on("adminStatus", "getCurrentAdminStatus", [&server](const Call& call) {
    AdminStatus s;
    s.userId = *call.authUserId;
    s.isAdmin = server.auth().hasScope(*call.authUserId, QStringLiteral("admin"));
    return s.toJson();
  });
  on("user", "getAuthorBalance",
     [data](const Call&) { return data->balance ? data->balance->toJson() : Json(); });
  on("viewerAccess", "getAccesses", [data](const Call& call) {
    // A reader sees only the learning spectra that are theirs.
    std::vector<LearningSpectrum> own;
    for (const auto& s : data->learningSpectra) {
      if (s.authUserId == *call.authUserId) own.push_back(s);
    }
    return listJson(own);
  });
  on("spectrumAccess", "getSpectrumAccesses", [data, intArg](const Call& call) {
    std::vector<ViewerSpectrumAccess> found;
    for (const auto& a : data->viewerAccesses) {
      if (a.spectrumProductId == intArg(call, "spectrumProductId")) found.push_back(a);
    }
    return listJson(found);
  });
  on("spectrumAccess", "getViewerAccesses", [data](const Call& call) {
    const Uuid viewer = Uuid::fromText(QString::fromStdString(call.args.at("viewerId").get<std::string>()));
    std::vector<ViewerSpectrumAccess> found;
    for (const auto& a : data->viewerAccesses) {
      if (a.viewerId == viewer) found.push_back(a);
    }
    return listJson(found);
  });
  on("spectrumAccess", "getPendingAccessRequests",
     [data](const Call&) { return listJson(data->pendingAccessRequests); });
  on("spectrumAccess", "getMyAccessRequests",
     [data](const Call&) { return listJson(data->myAccessRequests); });
  on("notification", "getNotifications", [data, intArg](const Call& call) {
    const qint64 limit = intArg(call, "limit"), offset = intArg(call, "offset");
    std::vector<AppNotification> page;
    for (qint64 i = offset; i < qint64(data->notifications.size()) && i < offset + limit; ++i) {
      page.push_back(data->notifications[size_t(i)]);
    }
    return listJson(page);
  });
  on("notification", "getUnreadCount", [data](const Call&) { return Json(data->unreadCount); });
  on("socialize", "findMyFriendRequests", [data](const Call&) { return listJson(data->friendRequests); });
  on("socialize", "getContactsFromDatabase", [data](const Call&) { return listJson(data->contacts); });
}

}  // namespace vorlen::standin
