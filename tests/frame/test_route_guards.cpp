/*
 * Tests the router's decisions as plain functions, without a running router or any widget. Most
 * tests come as a pair: a _data slot fills a table of rows, and the slot of the same name fetches
 * one row, calls the function and compares. The helpers turn short words such as phoneUnbound or
 * author into the input structs. The tables cover where a guard sends a location, which returnTo
 * values are honoured, when a new version gate state calls for a refresh, and which location the
 * app starts at.
 */
#include <QtTest>

#include "frame/router/app_routes.h"
#include "frame/router/location.h"
#include "frame/router/phone_flow.h"
#include "frame/router/route_guards.h"
#include "frame/router/version_gate_refresh.h"

using namespace vorlen::router;

namespace {
enum Phone { phoneUnknown, phoneUnbound, phoneBound };
// noUserState means the user state has no value yet; noUser means it has one but holds no user
// record. The guards must treat both as pending, while noRole is a known user who still has to
// pick a role.
enum User { noUserState, noUser, noRole, author, viewerOnly };

GuardInputs inputs(bool signedIn, Phone phone, User user, VersionGateMode gate = VersionGateMode::allow) {
  GuardInputs in;
  in.signedIn = signedIn;
  in.versionGate = gate;
  // phoneUnknown leaves isPhoneBound unset, which is a third state besides true and false: the
  // answer is still pending.
  if (phone != phoneUnknown) in.isPhoneBound = phone == phoneBound;
  in.userStateHasValue = user != noUserState;
  if (user == noRole) in.user = UserRoles{};
  // The first flag is the author role, the second the viewer role. Both false, as in noRole, means
  // that no role has been picked.
  if (user == author) in.user = UserRoles{true, false};
  if (user == viewerOnly) in.user = UserRoles{false, true};
  return in;
}

// Uses the parsed path as the matched path too, so the query is left out of it: "/feedback?tab=1"
// is matched as "/feedback".
GuardRequest request(const QString& location) {
  const Location parsed = Location::parse(location);
  return {parsed, parsed.path()};
}
}  // namespace

// The macro has to stand outside any namespace, which is why the unnamed one closes above and
// opens again below. It lets the struct travel through a QTest data column.
Q_DECLARE_METATYPE(GuardInputs)

namespace {
// An allow decision carries just its mode and version; the other modes fill in every field. With a
// minimum given, the result differs from the default one in that field alone, so
// decision(softPrompt, "1.1.0") and decision(softPrompt) have the same mode but minimums 1.1.0 and
// 1.0.0.
VersionGateDecisionFields decision(VersionGateMode mode, const QString& minimum = QString()) {
  VersionGateDecisionFields d;
  d.mode = mode;
  d.version = QStringLiteral("1.2.0");
  if (mode != VersionGateMode::allow) {
    d.platformKey = QStringLiteral("macos");
    d.minimumSupportedVersion = minimum.isEmpty() ? QStringLiteral("1.0.0") : minimum;
    d.recommendedVersion = QStringLiteral("1.3.0");
    d.message = QStringLiteral("请更新");
  }
  return d;
}
// The fields are set by position: loading, failed, then the decision. The three helpers build the
// pure states; a reload that still has its old decision is written out in the row that needs it.
VersionGateHolderState loading() {
  return {true, false, std::nullopt};
}
VersionGateHolderState failed() {
  return {false, true, std::nullopt};
}
VersionGateHolderState value(VersionGateDecisionFields d) {
  return {false, false, d};
}
}  // namespace

using OptionalGateState = std::optional<VersionGateHolderState>;
Q_DECLARE_METATYPE(OptionalGateState)
Q_DECLARE_METATYPE(VersionGateHolderState)

class RouteGuardsTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows go roughly from the strongest rule to the weakest need: signed out, version block,
  // phone not bound, no role, answers still pending, and last a user with everything in place. A
  // new rule needs a row for the page it redirects to as well, expecting a stay, or the redirect
  // could loop.
  void redirect_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<GuardInputs>("in");
    QTest::addColumn<QString>("expected");  // empty: stay

    const auto out = inputs(false, phoneUnknown, noUserState);
    const auto ready = inputs(true, phoneBound, author);
    QTest::newRow("signed out, settings")
        << "/settings" << out << "/phone-auth?step=sms&returnTo=%2Fsettings";
    // The whole location goes into returnTo as one encoded value, so its own "?" and "=" become
    // %3F and %3D and can't mix with the parameters of the sign-in page.
    QTest::newRow("signed out, query kept in returnTo")
        << "/feedback?tab=1" << out << "/phone-auth?step=sms&returnTo=%2Ffeedback%3Ftab%3D1";
    // The bind page is a step of signing in and no target to come back to, so neither it nor its
    // returnTo is carried along.
    QTest::newRow("signed out, bind phone drops returnTo")
        << "/bind-phone?returnTo=/settings" << out << "/phone-auth?step=sms";
    QTest::newRow("signed out, sign-in page stays") << "/phone-auth?step=sms" << out << "";
    // Demos are open by key: this one needs no sign-in, while the unknown key in the next row is
    // sent to the sign-in page like any other location.
    QTest::newRow("signed out, open demo") << "/guest/demo/linear-relation-demo" << out << "";
    QTest::newRow("signed out, other demo")
        << "/guest/demo/other-key" << out << "/phone-auth?step=sms&returnTo=%2Fguest%2Fdemo%2Fother-key";
    QTest::newRow("signed out, update page open") << "/update-required" << out << "";
    // A step that isn't known is replaced where it stands, and a missing one is added at the end.
    // The parameter order of the result is part of the expected text in both rows.
    QTest::newRow("bogus step replaced in place")
        << "/phone-auth?step=bogus&returnTo=%2Fsearch" << out << "/phone-auth?step=sms&returnTo=%2Fsearch";
    QTest::newRow("missing step added after the others")
        << "/phone-auth?returnTo=%2Fsearch" << out << "/phone-auth?returnTo=%2Fsearch&step=sms";
    QTest::newRow("empty step") << "/phone-auth?step=" << out << "/phone-auth?step=sms";
    QTest::newRow("legacy password login")
        << "/phone-login?returnTo=%2Fsettings" << out << "/phone-auth?step=password&returnTo=%2Fsettings";
    // The old path is rewritten even for a user who is ready, so this rule comes before the one
    // that sends ready users away from sign-in.
    QTest::newRow("legacy password login 2")
        << "/phone-password-login" << ready << "/phone-auth?step=password";
    QTest::newRow("legacy setup") << "/phone-password-setup" << out << "/phone-auth?step=setup";
    QTest::newRow("legacy drops unsafe returnTo")
        << "/phone-login?returnTo=%2F%2Fevil" << out << "/phone-auth?step=password";

    // The block wins over everything that would else let the user stay: a ready user, an open
    // demo, the sign-in page. Only the update page itself stays, which keeps the redirect from
    // repeating.
    const auto blocked = inputs(true, phoneBound, author, VersionGateMode::hardBlock);
    QTest::newRow("hard block, home") << "/" << blocked << "/update-required";
    QTest::newRow("hard block, open demo")
        << "/guest/demo/linear-relation-demo" << blocked << "/update-required";
    QTest::newRow("hard block, sign-in page") << "/phone-auth?step=sms" << blocked << "/update-required";
    QTest::newRow("hard block, signed out")
        << "/settings" << inputs(false, phoneUnknown, noUserState, VersionGateMode::hardBlock)
        << "/update-required";
    QTest::newRow("hard block, update page stays") << "/update-required" << blocked << "";
    QTest::newRow("soft prompt passes")
        << "/settings" << inputs(true, phoneBound, author, VersionGateMode::softPrompt) << "";

    const auto unbound = inputs(true, phoneUnbound, author);
    QTest::newRow("unbound, learning") << "/learning/5" << unbound << "/bind-phone?returnTo=%2Flearning%2F5";
    QTest::newRow("unbound, bind page stays") << "/bind-phone?returnTo=%2Flearning%2F5" << unbound << "";
    // The target is taken out of the sign-in location and handed on. Without that, the user would
    // come back to the sign-in page after binding instead of to /settings.
    QTest::newRow("unbound, from sign-in carries its returnTo")
        << "/phone-auth?step=sms&returnTo=%2Fsettings" << unbound << "/bind-phone?returnTo=%2Fsettings";
    QTest::newRow("unbound, from sign-in without returnTo")
        << "/phone-auth?step=sms" << unbound << "/bind-phone";
    // With the phone bound there is nothing left to do on the bind page, so the guard itself leads
    // on to the returnTo, or to "/" when there is none.
    QTest::newRow("bound now, back from bind page")
        << "/bind-phone?returnTo=%2Flearning%2F5" << ready << "/learning/5";
    QTest::newRow("bound now, bind page without target") << "/bind-phone" << ready << "/";

    // Home is remembered as returnTo=%2F, but the sign-in page in the next row isn't, as it's no
    // place to return to.
    const auto roleless = inputs(true, phoneBound, noRole);
    QTest::newRow("no role, home") << "/" << roleless << "/pick-user-type?returnTo=%2F";
    QTest::newRow("no role, sign-in page") << "/phone-auth?step=sms" << roleless << "/pick-user-type";
    QTest::newRow("no role, pick page stays") << "/pick-user-type?returnTo=%2F" << roleless << "";
    QTest::newRow("role picked, back from pick page") << "/pick-user-type?returnTo=%2F" << ready << "/";
    QTest::newRow("viewer only counts as a role")
        << "/pick-user-type" << inputs(true, phoneBound, viewerOnly) << "/";

    // While the user is still loading, the sign-in page doubles as the waiting page. Other pages
    // go there with their own location in returnTo, so the ready rule can bring the user back once
    // the answer is in.
    const auto pendingUser = inputs(true, phoneBound, noUserState);
    QTest::newRow("user pending, waits on sign-in") << "/phone-auth?step=sms" << pendingUser << "";
    QTest::newRow("user pending, elsewhere")
        << "/settings" << pendingUser << "/phone-auth?step=sms&returnTo=%2Fsettings";
    QTest::newRow("no user record counts as pending")
        << "/settings" << inputs(true, phoneBound, noUser) << "/phone-auth?step=sms&returnTo=%2Fsettings";
    const auto pendingPhone = inputs(true, phoneUnknown, author);
    QTest::newRow("phone pending, sign-in stays") << "/auth" << pendingPhone << "";
    // Whether the phone is bound isn't known, so the bind page can't stay open. Its returnTo moves
    // to the sign-in location, and the bind page itself isn't recorded.
    QTest::newRow("phone pending, bind page")
        << "/bind-phone?returnTo=%2Fsettings" << pendingPhone << "/phone-auth?step=sms&returnTo=%2Fsettings";
    QTest::newRow("phone pending, elsewhere")
        << "/learning/5" << pendingPhone << "/phone-auth?step=sms&returnTo=%2Flearning%2F5";

    QTest::newRow("ready, sign-in with returnTo")
        << "/phone-auth?step=sms&returnTo=%2Fsettings" << ready << "/settings";
    // For a ready user a returnTo that is refused falls back to "/", since staying on the sign-in
    // page would leave them stuck there.
    QTest::newRow("ready, returnTo //x") << "/phone-auth?step=sms&returnTo=%2F%2Fx" << ready << "/";
    QTest::newRow("ready, returnTo /auth") << "/phone-auth?step=sms&returnTo=%2Fauth" << ready << "/";
    QTest::newRow("ready, returnTo /phone-auth?x")
        << "/phone-auth?step=sms&returnTo=%2Fphone-auth%3Fx" << ready << "/";
    QTest::newRow("ready, returnTo elsewhere")
        << "/phone-auth?step=sms&returnTo=https%3A%2F%2Fevil.example" << ready << "/";
    // Reading the query turns %252F into %2F, and a second decoding turns that into "/", so the
    // value ends as /settings.
    QTest::newRow("ready, twice encoded")
        << "/phone-auth?step=sms&returnTo=%252Fsettings" << ready << "/settings";
    // Reading the query gives "/a%". The second decoding finds a percent sign with no digits after
    // it, the value is refused and home is used.
    QTest::newRow("ready, stray percent dropped") << "/phone-auth?step=sms&returnTo=%2Fa%25" << ready << "/";
    QTest::newRow("ready, auth path") << "/auth?returnTo=/settings" << ready << "/settings";
    QTest::newRow("ready, any other page") << "/learning/5?x=1" << ready << "";
  }
  void redirect() {
    QFETCH(QString, location);
    QFETCH(GuardInputs, in);
    QFETCH(QString, expected);
    const auto result = appRouterRedirect(request(location), in);
    // No redirect comes back as nullopt and is turned into a null QString, which Qt compares equal
    // to the "" of the rows.
    QCOMPARE(result.value_or(QString()), expected);
  }

  // A value is decoded once as part of the query and once more after that, and the rules are
  // applied to the final text: it must start with a single slash and must not lead back to
  // sign-in.
  void safeReturnTo_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");  // empty: none
    QTest::newRow("plain") << "/x?returnTo=%2Fsettings"
                           << "/settings";
    QTest::newRow("unencoded") << "/x?returnTo=/settings"
                               << "/settings";
    QTest::newRow("with query") << "/x?returnTo=%2Ffeedback%3Ftab%3D1"
                                << "/feedback?tab=1";
    // %2B becomes "+" when the query is read. The second decoding handles percent signs alone, so
    // the plus isn't turned into a space.
    QTest::newRow("plus stays plus") << "/x?returnTo=%2Fsearch%3Fq%3Da%2Bb"
                                     << "/search?q=a+b";
    QTest::newRow("missing") << "/x"
                             << "";
    QTest::newRow("empty") << "/x?returnTo="
                           << "";
    QTest::newRow("relative") << "/x?returnTo=settings"
                              << "";
    QTest::newRow("protocol relative") << "/x?returnTo=%2F%2Fevil.example%2Fa"
                                       << "";
    QTest::newRow("sign-in page") << "/x?returnTo=%2Fphone-auth%3Fstep%3Dsms"
                                  << "";
    // /phone-auth is refused as a bare prefix, so a longer word that starts with it is refused
    // too. /auth is compared as a whole, which is why /author further down is accepted.
    QTest::newRow("sign-in prefix") << "/x?returnTo=%2Fphone-authority"
                                    << "";
    QTest::newRow("auth exactly") << "/x?returnTo=%2Fauth"
                                  << "";
    QTest::newRow("auth with more is fine") << "/x?returnTo=%2Fauthor"
                                            << "/author";
    QTest::newRow("encoded twice") << "/x?returnTo=%252Fsettings"
                                   << "/settings";
    // After one decoding this reads %2F%2Fevil and has no leading slash at all; after the second
    // it is //evil. Checking the final text is what catches the double slash.
    QTest::newRow("encoded twice, hides //") << "/x?returnTo=%252F%252Fevil"
                                             << "";
    QTest::newRow("scheme") << "/x?returnTo=javascript%3Aalert(1)"
                            << "";
    QTest::newRow("stray percent") << "/x?returnTo=%2Fa%25"
                                   << "";
    // Decodes to "/a%FF" and then to the byte FF, which can't occur in UTF-8, so the whole value
    // is dropped instead of being kept with a replacement character.
    QTest::newRow("bad utf-8") << "/x?returnTo=%2Fa%25FF"
                               << "";
  }
  void safeReturnTo() {
    QFETCH(QString, location);
    QFETCH(QString, expected);
    // The qualified name is needed: inside the class, the plain name means this test slot and not
    // the router's function.
    QCOMPARE(vorlen::router::safeReturnTo(Location::parse(location)).value_or(QString()), expected);
  }

  void resolveReturnTo_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("matched");
    QTest::addColumn<QString>("expected");
    // An accepted returnTo is used before the page is looked at, so even the bind page, which
    // gives none by itself, yields /a here.
    QTest::newRow("honoured returnTo wins") << "/bind-phone?returnTo=%2Fa"
                                            << "/bind-phone"
                                            << "/a";
    QTest::newRow("auth page gives none") << "/phone-auth?step=sms"
                                          << "/phone-auth"
                                          << "";
    QTest::newRow("bind page gives none") << "/bind-phone"
                                          << "/bind-phone"
                                          << "";
    // The query is copied as it was written: %2F stays encoded and isn't turned into a slash.
    QTest::newRow("path with raw query") << "/feedback?tab=1&x=%2F"
                                         << "/feedback"
                                         << "/feedback?tab=1&x=%2F";
    QTest::newRow("path only") << "/learning/5"
                               << "/learning/5"
                               << "/learning/5";
  }
  void resolveReturnTo() {
    QFETCH(QString, location);
    QFETCH(QString, matched);
    QFETCH(QString, expected);
    // The function takes the matched path first and the location second, the reverse of the column
    // order above.
    QCOMPARE(vorlen::router::resolveReturnTo(matched, Location::parse(location)).value_or(QString()),
             expected);
  }

  // The values are encoded as in a form: "/a b" becomes %2Fa+b, with a plus for the space. An
  // empty target leaves the returnTo parameter out altogether instead of adding an empty one.
  void locationBuilders() {
    QCOMPARE(phoneFlowLocation(PhoneFlowScreen::passwordReset, QStringLiteral("/a b")),
             QStringLiteral("/phone-auth?step=reset&returnTo=%2Fa+b"));
    QCOMPARE(phoneFlowLocation(PhoneFlowScreen::smsLogin, QString()), QStringLiteral("/phone-auth?step=sms"));
    QCOMPARE(pickUserTypeLocation(QString()), QStringLiteral("/pick-user-type"));
    QCOMPARE(bindPhoneLocation(QStringLiteral("/x?y=1")),
             QStringLiteral("/bind-phone?returnTo=%2Fx%3Fy%3D1"));
    // Starting from a sign-in path gives the bare sign-in location: neither /auth nor the returnTo
    // it carries is passed on.
    QCOMPARE(signInLocationWithReturnTo(Location::parse(QStringLiteral("/auth?returnTo=%2Fa"))),
             QStringLiteral("/phone-auth?step=sms"));
  }

  // The answer has three states. It is nullopt while the state has no value, even if roles are
  // passed in, and also when there is no user; false is given only for a known user with both
  // flags off.
  void roleState() {
    QCOMPARE(userHasRole(UserRoles{true, false}, false), std::nullopt);
    QCOMPARE(userHasRole(std::nullopt, true), std::nullopt);
    QCOMPARE(userHasRole(UserRoles{}, true), std::optional<bool>(false));
    QCOMPARE(userHasRole(UserRoles{false, true}, true), std::optional<bool>(true));
  }

  // A next state without a decision never refreshes. If the previous state had a decision, the two
  // are compared. If there was none, what counts is why: at the start or after loading only a hard
  // block refreshes, but after a failure even an allow does.
  void versionGateRefresh_data() {
    QTest::addColumn<OptionalGateState>("previous");
    QTest::addColumn<VersionGateHolderState>("next");
    QTest::addColumn<bool>("refresh");
    const auto allow = decision(VersionGateMode::allow);
    const auto soft = decision(VersionGateMode::softPrompt);
    const auto hard = decision(VersionGateMode::hardBlock);
    QTest::newRow("next without value") << OptionalGateState(value(hard)) << loading() << false;
    QTest::newRow("next failed") << OptionalGateState(value(hard)) << failed() << false;
    QTest::newRow("same decision") << OptionalGateState(value(soft)) << value(soft) << false;
    QTest::newRow("mode changed") << OptionalGateState(value(allow)) << value(soft) << true;
    // Both are soft prompts, with minimums 1.0.0 and 1.1.0, so comparing the mode alone would miss
    // this change.
    QTest::newRow("minimum changed") << OptionalGateState(value(soft))
                                     << value(decision(VersionGateMode::softPrompt, "1.1.0")) << true;
    // The previous state is loading but still holds its decision. It has to be compared by that
    // decision and not treated as empty, or a reload with the same result could count as a change.
    QTest::newRow("reloading keeps its value")
        << OptionalGateState(VersionGateHolderState{true, false, soft}) << value(soft) << false;
    QTest::newRow("first state allow") << OptionalGateState() << value(allow) << false;
    QTest::newRow("first state hard block") << OptionalGateState() << value(hard) << true;
    QTest::newRow("after loading, soft") << OptionalGateState(loading()) << value(soft) << false;
    QTest::newRow("after loading, hard") << OptionalGateState(loading()) << value(hard) << true;
    QTest::newRow("after a failure") << OptionalGateState(failed()) << value(allow) << true;
  }
  void versionGateRefresh() {
    QFETCH(OptionalGateState, previous);
    QFETCH(VersionGateHolderState, next);
    QFETCH(bool, refresh);
    QCOMPARE(versionGateNeedsRefresh(previous, next), refresh);
  }

  // Leading hashes are removed and a missing slash is added before the path is judged, so
  // "##/guest/demo/..." and "guest/demo/..." both reach their demo. What isn't an open demo, the
  // root and an empty string included, starts at the SMS sign-in.
  void initialLocation_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hash prefixed demo") << "#/guest/demo/linear-relation-demo"
                                        << "/guest/demo/linear-relation-demo";
    QTest::newRow("several hashes") << "##/guest/demo/linear-relation-demo"
                                    << "/guest/demo/linear-relation-demo";
    QTest::newRow("no leading slash") << "guest/demo/quadratic-discriminant-demo"
                                      << "/guest/demo/quadratic-discriminant-demo";
    QTest::newRow("other demo") << "/guest/demo/other"
                                << "/phone-auth?step=sms";
    QTest::newRow("root") << "/"
                          << "/phone-auth?step=sms";
    QTest::newRow("empty") << ""
                           << "/phone-auth?step=sms";
  }
  void initialLocation() {
    QFETCH(QString, platform);
    QFETCH(QString, expected);
    QCOMPARE(initialLocationFor(platform), expected);
  }
};

// Runs with a QCoreApplication only, so no display is needed; a test that creates a widget can't
// be added here without changing this macro.
QTEST_GUILESS_MAIN(RouteGuardsTest)
#include "test_route_guards.moc"
