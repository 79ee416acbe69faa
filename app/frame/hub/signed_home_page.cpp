/*
 * Builds the signed-in home page: a loading view and, in the same stack, the tab pages above their
 * navigation bar. Watched providers, the content scope and show events all lead to rebuild(),
 * which derives the visible state afresh from the container; taps only write a provider and let
 * that path move the page. Contact events go a separate way, from the stream through onEvent to
 * the services. The check for a newly arrived user and the author tab link run from zero timers,
 * after the change that caused them has been delivered, and each has a pending flag so that
 * repeated triggers collapse into one run.
 */
#include "signed_home_page.h"

#include <QButtonGroup>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QGuiApplication>
#include <QInputMethod>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/app_error.h"
#include "frame/errors/toast_clearance.h"
#include "frame/hub/friend_request_notices.h"
#include "frame/hub/home_location.h"
#include "frame/hub/home_tab_icons.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/hub_style.h"
#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/main_app.h"
#include "library/moderation_status_dialog.h"
#include "social/feedback_holders.h"
#include "teacher/user_display_name.h"

namespace vorlen::hub {

namespace {

using UserState = state::AsyncValue<std::optional<User>>;

// A notice card at the top right of the page's themed area, in the theme's colours; it goes by itself.
void showNoticeCard(QWidget* context, const Notice& notice) {
  if (!context) return;
  QWidget* host = context->window();
  // The nearest ThemeScope above the context hosts the card; without one the window does. The card
  // is in no layout of the host, so it floats over the content.
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) {
      host = w;
      break;
    }
  }
  const theme::AppTheme& t = theme::ThemeScope::themeOf(context);
  auto* card = new QWidget(host);
  card->setObjectName(QStringLiteral("hubNotice"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(
      QStringLiteral("#hubNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(t.colors.card.name(), t.colors.border.name()));
  auto* layout = new QVBoxLayout(card);
  auto* title = new QLabel(notice.title, card);
  title->setObjectName(QStringLiteral("hubNoticeTitle"));
  QFont titleFont = t.font(t.typography.body);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* description = new QLabel(notice.description, card);
  description->setObjectName(QStringLiteral("hubNoticeDescription"));
  description->setWordWrap(true);
  description->setFont(t.font(t.typography.body));
  for (QLabel* label : {title, description}) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, t.colors.cardForeground);
    label->setPalette(p);
  }
  layout->addWidget(title);
  layout->addWidget(description);
  if (!notice.actionLabel.isEmpty()) {
    auto* action = new QPushButton(notice.actionLabel, card);
    action->setObjectName(QStringLiteral("hubNoticeAction"));
    action->setFlat(true);
    action->setCursor(Qt::PointingHandCursor);
    action->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: %2px; border: none; padding: 4px 8px; }")
            .arg(t.colors.primary.name())
            .arg(style::kNoticeActionPixelSize));
    QObject::connect(action, &QPushButton::clicked, card, [card, host, run = notice.action] {
      // deleteLater acts only once control is back in the event loop, so the card, this lambda and
      // its captures last while run works. The card goes even if the action throws.
      card->deleteLater();
      try {
        if (run) run();
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt,
                               QStringLiteral("SignedHomePage.noticeAction"), errors::ErrorDisplayMode::toast,
                               host);
      }
    });
    layout->addWidget(action, 0, Qt::AlignRight);
  }
  // The width is fixed before adjustSize so that the height fits the wrapped description. A host
  // 1000 wide gives a card of 320 at x = 664; a host 300 wide gives 268 at x = 16. The position is
  // worked out once and does not follow a later resize.
  card->setFixedWidth(std::min(style::kNoticeWidth, host->width() - 2 * style::kNoticeMargin));
  card->adjustSize();
  card->move(host->width() - card->width() - style::kNoticeMargin, style::kNoticeMargin);
  card->show();
  card->raise();
  // The card is the timer's context, so a card already dismissed by its action is not touched
  // again.
  QTimer::singleShot(style::kNoticeDurationMs, card, &QWidget::deleteLater);
}

