/*
 * Lets a person search for another user and send that user a friend request. One state drives both
 * the sheet and the dialog: a notifier method sets a busy flag, awaits the server and writes the
 * outcome, and the widgets refresh from each change. The search text stays outside the state, so
 * typing it triggers no refresh, while the message text is inside because the send button's
 * enabling depends on it. Opening the dialog first empties the message, and the dialog then fills
 * its field from the state.
 */
#include "social/add_contact.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "account/settings_account.h"
#include "client/endpoints.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "social/social_style.h"
#include "social/social_widgets.h"
#include "teacher/user_display_name.h"

namespace vorlen::social {

using state::Ref;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

QString flag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString AddContactState::debugString() const {
  return QStringLiteral("AddContactState(searched: ") + flag(searched) + QStringLiteral(", searchedUser: ") +
         (searchedUser ? searchedUser->debugString() : QStringLiteral("null")) +
         QStringLiteral(", messageText: ") + messageText + QStringLiteral(", loading: ") + flag(loading) +
         QStringLiteral(", sendingRequest: ") + flag(sendingRequest) + u')';
}

AddContactState AddContactNotifier::build(Ref ref) {
  access_ = ref.read(app_state::serverAccessProvider);
  // The search text is a member and not part of the returned state, so it has to be reset by hand
  // for a rebuilt holder to start empty.
  searchText_.clear();
  return AddContactState{};
}

void AddContactNotifier::setMessageText(const QString& text) {
  // An unchanged text is dropped here, so it causes no state change and no refresh of the widgets
  // watching.
  if (!mounted() || state().messageText == text) return;
  AddContactState next = state();
  next.messageText = text;
  setState(std::move(next));
}

QCoro::Task<void> AddContactNotifier::search() {
  if (!mounted()) co_return;
  AddContactState busy = state();
  busy.loading = true;
  setState(busy);
  // The notifier can be destroyed while the request is awaited. This weak pointer lives in the
  // coroutine's own frame, so it can be tested afterwards without touching the notifier.
  const std::weak_ptr<int> alive = life_;
  std::optional<User> found;
  // The failure is kept and not handled inside the catch block, so the spinner is taken down first
  // and the error is passed on last.
  std::exception_ptr failure;
  try {
    found = co_await access_.requireClient().endpoints().socialize.searchUser(searchText_);
  } catch (...) {
    failure = std::current_exception();
  }
  // The order matters: mounted() is a call on this object, so it may run only once the weak
  // pointer has shown that the object still exists.
  if (alive.expired() || !mounted()) co_return;
  // Starts from the current state and not from the busy copy, because other fields, such as the
  // message text, may have changed during the wait.
  AddContactState next = state();
  next.loading = false;
  // After a failure searched and searchedUser stay as they were, so an earlier result shows again
  // once loading is false. An empty answer without a failure still sets searched, which is what
  // tells "nobody found" from "not searched yet".
  if (!failure) {
    next.searched = true;
    next.searchedUser = std::move(found);
  }
  setState(std::move(next));
  if (failure) std::rethrow_exception(failure);
}

// The parameters are taken by value, so the coroutine frame owns them across the wait; a reference
// could outlive the caller's variable.
QCoro::Task<void> AddContactNotifier::sendFriendRequest(Uuid sendToUserId, QString message,
                                                        QPointer<QWidget> context) {
  // The flag in the state is the lock: a second call while a request is under way returns without
  // sending anything.
  if (!mounted() || state().sendingRequest) co_return;
  AddContactState busy = state();
  busy.sendingRequest = true;
  setState(busy);
  const std::weak_ptr<int> alive = life_;
  // Taken before the wait so that the code after it can reach the container through a local, even
  // if this notifier is gone by then.
  Ref ref = this->ref();
  std::optional<FriendRequest> sent;
  std::exception_ptr failure;
  try {
    sent = co_await access_.requireClient().endpoints().socialize.sendFriendRequest(sendToUserId, message);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // Success is reported before the notifier's life is tested, using locals only. A request that
    // went through is therefore still announced and added to the list when the sheet has been
    // closed meanwhile.
    errors::showToastWhileShown(context, QStringLiteral("请求已发送"), QStringLiteral("好友请求已发送成功"));
    if (sent && ref.mounted())
      ref.container().notifier(app_state::requestProvider).addSentFriendRequest(*sent);
  }
  // Only the busy flag belongs to the notifier, so only this step is skipped when the notifier is
  // gone. It runs after success and failure alike; otherwise the guard at the top would block
  // later requests.
  if (!alive.expired() && mounted()) {
    AddContactState done = state();
    done.sendingRequest = false;
    setState(std::move(done));
  }
  if (!failure) co_return;
  // A failure that carries a server message ends here as a toast; any other is rethrown to whoever
  // awaits this task.
  if (const std::optional<QString> refusal = account::serverExceptionMessage(failure)) {
    errors::showToastWhileShown(context, QStringLiteral("发送失败"), *refusal);
    co_return;
  }
  std::rethrow_exception(failure);
}

const state::NotifierHolder<AddContactNotifier> addContactProvider(QStringLiteral("addContactProvider"));

// ---- the sheet ----

AddContactSheet::AddContactSheet(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("add-contact-sheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(style::kSheetPadding, style::kSheetPadding, style::kSheetPadding,
                             style::kSheetPadding);
  column->setSpacing(style::kSheetSpacing);
  auto* label = new ThemedLabel(QStringLiteral("搜索用户"), TextRole::foreground, TextSize::body14, this);
  label->setWeight(QFont::Medium);
  column->addWidget(label);
  auto* fieldRow = new QHBoxLayout;
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("add-contact-search"));
  search_->setPlaceholderText(QStringLiteral("昵称、账号、真实姓名、邮箱"));
  search_->setMinimumHeight(views::style::kButtonHeight);
  fieldRow->addWidget(search_, 1);
  auto* go = new views::IconButton(views::AppIcon::search, 18, views::IconRole::foreground, this);
  go->setObjectName(QStringLiteral("add-contact-search-button"));
  go->setToolTip(QStringLiteral("搜索"));
  go->setFixedSize(views::style::kIconButtonSize, views::style::kIconButtonSize);
  fieldRow->addWidget(go);
  column->addLayout(fieldRow);
  column->addWidget(divider(this));
  result_ = new QVBoxLayout;
  column->addLayout(result_);
  column->addStretch(1);

