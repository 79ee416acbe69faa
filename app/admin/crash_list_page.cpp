/*
 * Draws the crash issue list from the controller's state and rebuilds the whole column whenever
 * that state changes. The first show subscribes to the controller, whose own first build starts
 * the load; after that, refresh, retry and a return from the detail load again. A row sends two
 * separate signals: its click opens the detail, its button starts a report. The report waits for
 * the triage sheet and then for the server, so the page may be gone after either wait.
 */
#include "admin/crash_list_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "admin/admin_gate_views.h"
#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/crash_labels.h"
#include "admin/crash_ops_controller.h"
#include "admin/crash_style.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"

namespace vorlen::admin {

namespace st = crash_style;

namespace {

// The done mark of a linked issue, in the success colour of the look.
class LinkedMark : public QWidget {
 public:
  LinkedMark() {
    setObjectName(QStringLiteral("crash-linked-mark"));
    setFixedSize(st::kMarkSize, st::kMarkSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(
        0, 0,
        views::iconPixmap(views::AppIcon::check, st::kMarkSize, successColor(this), devicePixelRatioF()));
  }
};

// The order is status, occurrences, affected users, version. The prefix turns version 1.4.0 into
// v1.4.0.
QList<QWidget*> issueBadges(const CrashIssue& issue, bool withVersionPrefix) {
  QList<QWidget*> badges{
      new Badge(crashStatusLabel(issue.status)),
      new Badge(QString::number(issue.occurrenceCount) + st::kTimes),
      new Badge(QString::number(issue.affectedUserCount) + st::kUsers),
      new Badge((withVersionPrefix ? QStringLiteral("v") : QString()) + issue.latestAppVersion)};
  badges.first()->setObjectName(QStringLiteral("crash-status-badge"));
  return badges;
}

}  // namespace

CrashIssueListTile::CrashIssueListTile(const CrashIssue& issue, bool reportable, bool busy, QWidget* parent)
    : TileButton(parent), issue_(issue) {
  setObjectName(QStringLiteral("crash-issue-tile"));
  setText(issue.sampleErrorMessage);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  if (!reportable) row->addWidget(new LinkedMark, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* title = new ClampedText(issue.sampleErrorMessage, st::kTitleLines);
  title->setObjectName(QStringLiteral("crash-issue-title"));
  // The labels let the mouse through, so a press on them reaches the tile and counts as a click on
  // the row.
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(title);
  QList<QWidget*> badges = issueBadges(issue, false);
  if (issue.linkedFeedbackCaseId) {
    auto* linked = new Badge(st::kLinked);
    linked->setObjectName(QStringLiteral("crash-linked-badge"));
    badges << linked;
  }
  QWidget* badgeRow = wrappingRow(badges);
  badgeRow->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget* badge : badges) badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(badgeRow);
  row->addLayout(texts, 1);
  if (reportable) {
    auto* button = new views::KitButton(st::kReport, views::ButtonVariant::outline);
    button->setObjectName(QStringLiteral("crash-report-button"));
    // Busy covers the whole list, not this issue: while one report runs, no row offers another.
    button->setEnabled(!busy);
    connect(button, &QPushButton::clicked, this, &CrashIssueListTile::reportRequested);
    // report_ stays null on a linked row, so reportButton() has to be checked before use.
    report_ = button;
    row->addWidget(button, 0, Qt::AlignVCenter);
  }
}

AdminCrashListPage::AdminCrashListPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminCrashListPage"));
  scroll_ = pageColumn(this);
}

void AdminCrashListPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame shows the page only to admins: the first load waits for that.
  if (subscription_) return;
  // Kept in a member because the client is the key of the controller family: watch, peek and
  // notifier must use the same one to reach the same controller.
  client_ = container_.read(app_state::serverAccessProvider).client;
  subscription_ = container_.watch(adminCrashOpsControllerProvider(client_), this);
  connect(subscription_, &state::Subscription::changed, this, &AdminCrashListPage::rebuild);
  rebuild();
}

AdminCrashOpsController& AdminCrashListPage::controller() const {
  return container_.notifier(adminCrashOpsControllerProvider(client_));
}

void AdminCrashListPage::reload() {
  // Silent, since load() puts a failure into the state and rebuild() shows it as an alert with a
  // retry button.
  shell::startGuarded(
      QStringLiteral("AdminCrashListPage.load"), this, [this] { return controller().load(); },
      errors::ErrorDisplayMode::silent);
}

