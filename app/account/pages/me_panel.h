#pragma once
// The signed-in user's menu: a side sheet from the leading edge with the brand header, entries by role
// (become an author, balance and recharge, offers and invitations), contact and legal entries, about,
// settings and sign-out. It follows the app user, the balance, the vouchers and the invite window.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>

#include "account/account_context.h"
#include "account/pages/me_panel_dialogs.h"
#include "frame/state/state.h"

namespace vorlen::account {

// The dialogs of other features the panel opens; `owner` is the view that opened the panel (it outlives
// the panel). An empty hook shows "该功能暂不可用".
struct MePanelHooks {
  // The become-author dialog, with the panel as its context.
  std::function<QCoro::Task<void>(QWidget* panel, QWidget* owner)> becomeAuthor;
  // The recharge dialog; true when a recharge was completed.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* owner)> recharge;
  std::function<QCoro::Task<void>(QWidget* owner)> bindInviteCode;
  std::function<QCoro::Task<void>(QWidget* owner)> openVouchers;
  // The tutorial dialog with its help topic; the plain text dialog when empty.
  std::function<QCoro::Task<void>(QWidget* context, QString title, QString body, QString helpTopicKey)>
      tutorial;
  // The product introduction inside the about dialog.
  std::function<QWidget*()> productIntroduction;
  // The maker's details; none: those of the configuration.
  std::optional<MakerStatement> statement;
};

// Starts the loads the panel shows, then opens it over the context's window and waits until it closes.
// Failures are reported, never thrown.
QCoro::Task<void> openMePanel(QWidget* context, AccountContext* account, MePanelHooks hooks = {});

class MePanel : public QWidget {
  Q_OBJECT
 public:
  MePanel(AccountContext* account, state::StateContainer* container, QWidget* owner, MePanelHooks hooks,
          QWidget* parent = nullptr);

  // The titles of the entries now shown, top to bottom (nested entries only while expanded).
  QStringList entryTitles() const;

 private:
  void rebuild();
  QWidget* buildBalanceArea() const;
  void closeAndGo(const QString& location);
  void run(const QString& label, std::function<QCoro::Task<void>()> action);
  void missingFeature();
  void signOut();

  AccountContext* account_;
  QPointer<state::StateContainer> container_;
  QPointer<QWidget> owner_;
  QPointer<router::Router> router_;
  MePanelHooks hooks_;
  QScrollArea* scroll_;
  bool contactOpen_ = false;
  bool legalOpen_ = false;
};

}  // namespace vorlen::account
