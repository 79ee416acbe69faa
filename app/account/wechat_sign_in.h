#pragma once
// WeChat sign-in from the SMS step's "微信一键登录": on desktop builds the web QR flow. The WeChat login
// page opens in the browser, the user scans its code with the phone, and the server reports the outcome
// on a method stream; the one-time ticket it hands out is exchanged for the session. It ends like every
// sign-in (completeSignIn).
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>

#include "account/account_context.h"
#include "records.h"

namespace vorlen {
class MethodStreamClient;
}
namespace vorlen::links {
class LinkOpener;
}

namespace vorlen::account {

// The user stopped the flow: declined the account choice. Never shown.
class WechatSignInCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "WechatSignInCancelled"; }
};

class WechatLoginController : public QObject {
  Q_OBJECT
 public:
  WechatLoginController(AccountContext* context, QObject* parent = nullptr);

  // The controller of the view, made on first use and kept as its child.
  static WechatLoginController* of(QWidget* view, AccountContext* context);

  bool busy() const { return busy_; }
  // The one entry: one flow at a time, a second call while busy does nothing. The page is the context
  // of dialogs, toasts and navigation; nothing is shown once it is gone. Never throws.
  QCoro::Task<void> signIn(bool agreementAccepted, QPointer<QWidget> page);

 signals:
  void busyChanged(bool busy);

 private:
  QCoro::Task<void> runWebFlow(QPointer<QWidget> page);
  QCoro::Task<void> finishWithSession(const AuthSuccess& session, QPointer<QWidget> page);
  QCoro::Task<void> enterChosenAccount(std::optional<QString> choiceId, QPointer<QWidget> page);
  void setBusy(bool busy);

  AccountContext* context_;
  bool busy_ = false;
};

// Resolves a code-login result to its session: the session itself, a failure message, or the account
// choice (asked on the page; declining tells the server and ends in WechatSignInCancelled).
QCoro::Task<AuthSuccess> resolveWechatCodeLoginResult(AccountContext& context, WechatCodeLoginResult result,
                                                      QPointer<QWidget> page);

// The message of a WechatSignInException, by its code; causes go to the shared error reporting.
void showWechatSignInError(QWidget* page, std::exception_ptr error);

// The method streams of the run as the page's state container holds them; null when there are none.
MethodStreamClient* methodStreamsOf(QWidget* page);
// The link opener of the page's container (the system's when there is none).
std::shared_ptr<const links::LinkOpener> linkOpenerOf(QWidget* page);

}  // namespace vorlen::account
