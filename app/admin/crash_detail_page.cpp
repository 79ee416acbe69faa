/*
 * Shows one crash issue as a scrolling column with a note composer below it. The constructor
 * builds only the fixed frame; the first showEvent makes the controller's key, subscribes and
 * calls rebuild, which redraws the column from the state on each later change. The action buttons
 * start guarded coroutines that call the controller: new data comes back through the state, and a
 * returned message becomes a toast. The page may be deleted while such a coroutine waits, so it
 * holds the page in a QPointer and tests it again after the wait.
 */
#include "admin/crash_detail_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/crash_labels.h"
#include "admin/crash_style.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/startup/error_hooks.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "media/views/busy_spinner.h"
#include "runtime/value_io.h"
#include "social/feedback_holders.h"

namespace vorlen::admin {

namespace st = crash_style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;

namespace {

// One crash sample: its message on one line; opened, the device line and the stack.
class CrashLogSampleTile : public QWidget {
 public:
  explicit CrashLogSampleTile(const CrashLog& log) {
    setObjectName(QStringLiteral("crash-sample-tile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* toggle = new KitButton(QString(), ButtonVariant::ghost);
    toggle->setObjectName(QStringLiteral("crash-sample-toggle"));
    toggle->setAppIcon(views::AppIcon::chevronRight, 14);
    toggle->setFixedSize(28, 28);
    auto* title = new ClampedText(log.errorMessage, 1);
    title->setObjectName(QStringLiteral("crash-sample-title"));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(toggle, 0, Qt::AlignTop);
    row->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(row);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("crash-sample-body"));
    auto* details = new QVBoxLayout(body);
    // 34 is the toggle's width of 28 plus the row's spacing of 6, which lines the details up under
    // the title; the three numbers must change together.
    details->setContentsMargins(34, 0, 0, 0);
    details->setSpacing(6);
    details->addWidget(selectableText(
        QStringList{log.appVersion, log.osVersion, log.deviceModel, formatCrashTime(log.occurredAt)}.join(
            QStringLiteral(" | ")),
        TextRole::mutedForeground, TextSize::small12));
    auto* stack = new views::ThemedLabel(QString(), TextRole::foreground, TextSize::small12);
    stack->setObjectName(QStringLiteral("crash-sample-stack"));
    stack->setTextFormat(Qt::RichText);
    // The trace is escaped before its line breaks become br tags; the other way round the tags
    // would be escaped too and shown as text. It is also the last value filled in: put in earlier,
    // a "%2" inside the trace would be taken for a placeholder by the next arg call.
    stack->setText(
        QStringLiteral("<div style=\"line-height:%1%; font-family:monospace; font-size:%2pt\">%3</div>")
            .arg(int(st::kStackLineHeight * 100))
            .arg(st::kStackPointSize)
            .arg(log.stackTrace.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))));
    stack->setWordWrap(true);
    stack->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->addWidget(stack);
    body->hide();
    column->addWidget(body);
    connect(toggle, &QPushButton::clicked, this, [toggle, body] {
      // isVisible is read again after the change, so the icon matches the new state. Whether a
      // sample is open is known to this widget alone, so a rebuild shows them all closed again.
      body->setVisible(!body->isVisible());
      toggle->setAppIcon(body->isVisible() ? views::AppIcon::chevronDown : views::AppIcon::chevronRight, 14);
    });
  }
};

// A tinted, bordered box with the note's time above its content.
class CrashIssueNoteBubble : public QFrame {
 public:
  explicit CrashIssueNoteBubble(const CrashIssueNote& note) {
    setObjectName(QStringLiteral("crash-note-bubble"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addWidget(mutedText(formatCrashTime(note.createdAt)));
    auto* content = selectableText(note.content);
    content->setObjectName(QStringLiteral("crash-note-content"));
    column->addWidget(content);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = c.primary;
    tint.setAlphaF(0.07);
    p.setPen(QPen(c.border, 1));
    p.setBrush(tint);
    // The half-pixel inset keeps the border, one unit wide, inside the widget: at a width of 100
    // the rectangle runs from 0.5 to 99.5, and the pen covers 0 to 1 and 99 to 100. Without it the
    // outer half of the line would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius + 2,
                      style::kFieldRadius + 2);
  }
};

}  // namespace

// The first and last lines are always there, the three between only when the case has the value,
// so the text has two to five lines. With just a chat link it reads case id, link, sync status.
QString feishuBridgeText(const Uuid& caseId, const FeedbackCase& feedbackCase) {
  QStringList lines{QStringLiteral("FeedbackCase: ") + caseId.text()};
  if (feedbackCase.feishuChatUrl) lines << QStringLiteral("飞书群链接: ") + *feedbackCase.feishuChatUrl;
  if (feedbackCase.feishuChatId) lines << QStringLiteral("飞书群 ChatId: ") + *feedbackCase.feishuChatId;
  if (feedbackCase.feishuRecordUrl) lines << QStringLiteral("多维表格记录: ") + *feedbackCase.feishuRecordUrl;
  lines << QStringLiteral("同步状态: ") + wireNameText(feedbackCase.feishuSyncStatus);
  return lines.join(u'\n');
}

AdminCrashIssueDetailPage::AdminCrashIssueDetailPage(state::StateContainer& container, QString issueId,
                                                     QWidget* parent)
    : QWidget(parent), container_(container), issueId_(std::move(issueId)) {
  setObjectName(QStringLiteral("AdminCrashIssueDetailPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kColumnSpacing);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  QPointer<AdminCrashIssueDetailPage> self(this);
  auto* back = new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (!self) co_return;
    // Popping needs a page below this one. When there is none, as after opening the route
    // directly, the button goes to the crash list; without a router it does nothing.
    auto* router = router::Router::of(self);
    if (router && router->canPop()) {
      views::popPage(self);
    } else if (router) {
      router->go(QStringLiteral("/admin/crash"));
    }
  });
  header->addWidget(back);
  auto* title = new views::ThemedLabel(st::kDetailTitle, TextRole::foreground, TextSize::title18);
  title->setObjectName(QStringLiteral("detail-title"));
  title->setWeight(600);
  header->addWidget(title, 1);
  auto* refresh = new KitButton(st::kRefresh, ButtonVariant::ghost);
  refresh->setObjectName(QStringLiteral("crash-detail-refresh"));
  refresh->setAppIcon(views::AppIcon::refresh, 16);
  connect(refresh, &QPushButton::clicked, this, &AdminCrashIssueDetailPage::reload);
  header->addWidget(refresh);
  layout->addLayout(header);
  scroll_ = new ScrollColumn;
  layout->addWidget(scroll_, 1);

  // The composer stands outside scroll_, whose column rebuild clears at every state change, so a
  // half-typed note survives a refresh. It stays hidden until rebuild finds an issue.
  composer_ = new QWidget;
  composer_->setObjectName(QStringLiteral("crash-note-composer"));
  auto* composerRow = new QHBoxLayout(composer_);
  composerRow->setContentsMargins(0, 0, 0, style::kPagePadding);
  composerRow->setSpacing(8);
  noteField_ = new TextArea(1, 4, st::kNoteHint);
  noteField_->setObjectName(QStringLiteral("crash-note-field"));
  composerRow->addWidget(noteField_, 1);
  auto* sendBox = new QWidget;
  auto* sendLayout = new QHBoxLayout(sendBox);
  sendLayout->setContentsMargins(0, 0, 0, 0);
  send_ = new KitButton(st::kSend, ButtonVariant::primary);
  send_->setObjectName(QStringLiteral("crash-note-send"));
  connect(send_, &QPushButton::clicked, this, &AdminCrashIssueDetailPage::sendNote);
  sendSpinner_ = new media::BusySpinner(style::kSpinnerSize);
  sendSpinner_->hide();
  sendLayout->addWidget(send_);
  sendLayout->addWidget(sendSpinner_);
  composerRow->addWidget(sendBox, 0, Qt::AlignBottom);
  composer_->hide();
  layout->addWidget(composer_);
}

void AdminCrashIssueDetailPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the page again must not subscribe twice, so the subscription also marks the setup as
  // done. args_ has to be set before holder() is called, since holder() looks the controller up by
  // it. The direct rebuild at the end draws the state that is already there without waiting for a
  // change.
  if (subscription_) return;
  args_ = AdminCrashDetailArgs{container_.read(app_state::serverAccessProvider).client, issueId_};
  subscription_ = container_.watch(holder(), this);
  connect(subscription_, &state::Subscription::changed, this, &AdminCrashIssueDetailPage::rebuild);
  rebuild();
}