// The keyboard's share of the page's height, as the platform reports it.
int keyboardInset(const QWidget* page) {
  const QInputMethod* input = QGuiApplication::inputMethod();
  if (!input || !input->isVisible() || !page || !page->window()) return 0;
  const QRectF keyboard = input->keyboardRectangle();
  if (keyboard.isEmpty()) return 0;
  // The platform gives the keyboard in window coordinates.
  const QRect pageInWindow(page->mapTo(page->window(), QPoint(0, 0)), page->size());
  // A page whose last row is 799 with the keyboard's top at 500 gives 299; a keyboard that starts
  // below the page gives 0. rebuild() uses only whether the result is above zero.
  return std::max(0, pageInWindow.bottom() - int(keyboard.top()));
}

// Null covers two cases: no value yet, and a value that holds no user (signed out). Callers that
// must tell them apart check valueOrNull themselves. The pointer leads into the provider's state,
// so copy the user before running code that may change that state.
const User* userOf(const UserState* state) {
  const auto* value = state ? state->valueOrNull() : nullptr;
  return value && *value ? &**value : nullptr;
}

// Fills only the services the caller left empty, so the page can call these without testing them
// first.
HomeServices withDefaults(HomeServices s, state::StateContainer& container) {
  if (!s.tabPage) {
    // Holds the container as a plain pointer: the page calls tabPage only while it is being
    // constructed. refreshFeedbackCase runs later, on events, and therefore holds a QPointer.
    s.tabPage = [c = &container, open = s.openAccountMenu](int index) {
      return defaultHomeTabPage(*c, index, open);
    };
  }
  if (!s.bottomInset) s.bottomInset = keyboardInset;
  if (!s.showNotice) s.showNotice = showNoticeCard;
  if (!s.openFriendRequests) {
    s.openFriendRequests = [](QWidget* context) {
      if (auto* router = router::Router::of(context)) router->push(QStringLiteral("/friend-requests"));
    };
  }
  if (!s.showModerationStatus) {
    s.showModerationStatus = [](QWidget* context, qint64 productId) {
      library::showModerationStatusDialog(context, productId);
    };
  }
  if (!s.showFirstUseManifesto) s.showFirstUseManifesto = [](QWidget*, const User&) {};
  if (!s.refreshFeedbackCase) {
    s.refreshFeedbackCase = [c = QPointer<state::StateContainer>(&container)](const QString& caseId) {
      if (c) social::refreshFeedbackCase(*c, caseId);
    };
  }
  return s;
}

}  // namespace

// The position in this list is the tab's index everywhere: in pages_, in buttons_ and in
// signedHomePageIndexProvider. The code below counts on 1 being the spectra tab and 2 the social
// tab, so reordering the entries means changing those places too.
const std::vector<HomeTab>& homeTabs() {
  static const std::vector<HomeTab> tabs{
      {QStringLiteral("数据界面"), QStringLiteral("查看题谱数据与读者访问、进展统计。")},
      {QStringLiteral("题谱"), QStringLiteral("查看和编辑你的题谱，管理知识树与发布状态。")},
      {QStringLiteral("社交"), QStringLiteral("查看消息和联系人，管理好友请求、访问申请与读者访问。")}};
  return tabs;
}

