#include "account/pages/account_card.h"

#include <stdexcept>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "account/pages/account_tiles.h"
#include "account/pages/settings_style.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "endpoints.h"
#include "frame/errors/app_error.h"
#include "frame/router/phone_flow.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/root_container_holder.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/user_avatar.h"

namespace vorlen::account {

namespace st = settings_style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

const QString kDestroyText = QStringLiteral(
    "销毁账户后，您将无法再登录本账号。我们将删除或匿名化您的个人账号资料、草稿题谱、学习记录与社交关系等个人"
    "域数据；"
    "您已发布的题谱内容、他人已获授权的学习权益，以及依法须留存的支付/"
    "审计记录，可能按协议保留、冻结或去标识化处理，"
    "不会随注销一并恢复给您。此操作不可撤销，请谨慎确认。");

// Logs a failure the dialog answers with its own text.
void logFailure(std::exception_ptr error, const QString& label) {
  try {
    errors::reportAppError(std::move(error), std::nullopt, label, errors::ErrorDisplayMode::silent);
  } catch (...) {
  }
}

}  // namespace

AccountCard::AccountCard(AccountContext* account, SettingsAccount* settings, QWidget* parent)
    : QWidget(parent), account_(account), settings_(settings) {
  setObjectName(QStringLiteral("account-card"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  connect(account_->user, &UserState::changed, this, &AccountCard::rebuild);
  rebuild();
}

void AccountCard::rebuild() {
  const UserState& state = *account_->user;
  QWidget* next = nullptr;
  if (state.loading()) {
    next = buildLoading();
  } else if (state.error()) {
    next = new views::ErrorMessageView(state.error());
  } else if (state.user() && state.user()->userProfile) {
    next = buildData(*state.user());
  } else {
    // Reached only while signed in; a user without a profile has nothing to show.
    next = new ThemedLabel(QStringLiteral("暂无账户信息"), TextRole::mutedForeground, TextSize::body14);
  }
  layout()->addWidget(next);
  if (body_) body_->deleteLater();
  body_ = next;
}

QWidget* AccountCard::buildLoading() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSectionSpacing);
  auto* avatar = new views::SkeletonBox(st::kAvatarImage, st::kAvatarImage, st::kAvatarImage / 2);
  avatar->setObjectName(QStringLiteral("settings-account-avatar-skeleton"));
  column->addWidget(avatar, 0, Qt::AlignHCenter);
  for (int i = 0; i < 2; ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("settings-account-field-skeleton-%1").arg(i));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(st::kTileGap);
    line->addWidget(new views::SkeletonBox(st::kFieldLabelWidth, st::kFieldHeight, st::kSkeletonRadius));
    line->addWidget(new views::SkeletonShape(std::nullopt, st::kFieldHeight, st::kSkeletonRadius), 1);
    column->addWidget(row);
  }
  return box;
}