const state::NotifierHolder<AdminCrashDetailController>& AdminCrashIssueDetailPage::holder() const {
  return adminCrashDetailControllerProvider(args_);
}

// Asks the container at each call, so the page keeps no pointer of its own to the controller. Like
// holder(), it needs the args_ set by the first showEvent.
AdminCrashDetailController& AdminCrashIssueDetailPage::controller() const {
  return container_.notifier(holder());
}

void AdminCrashIssueDetailPage::reload() {
  // Before the first showEvent args_ has no client, and the lookup would be made with the wrong
  // key.
  if (!subscription_) return;
  shell::startGuarded(
      QStringLiteral("AdminCrashIssueDetailPage.load"), this, [this] { return controller().load(); },
      errors::ErrorDisplayMode::silent);
}

void AdminCrashIssueDetailPage::rebuild() {
  const AdminCrashDetailState* s = container_.peek(holder());
  if (!s) return;
  scroll_->clear();
  QVBoxLayout* column = scroll_->column();
  composer_->setVisible(s->issue.has_value());
  // Both flags count, so a status change or a report also swaps the send button for the spinner,
  // not only a note on its way.
  const bool sending = s->sendingNote || s->busy;
  send_->setVisible(!sending);
  sendSpinner_->setVisible(sending);
  // The order of these tests decides what is shown. On the first load there is no issue yet, so
  // the skeleton appears. On a refresh load keeps the old issue, this test fails and the old
  // content stays. After a failed load the issue is gone and the error is set, so the alert
  // appears; its retry clears the error and brings the skeleton back.
  if (s->loading && !s->issue) {
    column->addWidget(new views::SkeletonRows(QStringLiteral("admin-crash-issue-detail-skeleton"),
                                              QStringLiteral("admin-crash-issue-detail"), st::kSkeletonRows));
    return;
  }
  if (s->error) {
    auto* retry = new KitButton(style::kRetry, ButtonVariant::outline);
    retry->setObjectName(QStringLiteral("crash-detail-retry"));
    connect(retry, &QPushButton::clicked, this, &AdminCrashIssueDetailPage::reload);
    column->addWidget(new Alert(*s->error, retry));
    return;
  }
  if (!s->issue) {
    column->addWidget(mutedText(st::kNotFound, TextSize::body14));
    return;
  }
  column->addWidget(headerCard(*s->issue, s->busy));
  column->addSpacing(style::kColumnSpacing);
  // The number counts the samples loaded, of which load asks for at most kSampleLimit; the count
  // of all occurrences is a badge in headerCard.
  column->addWidget(sectionTitle(st::kSamples + QString::number(s->samples.size()) + u')'));
  if (s->samples.empty()) column->addWidget(mutedText(st::kNoSamples, TextSize::body14));
  for (const CrashLog& log : s->samples) column->addWidget(new CrashLogSampleTile(log));
  column->addSpacing(style::kColumnSpacing);
  // The state is const, so the notes are copied before sorting; an issue without a list of notes
  // counts as having none. The oldest comes first, and the stable sort keeps notes of the same
  // time in the order they arrived.
  std::vector<CrashIssueNote> notes = s->issue->notes.value_or(std::vector<CrashIssueNote>{});
  std::stable_sort(notes.begin(), notes.end(), [](const CrashIssueNote& a, const CrashIssueNote& b) {
    return a.createdAt < b.createdAt;
  });
  column->addWidget(sectionTitle(st::kNotes + QString::number(notes.size()) + u')'));
  if (notes.empty()) column->addWidget(mutedText(st::kNoNotes, TextSize::body14));
  for (const CrashIssueNote& note : notes) column->addWidget(new CrashIssueNoteBubble(note));
}