SignedHomePage::SignedHomePage(state::StateContainer& container, HomeServices services, QWidget* parent)
    : QWidget(parent), container_(&container), services_(withDefaults(std::move(services), container)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new QStackedWidget(this);
  layout->addWidget(content_);

  auto* busy = new QProgressBar;
  // An equal minimum and maximum turn the bar into a busy indicator without a percentage.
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
  bar_ = new QWidget(tabs_);
  bar_->setObjectName(QStringLiteral("homeNavigationBar"));
  errors::keepToastsClearOf(bar_);
  auto* barLayout = new QHBoxLayout(bar_);
  barLayout->setContentsMargins(0, style::kNavBarPadding, 0, style::kNavBarPadding);
  barLayout->setSpacing(0);
  // Exclusive: a tap on the tab already open keeps it checked instead of unchecking it.
  auto* group = new QButtonGroup(bar_);
  group->setExclusive(true);
  for (int i = 0; i < int(homeTabs().size()); ++i) {
    // Pages and buttons are added in the same order, so one index serves both.
    pages_->addWidget(services_.tabPage(i));
    auto* button = new QToolButton(bar_);
    button->setObjectName(QStringLiteral("homeTab%1").arg(i));
    button->setText(homeTabs()[size_t(i)].label);
    button->setToolTip(homeTabs()[size_t(i)].description);
    button->setIconSize(QSize(style::kNavIconSize, style::kNavIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(button, &QToolButton::clicked, this, [this, i] {
      guarded("SignedHomePage.selectTab", true, [this, i] {
        // The tap only stores the index; the subscription to this provider then calls rebuild(),
        // which switches the page.
        if (container_) container_->notifier(app_state::signedHomePageIndexProvider).set(i);
      });
    });
    group->addButton(button, i);
    barLayout->addWidget(button);
    buttons_.push_back(button);
  }
  buttons_[2]->installEventFilter(this);
  // A child of the social button, so the dot moves with it and is placed in the button's own
  // coordinates. The event filter repositions it when the button changes size.
  dot_ = new QLabel(buttons_[2]);
  dot_->setObjectName(QStringLiteral("homeUnreadDot"));
  dot_->setFixedSize(style::kUnreadDotSize, style::kUnreadDotSize);
  tabsLayout->addWidget(bar_);
  // Comes after the buttons and the dot exist, because it styles and measures them all.
  applyBarLook();
  content_->addWidget(tabs_);

  container.listen(app_state::userRecordSourceProvider, this,
                   [this](const std::optional<UserState>&, const UserState&) { scheduleArrivalCheck(); });
  container.listen(app_state::eventStreamProvider, this,
                   [this](const auto&, const state::AsyncValue<ContactEvent>& next) {
                     // Only a settled event counts; loading and error states of the stream are
                     // passed over.
                     if (next.hasError() || next.isLoading() || !next.valueOrNull()) return;
                     // A copy, so the event stays whole even if handling it changes the stream's
                     // state.
                     const ContactEvent event = *next.valueOrNull();
                     guarded("SignedHomePage.onEvent", false, [this, &event] { onEvent(event); });
                   });
  // These four providers feed rebuild(). Anything else it comes to read needs a subscription here,
  // or its changes show only at the next rebuild.
  for (auto* sub : {container.watch(app_state::userRecordSourceProvider, this),
                    container.watch(app_state::signedHomePageIndexProvider, this),
                    container.watch(app_state::isAuthorProvider, this),
                    container.watch(app_state::unreadNotificationCountProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  // The user already there when the page is built arrives too; the router knows the page's location
  // once the build is over.
  scheduleArrivalCheck();
  QTimer::singleShot(0, this, [this] { rebuild(); });
  // Gives the page its state right away; the queued rebuild above repeats it once the location can
  // be read.
  rebuild();
}

SignedHomePage::~SignedHomePage() {
  // The buttons go after this object's members: they must not call back into it.
  buttons_[2]->removeEventFilter(this);
}

// Recomputes everything from current values and keeps no history of its own, so it may be called
// at any time and any number of times.
void SignedHomePage::rebuild() {
  if (!container_) return;
  const auto* user = container_->peek(app_state::userRecordSourceProvider);
  const User* record = userOf(user);
  // A reload (a token refresh, a role added) keeps the user it had on screen. A user without a role
  // waits here until the guards send it to the role choice.
  const bool ready = user && user->valueOrNull() && (!record || record->authorId || record->viewerId);
  // A value without a user (signed out) counts as ready and keeps the tabs up. The loading view is
  // for no value at all, or for a user with neither an author id nor a viewer id.
  content_->setCurrentWidget(ready ? tabs_ : loading_);
  const int* index = container_->peek(app_state::signedHomePageIndexProvider);
  // Before the provider has an index the spectra tab is open. Stored values outside the range are
  // pulled in: 7 becomes 2 and -1 becomes 0.
  const int current = index ? std::clamp(*index, 0, int(buttons_.size()) - 1) : 1;
  pages_->setCurrentIndex(current);
  // In an exclusive group the checked button ignores setChecked(false); it is released when the
  // new one is checked. setChecked does not emit clicked, so this loop cannot write the index back
  // through the tap handler.
  for (int i = 0; i < int(buttons_.size()); ++i) buttons_[size_t(i)]->setChecked(i == current);
  // While the keyboard is up the navigation bar gives the page its room.
  bar_->setVisible(services_.bottomInset(this) <= 0);
  followAuthorTabLink(user && user->valueOrNull() ? record : nullptr, index ? *index : 1);
  const auto* unread = container_->peek(app_state::unreadNotificationCountProvider);
  const qint64 count = unread && unread->valueOrNull() ? *unread->valueOrNull() : 0;
  dot_->setVisible(count > 0);
  placeUnreadDot();
}

void SignedHomePage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The theme is looked up through the parents, so a new parent can mean new colours just as a
  // palette change does.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyBarLook();
}

void SignedHomePage::applyBarLook() {
  // Setting style sheets and fonts can cause further change events; one that leads back here while
  // the look is being applied stops at this flag.
  if (applyingLook_) return;
  applyingLook_ = true;
  const theme::AppTheme& t = theme::ThemeScope::themeOf(this);
  bar_->setAttribute(Qt::WA_StyledBackground);
  bar_->setStyleSheet(QStringLiteral("#homeNavigationBar { background: %1; border-top: 1px solid %2; }")
                          .arg(t.colors.card.name(), t.colors.border.name()));
  const QFont label = t.font(t.typography.small);
  for (int i = 0; i < int(buttons_.size()); ++i) {
    QToolButton* button = buttons_[size_t(i)];
    button->setIcon(homeTabIcon(i, style::kNavIconSize, t.colors.mutedForeground, t.colors.primary));
    button->setFont(label);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: %3px 0; }"
                                         "QToolButton:checked { color: %2; }")
                              .arg(t.colors.mutedForeground.name(), t.colors.primary.name())
                              .arg(style::kNavButtonPadding));
  }
  // Never shorter than what an icon over its label needs.
  int needed = style::kNavBarHeight;
  // Measured after icons, fonts and style sheets are set, since the size hint depends on them. A
  // hint of 52 needs 52 + 8 = 60 and beats the minimum of 56.
  for (QToolButton* button : buttons_)
    needed = std::max(needed, button->sizeHint().height() + 2 * style::kNavBarPadding);
  bar_->setFixedHeight(needed);
  // Half the dot's size as radius makes it a circle: 8 across, radius 4.
  dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px")
                          .arg(t.colors.destructive.name())
                          .arg(style::kUnreadDotSize / 2));
  applyingLook_ = false;
}