  auto& notifier = container.notifier(addContactProvider);
  // Filling the field does not write back to the notifier, since textEdited reports the user's
  // edits and not setText.
  search_->setText(notifier.searchText());
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (container_) container_->notifier(addContactProvider).setSearchText(text);
  });
  auto runSearch = [this] {
    // The sheet shows no search failure; the last result stays.
    shell::startGuarded(
        QStringLiteral("AddContactSheet.search"), this,
        [c = container_]() -> QCoro::Task<void> {
          if (c) co_await c->notifier(addContactProvider).search();
        },
        errors::ErrorDisplayMode::silent);
  };
  connect(go, &QToolButton::clicked, this, runSearch);
  connect(search_, &QLineEdit::returnPressed, this, runSearch);
  connect(container.watch(addContactProvider, this), &state::Subscription::changed, this,
          [this] { rebuildResult(); });
  rebuildResult();
}

void AddContactSheet::rebuildResult() {
  // takeAt hands over the layout item, so it is deleted here. The widget goes through deleteLater
  // because this can run while one of its own signals is still being handled.
  while (QLayoutItem* item = result_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  if (!container_) return;
  const AddContactState* s = container_->peek(addContactProvider);
  if (!s) return;
  // Tested before searched, because a repeated search keeps the old result in the state while it
  // runs and the spinner has to replace it.
  if (s->loading) {
    auto* spinner = new Spinner(24, this);
    spinner->setObjectName(QStringLiteral("add-contact-loading"));
    result_->addWidget(spinner, 0, Qt::AlignHCenter);
    return;
  }
  auto note = [this](const QString& text, const QString& key) {
    auto* label = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14, this);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    result_->addWidget(label);
  };
  if (!s->searched) {
    note(QStringLiteral("请搜索"), QStringLiteral("add-contact-hint"));
    return;
  }
  if (!s->searchedUser) {
    note(QStringLiteral("您搜索的用户不存在或该用户隐藏了自己的该信息。试试换个方式搜索。"),
         QStringLiteral("add-contact-not-found"));
    return;
  }
  // Copied out of the state, since the click handler below runs later, when the state s points to
  // may have been replaced.
  const User user = *s->searchedUser;
  const QString name = teacher::userDisplayName(user);
  std::optional<QString> avatar;
  if (user.userProfile && user.userProfile->imageUrl) avatar = user.userProfile->imageUrl->toString();
  auto* row = new PersonRow(avatar, user.userProfile ? QStringLiteral("昵称：") + name : name, this);
  row->setObjectName(QStringLiteral("add-contact-result"));
  row->layout()->setContentsMargins(0, 0, 0, 0);
  auto* add = new BusyButton(QStringLiteral("添加好友"), views::ButtonVariant::primary);
  add->setObjectName(QStringLiteral("add-contact-add"));
  add->setBusy(s->sendingRequest);
  connect(add, &QPushButton::clicked, this, [this, user] {
    shell::runGuarded(QStringLiteral("AddContactSheet.add"), this, [this, user] { openFriendDialog(user); });
  });
  row->setEnd(add);
  result_->addWidget(row);
}

