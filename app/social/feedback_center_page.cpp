/*
 * Shows the user's feedback cases and starts the ways on from there: a new case, an existing case,
 * a content report. The page keeps no copy of the list; it peeks at myFeedbackCasesProvider and
 * rebuilds its whole column when that changes. The coroutines therefore only call the notifier and
 * leave the display to the subscription. Since the page or the container may be gone after a wait,
 * they hold both through QPointer and test again before use.
 */
#include "social/feedback_center_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "social/content_report_target.h"
#include "social/feedback_cards.h"
#include "social/feedback_form.h"
#include "social/feedback_holders.h"
#include "social/feedback_style.h"
#include "social/report_menu_button.h"
#include "social/social_parts.h"

namespace vorlen::social {

using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

FeedbackCenterPage::FeedbackCenterPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("feedback-center-page"));
  column_ = addRefreshingBody(this, QStringLiteral("反馈中心"), QStringLiteral("feedback-center-column"));
  // listArea only peeks, so this subscription is what brings later changes to the screen. column_
  // must be set before it, because rebuild clears and fills that column; the direct call
  // afterwards draws the first state without waiting for a signal.
  connect(container.watch(myFeedbackCasesProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

void FeedbackCenterPage::rebuild() {
  // Without this, each change of the list would add another intro, button and list below the old
  // ones.
  column_->clear();
  auto* alert = new NoticeAlert(
      views::AppIcon::chat, QStringLiteral("问题反馈"),
      QStringLiteral("提交标题、描述与标签后，你可以持续追加内容，问题会进入客服与研发流转。"), false);
  alert->setObjectName(QStringLiteral("feedback-intro"));
  column_->column()->addWidget(alert);
  auto* report = new KitButton(QStringLiteral("举报不良信息"), ButtonVariant::outline);
  report->setObjectName(QStringLiteral("feedback-report"));
  connect(report, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("FeedbackCenterPage.report"), this,
                        [this]() { return openReportSubmit(this, generalReportTarget()); });
  });
  column_->column()->addWidget(report, 0, Qt::AlignLeft);
  column_->column()->addWidget(listArea());
}

QWidget* FeedbackCenterPage::listArea() {
  // A destroyed container and a value not yet there both end as null, and the skeleton tiles are
  // shown for them.
  const auto* value = container_ ? container_->peek(myFeedbackCasesProvider) : nullptr;
  const std::vector<FeedbackCase>* cases = value ? value->valueOrNull() : nullptr;
  // Used by the empty view and by the list's head. Only one of them is built at a time, so the
  // object name stays unique on the page.
  auto newCaseButton = [this](ButtonVariant variant) {
    auto* button = new KitButton(QStringLiteral("新建反馈"), variant);
    button->setObjectName(QStringLiteral("feedback-new"));
    connect(button, &QPushButton::clicked, this, [this] {
      shell::startGuarded(QStringLiteral("FeedbackCenterPage.newCase"), this, [this]() { return newCase(); });
    });
    return button;
  };
  // Cases win over an error: a value that has both still shows its list, and this alert appears
  // only when there is nothing to show.
  if (!cases && value && value->hasError()) {
    auto* retry = new KitButton(QStringLiteral("重试"), ButtonVariant::secondary);
    retry->setObjectName(QStringLiteral("feedback-retry"));
    connect(retry, &QPushButton::clicked, this, [this] {
      if (!container_) return;
      shell::startGuarded(
          QStringLiteral("FeedbackCenterPage.retry"), this,
          [c = container_]() -> QCoro::Task<void> {
            if (c) co_await c->notifier(myFeedbackCasesProvider).refresh();
          },
          errors::ErrorDisplayMode::silent);
    });
    auto* failed = new NoticeAlert(views::AppIcon::warning, QStringLiteral("加载失败"),
                                   QStringLiteral("暂时无法加载反馈记录，请稍后重试。"), true, retry);
    failed->setObjectName(QStringLiteral("feedback-load-failed"));
    return failed;
  }
  // Neither cases nor an error means the load is still under way. This has to come before the list
  // is dereferenced below.
  if (!cases)
    return skeletonTiles(QStringLiteral("feedback-case-skeleton-tile-"), feedback_style::kSkeletonTiles);
  if (cases->empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("feedback-empty"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(0, feedback_style::kLoadingSpace, 0, feedback_style::kLoadingSpace);
    column->setSpacing(feedback_style::kSmallGap);
    auto* title = new ThemedLabel(QStringLiteral("还没有反馈记录"), TextRole::foreground, TextSize::large16);
    title->setWeight(QFont::DemiBold);
    auto* text = new ThemedLabel(QStringLiteral("遇到问题或有建议时，可以在这里发起一次工单。"),
                                 TextRole::mutedForeground, TextSize::body14);
    text->setWordWrap(true);
    for (QLabel* label : {static_cast<QLabel*>(title), static_cast<QLabel*>(text)}) {
      label->setAlignment(Qt::AlignCenter);
      column->addWidget(label);
    }
    column->addSpacing(feedback_style::kSmallGap);
    column->addWidget(newCaseButton(ButtonVariant::primary), 0, Qt::AlignCenter);
    return empty;
  }
  auto* area = new QWidget;
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(feedback_style::kItemGap);
  auto* head = new QHBoxLayout;
  auto* count = new ThemedLabel(QStringLiteral("我的反馈 (%1)").arg(cases->size()), TextRole::foreground,
                                TextSize::large16);
  count->setObjectName(QStringLiteral("feedback-count"));
  count->setWeight(QFont::DemiBold);
  head->addWidget(count);
  head->addStretch(1);
  head->addWidget(newCaseButton(ButtonVariant::outline));
  column->addLayout(head);
  auto* group = new TileGroup;
  group->setObjectName(QStringLiteral("feedback-case-list"));
  // Taken once for the whole list, so that two cards with the same last activity can't show
  // different times.
  const QDateTime now = QDateTime::currentDateTime();
  for (const FeedbackCase& c : *cases) {
    auto* tile = new ListTile(c.title, new FeedbackCaseCard(c, now));
    tile->setObjectName(QStringLiteral("feedback-case-tile"));
    // A case without an id is listed, but its tile does nothing when clicked. The id is copied
    // because the record belongs to the notifier's list, which may be replaced before the click.
    if (c.id) {
      const Uuid id = *c.id;
      connect(tile, &QAbstractButton::clicked, this, [this, id] {
        shell::startGuarded(QStringLiteral("FeedbackCenterPage.openCase"), this,
                            [this, id]() { return openCase(id); });
      });
    }
    group->addTile(tile);
  }
  column->addWidget(group);
  return area;
}

QCoro::Task<void> FeedbackCenterPage::pullToRefresh() {
  QPointer<FeedbackCenterPage> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container) co_return;
  try {
    co_await container->notifier(myFeedbackCasesProvider).refresh();
  } catch (...) {
    // The toast needs the page, the rethrow does not: whoever awaits the refresh learns of the
    // failure in both cases.
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("刷新失败"),
                                  QStringLiteral("暂时无法获取最新反馈，请稍后重试。"));
    }
    throw;
  }
}