bool SignedHomePage::eventFilter(QObject* watched, QEvent* event) {
  // Only watches: the base class returns false, so the button still handles its own resize.
  if (watched == buttons_[2] && event->type() == QEvent::Resize) placeUnreadDot();
  return QWidget::eventFilter(watched, event);
}

void SignedHomePage::placeUnreadDot() {
  // At the top right corner of the social tab's icon, a little beyond it.
  const QToolButton* social = buttons_[2];
  const int iconLeft = (social->width() - style::kNavIconSize) / 2;
  // The icon and its label are taken as one block centred in the button, which gives the icon's
  // top edge.
  const int content = style::kNavIconSize + social->fontMetrics().height();
  const int iconTop = std::max(0, (social->height() - content) / 2);
  // In a button 120 wide and 48 high with a 16 high font, the icon spans x 48 to 72 and starts at
  // y 4. The dot then goes to (68, 0) and reaches 4 beyond the icon's right edge. The lower bound
  // of 0 keeps it from being cut off at the top of a low button.
  dot_->move(iconLeft + style::kNavIconSize + style::kUnreadDotOutset - style::kUnreadDotSize,
             std::max(0, iconTop - style::kUnreadDotOutset));
}

void SignedHomePage::onEvent(const ContactEvent& event) {
  // The three parts of an event are tested independently, so one event can lead to several
  // notices. A friend request gets a card only when rememberFriendRequestNotice returns true for
  // its key.
  if (event.friendRequest && rememberFriendRequestNotice(friendRequestNoticeKey(*event.friendRequest))) {
    const QString name =
        teacher::userDisplayName(event.friendRequest->sendBy ? &*event.friendRequest->sendBy : nullptr);
    services_.showNotice(this, {QStringLiteral("新的好友"),
                                QStringLiteral("您收到了来自 ") + name + QStringLiteral(" 的好友请求"),
                                QStringLiteral("点击查看"), [self = QPointer(this)] {
                                  // The card belongs to the themed area or the window, not to this
                                  // page, and can outlast it; the action then does nothing.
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
      // Each status other than passed ends up here. The id is copied because the event no longer
      // exists when the button is pressed.
      const qint64 productId = m.spectrumProductId;
      services_.showNotice(this,
                           {QStringLiteral("审核未通过"),
                            QStringLiteral("题谱「") + m.spectrumName + QStringLiteral("」内容审核未通过"),
                            QStringLiteral("查看详情"), [self = QPointer(this), productId] {
                              if (self) self->services_.showModerationStatus(self, productId);
                            }});
    }
  }
  // The id is normalised before the refresh: " AB12 " is passed on as "ab12".
  if (event.feedbackEvent)
    services_.refreshFeedbackCase(event.feedbackEvent->caseId.text().trimmed().toLower());
}

void SignedHomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The scope is looked up when the page is shown, since it is found through the page's
  // surroundings. Once found it is connected a single time; until then each show tries again.
  if (!contentScope_) {
    if (auto* scope = views::ContentScopeNotifier::of(this)) {
      contentScope_ = scope;
      connect(scope, &views::ContentScopeNotifier::changed, this, [this] { rebuild(); });
    }
  }
  rebuild();
}

void SignedHomePage::scheduleArrivalCheck() {
  // Several changes of the user record before the timer fires lead to one check, which reads the
  // latest state.
  if (arrivalCheckPending_) return;
  arrivalCheckPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the check runs, so a change made during the check can schedule the next one.
    arrivalCheckPending_ = false;
    guarded("SignedHomePage.showFirstUseManifesto", false, [this] { checkArrival(); });
  });
}

