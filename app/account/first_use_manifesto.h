#pragma once
// The welcome an author sees once on this device: the first time the home page shows their account, or
// wherever a sign-in lands.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/prefs/preferences.h"
#include "records.h"

namespace vorlen::router {
class Router;
}

namespace vorlen::account {

struct AccountContext;

// "first_use_manifesto_shown_<user id>".
QString firstUseManifestoShownKey(const Uuid& userId);

// For a user with an author role and a real id: after the current frame, unless shown before on this
// device, shows the welcome dialog over the context's window and remembers it once closed. A second
// call for the same user while one runs is ignored. The app-wide manifesto flag is set while the check
// runs. The preferences are the account context's, found through the context's state scope. Never throws.
void showFirstUseManifestoOnce(QWidget* context, const User& user);
// The same with the preferences given.
void showFirstUseManifestoOnce(QWidget* context, const User& user, Preferences* preferences);

// A sign-in of this run (from signed out) that lands past the sign-in steps, on the home page or on a
// requested location alike, shows an author the welcome there, over the router's view; the page stays.
void showFirstUseManifestoWhereSignInLands(AccountContext* context, router::Router* router);

// The dialog's card: "欢迎使用 Vorlen", the two paragraphs and "开始创作", which closes it.
QWidget* createFirstUseManifestoDialog(QWidget* context);

}  // namespace vorlen::account
