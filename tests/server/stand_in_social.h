#pragma once
// The stand-in's social, notification, admin-status, balance and access endpoints, over seeded data
// that tests change in place (find it with socialDataOf).
#include <QObject>
#include <QSet>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::standin {

class Server;

class SocialData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  std::vector<AppNotification> notifications;
  qint64 unreadCount = 0;
  std::vector<FriendRequest> friendRequests;
  std::vector<Contact> contacts;
  std::vector<SpectrumAccessRequest> pendingAccessRequests;
  std::vector<SpectrumAccessRequest> myAccessRequests;
  std::vector<LearningSpectrum> learningSpectra;
  std::vector<ViewerSpectrumAccess> viewerAccesses;
  std::optional<AuthorBalance> balance;
  // Methods ("endpoint.method") that answer 500 until removed.
  QSet<QString> failing;

  // A small consistent data set: three notifications, two unread, one friend request, one contact.
  void seedDefaults();
};

// Registers the handlers and the data object (a child of the server).
void registerSocialEndpoints(Server& server);
SocialData& socialDataOf(Server& server);

}  // namespace vorlen::standin