void SignedHomePage::checkArrival() {
  if (!container_) return;
  const UserState* state = container_->peek(app_state::userRecordSourceProvider);
  // Loading and error states leave arrivedUserId_ alone, so a reload that returns the same user is
  // not taken for a new arrival.
  if (!state || state->isLoading() || state->hasError() || !state->valueOrNull()) return;
  const User* user = userOf(state);
  if (!user) {
    arrivedUserId_.reset();  // signed out: whoever comes next arrives
    return;
  }
  // After user 5 arrives, further records of user 5 do nothing; user 8, or user 5 again after
  // signing out, does arrive.
  if (arrivedUserId_ && arrivedUserId_ == user->id) return;
  // Stored before the service is called, so a check that runs during the call finds the user
  // already arrived. If the call throws, it is not repeated for this user until someone else
  // arrives or the user signs out.
  arrivedUserId_ = user->id;
  // A copy, because the user pointer leads into state that may be replaced while the service runs.
  const User arrived = *user;
  services_.showFirstUseManifesto(this, arrived);
}

void SignedHomePage::followAuthorTabLink(const User* user, int tab) {
  const QString location = pageLocationOf(this);
  if (!opensPublishedSpectra(location)) {
    // Leaving the link's location forgets it, so opening the same location again later is carried
    // out anew.
    handledAuthorTabLocation_.reset();
    authorTabSyncPending_ = false;
    return;
  }
  const UserState* state = container_->peek(app_state::userRecordSourceProvider);
  const bool hasValue = state && state->valueOrNull();
  const bool* isAuthor = container_->peek(app_state::isAuthorProvider);
  const bool authorSideMissing = user && user->authorId && isAuthor && !*isAuthor;
  // Waits for a user value and acts only if something is out of place: tab 2 open, for example, or
  // tab 1 open while a user with an author id is on the reader side.
  if (!hasValue || !(tab != 1 || authorSideMissing)) return;
  // A location already carried out is left alone, so the user can then change tab or side without
  // being pulled back.
  if (handledAuthorTabLocation_ == location || authorTabSyncPending_) return;
  authorTabSyncPending_ = true;
  // This runs inside rebuild(), so the providers are written later from the event loop and not in
  // the middle of the update.
  QTimer::singleShot(
      0, this, [this] { guarded("SignedHomePage.authorTab", false, [this] { carryOutAuthorTabLink(); }); });
}

