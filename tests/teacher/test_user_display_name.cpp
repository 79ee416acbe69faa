// The name shown for a user: user name, full name, or the words for a closed or unnamed account.
#include <QtTest>

#include "teacher/user_display_name.h"

using namespace vorlen;

// Checks the fallback order from the outside: no profile, then user name, then full name, then the
// words for an unnamed account.
class UserDisplayNameTest : public QObject {
  Q_OBJECT
 private slots:
  void names_data() {
    QTest::addColumn<bool>("hasProfile");
    // A table cell can't hold nullopt here, so "-" stands for an unset name. That keeps it
    // distinct from an empty or blank name, which is set but must be passed over as well.
    QTest::addColumn<QString>("userName");  // "-" for none
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no profile: closed account") << false << "-"
                                                << "-"
                                                << "该用户已注销";
    QTest::newRow("user name first, trimmed") << true << " 小林 "
                                              << "林老师"
                                              << "小林";
    // Blank is judged after trimming, so three spaces fall through to the full name, which is
    // trimmed in turn.
    QTest::newRow("blank user name: full name") << true << "   "
                                                << " 林老师"
                                                << "林老师";
    QTest::newRow("no user name: full name") << true << "-"
                                             << "林老师"
                                             << "林老师";
    QTest::newRow("neither") << true << ""
                             << "  "
                             << "未命名用户";
    QTest::newRow("nothing set") << true << "-"
                                 << "-"
                                 << "未命名用户";
  }
  void names() {
    QFETCH(bool, hasProfile);
    QFETCH(QString, userName);
    QFETCH(QString, fullName);
    QFETCH(QString, shown);
    const auto value = [](const QString& text) {
      return text == u"-" ? std::nullopt : std::optional<QString>(text);
    };
    User user;
    // Without this branch the user keeps no profile at all, which is a different case from a
    // profile with both names unset.
    if (hasProfile) {
      AuthUserProfile profile;
      profile.userName = value(userName);
      profile.fullName = value(fullName);
      user.userProfile = profile;
    }
    QCOMPARE(teacher::userDisplayName(user), shown);
  }
  // A null user has to give the same words as a user without a profile, so callers can pass a
  // failed lookup on.
  void noUserIsAClosedAccount() {
    QCOMPARE(teacher::userDisplayName(nullptr), QStringLiteral("该用户已注销"));
  }
};

QTEST_GUILESS_MAIN(UserDisplayNameTest)
#include "test_user_display_name.moc"
