/*
 * Polls the server for the signed-in account's stored recharge orders and drops each one once an
 * answer shows it paid, closed, or still open past the age limit. A single-shot timer starts poll,
 * which queries the orders one after another and then sets the timer again. A change of session
 * resets the interval and polls at once. As the session can change during a query, an answer is
 * applied only while the identity from the start of that poll still holds. Toasts raised without a
 * visible window wait for one.
 */
#include "payments/recharge_recovery.h"

#include "account/account_context.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"
#include "media/format_hundredths.h"
#include "payments/payment_holders.h"
#include "payments/recharge_notices.h"

namespace vorlen::payments {

namespace {
const QString kClosedText = QStringLiteral("充值订单已关闭，请重新发起支付");
}  // namespace

std::optional<QString> authIdentityKey(const SessionManager& session) {
  return account::currentSessionKey(session);
}

// The enum's numeric value is the index, so the names must follow the order in which
// ExpiredHandleResult declares its values.
QString textForm(ExpiredHandleResult result) {
  static const char* const names[] = {"aborted", "handled", "queryFailed"};
  return QStringLiteral("_ExpiredHandleResult.") + QString::fromLatin1(names[int(result)]);
}

// store_ and intervalMs_ read the member services_, not the moved-from parameter, so services_
// must be declared before them in the class.
RechargeRecoveryController::RechargeRecoveryController(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      store_(services_.preferences),
      intervalMs_(services_.timings.recoveryBaseMs) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  if (services_.session) {
    connect(services_.session, &SessionManager::signedInUserChanged, this,
            &RechargeRecoveryController::onSessionChanged);
  }
  // Called once by hand, because a user who signed in before the connection was made causes no
  // signal.
  onSessionChanged();
}

RechargeRecoveryController::~RechargeRecoveryController() = default;

void RechargeRecoveryController::onSessionChanged() {
  const std::optional<QString> key =
      services_.session ? authIdentityKey(*services_.session) : std::optional<QString>();
  // A signal that leaves the key unchanged must not undo a lengthened interval.
  if (key == lastKey_) return;
  lastKey_ = key;
  intervalMs_ = services_.timings.recoveryBaseMs;
  schedule(true);
}

void RechargeRecoveryController::schedule(bool immediate) {
  timer_.stop();
  // Signed out, the timer stays stopped until onSessionChanged sees a new key.
  if (!lastKey_) return;
  // Even the immediate case goes through the event loop, so the first poll starts after the
  // constructor has returned.
  timer_.start(immediate ? 0 : intervalMs_);
}

void RechargeRecoveryController::backOff() {
  // With a base of 5000, a step of 5000 and a maximum of 12000, for instance, the waits grow from
  // 5000 to 10000 and then stay at 12000.
  intervalMs_ = std::min(intervalMs_ + services_.timings.recoveryStepMs, services_.timings.recoveryMaxMs);
}

bool RechargeRecoveryController::identityIs(const QString& identity) const {
  return services_.session && authIdentityKey(*services_.session) == identity;
}

// Also the way to release waiting toasts: eventFilter calls it again with the same widget once
// that is shown. The filter is removed first, which covers a change of widget as well as a
// repeated call.
void RechargeRecoveryController::setToastContext(QWidget* context) {
  if (toastContext_) toastContext_->removeEventFilter(this);
  toastContext_ = context;
  if (!context) return;
  context->installEventFilter(this);
  if (context->isVisible()) {
    // The list is emptied before the loop, since toast appends to it again if the widget is no
    // longer visible.
    const QStringList waiting = std::exchange(waitingToasts_, {});
    for (const QString& text : waiting) toast(text);
  }
}

bool RechargeRecoveryController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == toastContext_ && event->type() == QEvent::Show && !waitingToasts_.isEmpty()) {
    // After the show has finished: the window is up then.
    QMetaObject::invokeMethod(
        this, [this] { setToastContext(toastContext_); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void RechargeRecoveryController::toast(const QString& text) {
  if (!toastContext_ || !toastContext_->isVisible()) {
    waitingToasts_ << text;
    return;
  }
  errors::showToastWhileShown(toastContext_, text);
}

void RechargeRecoveryController::announcePaid(const PendingRecharge& record) {
  // Done even when the notice was claimed elsewhere, because the payment changes the balance
  // whoever announces it.
  if (services_.container) services_.container->invalidate(app_state::authorBalanceProvider);
  if (claimRecoveryNotice(record.outTradeNo)) {
    toast(QStringLiteral("支付成功，积分 +") + media::formatHundredths(record.points));
  }
  // Back to the base interval. If another order in the same poll still waits, poll adds one step
  // to it afterwards.
  intervalMs_ = services_.timings.recoveryBaseMs;
}

QCoro::Task<void> RechargeRecoveryController::poll() {
  QPointer<RechargeRecoveryController> self(this);
  const std::optional<QString> identity =
      services_.session ? authIdentityKey(*services_.session) : std::optional<QString>();
  // A session change can fire the timer while a poll is still waiting for the server. That tick
  // only sets the timer again, so two polls do not overlap.
  if (inFlight_ || !identity) {
    schedule(false);
    co_return;
  }
  // The store is keyed by this user id, while the identity key serves to notice a switch of
  // session.
  const QString userId = services_.session->signedInUser()->authUserId.text();
  inFlight_ = true;
  bool pendingLeft = false;
  try {
    // A list of its own, so removals from the store during the loop do not disturb the iteration.
    const std::vector<PendingRecharge> records = store_.listForUser(userId);
    if (records.empty()) intervalMs_ = services_.timings.recoveryBaseMs;
    // Taken once, so time spent on earlier queries does not push a later order over the age limit.
    // An order exactly at the limit still counts as live.
    const Timestamp now = Timestamp::now();
    for (const PendingRecharge& record : records) {
      if (!identityIs(*identity)) break;
      if (now - record.createdAt <= services_.timings.recoveryMaxAge) {
        const bool stays = co_await recoverSingleOrder(userId, *identity, record);
        if (!self) co_return;
        if (!identityIs(*identity)) break;
        // Only an order still waiting lengthens the interval; one found paid or closed does not.
        if (stays) pendingLeft = true;
      } else {
        const ExpiredHandleResult result = co_await handleExpiredRecord(userId, *identity, record);
        if (!self) co_return;
        if (!identityIs(*identity)) break;
        if (result == ExpiredHandleResult::queryFailed) pendingLeft = true;
      }
    }
  } catch (...) {
    if (!self) co_return;
    const std::exception_ptr error = std::current_exception();
    appLog(QStringLiteral("[RechargeRecoveryController] poll failed: ") + errorText(error));
    const QString trace = stackTraceOf(error);
    appLog(trace.isEmpty() ? QStringLiteral("(no stack trace)") : trace);
    pendingLeft = true;
  }
  // Reached after a caught failure too: if the flag stayed set, later ticks would only set the
  // timer again and query nothing.
  inFlight_ = false;
  if (pendingLeft) backOff();
  schedule(false);
  emit pollFinished();
}

QCoro::Task<RechargeOrderStatusInfo> RechargeRecoveryController::queryStatus(PendingRecharge record) {
  co_return co_await services_.client->endpoints().payment.queryRechargeOrderStatus(record.provider,
                                                                                    record.outTradeNo, 100);
}

// The parameters are taken by value so that the coroutine holds its own copies across the await.
// True means the order stays in the store.
QCoro::Task<bool> RechargeRecoveryController::recoverSingleOrder(QString userId, QString identity,
                                                                 PendingRecharge record) {
  QPointer<RechargeRecoveryController> self(this);
  try {
    const RechargeOrderStatusInfo status = co_await queryStatus(record);
    // The answer came too late for this session, so the order is left in place. poll repeats the
    // identity test and stops before it uses this true.
    if (!self || !identityIs(identity)) co_return true;
    if (status.paid) {
      store_.remove(userId, record.outTradeNo);
      announcePaid(record);
      co_return false;
    }
    if (status.tradeStatus == QStringLiteral("TRADE_CLOSED")) {
      store_.remove(userId, record.outTradeNo);
      toast(kClosedText);
      co_return false;
    }
    co_return true;
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("RechargeRecoveryController._recoverSingleOrder"),
                           errors::ErrorDisplayMode::silent);
    // A failed query keeps the order and, through poll, lengthens the wait.
    co_return true;
  }
}

QCoro::Task<ExpiredHandleResult> RechargeRecoveryController::handleExpiredRecord(QString userId,
                                                                                 QString identity,
                                                                                 PendingRecharge record) {
  QPointer<RechargeRecoveryController> self(this);
  try {
    const RechargeOrderStatusInfo status = co_await queryStatus(record);
    if (!self || !identityIs(identity)) co_return ExpiredHandleResult::aborted;
    // Removed whatever the status says: past the age limit an unpaid order is not asked about
    // again, and the status only selects the message. A failed query never gets here, so that
    // order is tried again in the next poll.
    store_.remove(userId, record.outTradeNo);
    if (status.paid) {
      announcePaid(record);
    } else if (status.tradeStatus == QStringLiteral("TRADE_CLOSED")) {
      toast(kClosedText);
    } else {
      toast(QStringLiteral("充值订单已过期，请重新发起支付"));
    }
    co_return ExpiredHandleResult::handled;
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("RechargeRecoveryController._handleExpiredRecord"),
                           errors::ErrorDisplayMode::silent);
    co_return ExpiredHandleResult::queryFailed;
  }
}

const state::Holder<std::shared_ptr<RechargeRecoveryController>> rechargeRecoveryControllerProvider(
    QStringLiteral("rechargeRecoveryControllerProvider"),
    [](state::Ref ref) {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      RechargeRecoveryController::Services services{.client = access.client,
                                                    .session = access.session,
                                                    .preferences = ref.read(paymentPreferencesProvider),
                                                    .container = &ref.container(),
                                                    .timings = ref.read(rechargeTimingsProvider)};
      return std::make_shared<RechargeRecoveryController>(std::move(services));
    },
    state::Life::keepAlive);

// The poller needs no start call, because its constructor begins the polling; reading the holder
// is enough. Setting the widget also shows toasts that were already waiting, if it is visible.
void startRechargeRecovery(state::StateContainer& container, QWidget* toastContext) {
  const std::shared_ptr<RechargeRecoveryController>& poller =
      container.read(rechargeRecoveryControllerProvider);
  poller->setToastContext(toastContext);
}

}  // namespace vorlen::payments
