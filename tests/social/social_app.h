#pragma once
// The whole app against the stand-in with the run's seeds, signed in as the seeded author (welcome seen),
// with helpers to open locations and reach the widgets of the current page.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "frame/errors/error_views.h"
#include "settings_app.h"
#include "stand_in_feedback.h"
#include "stand_in_help_topics.h"
#include "stand_in_reports.h"
#include "view_checks.h"

namespace vorlen::test {

inline const QString kSeededAuthorPhone = QStringLiteral("13800000000");

struct SocialApp : SettingsApp {
  explicit SocialApp(bool withFeedbackSeed = false) {
    server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed.json"));
    if (withFeedbackSeed)
      server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_feedback.json"));
  }

  // Writes the session into the key store as JSON, the form a stored sign-in has, instead of going
  // through the sign-in screens. The phone must be in the seed, as the user is dereferenced
  // unchecked. The session uses authUserId, the preference key userId.
  const standin::SmsSignIn::PhoneUser& signInAsAuthor() {
    const standin::SmsSignIn::PhoneUser* user = server.sms().userOfPhone(kSeededAuthorPhone);
    keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                    toQString(server.auth().issueSession(user->authUserId).toJson().dump()));
    preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user->userId.text(), true);
    return *user;
  }
  void setLook(const QString& mode) { preferences->setValue(QStringLiteral("app_theme_mode_v1"), mode); }
  standin::FeedbackData& feedback() { return standin::feedbackDataOf(server); }
  standin::ReportData& reports() { return standin::reportDataOf(server); }

  void open(const QString& location) {
    router()->go(location);
    // On a timeout the macro returns from this helper only; the calling test carries on.
    QTRY_COMPARE_WITH_TIMEOUT(this->location(), location, kBound);
  }
  template <class W = QWidget>
  W* widget(const QString& name) const {
    QWidget* current = router()->currentPage();
    return current ? current->findChild<W*>(name) : nullptr;
  }
  template <class W>
  W* page() const {
    return qobject_cast<W*>(router()->currentPage());
  }
  void click(const QString& name) {
    QAbstractButton* b = nullptr;
    // The lookup is repeated on each try, so a button built late or replaced meanwhile is found.
    QTRY_VERIFY_WITH_TIMEOUT((b = widget<QAbstractButton>(name)) && b->isVisible() && b->isEnabled(), kBound);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  bool shows(const QString& text) const {
    QWidget* current = router()->currentPage();
    if (!current) return false;
    // Needs the label's whole text. isVisibleTo() ignores whether the page itself is on screen.
    for (auto* label : current->findChildren<QLabel*>())
      if (label->isVisibleTo(current) && label->text() == text) return true;
    return false;
  }
  bool toastShows(const QString& text) const {
    for (const QString& toast : toasts())
      if (toast == text) return true;
    return false;
  }
};

}  // namespace vorlen::test
