#pragma once
// The whole app against the stand-in with the run's seeds, signed in as the seed's admin phone account
// (its welcome already seen), with helpers to open admin locations and reach their widgets.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "admin/admin_shell.h"
#include "settings_app.h"
#include "stand_in_admin.h"
#include "view_checks.h"

namespace vorlen::test {

inline const QString kSeededAdminPhone = QStringLiteral("13800000001");

struct AdminApp : SettingsApp {
  AdminApp() {
    server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed.json"));
    server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_admin.json"));
  }

  // A seeded phone account whose session the next start restores.
  const standin::SmsSignIn::PhoneUser& signInSeeded(const QString& phone) {
    const standin::SmsSignIn::PhoneUser* user = server.sms().userOfPhone(phone);
    keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                    toQString(server.auth().issueSession(user->authUserId).toJson().dump()));
    preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user->userId.text(), true);
    return *user;
  }
  const standin::SmsSignIn::PhoneUser& signInAsAdmin() { return signInSeeded(kSeededAdminPhone); }
  void setLook(const QString& mode) { preferences->setValue(QStringLiteral("app_theme_mode_v1"), mode); }

  admin::AdminShell* shell() const { return qobject_cast<admin::AdminShell*>(router()->currentPage()); }
  // Opens the location and waits until the frame shows its page.
  void open(const QString& location) {
    router()->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(this->location(), location, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(shell() && shell()->showing() == admin::AdminShell::Showing::page, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(shell()->page()->isVisible(), kBound);
  }
  template <class W>
  W* page() const {
    return shell() ? qobject_cast<W*>(shell()->page()) : nullptr;
  }
  template <class W = QWidget>
  W* widget(const QString& name) const {
    QWidget* current = router()->currentPage();
    return current ? current->findChild<W*>(name) : nullptr;
  }
  QAbstractButton* button(const QString& name) const { return widget<QAbstractButton>(name); }
  void click(const QString& name) {
    QAbstractButton* b = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((b = button(name)) && b->isVisible() && b->isEnabled(), kBound);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void type(const QString& field, const QString& text) {
    auto* edit = widget<QLineEdit>(field);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
  }
  // The raw body of the last call of the method; empty when none came.
  QByteArray lastBody(const QString& method) const {
    for (auto it = server.calls().rbegin(); it != server.calls().rend(); ++it)
      if (it->method == method) return it->rawBody;
    return {};
  }
  // Whether a visible label of the current page shows the text (whole, or within it).
  bool shows(const QString& text, bool whole = true) const {
    QWidget* current = router()->currentPage();
    if (!current) return false;
    for (auto* label : current->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(current)) continue;
      if (whole ? label->text() == text : label->text().contains(text)) return true;
    }
    return false;
  }
};

}  // namespace vorlen::test