QWidget* AdminCrashIssueDetailPage::headerCard(const CrashIssue& issue, bool busy) {
  auto* card = new Card;
  card->setObjectName(QStringLiteral("crash-header-card"));
  auto* message = new ClampedText(issue.sampleErrorMessage, st::kHeaderMessageLines);
  message->setObjectName(QStringLiteral("crash-header-message"));
  message->setBold(true);
  card->column()->addWidget(message);
  QList<QWidget*> badges{new Badge(crashStatusLabel(issue.status)),
                         new Badge(QString::number(issue.occurrenceCount) + st::kTimes),
                         new Badge(QString::number(issue.affectedUserCount) + st::kUsers),
                         new Badge(QStringLiteral("v") + issue.latestAppVersion)};
  // The name goes to whichever badge is first, so the status has to stay at the head of the list.
  badges.first()->setObjectName(QStringLiteral("crash-status-badge"));
  card->column()->addWidget(wrappingRow(badges));
  auto* fingerprint = mutedText(st::kFingerprint + shortFingerprint(issue.fingerprint));
  fingerprint->setObjectName(QStringLiteral("crash-fingerprint"));
  card->column()->addWidget(fingerprint);
  card->column()->addWidget(mutedText(st::kFirstSeen + formatCrashTime(issue.firstSeenAt) + st::kLastSeen +
                                      formatCrashTime(issue.lastSeenAt)));
  QList<QWidget*> actions;
  // The action buttons are all made here, so a running write disables every one of them. The
  // button is returned for the caller that also sets an icon.
  const auto add = [&](const QString& text, ButtonVariant variant, const char* name, auto slot) {
    auto* button = new KitButton(text, variant);
    button->setObjectName(QString::fromLatin1(name));
    button->setEnabled(!busy);
    connect(button, &QPushButton::clicked, this, slot);
    actions << button;
    return button;
  };
  const CrashIssueStatus status = issue.status;
  // The report is offered until the issue has a linked case; from then on the button that opens
  // that case takes its place.
  if (!issue.linkedFeedbackCaseId) {
    add(st::kReportToDevs, ButtonVariant::primary, "crash-report-devs", [this] { report(); });
  } else {
    add(st::kFeishu, ButtonVariant::outline, "crash-feishu", [this] {
      showLinkedCase();
    })->setAppIcon(views::AppIcon::openInNew, 14);
  }
  // Together the next three tests give newIssue and triaging both ignore and archive, archived and
  // ignored just reopen, and any other status archive alone. Reopening leads to newIssue, whatever
  // the status was before.
  if (status == CrashIssueStatus::newIssue || status == CrashIssueStatus::triaging)
    add(st::kIgnore, ButtonVariant::outline, "crash-ignore",
        [this] { changeStatus(CrashIssueStatus::ignored); });
  if (status != CrashIssueStatus::archived && status != CrashIssueStatus::ignored)
    add(st::kArchive, ButtonVariant::outline, "crash-archive",
        [this] { changeStatus(CrashIssueStatus::archived); });
  if (status == CrashIssueStatus::archived || status == CrashIssueStatus::ignored)
    add(st::kReopen, ButtonVariant::outline, "crash-reopen",
        [this] { changeStatus(CrashIssueStatus::newIssue); });
  card->column()->addSpacing(4);
  card->column()->addWidget(wrappingRow(actions, 8));
  return card;
}

