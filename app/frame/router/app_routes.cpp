/*
 * Builds the router's table of pages and the configuration around it. appRoutes pairs each path
 * pattern with a builder that reads the matched RouterState, checks its path parameters and
 * returns a new widget: the page, or a RouteErrorPage quoting the unusable value. Apart from the
 * learning page, the entries that build a page give a PlaceholderPage whose argument map carries
 * what was read from the state. appRouterConfig joins this table with the guard redirect, the
 * start location and the error page. The functions here keep no state of their own between calls.
 */
#include "frame/router/app_routes.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "frame/learning_route/learning_page.h"
#include "frame/router/phone_flow.h"
#include "frame/router/placeholder_page.h"
#include "frame/router/route_error_page.h"
#include "frame/router/route_extras.h"
#include "runtime/uuid.h"

namespace vorlen::router {

namespace {

// An absent value becomes an invalid QVariant rather than an empty text, so a page can tell "not
// given" from "given but empty". The key stays in the argument map either way.
QVariant optionalText(const std::optional<QString>& text) {
  return text ? QVariant(*text) : QVariant();
}
// Same rule as optionalText: an absent number stays apart from 0.
QVariant optionalInteger(const std::optional<qint64>& value) {
  return value ? QVariant(*value) : QVariant();
}

// For pages that need nothing from the state. The name and arguments are captured by value because
// the builder is called long after appRoutes has returned, and each call creates a new widget.
PageBuilder plain(const QString& pageName, QVariantMap arguments = {}) {
  return [pageName, arguments](const RouterState&) -> QWidget* {
    return new PlaceholderPage(pageName, arguments);
  };
}

// A page given one integer path parameter.
PageBuilder withInteger(const QString& pageName, const QString& parameter) {
  // The parameter name serves three ends: the key looked up in the state, the name shown in the
  // error text and the key of the page argument. It must therefore equal the ":name" in the
  // route's pattern, without the colon; otherwise the lookup finds nothing and the error page is
  // shown.
  return [pageName, parameter](const RouterState& state) -> QWidget* {
    const auto value = integerPathParameter(state, parameter);
    // The raw text is read again for the message because the failed parse no longer holds it.
    if (!value) return new RouteErrorPage(invalidParameterMessage(parameter, state.pathParameter(parameter)));
    return new PlaceholderPage(pageName, {{parameter, *value}});
  };
}

// A missing extra, a missing id and an id of blanks all count as "no session", so callers may pass
// the result of extraAs unchecked. For example "  ab " gives "ab" and "   " gives none.
std::optional<QString> trimmedSessionId(const MindmapEditorRouteExtra* extra) {
  if (!extra || !extra->editorSessionId) return std::nullopt;
  const QString trimmed = extra->editorSessionId->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// The id in the path is required, while the session id from the extra is optional: without it the
// page still opens, with an invalid editorSessionId argument.
QWidget* mindmapEditor(const RouterState& state) {
  const auto id = integerPathParameter(state, QStringLiteral("spectrumId"));
  if (!id) {
    return new RouteErrorPage(invalidParameterMessage(QStringLiteral("spectrumId"),
                                                      state.pathParameter(QStringLiteral("spectrumId"))));
  }
  // The page name is shared with mindmapErrata; the mode argument, "editable" here and "errata"
  // there, is what tells the two uses apart.
  return new PlaceholderPage(QStringLiteral("MindmapEditorPage"),
                             {{QStringLiteral("mode"), QStringLiteral("editable")},
                              {QStringLiteral("spectrumId"), *id},
                              {QStringLiteral("editorSessionId"),
                               optionalText(trimmedSessionId(state.extraAs<MindmapEditorRouteExtra>()))}});
}

// Takes the product id from the path, not the spectrumId that mindmapEditor uses, and passes it
// under its own key. The version comes from the extra alone and stays an invalid QVariant when
// there is no extra.
QWidget* mindmapErrata(const RouterState& state) {
  const auto id = integerPathParameter(state, QStringLiteral("spectrumProductId"));
  if (!id) {
    return new RouteErrorPage(invalidParameterMessage(
        QStringLiteral("spectrumProductId"), state.pathParameter(QStringLiteral("spectrumProductId"))));
  }
  // May be null, so each use below has to cope with that: the version tests the pointer and
  // trimmedSessionId does so itself.
  const auto* extra = state.extraAs<MindmapEditorRouteExtra>();
  return new PlaceholderPage(
      QStringLiteral("MindmapEditorPage"),
      {{QStringLiteral("mode"), QStringLiteral("errata")},
       {QStringLiteral("spectrumProductId"), *id},
       {QStringLiteral("spectrumVersion"), optionalInteger(extra ? extra->spectrumVersion : std::nullopt)},
       {QStringLiteral("editorSessionId"), optionalText(trimmedSessionId(extra))}});
}

// The case id is free text, so it is not parsed as a number; it just has to hold something other
// than blanks.
QWidget* feedbackDetail(const RouterState& state) {
  const auto caseId = state.pathParameter(QStringLiteral("caseId"));
  // Trimming serves the test alone. The page gets the text as captured, so " c7 " is passed on
  // with its blanks.
  if (!caseId || caseId->trimmed().isEmpty()) {
    return new RouteErrorPage(invalidParameterMessage(QStringLiteral("caseId"), caseId));
  }
  return new PlaceholderPage(QStringLiteral("FeedbackDetailPage"), {{QStringLiteral("caseId"), *caseId}});
}

// Has no error branch: each of the five query values is optional.
QWidget* reportSubmit(const RouterState& state) {
  // The page makes its report target of these (falling back to the general target).
  QVariantMap arguments;
  for (const char* name : {"type", "intId", "nodeId", "path", "title"}) {
    const QString key = QString::fromLatin1(name);
    // Inserted even when the query lacks the name, so the map has the same five keys on each call,
    // with invalid values for the absent ones.
    arguments.insert(key, optionalText(state.queryParameter(key)));
  }
  return new PlaceholderPage(QStringLiteral("ReportSubmitPage"), arguments);
}

// Both ids in the path must be integers; the two names from the query are optional display texts.
QWidget* authorStudentDetail(const RouterState& state) {
  // Checks in pattern order and stops at the first bad value, so when both ids are unusable the
  // message names spectrumProductId.
  for (const char* name : {"spectrumProductId", "learningSpectrumId"}) {
    const QString key = QString::fromLatin1(name);
    if (!integerPathParameter(state, key)) {
      return new RouteErrorPage(invalidParameterMessage(key, state.pathParameter(key)));
    }
  }
  // The dereferences below rely on the loop above, which has parsed the same two parameters of the
  // same state. A further id added here needs its name in that loop too.
  return new PlaceholderPage(
      QStringLiteral("AuthorSpectrumStudentDetailPage"),
      {{QStringLiteral("spectrumProductId"),
        *integerPathParameter(state, QStringLiteral("spectrumProductId"))},
       {QStringLiteral("learningSpectrumId"),
        *integerPathParameter(state, QStringLiteral("learningSpectrumId"))},
       {QStringLiteral("displayName"), optionalText(state.queryParameter(QStringLiteral("displayName")))},
       {QStringLiteral("spectrumName"), optionalText(state.queryParameter(QStringLiteral("spectrumName")))}});
}

// The extra is optional here: without one the page opens with hasProduct false and an invalid
// viewerId.
QWidget* seatGrantManagement(const RouterState& state) {
  const auto* extra = state.extraAs<SeatGrantRouteExtra>();
  // The product itself is not handed on, just whether there is one; the viewer id is passed as
  // text.
  return new PlaceholderPage(QStringLiteral("SeatGrantManagementPage"),
                             {{QStringLiteral("hasProduct"), extra && extra->product != nullptr},
                              {QStringLiteral("viewerId"),
                               extra && extra->viewerId ? QVariant(extra->viewerId->text()) : QVariant()}});
}

// Stands in for the admin consoles' frame until they are built.
QWidget* adminShellFrame(const RouterState& state, QWidget* page) {
  // Created without a parent, so the caller that receives the frame decides where it lives. The
  // page comes ready built and becomes the frame's child when the layout takes it in.
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("AdminShell"));
  const bool showHeader = adminShowsHeader(state);
  // Kept as a property as well, so the decision can be read from the frame without looking for the
  // label.
  frame->setProperty("showHeader", showHeader);
  auto* layout = new QVBoxLayout(frame);
  auto* header = new QLabel(QStringLiteral("管理工作台"), frame);
  header->setObjectName(QStringLiteral("header"));
  // The label exists in both cases and is merely hidden; a hidden widget takes no room in the
  // layout, which leaves the whole frame to the page.
  header->setVisible(showHeader);
  layout->addWidget(header);
  // The stretch of 1 gives the spare height to the page, while the header keeps its own.
  layout->addWidget(page, 1);
  return frame;
}

// Checks two parameters of different kinds in turn, the integer first, so a location with both
// wrong reports spectrumId.
QWidget* questionEditor(const RouterState& state) {
  const auto spectrumId = integerPathParameter(state, QStringLiteral("spectrumId"));
  if (!spectrumId) {
    return new RouteErrorPage(invalidParameterMessage(QStringLiteral("spectrumId"),
                                                      state.pathParameter(QStringLiteral("spectrumId"))));
  }
  const auto contentId = state.pathParameter(QStringLiteral("contentId"));
  // The parse is used as a test of form and its result is dropped; the page receives the text as
  // it stood in the path.
  if (!contentId || !Uuid::parse(*contentId)) {
    return new RouteErrorPage(invalidParameterMessage(QStringLiteral("contentId"), contentId));
  }
  return new PlaceholderPage(
      QStringLiteral("ProblemEditorPage"),
      {{QStringLiteral("spectrumId"), *spectrumId}, {QStringLiteral("contentId"), *contentId}});
}

}  // namespace

// Shows the text as captured from the path, not a parsed value: /mindmap/abc gives "页面参数无效:
// spectrumId=abc".
QString invalidParameterMessage(const QString& name, const std::optional<QString>& raw) {
  return QStringLiteral("页面参数无效: ") + name + QLatin1Char('=') + raw.value_or(QStringLiteral("null"));
}

// The common gate for numeric ids. A sign is accepted, so "+12" gives 12 and "-3" gives -3;
// callers that need a positive id must test for it themselves.
std::optional<qint64> integerPathParameter(const RouterState& state, const QString& name) {
  // Needed beside toLongLong, which by itself skips surrounding blanks: " 7" is refused here.
  // Static, so the pattern is built once.
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
  const auto text = state.pathParameter(name);
  if (!text || !decimal.match(*text).hasMatch()) return std::nullopt;
  bool ok = false;
  // The pattern does not limit the length, so the range is checked here: 9223372036854775807 is
  // accepted, and one more clears ok and gives none.
  const qint64 value = text->toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// The header is hidden for the crash issue detail alone. The matched route's name decides; the
// path is consulted when the state has no name to offer.
bool adminShowsHeader(const RouterState& state) {
  const QString name = state.topRouteName();
  // Must stay equal to the name given to the detail route in appRoutes; renaming it in one place
  // would bring the header back on that page.
  if (!name.isEmpty()) return name != QStringLiteral("adminCrashIssueDetail");
  // Without a name the path stands in: "/admin/crash/42" hides the header, while "/admin/crash"
  // and "/admin/growth" keep it.
  const QString& path = state.uri.path();
  return !(path.startsWith(QStringLiteral("/admin/crash/")) && path != QStringLiteral("/admin/crash"));
}

// Entries are tried from first to last and the first full match wins, so a fixed path has to stand
// before a parameter pattern of the same length that would also fit it.
std::vector<Route> appRoutes() {
  // Ignores the state, so a return target in the query of /auth is not carried over to the sign-in
  // page.
  const auto signIn = [](const RouterState&) -> std::optional<QString> {
    return phoneFlowLocation(PhoneFlowScreen::smsLogin);
  };
  const auto home = [](const RouterState&) -> std::optional<QString> { return QStringLiteral("/"); };

  // Collected apart from the rest because they become the children of one shell. Their paths are
  // still written in full, since a shell adds no path segments.
  std::vector<Route> admin{
      Route::page(
          QStringLiteral("admin"), QStringLiteral("/admin"),
          plain(QStringLiteral("AdminHomePage"), {{QStringLiteral("title"), QStringLiteral("管理首页")}})),
      Route::page(QStringLiteral("adminExportLock"), QStringLiteral("/admin/export-lock"),
                  plain(QStringLiteral("AdminExportLockPage"))),
      Route::page(QStringLiteral("adminCrash"), QStringLiteral("/admin/crash"),
                  plain(QStringLiteral("AdminCrashIssueListPage")),
                  {Route::page(QStringLiteral("adminCrashIssueDetail"), QStringLiteral(":issueId"),
                               [](const RouterState& state) -> QWidget* {
                                 // Reached through its parent's path: for /admin/crash/42 the
                                 // parent takes two segments and ":issueId" takes "42". The id is
                                 // kept as text and not checked.
                                 return new PlaceholderPage(
                                     QStringLiteral("AdminCrashIssueDetailPage"),
                                     {{QStringLiteral("issueId"),
                                       state.pathParameter(QStringLiteral("issueId")).value_or(QString())}});
                               })}),
      Route::page(QStringLiteral("adminHelpTopicVideo"), QStringLiteral("/admin/help-topic-video"),
                  plain(QStringLiteral("AdminHelpTopicVideoPage"))),
      Route::page(QStringLiteral("adminAiPromptDebug"), QStringLiteral("/admin/ai-prompt-debug"),
                  plain(QStringLiteral("AdminAiPromptDebugPage"))),
      Route::page(QStringLiteral("adminDemoSpectrumSeed"), QStringLiteral("/admin/demo-spectrum-seed"),
                  plain(QStringLiteral("AdminDemoSpectrumSeedPage"))),
      Route::page(QStringLiteral("adminReviewDemoSeed"), QStringLiteral("/admin/review-demo-seed"),
                  plain(QStringLiteral("AdminReviewDemoSeedPage"))),
      Route::page(QStringLiteral("adminUserBalanceCredit"), QStringLiteral("/admin/user-balance-credit"),
                  plain(QStringLiteral("AdminUserBalanceCreditPage"))),
      Route::page(QStringLiteral("adminGrowth"), QStringLiteral("/admin/growth"),
                  plain(QStringLiteral("AdminGrowthPage"))),
      Route::page(QStringLiteral("adminDrillCalibration"), QStringLiteral("/admin/drill-calibration"),
                  plain(QStringLiteral("AdminDrillCalibrationPage"))),
  };

  std::vector<Route> routes;
  routes.push_back(Route::redirectTo(QStringLiteral("auth"), QStringLiteral("/auth"), signIn));
  routes.push_back(Route::page(QStringLiteral("phoneAuth"), QStringLiteral("/phone-auth"),
                               plain(QStringLiteral("PhoneAuthPage"))));
  routes.push_back(Route::page(QStringLiteral("bindPhone"), QStringLiteral("/bind-phone"),
                               plain(QStringLiteral("BindPhonePage"))));
  routes.push_back(Route::page(QStringLiteral("updateRequired"), QStringLiteral("/update-required"),
                               plain(QStringLiteral("UpdateRequiredPage"))));
  // The pattern "/" has no segments, so it fits the start of any path but completes just the empty
  // one. With no children it lets other paths fall through to the later entries.
  routes.push_back(
      Route::page(QStringLiteral("home"), QStringLiteral("/"), plain(QStringLiteral("SignedHomePage"))));
  routes.push_back(Route::page(QStringLiteral("pickUserType"), QStringLiteral("/pick-user-type"),
                               plain(QStringLiteral("PickUserTypePage"))));
  // Puts adminShellFrame around the page of whichever admin route matches. The vector is moved
  // from and must not be used below.
  routes.push_back(Route::shellOf(adminShellFrame, std::move(admin)));
  // No page is built for this path; it leads to "/".
  routes.push_back(Route::redirectTo(QStringLiteral("unsupportedMobileBrowser"),
                                     QStringLiteral("/unsupported-mobile-browser"), home));
  routes.push_back(Route::page(QStringLiteral("settings"), QStringLiteral("/settings"),
                               plain(QStringLiteral("SettingsPage"))));
  routes.push_back(Route::page(QStringLiteral("balanceTransactions"), QStringLiteral("/balance-transactions"),
                               plain(QStringLiteral("BalanceTransactionPage"))));
  routes.push_back(Route::page(QStringLiteral("balanceTransactionExport"),
                               QStringLiteral("/balance-transaction-export"),
                               plain(QStringLiteral("BalanceTransactionExportPage"))));
  routes.push_back(Route::page(QStringLiteral("feedbackCenter"), QStringLiteral("/feedback"),
                               plain(QStringLiteral("FeedbackCenterPage"))));
  routes.push_back(
      Route::page(QStringLiteral("feedbackDetail"), QStringLiteral("/feedback/:caseId"), feedbackDetail));
  routes.push_back(Route::page(QStringLiteral("reportCenter"), QStringLiteral("/report"),
                               plain(QStringLiteral("ReportCenterPage"))));
  // "/report" above fits the first segment of /report/submit but has no children to take the
  // second, so the search goes on to this entry.
  routes.push_back(
      Route::page(QStringLiteral("reportSubmit"), QStringLiteral("/report/submit"), reportSubmit));
  routes.push_back(
      Route::page(QStringLiteral("mindmapEdit"), QStringLiteral("/mindmap/:spectrumId"), mindmapEditor));
  routes.push_back(Route::page(QStringLiteral("questionEditor"),
                               QStringLiteral("/question-editor/:spectrumId/:contentId"), questionEditor));
  routes.push_back(Route::page(QStringLiteral("mindmapErrata"), QStringLiteral("/errata/:spectrumProductId"),
                               mindmapErrata));
  routes.push_back(
      Route::page(QStringLiteral("presentation"), QStringLiteral("/presentation/:spectrumId"),
                  withInteger(QStringLiteral("PresentationPage"), QStringLiteral("spectrumId"))));
  routes.push_back(Route::page(
      QStringLiteral("previewMindmap"), QStringLiteral("/preview/:spectrumProductId"),
      withInteger(QStringLiteral("PublishedSpectrumPreviewPage"), QStringLiteral("spectrumProductId"))));
  routes.push_back(Route::page(QStringLiteral("searchSpectrumProduct"), QStringLiteral("/search"),
                               plain(QStringLiteral("SearchSpectrumProductPage"))));
  routes.push_back(Route::page(
      QStringLiteral("guestDemo"), QStringLiteral("/guest/demo/:fixtureKey"),
      [](const RouterState& state) -> QWidget* {
        return new PlaceholderPage(QStringLiteral("GuestDemoPage"),
                                   {{QStringLiteral("fixtureKey"),
                                     state.pathParameter(QStringLiteral("fixtureKey")).value_or(QString())}});
      }));
  routes.push_back(Route::page(QStringLiteral("learning"), QStringLiteral("/learning/:accessId"),
                               [](const RouterState& state) -> QWidget* {
                                 const QString name = QStringLiteral("accessId");
                                 const auto accessId = integerPathParameter(state, name);
                                 if (!accessId) {
                                   return new RouteErrorPage(
                                       invalidParameterMessage(name, state.pathParameter(name)));
                                 }
                                 // Gets the parsed id directly instead of through an argument map.
                                 return new learning_route::LearningPage(*accessId);
                               }));
  routes.push_back(
      Route::page(QStringLiteral("authorDataDetail"), QStringLiteral("/data/author/:spectrumProductId"),
                  withInteger(QStringLiteral("AuthorDataDetailPage"), QStringLiteral("spectrumProductId"))));
  // Four further levels are not nested under the author page but written as one full pattern. The
  // shorter pattern before it does not take these paths, as it leaves "students" and the second id
  // unmatched.
  routes.push_back(Route::page(QStringLiteral("authorSpectrumStudentDetail"),
                               QStringLiteral("/data/author/:spectrumProductId/students/:learningSpectrumId"),
                               authorStudentDetail));
  routes.push_back(
      Route::page(QStringLiteral("studentDataDetail"), QStringLiteral("/data/student/:accessId"),
                  withInteger(QStringLiteral("StudentDataDetailPage"), QStringLiteral("accessId"))));
  routes.push_back(Route::page(QStringLiteral("friendRequests"), QStringLiteral("/friend-requests"),
                               plain(QStringLiteral("FriendRequestsPage"))));
  routes.push_back(Route::page(QStringLiteral("accessRequestManagement"),
                               QStringLiteral("/access-request-management"),
                               plain(QStringLiteral("AccessRequestManagementPage"))));
  routes.push_back(Route::page(QStringLiteral("seatGrantManagement"),
                               QStringLiteral("/seat-grant-management"), seatGrantManagement));
  routes.push_back(Route::page(QStringLiteral("inviteCodeManagement"),
                               QStringLiteral("/invite-code-management"),
                               plain(QStringLiteral("InviteCodeManagementPage"))));
  return routes;
}

// Only the two demo locations are let through, and everything else starts at sign-in. The
// platform's text may carry a leading "#" or lack its "/": "#guest/demo/linear-relation-demo"
// becomes "/guest/demo/linear-relation-demo".
QString initialLocationFor(const QString& platformRouteName) {
  QString location = platformRouteName;
  while (location.startsWith(QLatin1Char('#'))) location.remove(0, 1);
  // An empty name stays empty and so ends at the sign-in page.
  if (!location.isEmpty() && !location.startsWith(QLatin1Char('/'))) location.prepend(QLatin1Char('/'));
  // The whole text is compared, so a demo path with a query or a trailing slash does not count as
  // one.
  if (location == QLatin1String(kLinearDemoLocation) || location == QLatin1String(kQuadraticDemoLocation)) {
    return location;
  }
  return phoneFlowLocation(PhoneFlowScreen::smsLogin);
}

// readInputs must hold a callable, because the redirect calls it without a test.
RouterConfig appRouterConfig(std::function<GuardInputs()> readInputs, const QString& platformRouteName) {
  RouterConfig config;
  config.routes = appRoutes();
  // Captures the reader and not its result: the inputs are fetched anew on each call, so a change
  // such as signing in counts at the next evaluation. The copy in the closure lives as long as the
  // configuration, but whatever the reader refers to must live that long too.
  config.redirect = [readInputs](const RouterState& state) {
    return appRouterRedirect(GuardRequest{state.uri, state.matchedLocation}, readInputs());
  };
  config.redirectLimit = 5;
  config.initialLocation = initialLocationFor(platformRouteName);
  // Shows the router's message in the same kind of page the builders use for a bad parameter.
  config.errorPage = [](const RouterState&, const QString& message) -> QWidget* {
    return new RouteErrorPage(message);
  };
  return config;
}

}  // namespace vorlen::router
