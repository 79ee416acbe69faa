#pragma once
// The account card of the settings page: avatar, user name (renamed under the server's moderation)
// and e-mail of the signed-in app user, and the destruction of the account after a long press.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "account/account_context.h"
#include "account/settings_account.h"

namespace vorlen::account {

class AccountCard : public QWidget {
  Q_OBJECT
 public:
  AccountCard(AccountContext* account, SettingsAccount* settings, QWidget* parent = nullptr);

  void openRenameDialog();
  void openDestroyDialog();

 private:
  void rebuild();
  QWidget* buildLoading();
  QWidget* buildData(const User& user);

  AccountContext* account_;
  QPointer<SettingsAccount> settings_;
  QWidget* body_ = nullptr;
};

// The rename dialog's "确认": checks, renames, closes on success (toast on the page), keeps the dialog
// open with a toast on a refusal or failure.
QCoro::Task<void> confirmRename(QPointer<SettingsAccount> settings, QPointer<QWidget> dialog,
                                QPointer<QWidget> page, QString text);
// The destruction that a long press on "长按此处确定" confirms: the server call, the local sign-out, the
// toast "账户已销毁" and the SMS sign-in step. A failure keeps the session.
QCoro::Task<void> destroyAccount(AccountContext* account, QPointer<QWidget> dialog, QPointer<QWidget> page);

}  // namespace vorlen::account