QWidget* AccountCard::buildData(const User& user) {
  const AuthUserProfile& profile = *user.userProfile;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(st::kSectionSpacing);
  const std::optional<QString> image =
      profile.imageUrl ? std::optional<QString>(profile.imageUrl->toString()) : std::nullopt;
  auto* avatar = new views::UserAvatar(image, image ? st::kAvatarImage : st::kAvatarEmpty);
  avatar->setObjectName(QStringLiteral("settings-account-avatar"));
  column->addWidget(avatar, 0, Qt::AlignHCenter);
  column->addWidget(
      new ThemedLabel(QStringLiteral("头像更换功能即将上线"), TextRole::mutedForeground, TextSize::small12),
      0, Qt::AlignHCenter);

  auto* info = new TileGroup(QStringLiteral("用户信息"));
  auto* editIcon = ActionTile::iconView(views::AppIcon::edit, views::IconRole::mutedForeground);
  auto* name =
      new ActionTile(new ThemedLabel(QStringLiteral("用户名："), TextRole::mutedForeground, TextSize::body14),
                     profile.userName.value_or(QString()), {}, editIcon);
  name->setObjectName(QStringLiteral("settings-user-name"));
  connect(name, &QAbstractButton::clicked, this, &AccountCard::openRenameDialog);
  info->addTile(name);
  auto* email = new ActionTile(
      new ThemedLabel(QStringLiteral("邮箱："), TextRole::mutedForeground, TextSize::body14),
      profile.email.value_or(QStringLiteral("未绑定邮箱")), {},
      new ThemedLabel(QStringLiteral("暂不支持修改"), TextRole::mutedForeground, TextSize::small12));
  email->setObjectName(QStringLiteral("settings-email"));
  email->setFocusPolicy(Qt::NoFocus);
  email->setCursor(Qt::ArrowCursor);
  info->addTile(email);
  column->addWidget(info);

  auto* destroy = new KitButton(QStringLiteral("销毁账户"), ButtonVariant::destructive);
  destroy->setObjectName(QStringLiteral("destroy-account"));
  destroy->setAppIcon(views::AppIcon::trash, st::kTileIconSize);
  connect(destroy, &QPushButton::clicked, this, &AccountCard::openDestroyDialog);
  column->addWidget(destroy, 0, Qt::AlignLeft);
  return box;
}

void AccountCard::openRenameDialog() {
  const auto& user = account_->user->user();
  const QString current =
      user && user->userProfile ? user->userProfile->userName.value_or(QString()) : QString();
  QPointer<SettingsAccount> settings = settings_;
  QPointer<QWidget> page(this);
  shell::startGuarded(
      QStringLiteral("AccountCard.rename"), this, [settings, page, current]() -> QCoro::Task<void> {
        if (!page) co_return;
        auto showing = views::showScopedDialog<bool>(page, [settings, page, current]() -> QWidget* {
          auto* body = new QWidget;
          auto* column = new QVBoxLayout(body);
          column->setContentsMargins(0, 0, 0, 0);
          auto* note = new ThemedLabel(QStringLiteral("用户名会经过内容审核，请避免违规内容。"),
                                       TextRole::mutedForeground, TextSize::body14);
          note->setWordWrap(true);
          column->addWidget(note);
          auto* field = new QLineEdit(current);
          field->setObjectName(QStringLiteral("rename-field"));
          field->setPlaceholderText(QStringLiteral("请输入新的用户名"));
          column->addWidget(field);
          auto* cancel = new KitButton(QStringLiteral("取消"), ButtonVariant::outline);
          cancel->setObjectName(QStringLiteral("rename-cancel"));
          auto* confirm = new KitButton(QStringLiteral("确认"), ButtonVariant::primary);
          confirm->setObjectName(QStringLiteral("rename-confirm"));
          auto* dialog = new views::KitDialog(QStringLiteral("修改用户名"), body, {cancel, confirm});
          dialog->setObjectName(QStringLiteral("rename-dialog"));
          QObject::connect(cancel, &QPushButton::clicked, cancel,
                           [cancel] { views::closeScopedDialog(cancel, false); });
          const auto submit = [settings, page, dialog, field] {
            if (dialog->property("busy").toBool()) return;  // one rename at a time
            shell::startGuarded(QStringLiteral("AccountCard.confirmRename"), dialog,
                                [settings, page, dialog = QPointer<QWidget>(dialog), text = field->text()] {
                                  return confirmRename(settings, dialog, page, text);
                                });
          };
          QObject::connect(confirm, &QPushButton::clicked, dialog, submit);
          QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
          return dialog;
        });
        co_await std::move(showing);
      });
}

