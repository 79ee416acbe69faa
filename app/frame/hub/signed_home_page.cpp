#include "signed_home_page.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/hub/friend_request_notices.h"
#include "frame/hub/hub_style.h"
#include "frame/router/router.h"

namespace vorlen::hub {

namespace {

using UserState = state::AsyncValue<std::optional<User>>;

// The sender's profile name, or a neutral word when it has none.
QString displayName(const User* user) {
  if (user && user->userProfile) {
    const auto& p = *user->userProfile;
    if (p.fullName && !p.fullName->trimmed().isEmpty()) return p.fullName->trimmed();
    if (p.userName && !p.userName->trimmed().isEmpty()) return p.userName->trimmed();
  }
  return QStringLiteral("用户");
}

// A notice card at the top right of the window; it goes by itself.
void showNoticeCard(QWidget* context, const Notice& notice) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) return;
  auto* card = new QWidget(window);
  card->setObjectName(QStringLiteral("hubNotice"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(
      QStringLiteral("#hubNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(style::kNoticeBackground.name(), style::kNoticeBorder.name()));
  auto* layout = new QVBoxLayout(card);
  auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(notice.title.toHtmlEscaped()), card);
  auto* description = new QLabel(notice.description, card);
  description->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(description);
  if (!notice.actionLabel.isEmpty()) {
    auto* action = new QPushButton(notice.actionLabel, card);
    action->setFlat(true);
    action->setStyleSheet(QStringLiteral("color: %1; font-size: %2px")
                              .arg(style::kNoticeAction.name())
                              .arg(style::kNoticeActionPixelSize));
    QObject::connect(action, &QPushButton::clicked, card, [card, run = notice.action] {
      if (run) run();
      card->deleteLater();
    });
    layout->addWidget(action, 0, Qt::AlignRight);
  }
  card->setFixedWidth(style::kNoticeWidth);
  card->adjustSize();
  card->move(window->width() - card->width() - style::kNoticeMargin, style::kNoticeMargin);
  card->show();
  card->raise();
  QTimer::singleShot(style::kNoticeDurationMs, card, &QWidget::deleteLater);
}

QWidget* placeholderTab(int index) {
  auto* label = new QLabel(homeTabs()[size_t(index)].label);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

HomeServices withDefaults(HomeServices s) {
  if (!s.tabPage) s.tabPage = placeholderTab;
  if (!s.showNotice) s.showNotice = showNoticeCard;
  if (!s.openFriendRequests) {
    s.openFriendRequests = [](QWidget* context) {
      if (auto* router = router::Router::of(context)) router->push(QStringLiteral("/friend-requests"));
    };
  }
  if (!s.showModerationStatus) s.showModerationStatus = [](QWidget*, qint64) {};
  if (!s.showFirstUseManifesto) s.showFirstUseManifesto = [](QWidget*, const User&) {};
  if (!s.refreshFeedbackCase) s.refreshFeedbackCase = [](const QString&) {};
  return s;
}

}  // namespace

const std::vector<HomeTab>& homeTabs() {
  static const std::vector<HomeTab> tabs{
      {QStringLiteral("数据界面"), QStringLiteral("查看题谱数据与读者访问、进展统计。")},
      {QStringLiteral("题谱"), QStringLiteral("查看和编辑你的题谱，管理知识树与发布状态。")},
      {QStringLiteral("社交"), QStringLiteral("查看消息和联系人，管理好友请求、访问申请与读者访问。")}};
  return tabs;
}

SignedHomePage::SignedHomePage(state::StateContainer& container, HomeServices services, QWidget* parent)
    : QWidget(parent), container_(&container), services_(withDefaults(std::move(services))) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new QStackedWidget(this);
  layout->addWidget(content_);

  auto* busy = new QProgressBar;
  busy->setRange(0, 0);
  busy->setMaximumWidth(160);
  loading_ = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loading_);
  loadingLayout->addWidget(busy, 0, Qt::AlignCenter);
  content_->addWidget(loading_);

  tabs_ = new QWidget;
  auto* tabsLayout = new QVBoxLayout(tabs_);
  tabsLayout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(tabs_);
  tabsLayout->addWidget(pages_, 1);
  auto* bar = new QWidget(tabs_);
  bar->setFixedHeight(style::kNavBarHeight);
  auto* barLayout = new QHBoxLayout(bar);
  for (int i = 0; i < int(homeTabs().size()); ++i) {
    pages_->addWidget(services_.tabPage(i));
    auto* button = new QToolButton(bar);
    button->setText(homeTabs()[size_t(i)].label);
    button->setToolTip(homeTabs()[size_t(i)].description);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, i] {
      if (container_) container_->notifier(app_state::signedHomePageIndexProvider).set(i);
    });
    barLayout->addWidget(button);
    buttons_.push_back(button);
  }
  dot_ = new QLabel(buttons_[2]);
  dot_->setFixedSize(style::kUnreadDotSize, style::kUnreadDotSize);
  dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px")
                          .arg(style::kDestructive.name())
                          .arg(style::kUnreadDotSize / 2));
  tabsLayout->addWidget(bar);
  content_->addWidget(tabs_);

  container.listen(app_state::userRecordSourceProvider, this,
                   [this](const std::optional<UserState>& previous, const UserState& next) {
                     const auto* user = next.valueOrNull();
                     if (!user || !*user) return;
                     const User* before = previous && previous->valueOrNull() && *previous->valueOrNull()
                                              ? &**previous->valueOrNull()
                                              : nullptr;
                     if (before && before->id && before->id == (*user)->id) return;
                     services_.showFirstUseManifesto(this, **user);
                   });
  container.listen(app_state::eventStreamProvider, this,
                   [this](const auto&, const state::AsyncValue<ContactEvent>& next) {
                     if (!next.hasError() && !next.isLoading() && next.valueOrNull())
                       onEvent(*next.valueOrNull());
                   });
  for (auto* sub : {container.watch(app_state::userRecordSourceProvider, this),
                    container.watch(app_state::signedHomePageIndexProvider, this),
                    container.watch(app_state::unreadNotificationCountProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

void SignedHomePage::rebuild() {
  if (!container_) return;
  const auto* user = container_->peek(app_state::userRecordSourceProvider);
  const User* record = user && !user->isLoading() && user->valueOrNull() && *user->valueOrNull()
                           ? &**user->valueOrNull()
                           : nullptr;
  // A user without a role waits here until the guards send it to the role choice.
  const bool ready = user && !user->isLoading() && !user->hasError() && user->valueOrNull() &&
                     (!record || record->authorId || record->viewerId);
  content_->setCurrentWidget(ready ? tabs_ : loading_);
  const int* index = container_->peek(app_state::signedHomePageIndexProvider);
  const int current = index ? std::clamp(*index, 0, int(buttons_.size()) - 1) : 1;
  pages_->setCurrentIndex(current);
  for (int i = 0; i < int(buttons_.size()); ++i) buttons_[size_t(i)]->setChecked(i == current);
  const auto* unread = container_->peek(app_state::unreadNotificationCountProvider);
  const qint64 count = unread && unread->valueOrNull() ? *unread->valueOrNull() : 0;
  dot_->setVisible(count > 0);
  QToolButton* social = buttons_[2];
  dot_->move(social->width() - style::kUnreadDotSize - style::kUnreadDotOutset, style::kUnreadDotOutset);
}

void SignedHomePage::onEvent(const ContactEvent& event) {
  if (event.friendRequest && rememberFriendRequestNotice(friendRequestNoticeKey(*event.friendRequest))) {
    const QString name = displayName(event.friendRequest->sendBy ? &*event.friendRequest->sendBy : nullptr);
    services_.showNotice(this, {QStringLiteral("新的好友"),
                                QStringLiteral("您收到了来自 ") + name + QStringLiteral(" 的好友请求"),
                                QStringLiteral("点击查看"), [self = QPointer(this)] {
                                  if (self) self->services_.openFriendRequests(self);
                                }});
  }
  if (event.moderationResult) {
    const ModerationNotification& m = *event.moderationResult;
    if (m.moderationStatus == ModerationStatus::passed) {
      services_.showNotice(this,
                           {QStringLiteral("审核通过"),
                            QStringLiteral("题谱「") + m.spectrumName + QStringLiteral("」已通过内容审核"),
                            {},
                            {}});
    } else {
      const qint64 productId = m.spectrumProductId;
      services_.showNotice(this,
                           {QStringLiteral("审核未通过"),
                            QStringLiteral("题谱「") + m.spectrumName + QStringLiteral("」内容审核未通过"),
                            QStringLiteral("查看详情"), [self = QPointer(this), productId] {
                              if (self) self->services_.showModerationStatus(self, productId);
                            }});
    }
  }
  if (event.feedbackEvent)
    services_.refreshFeedbackCase(event.feedbackEvent->caseId.text().trimmed().toLower());
}

bool SignedHomePage::showsTabs() const {
  return content_->currentWidget() == tabs_;
}
int SignedHomePage::currentTab() const {
  return pages_->currentIndex();
}
QToolButton* SignedHomePage::tabButton(int index) const {
  return buttons_[size_t(index)];
}
bool SignedHomePage::unreadDotShown() const {
  return !dot_->isHidden();
}

}  // namespace vorlen::hub