void AdminCrashIssueDetailPage::sendNote() {
  QPointer<AdminCrashIssueDetailPage> self(this);
  shell::startGuarded(QStringLiteral("AdminCrashIssueDetailPage.appendNote"), this,
                      [self]() -> QCoro::Task<void> {
                        if (!self) co_return;
                        auto sending = self->controller().appendNote(self->noteField_->text());
                        const std::optional<QString> message = co_await std::move(sending);
                        if (!self) co_return;
                        // The field is emptied only on success. After a failure, or a refusal
                        // because a note is already being sent, the text stays for another try.
                        if (!message) {
                          self->noteField_->setText(QString());
                        } else {
                          errors::showToastWhileShown(self, *message);
                        }
                      });
}

void AdminCrashIssueDetailPage::changeStatus(CrashIssueStatus status) {
  QPointer<AdminCrashIssueDetailPage> self(this);
  shell::startGuarded(QStringLiteral("AdminCrashIssueDetailPage.setStatus"), this,
                      [self, status]() -> QCoro::Task<void> {
                        if (!self) co_return;
                        auto changing = self->controller().setStatus(status);
                        const std::optional<QString> message = co_await std::move(changing);
                        // Success needs no toast: load has run by then and the card is redrawn
                        // from its result. A change dropped while busy gives no message either.
                        if (message && self) errors::showToastWhileShown(self, *message);
                      });
}