QCoro::Task<void> confirmRename(QPointer<SettingsAccount> settings, QPointer<QWidget> dialog,
                                QPointer<QWidget> page, QString text) {
  const QString name = text.trimmed();
  if (name.isEmpty()) {
    showAccountToast(dialog, QStringLiteral("用户名不能为空"));
    co_return;
  }
  if (!settings || !dialog) co_return;
  dialog->setProperty("busy", true);
  std::exception_ptr failure;
  try {
    co_await settings->changeMyName(name);
  } catch (...) {
    failure = std::current_exception();
  }
  if (dialog) dialog->setProperty("busy", false);
  if (failure) {
    logFailure(failure, QStringLiteral("SettingsAccount.changeMyName"));
    if (dialog) {
      showAccountToast(
          dialog, serverExceptionMessage(failure).value_or(QStringLiteral("修改失败，请检查网络后重试")));
    }
    co_return;
  }
  if (!dialog) co_return;
  views::closeScopedDialog(dialog, true);
  if (page) showAccountToast(page, QStringLiteral("用户名修改成功"));
}

void AccountCard::openDestroyDialog() {
  AccountContext* account = account_;
  QPointer<QWidget> page(this);
  shell::startGuarded(QStringLiteral("AccountCard.destroy"), this, [account, page]() -> QCoro::Task<void> {
    if (!page) co_return;
    auto showing = views::showScopedDialog<bool>(page, [account, page]() -> QWidget* {
      auto* text = new ThemedLabel(kDestroyText, TextRole::mutedForeground, TextSize::body14);
      text->setWordWrap(true);
      auto* back = new KitButton(QStringLiteral("返回"), ButtonVariant::outline);
      back->setObjectName(QStringLiteral("destroy-back"));
      auto* hold = new LongPressButton(QStringLiteral("长按此处确定"), ButtonVariant::destructive);
      hold->setObjectName(QStringLiteral("destroy-hold"));
      auto* dialog = new views::KitDialog(QStringLiteral("您确定要销毁账户吗？"), text, {back, hold});
      dialog->setObjectName(QStringLiteral("destroy-dialog"));
      QObject::connect(back, &QPushButton::clicked, back, [back] { views::closeScopedDialog(back, false); });
      QObject::connect(hold, &LongPressButton::shortTapped, hold, [hold] {
        showAccountToast(hold, QStringLiteral("请长按此按钮以确认销毁"),
                         QStringLiteral("为防止误操作，需长按\"确定\"按钮才能执行销毁。此操作不可撤销。"));
      });
      QObject::connect(hold, &LongPressButton::longPressed, dialog, [account, page, dialog] {
        if (dialog->property("busy").toBool()) return;
        dialog->setProperty("busy", true);
        shell::startGuarded(QStringLiteral("AccountCard.destroyAccount"), page,
                            [account, page, dialog = QPointer<QWidget>(dialog)] {
                              return destroyAccount(account, dialog, page);
                            });
      });
      return dialog;
    });
    co_await std::move(showing);
  });
}

QCoro::Task<void> destroyAccount(AccountContext* account, QPointer<QWidget> dialog, QPointer<QWidget> page) {
  // The toast outlives the page: clearing the session rebuilds the views on a fresh root container.
  QPointer<QWidget> window = page ? page->window() : nullptr;
  QPointer<router::Router> router = page ? router::Router::of(page) : nullptr;
  std::exception_ptr failure;
  try {
    // The account stays when the server says it did not destroy it; so does the session.
    const bool deleted = co_await account->client->endpoints().user.deleteAccount();
    if (!deleted) {
      throw std::runtime_error("user.deleteAccount answered false: the account was not destroyed");
    }
    if (!page) co_return;
    co_await account->session->updateSignedInUser(std::nullopt);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (dialog) dialog->setProperty("busy", false);
    logFailure(failure, QStringLiteral("AccountCard.destroyAccount"));
    if (page)
      showAccountToast(page,
                       serverExceptionMessage(failure).value_or(QStringLiteral("操作失败，请稍后重试")));
    co_return;
  }
  if (!window) co_return;
  if (dialog) views::closeScopedDialog(dialog, true);
  showAccountToast(page ? page.data() : window.data(), QStringLiteral("账户已销毁"));
  if (router) router->go(router::phoneFlowLocation(router::PhoneFlowScreen::smsLogin));
  state::restartRootContainer();
}

}  // namespace vorlen::account
