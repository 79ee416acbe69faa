/*
 * Shows the signed-in user's contacts as two collapsible groups, users and authors, below links to
 * related pages. Subscriptions to the user record, the requests and the contacts all lead to
 * rebuild, which discards the old body and makes an error view, a placeholder or the full list
 * from the current values. The contacts subscription follows the tab's visibility, while the other
 * two stay in place when the tab hides. The expanded flags are kept outside the body, so they
 * survive a rebuild.
 */
#include "social/contacts_tab.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/social_holders.h"
#include "frame/router/route_extras.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "frame/views/user_avatar.h"
#include "frame/views/views_style.h"
#include "social/social_style.h"
#include "social/social_widgets.h"
#include "teacher/user_display_name.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// Answers false until the user record has loaded, so the authors' links appear only with the
// rebuild that follows its arrival.
bool signedInIsAuthor(state::StateContainer& container) {
  const auto* user = container.peek(app_state::userRecordSourceProvider);
  const auto* record = user ? user->valueOrNull() : nullptr;
  return record && *record && (*record)->authorId;
}

// A row that opens something: its title, an optional badge and the arrow.
views::KitButton* linkRow(const QString& key, const QString& title, qint64 badge) {
  auto* button = new views::KitButton(QString(), views::ButtonVariant::ghost);
  button->setObjectName(key);
  button->setAccessibleName(title);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(style::kTilePaddingX, 0, style::kTilePaddingX, 0);
  row->setSpacing(8);
  auto* label = new ThemedLabel(title, TextRole::foreground, TextSize::body14, button);
  // The label, badge and arrow lie on top of the button and would take the mouse themselves;
  // letting events through makes the whole row clickable.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label);
  row->addStretch(1);
  // A count of zero draws no badge, which is why links without a count simply pass 0.
  if (badge > 0) {
    auto* count = new CountBadge(badge, button);
    count->setObjectName(key + QStringLiteral("-badge"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(count);
  }
  auto* arrow =
      new views::IconView(views::AppIcon::chevronRight, 16, views::IconRole::mutedForeground, button);
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(arrow);
  button->setMinimumHeight(style::kLinkRowHeight);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

// Each step of the chain may be empty: the user, the profile and the image address. A gap at any
// of them gives no avatar.
std::optional<QString> avatarOf(const Box<User>& user) {
  if (!user || !user->userProfile || !user->userProfile->imageUrl) return std::nullopt;
  return user->userProfile->imageUrl->toString();
}

}  // namespace

// Gives 0 while the requests are loading or have no value, so the badge is absent then. With three
// requests of which two are pending it gives 2.
qint64 pendingAccessCount(state::StateContainer& container) {
  const auto* state = container.peek(app_state::requestProvider);
  const auto* value = state && !state->isLoading() ? state->valueOrNull() : nullptr;
  if (!value) return 0;
  return std::count_if(
      value->accessRequests.begin(), value->accessRequests.end(),
      [](const SpectrumAccessRequest& r) { return r.status == AccessRequestStatus::pending; });
}

ContactsTab::ContactsTab(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("contacts-tab"));
  layout_->setContentsMargins(0, 0, 0, 0);
  // The request state gives the pending count.
  for (auto* sub : {container.watch(app_state::userRecordSourceProvider, this),
                    container.watch(app_state::requestProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  // Called last because it also does the first rebuild, so the tab has its body before it is ever
  // shown.
  watchContacts();
}

void ContactsTab::watchContacts() {
  // Construction and the first show both come here, and the test on contacts_ stops the second
  // from subscribing again. It relies on contacts_ reading as null once hideEvent has deleted the
  // subscription; otherwise coming back would not load the contacts anew.
  if (!container_ || contacts_) return;
  contacts_ = container_->watch(app_state::socializesProvider, this);
  connect(contacts_, &state::Subscription::changed, this, [this] { rebuild(); });
  rebuild();
}

void ContactsTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchContacts();
}

void ContactsTab::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The contacts live while the tab is shown; coming back loads them again.
  if (window() && !window()->isHidden() && contacts_) {
    delete contacts_.data();
  }
}

void ContactsTab::open(const QString& location) {
  shell::runGuarded(QStringLiteral("ContactsTab.open"), this, [this, location] {
    // The router is looked up at the time of the click; if none is found, the click does nothing.
    if (auto* router = router::Router::of(this)) router->push(location);
  });
}

// The counts and flags come in as arguments, so the placeholder and the full list share this code.
// pendingAccess matters only when isAuthor is true, as its row is left out otherwise. The rows
// start without a parent and get one when the column takes them in.
QWidget* ContactsTab::links(bool isAuthor, qint64 pendingAccess, bool withFriends) {
  auto* group = new QWidget;
  group->setObjectName(QStringLiteral("contacts-links"));
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto add = [this, column](views::KitButton* row, const QString& location) {
    connect(row, &QPushButton::clicked, this, [this, location] { open(location); });
    column->addWidget(row);
  };
  if (isAuthor) {
    add(linkRow(QStringLiteral("contacts-link-invite"), QStringLiteral("邀请返利"), 0),
        QStringLiteral("/invite-code-management"));
    add(linkRow(QStringLiteral("contacts-link-access"), QStringLiteral("访问申请"), pendingAccess),
        QStringLiteral("/access-request-management"));
  }
  if (withFriends) {
    add(linkRow(QStringLiteral("contacts-link-friends"), QStringLiteral("新的朋友"), 0),
        QStringLiteral("/friend-requests"));
  }
  return group;
}

void ContactsTab::rebuild() {
  if (!container_) return;
  // Without a live subscription the contacts are not looked at, and the method ends below with no
  // body at all.
  const auto* state = contacts_ ? container_->peek(app_state::socializesProvider) : nullptr;
  const bool isAuthor = signedInIsAuthor(*container_);
  const qint64 pending = pendingAccessCount(*container_);
  // The old body leaves the layout at once, so it takes no room beside the new one, but is
  // destroyed later because a signal from one of its children may still be running.
  if (body_) {
    layout_->removeWidget(body_);
    body_->deleteLater();
  }
  body_ = nullptr;
  if (!state) return;
  if (state->hasError()) {
    body_ = new views::ErrorMessageView(state->error(), QString(), this);
    layout_->addWidget(body_);
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("contacts-scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, style::kFloatingButtonRoom);
  column->setSpacing(0);
  const app_state::SocializesState* value = state->valueOrNull();
  // The placeholder also covers a reload, and a value whose contacts have not been initialised;
  // showing the list then would claim that there are no contacts.
  if (state->isLoading() || !value || !value->contactInited) {
    // The placeholder keeps the authors' two links working; the friends' link is not part of it.
    auto* skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("contacts-skeleton"));
    auto* rows = new QVBoxLayout(skeleton);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (isAuthor) {
      rows->addWidget(links(true, pending, false));
      rows->addSpacing(style::kSectionGap);
    }
    for (int i = 0; i < style::kContactSkeletonTiles; ++i) {
      rows->addWidget(
          personSkeletonRow(QStringLiteral("social-contact-skeleton-tile-%1").arg(i), false, false));
    }
    column->addWidget(skeleton);
  } else {
    column->addWidget(links(isAuthor, pending, true));
    column->addSpacing(style::kSectionGap);
    // An entry without a contacted user is dropped, which contactRow depends on because it
    // dereferences that user unchecked. An author id decides the group: of three contacts, one
    // with an author id, one without and one with no user, each list gets one.
    std::vector<Contact> users, authors;
    for (const Contact& c : value->contacts) {
      if (!c.contacted) continue;
      (c.contacted->authorId ? authors : users).push_back(c);
    }
    // Access can be managed only from the users' rows, and only by an author; the authors' section
    // passes false whoever is signed in.
    column->addWidget(
        section(QStringLiteral("用户"), QStringLiteral("暂无用户联系人"), users, isAuthor, usersExpanded_));
    column->addWidget(
        section(QStringLiteral("作者"), QStringLiteral("暂无作者联系人"), authors, false, authorsExpanded_));
  }
  column->addStretch(1);
  scroll->setWidget(content);
  body_ = scroll;
  layout_->addWidget(body_);
}

QWidget* ContactsTab::section(const QString& title, const QString& emptyText,
                              const std::vector<Contact>& contacts, bool manageAccess, bool& expanded) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("contacts-section-") + title);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The accordion's header: the title with the count and the arrow of its state.
  auto* header = new views::KitButton(QString(), views::ButtonVariant::ghost, box);
  header->setObjectName(QStringLiteral("contacts-section-header"));
  header->setAccessibleName(title);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kTilePaddingX, 0, style::kTilePaddingX, 0);
  auto* label = new ThemedLabel(title, TextRole::foreground, TextSize::body14, header);
  label->setWeight(QFont::DemiBold);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label);
  row->addStretch(1);
  auto* chevron = new views::IconView(expanded ? views::AppIcon::chevronUp : views::AppIcon::chevronDown, 16,
                                      views::IconRole::mutedForeground, header);
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(chevron);
  header->setMinimumHeight(style::kLinkRowHeight);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The reference names a member of the tab, so its address stays valid after this call returns
  // and after the section is rebuilt. The connection has the tab as its context and ends with it.
  bool* flag = &expanded;
  connect(header, &QPushButton::clicked, this, [this, flag] {
    *flag = !*flag;
    // Queued because rebuild discards the header whose click is being handled; it runs from the
    // event loop after this handler has returned.
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
  });
  column->addWidget(header);
  // A collapsed section is the header alone, so its contact rows are not even created; opening it
  // builds them in the next rebuild.
  if (!expanded) return box;
  if (contacts.empty()) {
    auto* empty = new ThemedLabel(emptyText, TextRole::mutedForeground, TextSize::small12, box);
    empty->setObjectName(QStringLiteral("contacts-section-empty"));
    empty->setContentsMargins(style::kTilePaddingX, 8, style::kTilePaddingX, 12);
    column->addWidget(empty);
    return box;
  }
  for (const Contact& c : contacts) column->addWidget(contactRow(c, manageAccess));
  return box;
}