void AdminCrashIssueDetailPage::report() {
  QPointer<AdminCrashIssueDetailPage> self(this);
  shell::startGuarded(QStringLiteral("AdminCrashIssueDetailPage.report"), this,
                      [self]() -> QCoro::Task<void> {
                        auto asking = openCrashTriageSheet(self);
                        const std::optional<CrashTriageResult> result = co_await std::move(asking);
                        // Leaving the sheet without a result sends nothing.
                        if (!result || !self) co_return;
                        auto reporting = self->controller().report(*result);
                        const std::optional<QString> message = co_await std::move(reporting);
                        // No message means success here and is turned into kReported, so a report
                        // is confirmed where a status change is not.
                        if (self) errors::showToastWhileShown(self, message.value_or(st::kReported));
                      });
}

void AdminCrashIssueDetailPage::showLinkedCase() {
  QPointer<AdminCrashIssueDetailPage> self(this);
  state::StateContainer* container = &container_;
  shell::startGuarded(
      QStringLiteral("AdminCrashIssueDetailPage.showLinkedFeedbackCase"), this,
      [self, container]() -> QCoro::Task<void> {
        if (!self) co_return;
        // Neither lookup is guarded on the page: a failure is an uncaught error, kept as a crash log.
        try {
          // The header's button tests the id in the loaded issue, but the id used here is asked
          // from the server anew, so it can still be none and then ends in a toast.
          auto asking = self->controller().linkedFeedbackCaseId();
          const std::optional<Uuid> caseId = co_await std::move(asking);
          if (!self) co_return;
          if (!caseId) {
            errors::showToastWhileShown(self, st::kNoLinkedCase);
            co_return;
          }
          const QString key = social::normalizeKey(caseId->text());
          auto reading = app_state::awaitHolderValue(*container, social::feedbackCaseDetailProvider(key));
          // The detail is held by value for as long as feedbackCase, which refers into it, is in
          // use.
          const social::FeedbackCaseDetail detail = co_await std::move(reading);
          const FeedbackCase& feedbackCase = detail.feedbackCase;
          if (!self) co_return;
          const QString text = feishuBridgeText(*caseId, feedbackCase);
          auto body = [text] {
            auto* label = selectableText(text);
            label->setObjectName(QStringLiteral("feishu-bridge-text"));
            return static_cast<QWidget*>(label);
          };
          const views::DialogAction close{.label = st::kClose,
                                          .variant = ButtonVariant::outline,
                                          .value = true,
                                          .objectName = QStringLiteral("feishu-close")};
          auto showing = views::showActionDialog(self, st::kFeishuTitle, std::move(body), {close},
                                                 QStringLiteral("feishu-bridge-dialog"));
          co_await std::move(showing);
          // The dialog's result is ignored, so the issue is loaded again however the dialog was
          // closed.
          if (self) self->reload();
        } catch (...) {
          ErrorHooks::reportUncaughtError(std::current_exception());
        }
      });
}

}  // namespace vorlen::admin
