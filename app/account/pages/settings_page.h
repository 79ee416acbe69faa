#pragma once
// "/settings": the account card, the appearance card and the version entry under "设置中心".
#include <QWidget>

#include "account/account_context.h"
#include "frame/state/state.h"

namespace vorlen::account {

class SettingsAccount;

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  SettingsPage(AccountContext* account, state::StateContainer& container, QWidget* parent = nullptr);
  SettingsAccount* settingsAccount() const { return settings_; }

 private:
  SettingsAccount* settings_;
};

// The route builder of "/settings".
QWidget* buildSettingsPage(AccountContext* account, state::StateContainer& container);

}  // namespace vorlen::account