QWidget* ContactsTab::contactRow(const Contact& contact, bool manageAccess) {
  // Needs a contact whose contacted user is set; rebuild has filtered out the others.
  auto* row = new PersonRow(avatarOf(contact.contacted), teacher::userDisplayName(&*contact.contacted));
  row->setObjectName(QStringLiteral("contact-tile"));
  if (!manageAccess) return row;
  const std::optional<Uuid> viewer = contact.contacted->viewerId;
  auto* manage = new views::IconButton(views::AppIcon::ticket, 18, views::IconRole::foreground);
  manage->setObjectName(QStringLiteral("contact-manage-access"));
  manage->setFixedSize(views::style::kIconButtonSize, views::style::kIconButtonSize);
  manage->setToolTip(viewer ? QStringLiteral("管理该用户的读者访问")
                            : QStringLiteral("该用户暂未绑定学习者身份，无法管理读者访问"));
  // Without a viewer id there is nobody to grant access to, so the button stays visible but
  // disabled and its tooltip gives the reason.
  manage->setEnabled(viewer.has_value());
  // The contact passed in belongs to a list local to rebuild, so the handler needs a copy of its
  // own. Sharing it lets the route's extra data keep the contact alive after this row has been
  // replaced.
  auto shared = std::make_shared<const Contact>(contact);
  connect(manage, &QToolButton::clicked, this, [this, shared, viewer] {
    shell::runGuarded(QStringLiteral("ContactsTab.manageAccess"), this, [this, shared, viewer] {
      router::SeatGrantRouteExtra extra;
      extra.viewerId = viewer;
      extra.contact = shared;
      if (auto* router = router::Router::of(this))
        router->push(QStringLiteral("/seat-grant-management"), extra);
    });
  });
  row->setEnd(manage);
  return row;
}

}  // namespace vorlen::social