void SignedHomePage::carryOutAuthorTabLink() {
  // Pending until the steps are done: the holders they set rebuild the page at once, and that rebuild
  // must not schedule the link again.
  const auto done = qScopeGuard([this] { authorTabSyncPending_ = false; });
  const QString location = pageLocationOf(this);
  // Checked again because the location or the container may have changed between scheduling and
  // this call.
  if (!container_ || !opensPublishedSpectra(location) || handledAuthorTabLocation_ == location) return;
  if (container_->read(app_state::signedHomePageIndexProvider) != 1) {
    container_->notifier(app_state::signedHomePageIndexProvider).set(1);
  }
  const UserState* state = container_->peek(app_state::userRecordSourceProvider);
  const User* user = userOf(state);
  if (user && user->authorId && !container_->read(app_state::isAuthorProvider)) {
    container_->notifier(app_state::isAuthorProvider).set(true);
  }
  const bool hasValue = state && state->valueOrNull();
  // A user without an author id has no side to switch to, so the side counts as right and does not
  // hold the link open.
  const bool authorSide = !user || !user->authorId || container_->read(app_state::isAuthorProvider);
  // The index and the side are read back, and the link counts as handled only if both took hold.
  // Otherwise the location stays open and a later rebuild can schedule another try.
  if (hasValue && container_->read(app_state::signedHomePageIndexProvider) == 1 && authorSide) {
    handledAuthorTabLocation_ = location;
  }
}

// Steps started by signals and timers run inside Qt's event loop, which exceptions must not pass
// through, so they end here. A failed user action shows a toast in this window; background work is
// reported silently.
void SignedHomePage::guarded(const char* label, bool userAction, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QString::fromLatin1(label),
                           userAction ? errors::ErrorDisplayMode::toast : errors::ErrorDisplayMode::silent,
                           userAction ? window() : nullptr);
  }
}

bool SignedHomePage::navigationBarShown() const {
  // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever the
  // page is not on screen.
  return !bar_->isHidden();
}

bool SignedHomePage::showsTabs() const {
  return content_->currentWidget() == tabs_;
}
int SignedHomePage::currentTab() const {
  return pages_->currentIndex();
}
QToolButton* SignedHomePage::tabButton(int index) const {
  // The index must be 0 to 2; operator[] does not check it.
  return buttons_[size_t(index)];
}
bool SignedHomePage::unreadDotShown() const {
  return !dot_->isHidden();
}

}  // namespace vorlen::hub
