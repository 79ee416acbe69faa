#pragma once
// The stand-in's social data: every account's notifications, friend requests and contacts, the access
// requests, seats and learning lists of the published products, and the live socialize.subscribe streams
// that each change reaches. Tests change the lists in place (find them with socialDataOf); each call
// answers only the caller's share of them.
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;
struct Call;

// One account as the social records name it: by its user id (an account without a number has its
// account id as user id), its author id and its reader id.
struct SocialPerson {
  Uuid authUserId;
  Uuid userId;
  std::optional<Uuid> authorId;
  std::optional<Uuid> viewerId;

  // Records name a person by the user id; seeded records may name the account id instead.
  bool is(const Uuid& id) const { return id == userId || id == authUserId; }
};

class SocialData : public QObject {
  Q_OBJECT
 public:
  explicit SocialData(Server& server);

  // All accounts' records, newest first; the calls filter them by the caller.
  std::vector<AppNotification> notifications;  // recipientId: the recipient's user id
  std::vector<FriendRequest> friendRequests;   // sendById, sendToId: user ids
  std::vector<Contact> contacts;               // contactById, contactedId: user ids
  std::vector<SpectrumAccessRequest> accessRequests;
  std::vector<ViewerSpectrumAccess> viewerAccesses;
  std::vector<LearningSpectrum> learningSpectra;  // authUserId: the learner
  // Each author's balance by author id text; an author's first call opens an empty one.
  QHash<QString, AuthorBalance> balances;
  // Methods ("endpoint.method") that answer 500 until removed.
  QSet<QString> failing;
  // Accounts (by account id text) that user search never finds.
  QSet<QString> hiddenFromSearch;
  // What reviewAccessRequest (approving) and grantViewerAccess answer instead of granting.
  std::optional<GrantAccessResult> grantRefusal;

  // Every event pushed, with the account it was for, in order (also when no stream was open).
  struct Pushed {
    Uuid authUserId;
    ContactEvent event;
  };
  std::vector<Pushed> pushed;

  // A small consistent data set for the seeded author: three notifications, two unread, one friend
  // request, one contact.
  void seedDefaults();

  // The author's balance, opened empty (0.00, no transactions) on first use.
  AuthorBalance& balanceOf(const Uuid& authorId);
  // The balance of the account's author role (an account the stand-in knows as no author keeps one
  // under its account id).
  AuthorBalance& balanceOfAccount(const Uuid& authUserId);
  AuthorBalance* balanceOfPhone(const QString& phone);
  // "authorBalances": [{"phone" or "authorId", "balance" (hundredths)}]: a balance set, e.g. short.
  void seed(const Json& seed);

  SocialPerson personOf(const Uuid& authUserId) const;
  // The account a record names by user id (or account id); an unknown id is an account without a number.
  SocialPerson personByUserId(const Uuid& id) const;
  std::optional<SocialPerson> personByViewerId(const Uuid& viewerId) const;
  // The user record of a person, with the profile the account endpoints keep.
  User userOf(const SocialPerson& person) const;
  // Everyone search may find: the accounts with a number.
  std::vector<SocialPerson> people() const;

  std::vector<AppNotification> notificationsOf(const SocialPerson& person) const;
  qint64 unreadCountOf(const SocialPerson& person) const;
  // Files a notification for the person (newest first) with a fresh id.
  AppNotification& notify(const SocialPerson& person, NotificationType type, const QString& title,
                          std::optional<QString> body);
  // Sends the event on every open socialize.subscribe stream of the person's account; the count reached.
  int push(const SocialPerson& person, ContactEvent event);
  // Open socialize.subscribe streams of the account.
  std::vector<Uuid> subscriptionsOf(const Uuid& authUserId) const;

  qint64 nextId() { return nextId_++; }

 private:
  Server& server_;
  // Stream connection id → account id, taken when the stream opened.
  QHash<QString, Uuid> subscribers_;
  qint64 nextId_ = 1000;
};

// A list of records as its JSON array.
template <class T>
Json listJson(const std::vector<T>& items) {
  Json array = Json::array();
  for (const T& item : items) array.push_back(item.toJson());
  return array;
}

// Registers a handler of the social endpoints: it answers 500 while its method is in `failing`.
void onSocial(Server& server, const char* endpoint, const char* method,
              std::function<Json(const Call&)> handler);

// Registers the handlers and the data object (a child of the server).
void registerSocialEndpoints(Server& server);
SocialData& socialDataOf(Server& server);

}  // namespace vorlen::standin
