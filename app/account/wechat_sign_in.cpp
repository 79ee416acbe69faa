#include "account/wechat_sign_in.h"

#include <QDebug>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "account/device_stores.h"
#include "account/one_shot.h"
#include "account/pages/wechat_account_choice_dialog.h"
#include "account/sign_in_flow.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/links/link_opener.h"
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

enum WaitOutcome { terminalEvent = 1, timedOut, streamFailed, streamEnded };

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
  const WechatWebLoginSessionInit init =
      co_await context->client->endpoints().wechatIdp.createWechatWebLoginSession();
  if (!page) co_return;
  // The login page carries the session's state: it goes to the browser and nowhere else.
  const std::shared_ptr<const links::LinkOpener> opener = linkOpenerOf(page);
  const bool opened = co_await opener->openExternal(init.qrConnectUrl);
  if (!page) co_return;
  if (!opened) {
    showAccountToast(page, QStringLiteral("无法打开微信登录页面，请手动重试"));
    co_return;
  }
  showAccountToast(page, QStringLiteral("已打开微信登录页面，请完成扫码确认"));

  std::unique_ptr<MethodStream> stream = subscribeWechatWebLogin(*streams, init.sessionSecret);
  std::optional<WechatWebLoginEvent> event;
  std::exception_ptr failure;
  OneShot wait;
  QObject::connect(stream.get(), &MethodStream::itemReceived, &wait,
                   [&wait, &event](const ProtocolValue& item) {
                     const auto* e = item.get<WechatWebLoginEvent>();
                     if (!e || !isTerminal(e->status) || event) return;
                     event = *e;
                     wait.finish(terminalEvent);
                   });
  QObject::connect(stream.get(), &MethodStream::failed, &wait,
                   [&wait, &failure](const std::exception_ptr& error) {
                     failure = error;
                     wait.finish(streamFailed);
                   });
  QObject::connect(stream.get(), &MethodStream::finished, &wait, [&wait] { wait.finish(streamEnded); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &wait, [&wait] { wait.finish(timedOut); });
  limit.start(waitLimitMs(init.expiresAt));
  const int outcome = co_await wait.wait();
  // The first terminal event ends the wait; later ones are not read.
  stream.reset();
  switch (outcome) {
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
  if (!page) co_return;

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
  const bool enter = co_await askWechatAccountChoice(page);
  if (enter) {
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

std::shared_ptr<const links::LinkOpener> linkOpenerOf(QWidget* page) {
  state::StateContainer* container = page ? state::StateScope::containerOf(page) : nullptr;
  if (container) return container->read(links::linkOpenerProvider);
  return std::make_shared<const links::LinkOpener>(links::LinkOpener::system());
}

MethodStreamClient* methodStreamsOf(QWidget* page) {
  state::StateContainer* container = page ? state::StateScope::containerOf(page) : nullptr;
  const app_state::ServerAccess* access =
      container ? container->peek(app_state::serverAccessProvider) : nullptr;
  return access ? access->streams : nullptr;
}

}  // namespace vorlen::account
