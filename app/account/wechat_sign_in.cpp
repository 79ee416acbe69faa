#include "account/wechat_sign_in.h"

#include <QDebug>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "account/device_stores.h"
#include "account/one_shot.h"
#include "account/pages/wechat_account_choice_dialog.h"
#include "account/pages/wechat_qr_dialog.h"
#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/state/state.h"
#include "method_stream_client.h"
#include "stream_endpoints.h"
#include "wechat_sign_in_exception.h"

namespace vorlen::account {

namespace {

const QString kLabel = QStringLiteral("WechatLoginController.signIn");

// The QR flow's wait ended by its own time limit (the login session's expiry).
class WechatWebLoginTimeout : public std::exception {
 public:
  const char* what() const noexcept override { return "WechatWebLoginTimeout"; }
};

enum WaitOutcome { terminalEvent = 1, timedOut, streamFailed, streamEnded, dialogClosed, retry };

bool isTerminal(const QString& status) {
  return status == u"success" || status == u"expired" || status == u"failed" || status == u"accountChoice";
}

QString trimmed(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

// Until the session's expiry, at least one second.
int waitLimitMs(const Timestamp& expiresAt) {
  const qint64 left = (expiresAt - Timestamp::now()).milliseconds();
  return int(std::clamp<qint64>(left, 1000, 24 * 3600 * 1000));
}

}  // namespace

WechatLoginController::WechatLoginController(AccountContext* context, QObject* parent)
    : QObject(parent), context_(context) {}

WechatLoginController* WechatLoginController::of(QWidget* view, AccountContext* context) {
  if (auto* existing = view->findChild<WechatLoginController*>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new WechatLoginController(context, view);
}

void WechatLoginController::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit busyChanged(busy);
}

QCoro::Task<void> WechatLoginController::signIn(bool agreementAccepted, QPointer<QWidget> page) {
  if (busy_) co_return;
  if (!agreementAccepted) {
    showAccountToast(page, QStringLiteral("请先同意权限协议"),
                     QStringLiteral("需要同意权限与用户协议后才能登录"));
    co_return;
  }
  QPointer<WechatLoginController> self(this);
  setBusy(true);
  try {
    // Desktop builds have no WeChat app beside them: the QR flow is the one way in.
    co_await runWebFlow(page);
  } catch (const WechatSignInCancelled&) {
  } catch (const WechatWebLoginTimeout&) {
    showAccountToast(page, QStringLiteral("微信登录超时，请重试"));
  } catch (const WechatSignInException&) {
    if (page) showWechatSignInError(page, std::current_exception());
  } catch (...) {
    if (page) {
      reportAppError(unwrapWireRecord(std::current_exception()), std::nullopt, kLabel,
                     ErrorDisplayMode::toast, page);
    }
  }
  if (self) self->setBusy(false);
}

QCoro::Task<void> WechatLoginController::runWebFlow(QPointer<QWidget> page) {
  MethodStreamClient* streams = methodStreamsOf(page);
  if (!streams) {
    showAccountToast(page, QStringLiteral("微信登录暂不可用"));
    co_return;
  }
  AccountContext* context = context_;
  // The dialog goes with the page; closing it stops the flow.
  QPointer<WechatQrDialog> dialog = new WechatQrDialog(page);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const auto closeDialog = [&dialog] {
    if (dialog) dialog->accept();
  };
  // Every way out closes the dialog, failures included.
  struct CloseOnExit {
    std::function<void()> close;
    ~CloseOnExit() { close(); }
  } closeOnExit{closeDialog};
  dialog->open();
  std::optional<WechatWebLoginEvent> event;
  WechatWebLoginSessionInit init;
  while (!event) {
    init = co_await context->client->endpoints().wechatIdp.createWechatWebLoginSession();
    if (!page || !dialog) throw WechatSignInCancelled();
    dialog->showCode(init.qrConnectUrl);
    std::unique_ptr<MethodStream> stream = subscribeWechatWebLogin(*streams, init.sessionSecret);
    OneShot wait;
    std::exception_ptr failure;
    QObject::connect(stream.get(), &MethodStream::itemReceived, &wait,
                     [&wait, &event, dialog](const ProtocolValue& item) {
                       const auto* e = item.get<WechatWebLoginEvent>();
                       if (!e) return;
                       if (isTerminal(e->status)) {
                         event = *e;
                         wait.finish(terminalEvent);
                       } else if (e->status == u"scanned" && dialog) {
                         dialog->showScanned();
                       }
                     });
    QObject::connect(stream.get(), &MethodStream::failed, &wait,
                     [&wait, &failure](const std::exception_ptr& error) {
                       failure = error;
                       wait.finish(streamFailed);
                     });
    QObject::connect(stream.get(), &MethodStream::finished, &wait, [&wait] { wait.finish(streamEnded); });
    QObject::connect(dialog, &QDialog::rejected, &wait, [&wait] { wait.finish(dialogClosed); });
    QObject::connect(dialog, &QObject::destroyed, &wait, [&wait] { wait.finish(dialogClosed); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, [&wait] { wait.finish(timedOut); });
    limit.start(waitLimitMs(init.expiresAt));
    const int outcome = co_await wait.wait();
    // Events after the first terminal one are not read; a closed dialog tells the server it is done.
    stream.reset();
    switch (outcome) {
      case dialogClosed:
        throw WechatSignInCancelled();
      case timedOut:
        throw WechatWebLoginTimeout();
      case streamFailed:
        std::rethrow_exception(failure);
      case streamEnded:
        throw WechatSignInException(WechatSignInErrorCode::backendFailed,
                                    QStringLiteral("微信登录失败，请重试"));
      default:
        break;
    }
    if (!page) throw WechatSignInCancelled();
    if (event->status != u"expired" || !dialog) break;
    // An expired code can be replaced in place: the dialog offers a new one.
    const QString message = trimmed(event->message);
    dialog->showExpired(message.isEmpty() ? QStringLiteral("登录会话已过期，请重试") : message);
    OneShot answer;
    QObject::connect(dialog, &WechatQrDialog::retryRequested, &answer, [&answer] { answer.finish(retry); });
    QObject::connect(dialog, &QDialog::rejected, &answer, [&answer] { answer.finish(dialogClosed); });
    QObject::connect(dialog, &QObject::destroyed, &answer, [&answer] { answer.finish(dialogClosed); });
    if (co_await answer.wait() != retry || !page || !dialog) throw WechatSignInCancelled();
    dialog->showLoading();
    event.reset();
  }
  closeDialog();

  if (event->status == u"accountChoice") {
    co_await enterChosenAccount(event->choiceId, page);
  } else if (event->status == u"success") {
    const QString ticket = trimmed(event->ticketId);
    if (ticket.isEmpty()) {
      showAccountToast(page, QStringLiteral("微信登录失败：缺少登录票据，请重试"));
      co_return;
    }
    const AuthSuccess session = co_await context->client->endpoints().wechatIdp.consumeWechatWebLoginTicket(
        init.sessionSecret, ticket);
    co_await finishWithSession(session, page);
  } else {
    const QString message = trimmed(event->message);
    if (!message.isEmpty()) {
      showAccountToast(page, message);
    } else {
      showAccountToast(page, event->status == u"expired" ? QStringLiteral("登录会话已过期，请重试")
                                                         : QStringLiteral("微信登录失败，请重试"));
    }
  }
}

QCoro::Task<void> WechatLoginController::enterChosenAccount(std::optional<QString> choiceId,
                                                            QPointer<QWidget> page) {
  const QString id = trimmed(choiceId);
  if (id.isEmpty()) {
    showAccountToast(page, QStringLiteral("账号状态已变化，请重新登录"));
    co_return;
  }
  WechatCodeLoginResult pending;
  pending.choiceId = id;
  pending.expiresAt = Timestamp::now() + Duration::fromSeconds(600);
  pending.declined = false;
  AccountContext* context = context_;
  const AuthSuccess session = co_await resolveWechatCodeLoginResult(*context, pending, page);
  co_await finishWithSession(session, page);
}

QCoro::Task<void> WechatLoginController::finishWithSession(const AuthSuccess& session,
                                                           QPointer<QWidget> page) {
  AccountContext* context = context_;
  co_await context->session->updateSignedInUser(session);
  LastLoginMethodStore(context->preferences).save(LastLoginMethod::wechat);
  if (page) co_await completeSignIn(*context, page);
}

QCoro::Task<AuthSuccess> resolveWechatCodeLoginResult(AccountContext& context, WechatCodeLoginResult result,
                                                      QPointer<QWidget> page) {
  if (result.authSuccess) co_return *result.authSuccess;
  const QString failure = trimmed(result.failureMessage);
  if (!failure.isEmpty()) throw WechatSignInException(WechatSignInErrorCode::unknown, failure);
  const QString choiceId = trimmed(result.choiceId);
  if (choiceId.isEmpty()) {
    throw WechatSignInException(WechatSignInErrorCode::backendFailed, QStringLiteral("微信登录失败，请重试"));
  }
  if (!page) throw WechatSignInCancelled();
  ApiClient* client = context.client;
  if (co_await askWechatAccountChoice(page)) {
    const WechatCodeLoginResult chosen =
        co_await client->endpoints().wechatIdp.finishWechatAccountChoice(choiceId, true);
    if (chosen.authSuccess) co_return *chosen.authSuccess;
    const QString message = trimmed(chosen.failureMessage);
    throw WechatSignInException(WechatSignInErrorCode::unknown,
                                message.isEmpty() ? QStringLiteral("账号状态已变化，请重新登录") : message);
  }
  co_await client->endpoints().wechatIdp.finishWechatAccountChoice(choiceId, false);
  throw WechatSignInCancelled();
}

void showWechatSignInError(QWidget* page, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const WechatSignInException& e) {
    switch (e.code()) {
      case WechatSignInErrorCode::userCancelled:
        showAccountToast(page, QStringLiteral("已取消微信授权"));
        break;
      case WechatSignInErrorCode::notInstalled:
        showAccountToast(page, QStringLiteral("未安装微信或微信不可用"));
        break;
      case WechatSignInErrorCode::authDenied:
        showAccountToast(page, QStringLiteral("微信授权被拒绝"));
        break;
      case WechatSignInErrorCode::noAuthCode:
        showAccountToast(page, QStringLiteral("微信未返回有效授权码，请重试"));
        break;
      case WechatSignInErrorCode::authTimeout:
        showAccountToast(page, QStringLiteral("微信授权超时，请重试"));
        break;
      case WechatSignInErrorCode::backendFailed:
      case WechatSignInErrorCode::sessionUpdateFailed:
        if (e.cause()) {
          reportAppError(std::make_exception_ptr(ClientError(*e.cause())), e.stackTrace(), kLabel,
                         ErrorDisplayMode::toast, page);
        } else {
          showAccountToast(page, e.message());
        }
        break;
      case WechatSignInErrorCode::unknown:
        showAccountToast(page, e.message());
        break;
    }
  } catch (...) {
    reportAppError(std::current_exception(), std::nullopt, kLabel, ErrorDisplayMode::toast, page);
  }
}

MethodStreamClient* methodStreamsOf(QWidget* page) {
  state::StateContainer* container = page ? state::StateScope::containerOf(page) : nullptr;
  const app_state::ServerAccess* access =
      container ? container->peek(app_state::serverAccessProvider) : nullptr;
  return access ? access->streams : nullptr;
}

}  // namespace vorlen::account
