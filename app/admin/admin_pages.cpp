/*
 * Pairs route names with functions that build the admin pages. Nothing is built while the list is
 * made: a page comes into being when its builder is called, and each call makes a new one without
 * a parent, which the caller has to take over. The list holds the admin home, the nine consoles
 * its tiles lead to, and the crash detail page, which has no tile.
 */
#include "admin/admin_pages.h"

#include "admin/admin_home_page.h"
#include "admin/ai_prompt_debug_page.h"
#include "admin/balance_credit_page.h"
#include "admin/crash_detail_page.h"
#include "admin/crash_list_page.h"
#include "admin/drill_calibration_page.h"
#include "admin/export_lock_page.h"
#include "admin/growth_dashboard_page.h"
#include "admin/help_topic_video_page.h"
#include "admin/named_demo_seed_page.h"
#include "admin/review_demo_seed_page.h"

namespace vorlen::admin {

// The builders keep a pointer to `container` and pass it on whenever they run, so the container
// must outlive the returned list and its copies.
std::vector<std::pair<QString, router::PageBuilder>> adminPageBuilders(state::StateContainer& container) {
  state::StateContainer* c = &container;
  std::vector<std::pair<QString, router::PageBuilder>> pages;
  // The home page reads no shared state, so this builder captures nothing.
  pages.emplace_back(QStringLiteral("admin"),
                     [](const router::RouterState&) -> QWidget* { return new AdminHomePage; });
  pages.emplace_back(QStringLiteral("adminCrash"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminCrashListPage(*c); });
  pages.emplace_back(QStringLiteral("adminCrashIssueDetail"),
                     [c](const router::RouterState& state) -> QWidget* {
                       // A route state without "issueId" gives the page an empty id instead of
                       // failing here, so the page has to cope with one.
                       return new AdminCrashIssueDetailPage(
                           *c, state.pathParameter(QStringLiteral("issueId")).value_or(QString()));
                     });
  pages.emplace_back(QStringLiteral("adminExportLock"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminExportLockPage(*c); });
  pages.emplace_back(QStringLiteral("adminGrowth"), [c](const router::RouterState&) -> QWidget* {
    return new AdminGrowthDashboardPage(*c);
  });
  pages.emplace_back(QStringLiteral("adminDrillCalibration"), [c](const router::RouterState&) -> QWidget* {
    return new AdminDrillCalibrationPage(*c);
  });
  // Route name and class name differ here; the string is what ties the builder to its route, so
  // renaming the class leaves the route alone.
  pages.emplace_back(QStringLiteral("adminDemoSpectrumSeed"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminNamedDemoSeedPage(*c); });
  pages.emplace_back(QStringLiteral("adminReviewDemoSeed"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminReviewDemoSeedPage(*c); });
  pages.emplace_back(QStringLiteral("adminUserBalanceCredit"), [c](const router::RouterState&) -> QWidget* {
    return new AdminUserBalanceCreditPage(*c);
  });
  pages.emplace_back(QStringLiteral("adminAiPromptDebug"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminAiPromptDebugPage(*c); });
  pages.emplace_back(QStringLiteral("adminHelpTopicVideo"),
                     [c](const router::RouterState&) -> QWidget* { return new AdminHelpTopicVideoPage(*c); });
  return pages;
}

}  // namespace vorlen::admin