void AddContactSheet::openFriendDialog(const User& user) {
  if (!container_) return;
  // Must come before the dialog is built, which reads this text to fill its field; otherwise a
  // message typed for an earlier request would appear again.
  container_->notifier(addContactProvider).setMessageText(QString());
  state::StateContainer* container = container_;
  const User found = user;
  shell::startGuarded(
      QStringLiteral("AddContactSheet.openDialog"), this, [this, container, found]() -> QCoro::Task<void> {
        auto build = [container, found]() -> QWidget* { return buildAddFriendDialog(*container, found); };
        co_await views::showScopedDialog<bool>(this, std::move(build));
      });
}

// ---- the dialog ----

QWidget* buildAddFriendDialog(state::StateContainer& container, const User& user) {
  // The dialog keeps no message of its own: the field writes each change to the state, and the
  // send button reads the state back. The container is held through a QPointer, so the handlers do
  // nothing once it is gone.
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("add-friend-message"));
  field->setPlaceholderText(QStringLiteral("验证消息"));
  field->setMinimumWidth(style::kDialogFieldWidth);
  field->setMinimumHeight(views::style::kButtonHeight);
  auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::ghost);
  close->setObjectName(QStringLiteral("add-friend-close"));
  auto* send = new BusyButton(QStringLiteral("发送好友请求"), views::ButtonVariant::primary);
  send->setObjectName(QStringLiteral("add-friend-send"));
  auto* dialog = new views::KitDialog(QStringLiteral("添加好友"), field, {close, send});
  dialog->setObjectName(QStringLiteral("add-friend-dialog"));
  QPointer<state::StateContainer> c(&container);
  field->setText(container.read(addContactProvider).messageText);
  auto refresh = [c, send] {
    const AddContactState* s = c ? c->peek(addContactProvider) : nullptr;
    send->setBusy(s && s->sendingRequest);
    send->setAllowed(s && !s->messageText.trimmed().isEmpty());
  };
  QObject::connect(container.watch(addContactProvider, dialog), &state::Subscription::changed, dialog,
                   refresh);
  // The subscription reports changes only, so the button's first look has to be set by hand.
  refresh();
  QObject::connect(field, &QLineEdit::textChanged, dialog, [c](const QString& text) {
    if (c) c->notifier(addContactProvider).setMessageText(text);
  });
  QObject::connect(close, &QPushButton::clicked, dialog, [close] { views::closeScopedDialog(close, false); });
  // The id is optional; without one the click handler returns before anything is sent.
  const std::optional<Uuid> to = user.id;
  QObject::connect(send, &QPushButton::clicked, dialog, [c, dialog, to] {
    if (!c || !to) return;
    // The trimmed text is what gets sent, so " hi " goes out as "hi". A message of spaces alone
    // stops at the next line even if the click arrives.
    const QString message = c->read(addContactProvider).messageText.trimmed();
    if (message.isEmpty()) return;
    // The dialog can be closed during the request, and the QPointer then turns null instead of
    // dangling.
    QPointer<QWidget> context(dialog);
    const Uuid target = *to;
    shell::startGuarded(
        QStringLiteral("AddFriendDialog.send"), dialog, [c, target, message, context]() -> QCoro::Task<void> {
          if (c) co_await c->notifier(addContactProvider).sendFriendRequest(target, message, context);
        });
  });
  return dialog;
}

}  // namespace vorlen::social