QCoro::Task<void> FeedbackCenterPage::newCase() {
  QPointer<FeedbackCenterPage> self(this);
  QPointer<state::StateContainer> container = container_;
  auto asking = showFeedbackForm(this);
  const std::optional<FeedbackDraft> draft = co_await std::move(asking);
  // Ends without sending when the form gave no draft, and also when the page or container went
  // away while the form was open.
  if (!draft || !self || !container) co_return;
  const QString title = draft->title.trimmed();
  const QString content = draft->content.trimmed();
  // Tested after trimming, so a title of two blanks stops here with a toast and no request is
  // made.
  if (title.isEmpty() || content.isEmpty()) {
    errors::showToastWhileShown(self, QStringLiteral("提交失败"), QStringLiteral("标题和内容不能为空"));
    co_return;
  }
  std::optional<FeedbackCase> created;
  try {
    auto creating = container->notifier(myFeedbackCasesProvider).createCase(title, content, draft->tags);
    created = co_await std::move(creating);
  } catch (...) {
    if (self) {
      errors::showToastWhileShown(self, QStringLiteral("提交失败"),
                                  QStringLiteral("请稍后重试，或检查网络连接"));
    }
    // The failure ends here, unlike in pullToRefresh: the toast has told the user, and the caller
    // sees a normal end.
    co_return;
  }
  // The case exists on the server by now; a closed page only means no toast and no move to the new
  // case.
  if (!self) co_return;
  errors::showToastWhileShown(self, QStringLiteral("提交成功"), QStringLiteral("反馈已提交，可继续追加内容"));
  // created is set here, since the failing path has returned. Going through openCase also
  // refreshes the list once the user comes back.
  if (created->id && self) co_await self->openCase(*created->id);
}

QCoro::Task<void> FeedbackCenterPage::openCase(Uuid caseId) {
  QPointer<FeedbackCenterPage> self(this);
  auto opening = pushAndWait(this, QStringLiteral("/feedback/") + caseId.text());
  co_await std::move(opening);
  // The page is tested first because container_ is read through it. The refresh follows the wait
  // so that what happened in the case, such as a new last message, reaches the list.
  if (!self || !self->container_) co_return;
  try {
    co_await self->container_->notifier(myFeedbackCasesProvider).refresh();
  } catch (...) {
    // What the list shows stays.
  }
}

}  // namespace vorlen::social
