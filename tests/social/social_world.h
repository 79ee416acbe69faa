#pragma once
// What the social page tests share: people with names and roles on a stand-in, a published product of
// the author, records made out for them, and clicks on the widgets of a running app.
#include <QAbstractButton>
#include <QtTest>

#include <QToolButton>

#include "frame/hub/signed_home_page.h"
#include "frame/router/route_extras.h"
#include "frame/wiring/root_container_wiring.h"
#include "settings_app.h"
#include "stand_in_account.h"
#include "stand_in_social.h"
#include "stand_in_spectrum.h"

namespace vorlen::test {

inline constexpr qint64 kProductId = 501;
inline constexpr qint64 kSpectrumId = 41;

inline standin::SocialPerson personOf(const standin::SmsSignIn::PhoneUser& u) {
  return {u.authUserId, u.userId, u.authorId, u.viewerId};
}

inline void nameUser(standin::Server& server, const standin::SmsSignIn::PhoneUser& u, const QString& name) {
  standin::accountDataOf(server).setProfile({.authUserId = u.authUserId, .userName = name});
}

// The author's published spectrum "二次函数" (product 501 of spectrum 41).
inline void publishFor(standin::Server& server, const standin::SmsSignIn::PhoneUser& author) {
  // Written under a fixed key, so a second call replaces the product of the first. The user must
  // hold the author role, since authorId is dereferenced.
  standin::spectrumDocumentsOf(server).products[kProductId] =
      SpectrumProduct{.id = kProductId,
                      .spectrumId = kSpectrumId,
                      .name = QStringLiteral("二次函数"),
                      .discribtion = QStringLiteral("图像与性质"),
                      .authorId = *author.authorId,
                      .authUserId = author.authUserId};
}

inline User userRecord(standin::Server& server, const standin::SmsSignIn::PhoneUser& u) {
  return standin::socialDataOf(server).userOf(personOf(u));
}

inline AppNotification notificationFor(const standin::SmsSignIn::PhoneUser& to, qint64 id,
                                       NotificationType type, const QString& title, bool read,
                                       qint64 secondsAgo) {
  AppNotification n;
  n.id = id;
  n.recipientId = to.userId;
  n.type = type;
  n.title = title;
  n.read = read;
  // The age is subtracted from now: 90 gives a notification made a minute and a half ago, 0 one
  // made just now.
  n.createdAt = Timestamp::now() + Duration::fromSeconds(-secondsAgo);
  return n;
}

inline FriendRequest friendRequestOf(standin::Server& server, const standin::SmsSignIn::PhoneUser& from,
                                     const standin::SmsSignIn::PhoneUser& to, qint64 id,
                                     const QString& message) {
  FriendRequest r;
  r.id = id;
  r.sendById = from.userId;
  r.sendBy = userRecord(server, from);
  // Just the id is set for the receiving side, while the sender gets a full user record as well.
  r.sendToId = to.userId;
  r.message = message;
  r.foundTime = Timestamp::now();
  return r;
}

inline SpectrumAccessRequest accessRequestOf(standin::Server& server,
                                             const standin::SmsSignIn::PhoneUser& reader, qint64 id,
                                             AccessRequestStatus status) {
  SpectrumAccessRequest r;
  r.id = id;
  // The reader must hold the viewer role, since viewerId is dereferenced here.
  r.viewerId = *reader.viewerId;
  Viewer viewer;
  viewer.id = reader.viewerId;
  viewer.authUserId = reader.authUserId;
  viewer.user = userRecord(server, reader);
  r.viewer = viewer;
  r.spectrumProductId = kProductId;
  SpectrumProduct product = standin::spectrumDocumentsOf(server).products[kProductId];
  product.spectrum = nullptr;
  r.spectrumProduct = product;
  r.authorId = product.authorId;
  r.message = QStringLiteral("老师好，想学习这个题谱");
  r.status = status;
  r.requestedAt = Timestamp::now();
  return r;
}

inline Contact contactOf(standin::Server& server, const standin::SmsSignIn::PhoneUser& by,
                         const standin::SmsSignIn::PhoneUser& contacted, qint64 id) {
  Contact c;
  c.id = id;
  // One direction only: a friendship seen from both sides takes a second record with the two users
  // swapped.
  c.contactById = by.userId;
  c.contactedId = contacted.userId;
  c.contacted = userRecord(server, contacted);
  return c;
}

// The named widget once it is shown.
template <class W = QWidget>
W* shown(SettingsApp& app, const QString& name) {
  W* found = nullptr;
  if (!QTest::qWaitFor(
          [&] {
            // Searched anew on each poll, because pages may build the widget during the wait.
            // Hidden widgets of the same name are passed over, and if several are visible the last
            // one found wins.
            for (W* w : app.host->findChildren<W*>(name)) {
              if (w->isVisible()) found = w;
            }
            return found != nullptr;
          },
          kBound)) {
    qWarning() << "not shown:" << name;
  }
  return found;
}

inline bool click(SettingsApp& app, const QString& name) {
  auto* button = shown<QAbstractButton>(app, name);
  // False means no visible button turned up in time; true means the click was sent, not that it
  // had an effect.
  if (!button) return false;
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  return true;
}

inline hub::SignedHomePage* hubOf(SettingsApp& app) {
  return app.host->findChild<hub::SignedHomePage*>();
}

inline state::StateContainer& containerOf(SettingsApp& app) {
  return *app.app->root()->holder().container();
}

// Signs the phone user in without the first-use welcome in the way.
inline const standin::SmsSignIn::PhoneUser& signInQuietly(SettingsApp& app, const QString& phone, bool author,
                                                          bool viewer) {
  const auto& user = app.signIn(phone, author, viewer);
  // The key holds the user's id, so this can only follow the sign-in.
  app.preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user.userId.text(), true);
  return user;
}

// Starts the apps side by side (each with the session signed in for it) and shows their windows.
inline void startShown(std::initializer_list<SettingsApp*> apps) {
  for (SettingsApp* app : apps) {
    app->start();
    app->host->show();
  }
  // Waiting starts after the last app is started, so no app's start is held up by another's
  // window.
  for (SettingsApp* app : apps) QVERIFY(QTest::qWaitForWindowExposed(app->host.get()));
}

inline bool toastShown(SettingsApp& app, const QString& text) {
  return QTest::qWaitFor([&] { return app.toasts().contains(text); }, kBound);
}

}  // namespace vorlen::test
