/*
 * Answers the notification, friend, search, admin status and balance calls from one in-memory
 * SocialData object, a child of the server. A handler turns the caller's account id into a
 * SocialPerson and then filters or changes lists that hold the records of every account together.
 * Sending or accepting a friend request changes those lists, files a notification for the other
 * person and pushes an event on that person's open subscribe streams. Which account a stream
 * belongs to is noted when it opens, so pushes depend on the open check installed by the
 * constructor. Registration creates and seeds the data before it adds the handlers, which keep a
 * plain pointer to it.
 */
#include "stand_in_social.h"

#include "runtime/errors.h"
#include "runtime/value_io.h"
#include "stand_in_account.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_stream_server.h"
#include "stand_in_todo_types.h"

namespace vorlen::standin {

namespace {

// The default notifications, friend request, contact and balance all hang on this id, so a caller
// sees them only when signed in as this account.
const Uuid kSeededAuthor = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const Uuid kFriendId = Uuid::fromText(u"7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");

// The user id equals the account id here, the same form personOf gives an account without a phone
// number, so lookups by either id agree.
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

// Takes the first name that is not blank, trimmed, with the user name ahead of the full name. A
// user name of two spaces and a full name of " Lin " give "Lin"; with both blank the generic word
// is returned, so a notification text never starts with nothing.
QString nameOf(const User& user) {
  if (user.userProfile) {
    for (const auto& name : {user.userProfile->userName, user.userProfile->fullName}) {
      if (name && !name->trimmed().isEmpty()) return name->trimmed();
    }
  }
  return QStringLiteral("用户");
}

}  // namespace

// The server becomes the Qt parent: it deletes this object, and socialDataOf finds it among the
// server's children.
SocialData::SocialData(Server& server) : QObject(&server), server_(server) {
  server.streams().setOpenCheck(
      QStringLiteral("socialize"), QStringLiteral("subscribe"),
      [this](const StandInStreamServer::OpenStream& open) {
        // A stream without an authorization is looked up with empty text and is refused unless
        // that yields a user.
        const auto user = server_.auth().userOfAuthorization(open.authorization.value_or(QString()).toUtf8());
        if (!user) return StreamOpenResult::authenticationFailed;
        // The account is stored by connection id because pushes later start from an account and
        // need its streams. An entry stays after its stream closes; subscriptionsOf walks the open
        // streams, so it then has no effect.
        subscribers_.insert(open.cid.text(), *user);
        return StreamOpenResult::success;
      });
}

// Replaces the three lists instead of appending, so a second call gives the same records again.
// The fixed ids 1 to 3 stay below nextId, which starts at 1000, so new records cannot collide with
// them.
void SocialData::seedDefaults() {
  const Timestamp at = Timestamp::parseIso(u"2026-12-01T08:00:00.000Z");
  notifications.clear();
  const std::pair<NotificationType, const char*> kinds[] = {{NotificationType::friendRequest, "新的好友请求"},
                                                            {NotificationType::moderationResult, "审核通过"},
                                                            {NotificationType::accessRequest, "访问申请"}};
  qint64 id = 1;
  for (const auto& [type, title] : kinds) {
    AppNotification n;
    n.id = id;
    n.recipientId = kSeededAuthor;
    n.type = type;
    n.title = QString::fromUtf8(title);
    // Ids 1 and 2 stay unread and 3 is read, which makes the seeded unread count 2.
    n.read = id == 3;
    n.createdAt = at;
    notifications.push_back(n);
    ++id;
  }
  FriendRequest request;
  request.id = 1;
  request.sendById = kFriendId;
  // The friend has no phone account to build a user from, so the record carries its own copy;
  // answered keeps a sender that is already set.
  request.sendBy = seedUser(kFriendId, QStringLiteral("林老师"));
  request.sendToId = kSeededAuthor;
  request.message = QStringLiteral("你好，加个好友");
  request.foundTime = at;
  friendRequests = {request};
  Contact contact;
  contact.id = 1;
  contact.contactById = kSeededAuthor;
  contact.contactedId = kFriendId;
  // Needed for the same reason: getContactsFromDatabase fills in a missing user only for accounts
  // with a phone number, so without this the seeded contact would come back without one.
  contact.contacted = seedUser(kFriendId, QStringLiteral("林老师"));
  contacts = {contact};
  // Amounts are in hundredths, so this is 123.45.
  balanceOf(kSeededAuthor).balance = 12345;
}

// Returns a reference into the hash. Use it before another balance is opened, since an insert may
// move the entries.
AuthorBalance& SocialData::balanceOf(const Uuid& authorId) {
  auto it = balances.find(authorId.text());
  if (it == balances.end()) {
    AuthorBalance opened;
    opened.authorId = authorId;
    opened.lastUpdated = Timestamp::now();
    it = balances.insert(authorId.text(), opened);
  }
  return *it;
}

// The author id is preferred as the key and the account id is the fallback, so an account that
// gains an author role later reads a different balance from then on.
AuthorBalance& SocialData::balanceOfAccount(const Uuid& authUserId) {
  return balanceOf(authorOfCaller(server_, authUserId).value_or(authUserId));
}

// Null when the number has no account or its account has no author role; no balance is opened in
// either case.
AuthorBalance* SocialData::balanceOfPhone(const QString& phone) {
  const auto* user = server_.sms().userOfPhone(phone);
  return user && user->authorId ? &balanceOf(*user->authorId) : nullptr;
}

// Does nothing when the seed has no "authorBalances". In an item, "phone" wins over "authorId",
// and the two partial balances fall back to 0. Items are applied one by one, so those before a
// failing item stay applied.
void SocialData::seed(const Json& seed) {
  const auto items = seed.find("authorBalances");
  if (items == seed.end()) return;
  for (const Json& item : *items) {
    AuthorBalance* balance = nullptr;
    if (const auto phone = item.find("phone"); phone != item.end()) {
      balance = balanceOfPhone(readString(*phone));
    } else {
      balance = &balanceOf(readUuid(item.at("authorId")));
    }
    // Only the phone branch can leave this null, because balanceOf opens a balance for whatever
    // author id it is given.
    if (!balance) throw FormatError(QStringLiteral("A seeded balance names no author"));
    balance->balance = readInt(item.at("balance"));
    balance->commercialBalance = readInt(item.value("commercialBalance", Json(0)));
    balance->promotionalBalance = readInt(item.value("promotionalBalance", Json(0)));
    balance->lastUpdated = Timestamp::now();
  }
}

// Expects an account id. One without a phone user still gets a person, with the same id in both
// places and no roles, so callers need no failure path.
SocialPerson SocialData::personOf(const Uuid& authUserId) const {
  if (const auto* phone = server_.sms().userOfAuthUser(authUserId)) {
    return {phone->authUserId, phone->userId, phone->authorId, phone->viewerId};
  }
  return {authUserId, authUserId, std::nullopt, std::nullopt};
}

// Unlike personOf it accepts either kind of id, because seeded records may hold account ids. It
// scans the phone users, which are keyed by number.
SocialPerson SocialData::personByUserId(const Uuid& id) const {
  for (const auto& phone : server_.sms().phoneUsers()) {
    if (phone.userId == id || phone.authUserId == id) {
      return {phone.authUserId, phone.userId, phone.authorId, phone.viewerId};
    }
  }
  return {id, id, std::nullopt, std::nullopt};
}

// An account without a reader role has an empty viewerId, which equals no id, so it is never
// matched. Unlike the other lookups this one can find nobody.
std::optional<SocialPerson> SocialData::personByViewerId(const Uuid& viewerId) const {
  for (const auto& phone : server_.sms().phoneUsers()) {
    if (phone.viewerId == viewerId)
      return SocialPerson{phone.authUserId, phone.userId, phone.authorId, phone.viewerId};
  }
  return std::nullopt;
}

User SocialData::userOf(const SocialPerson& person) const {
  User u;
  u.id = person.userId;
  u.authUserId = person.authUserId;
  u.authorId = person.authorId;
  u.viewerId = person.viewerId;
  u.userProfile = accountDataOf(server_).profileOf(person.authUserId);
  return u;
}

// The order is that of the hash and means nothing; sort the result where order matters.
std::vector<SocialPerson> SocialData::people() const {
  std::vector<SocialPerson> out;
  for (const auto& phone : server_.sms().phoneUsers()) {
    out.push_back({phone.authUserId, phone.userId, phone.authorId, phone.viewerId});
  }
  return out;
}

// Returns copies in stored order, newest first. To change a notification, go through the
// notifications list itself, as markAsRead does.
std::vector<AppNotification> SocialData::notificationsOf(const SocialPerson& person) const {
  std::vector<AppNotification> out;
  for (const AppNotification& n : notifications) {
    if (person.is(n.recipientId)) out.push_back(n);
  }
  return out;
}

qint64 SocialData::unreadCountOf(const SocialPerson& person) const {
  qint64 count = 0;
  for (const AppNotification& n : notificationsOf(person)) count += n.read ? 0 : 1;
  return count;
}

// Inserting at the front keeps the list newest first, which getNotifications relies on for paging.
// The returned reference is valid only until the list changes again, so set further fields on it
// at once.
AppNotification& SocialData::notify(const SocialPerson& person, NotificationType type, const QString& title,
                                    std::optional<QString> body) {
  AppNotification n;
  n.id = nextId();
  n.recipientId = person.userId;
  n.type = type;
  n.title = title;
  n.body = std::move(body);
  n.read = false;
  n.createdAt = Timestamp::now();
  notifications.insert(notifications.begin(), n);
  return notifications.front();
}

// Starts from the streams open now and keeps those noted for this account; a connection that was
// never noted yields a default id.
std::vector<Uuid> SocialData::subscriptionsOf(const Uuid& authUserId) const {
  std::vector<Uuid> out;
  for (const auto& s : server_.streams().openStreams()) {
    if (s.endpoint != u"socialize" || s.method != u"subscribe") continue;
    if (subscribers_.value(s.cid.text()) == authUserId) out.push_back(s.cid);
  }
  return out;
}

// Takes the event by value so that it can be stamped with the recipient's user id. It is recorded
// before any stream is tried, so tests see it in pushed even when the result is 0. A stream that
// refuses the item is not counted.
int SocialData::push(const SocialPerson& person, ContactEvent event) {
  event.userId = person.userId;
  pushed.push_back({person.authUserId, event});
  int reached = 0;
  for (const Uuid& cid : subscriptionsOf(person.authUserId)) {
    reached += server_.streams().pushItem(cid, Protocol::box(event)) ? 1 : 0;
  }
  return reached;
}

// Dereferences the lookup without a check, so registerSocialEndpoints must have run on this server
// first.
SocialData& socialDataOf(Server& server) {
  return *server.findChild<SocialData*>();
}

void onSocial(Server& server, const char* endpoint, const char* method,
              std::function<Json(const Call&)> handler) {
  // This is the form tests put into failing, for example "notification.getUnreadCount". The set is
  // read on every call, so adding or removing a key takes effect at once without registering
  // again.
  const QString key = QString::fromLatin1(endpoint) + QLatin1Char('.') + QString::fromLatin1(method);
  server.on(QString::fromLatin1(endpoint), QString::fromLatin1(method),
            [&server, key, handler = std::move(handler)](const Call& call) {
              if (socialDataOf(server).failing.contains(key)) {
                throw Failure(500, dumpJson(Protocol::wrapTypedValue(
                                       ServerException{.message = key + QStringLiteral(" failed")})));
              }
              return handler(call);
            });
}

namespace {

// A friend request as its two people see it: their user ids and records.
FriendRequest answered(const SocialData& data, FriendRequest request) {
  // Works on a copy, so the stored request stays as it was. Both ids are resolved to people first,
  // because a seeded request may name account ids while the answer has to carry user ids.
  const SocialPerson from = data.personByUserId(request.sendById);
  const SocialPerson to = data.personByUserId(request.sendToId);
  request.sendById = from.userId;
  request.sendToId = to.userId;
  if (!request.sendBy) request.sendBy = data.userOf(from);
  if (!request.sendTo) request.sendTo = data.userOf(to);
  return request;
}

// Looks in one direction only: whether b is in a's list. The reverse is a separate Contact record.
bool areContacts(const SocialData& data, const SocialPerson& a, const SocialPerson& b) {
  for (const Contact& c : data.contacts) {
    if (a.is(c.contactById) && b.is(c.contactedId)) return true;
  }
  return false;
}

// Adds one direction and skips a pair already listed, so accepting a request between people who
// are half connected creates no duplicate.
void addContact(SocialData& data, const SocialPerson& by, const SocialPerson& contacted) {
  if (areContacts(data, by, contacted)) return;
  Contact c;
  c.id = data.nextId();
  c.contactById = by.userId;
  c.contactedId = contacted.userId;
  c.blocked = false;
  data.contacts.push_back(c);
}

void registerNotificationEndpoints(Server& server, SocialData* data) {
  onSocial(server, "notification", "getNotifications", [data](const Call& call) {
    const qint64 limit = arg<qint64>(call, "limit"), offset = arg<qint64>(call, "offset");
    const std::vector<AppNotification> mine = data->notificationsOf(data->personOf(*call.authUserId));
    std::vector<AppNotification> page;
    // A page may be short or empty. With 3 notifications, offset 2 and limit 2 return one item;
    // offset -1 and limit 3 start at 0 and stop before 2, returning two.
    for (qint64 i = std::max<qint64>(offset, 0); i < qint64(mine.size()) && i < offset + limit; ++i) {
      page.push_back(mine[size_t(i)]);
    }
    return listJson(page);
  });
  onSocial(server, "notification", "getUnreadCount",
           [data](const Call& call) { return Json(data->unreadCountOf(data->personOf(*call.authUserId))); });
  onSocial(server, "notification", "markAsRead", [data](const Call& call) {
    const qint64 id = arg<qint64>(call, "notificationId");
    const SocialPerson me = data->personOf(*call.authUserId);
    for (AppNotification& n : data->notifications) {
      // The recipient is checked together with the id, so nobody can mark another account's
      // notification by guessing its number.
      if (n.id == id && me.is(n.recipientId)) {
        n.read = true;
        return Json();
      }
    }
    // Another account's notification reads as missing, like an unknown one.
    throw serverException(404, QStringLiteral("通知不存在"), ErrorType::NotFoundError);
  });
  onSocial(server, "notification", "markAllAsRead", [data](const Call& call) {
    const SocialPerson me = data->personOf(*call.authUserId);
    for (AppNotification& n : data->notifications) {
      if (me.is(n.recipientId)) n.read = true;
    }
    return Json();
  });
}

void registerFriendEndpoints(Server& server, SocialData* data) {
  onSocial(server, "socialize", "findMyFriendRequests", [data](const Call& call) {
    // Compares with the account id, so a caller whose user id differs must still send the account
    // id here.
    if (arg<Uuid>(call, "myUserId") != *call.authUserId) {
      throw serverException(403, QStringLiteral("只能查看自己的好友请求"), ErrorType::ForbiddenError);
    }
    const SocialPerson me = data->personOf(*call.authUserId);
    std::vector<FriendRequest> mine;
    for (const FriendRequest& r : data->friendRequests) {
      if (me.is(r.sendById) || me.is(r.sendToId)) mine.push_back(answered(*data, r));
    }
    // Kept newest first; ascending asks for the oldest first.
    if (!arg<std::optional<bool>>(call, "descending").value_or(true)) std::reverse(mine.begin(), mine.end());
    return listJson(mine);
  });
  onSocial(server, "socialize", "sendFriendRequest", [data](const Call& call) {
    const SocialPerson me = data->personOf(*call.authUserId);
    const SocialPerson to = data->personByUserId(arg<Uuid>(call, "sendToUserId"));
    const QString message = arg<QString>(call, "message").trimmed();
    // The three refusals come before any change, so a refused request leaves the lists alone and
    // sends nothing.
    if (me.is(to.userId)) {
      throw serverException(400, QStringLiteral("不能添加自己为好友"), ErrorType::InvalidOperationError);
    }
    if (message.isEmpty()) {
      throw serverException(400, QStringLiteral("验证消息不能为空"), ErrorType::InvalidOperationError);
    }
    if (areContacts(*data, me, to)) {
      throw serverException(400, QStringLiteral("你们已经是好友了"), ErrorType::InvalidOperationError);
    }
    FriendRequest r;
    r.id = data->nextId();
    r.sendById = me.userId;
    r.sendToId = to.userId;
    r.message = message;
    r.accepted = false;
    r.foundTime = Timestamp::now();
    // A request sent again replaces the pending one.
    std::erase_if(data->friendRequests, [&](const FriendRequest& old) {
      return !old.accepted && me.is(old.sendById) && to.is(old.sendToId);
    });
    // Accepted requests between the same two people survive the removal above, so one sender can
    // have an accepted and a pending entry side by side.
    data->friendRequests.insert(data->friendRequests.begin(), r);
    // The answer and the pushed event carry both user records; the stored request keeps only the
    // ids, so later reads pick up the current profiles.
    const FriendRequest sent = answered(*data, r);
    data->notify(to, NotificationType::friendRequest, QStringLiteral("新的好友请求"), message)
        .relatedRequestId = r.id;
    ContactEvent event;
    event.friendRequest = sent;
    data->push(to, event);
    return sent.toJson();
  });
  onSocial(server, "socialize", "acceptFriendRequest", [data](const Call& call) {
    const SocialPerson me = data->personOf(*call.authUserId);
    const SocialPerson from = data->personByUserId(arg<Uuid>(call, "fromUserId"));
    FriendRequest* found = nullptr;
    for (FriendRequest& r : data->friendRequests) {
      // Takes the first match but lets a pending request replace an accepted one. With a newer
      // accepted and an older pending request the pending one is chosen; without this the call
      // would return early below and leave it open.
      if (from.is(r.sendById) && me.is(r.sendToId) && (!found || (found->accepted && !r.accepted)))
        found = &r;
    }
    if (!found) throw serverException(404, QStringLiteral("好友请求不存在"), ErrorType::NotFoundError);
    // Accepting twice still answers true, but files no second notification and pushes no second
    // event.
    if (found->accepted) return Json(true);
    found->accepted = true;
    // Both directions are needed, since each person's contact list is read from the records where
    // that person is contactById.
    addContact(*data, me, from);
    addContact(*data, from, me);
    const QString myName = nameOf(data->userOf(me));
    data->notify(from, NotificationType::becomeFriends, QStringLiteral("新的好友"),
                 myName + QStringLiteral(" 已同意你的好友请求"));
    ContactEvent event;
    event.becomeFriends = myName;
    data->push(from, event);
    return Json(true);
  });
  onSocial(server, "socialize", "getContactsFromDatabase", [&server, data](const Call& call) {
    const SocialPerson me = data->personOf(*call.authUserId);
    std::vector<Contact> mine;
    // Iterates by value: the normalised id and the filled-in user belong to the answer, not to the
    // stored contact.
    for (Contact c : data->contacts) {
      if (!me.is(c.contactById)) continue;
      c.contactById = me.userId;
      // A contact whose account is gone comes without its user.
      if (!c.contacted && server.sms().userOfAuthUser(data->personByUserId(c.contactedId).authUserId)) {
        c.contacted = data->userOf(data->personByUserId(c.contactedId));
      }
      mine.push_back(c);
    }
    return listJson(mine);
  });
  onSocial(server, "socialize", "searchUser", [&server, data](const Call& call) {
    // Matched as sent: nickname, full name, e-mail or the account's number.
    const QString value = arg<QString>(call, "value");
    // Returns before the comparison, so an empty search cannot match an account whose profile
    // holds an empty name or e-mail.
    if (value.isEmpty()) return Json();
    const auto& phones = server.sms().phoneUsers();
    // The first match in hash order wins, so when two accounts share a name, which one is returned
    // is not defined. The key is the phone number; comparisons are exact, with no trimming or
    // partial match.
    for (auto it = phones.begin(); it != phones.end(); ++it) {
      if (data->hiddenFromSearch.contains(it->authUserId.text())) continue;
      const User user = data->userOf(data->personOf(it->authUserId));
      const AuthUserProfile& p = *user.userProfile;
      if (it.key() == value || p.userName == value || p.fullName == value || p.email == value) {
        return user.toJson();
      }
    }
    return Json();
  });
}

}  // namespace

// Call once per server, before anything uses socialDataOf. The handlers capture the data pointer,
// which stays valid because the server owns the object.
void registerSocialEndpoints(Server& server) {
  auto* data = new SocialData(server);
  data->seedDefaults();
  registerNotificationEndpoints(server, data);
  registerFriendEndpoints(server, data);
  onSocial(server, "adminStatus", "getCurrentAdminStatus", [&server](const Call& call) {
    AdminStatus s;
    s.userId = *call.authUserId;
    // Read from the scopes on each call, so granting or removing the scope shows in the next
    // answer.
    s.isAdmin = server.auth().hasScope(*call.authUserId, QStringLiteral("admin"));
    return s.toJson();
  });
  onSocial(server, "user", "getAuthorBalance",
           [data](const Call& call) { return data->balanceOfAccount(*call.authUserId).toJson(); });
}

}  // namespace vorlen::standin