// The order of the checks decides what is seen. A load with no rows yet shows the skeleton, but a
// load over existing rows keeps them, with refresh disabled. An error replaces the rows until the
// next load clears it, and refused access is told before an empty list, because a first refusal
// leaves the list empty too.
void AdminCrashListPage::rebuild() {
  const AdminCrashOpsState* s = container_.peek(adminCrashOpsControllerProvider(client_));
  if (!s) return;
  scroll_->clear();
  QVBoxLayout* column = scroll_->column();
  if (s->loading && s->issues.empty()) {
    column->addWidget(new views::SkeletonRows(QStringLiteral("admin-crash-ops-skeleton"),
                                              QStringLiteral("admin-crash-ops"), st::kSkeletonRows));
    return;
  }
  if (s->error) {
    auto* retry = new views::KitButton(style::kRetry, views::ButtonVariant::outline);
    retry->setObjectName(QStringLiteral("crash-retry"));
    connect(retry, &QPushButton::clicked, this, &AdminCrashListPage::reload);
    column->addWidget(new Alert(*s->error, retry));
    return;
  }
  if (s->access && !s->access->showOpsEntry) {
    column->addWidget(centredState(std::nullopt, false, st::kNoAccess, {}));
    return;
  }
  // The desktop's pull-to-refresh.
  auto* refresh = new views::KitButton(st::kRefresh, views::ButtonVariant::ghost);
  refresh->setObjectName(QStringLiteral("crash-refresh"));
  refresh->setAppIcon(views::AppIcon::refresh, 16);
  refresh->setEnabled(!s->loading);
  connect(refresh, &QPushButton::clicked, this, &AdminCrashListPage::reload);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  bar->addWidget(refresh);
  column->addLayout(bar);
  if (s->issues.empty()) {
    column->addWidget(centredState(std::nullopt, false, st::kNoIssues, {}));
    return;
  }
  auto* list = new Card;
  list->column()->setContentsMargins(2, 2, 2, 2);
  list->column()->setSpacing(0);
  bool first = true;
  for (const CrashIssue& issue : s->issues) {
    // Dividers go between rows only: three issues get two.
    if (!first) list->column()->addWidget(divider());
    first = false;
    auto* tile = new CrashIssueListTile(issue, !issue.linkedFeedbackCaseId, s->busy);
    // Both handlers hold their own copy of the issue, as a later load replaces the vector the
    // reference points into.
    connect(tile, &QAbstractButton::clicked, this, [this, issue] { openIssue(issue); });
    connect(tile, &CrashIssueListTile::reportRequested, this, [this, issue] { report(issue); });
    list->column()->addWidget(tile);
  }
  column->addWidget(list);
}

void AdminCrashListPage::openIssue(const CrashIssue& issue) {
  auto* router = router::Router::of(this);
  if (!issue.id || !router) return;
  router->push(QStringLiteral("/admin/crash/") + issue.id->text());
  // Back here: load again, so the row shows what the detail changed.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(router, &router::Router::locationChanged, this, [this, router, connection] {
    // The location can change several times before the user is back, so changes are passed over
    // until the current page contains this one.
    QWidget* current = router->currentPage();
    if (!current || !current->isAncestorOf(this)) return;
    // One reload per visit: the handler cuts its own connection, whose handle is shared because it
    // exists only after connect() returns.
    disconnect(*connection);
    reload();
  });
}

void AdminCrashListPage::report(const CrashIssue& issue) {
  const AdminCrashOpsState* s = container_.peek(adminCrashOpsControllerProvider(client_));
  // Keeps a second sheet from opening during a report; reportIssue() checks busy again, since the
  // state can change while the sheet is open.
  if (!s || s->busy) return;
  // The page can be deleted while the sheet or the request is pending; the pointer then reads
  // null.
  QPointer<AdminCrashListPage> self(this);
  shell::startGuarded(QStringLiteral("AdminCrashListPage.report"), this,
                      [self, issue]() -> QCoro::Task<void> {
                        auto asking = openCrashTriageSheet(self);
                        const std::optional<CrashTriageResult> result = co_await std::move(asking);
                        if (!result || !self) co_return;
                        auto reporting = self->controller().reportIssue(issue, *result);
                        const std::optional<QString> message = co_await std::move(reporting);
                        // reportIssue() gives a message only on failure, so a success shows no
                        // toast and the reloaded list is the feedback.
                        if (message && self) errors::showToastWhileShown(self, *message);
                      });
}

}  // namespace vorlen::admin
