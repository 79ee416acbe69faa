#pragma once
// The background poller that settles the signed-in account's pending recharges for the whole run: it asks
// the server about each stored order, credits the balance view and tells the user once when a payment
// arrived, drops closed orders, and gives up on orders older than a day after one last query. It polls
// at once for every newly signed-in account, then after an interval that starts at 30 s and grows by
// 30 s (up to 300 s) after each poll that left an order unsettled.
#include <qcoro/qcorotask.h>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "api_client.h"
#include "frame/state/state.h"
#include "payments/pending_recharge_store.h"
#include "payments/recharge_timings.h"
#include "session_manager.h"

namespace vorlen::payments {

// The identity the poller follows: "<authStrategy>|<authUserId>" of the signed-in session; none when
// signed out.
std::optional<QString> authIdentityKey(const SessionManager& session);

enum class ExpiredHandleResult { aborted, handled, queryFailed };
QString textForm(ExpiredHandleResult result);

class RechargeRecoveryController : public QObject {
  Q_OBJECT
 public:
  struct Services {
    ApiClient* client = nullptr;
    SessionManager* session = nullptr;
    Preferences* preferences = nullptr;
    // Where the balance view lives; its holder is invalidated after a payment.
    QPointer<state::StateContainer> container;
    RechargeTimings timings;
  };
  // Follows the session at once (the first poll of a signed-in account starts right away).
  explicit RechargeRecoveryController(Services services, QObject* parent = nullptr);
  ~RechargeRecoveryController() override;

  // The view whose window shows the poller's notices; notices that arrive while it is not shown wait
  // until it is.
  void setToastContext(QWidget* context);
  int currentIntervalMs() const { return intervalMs_; }
  bool timerActive() const { return timer_.isActive(); }
  bool pollInFlight() const { return inFlight_; }

 signals:
  // After each poll, whatever it found.
  void pollFinished();

 private:
  void onSessionChanged();
  void schedule(bool immediate);
  void backOff();
  QCoro::Task<void> poll();
  QCoro::Task<RechargeOrderStatusInfo> queryStatus(PendingRecharge record);
  // Whether the record stays in the store.
  QCoro::Task<bool> recoverSingleOrder(QString userId, QString identity, PendingRecharge record);
  QCoro::Task<ExpiredHandleResult> handleExpiredRecord(QString userId, QString identity,
                                                       PendingRecharge record);
  bool identityIs(const QString& identity) const;
  void announcePaid(const PendingRecharge& record);
  void toast(const QString& text);

  Services services_;
  PendingRechargeStore store_;
  QTimer timer_;
  bool inFlight_ = false;
  std::optional<QString> lastKey_;
  int intervalMs_;
  QPointer<QWidget> toastContext_;
  QStringList waitingToasts_;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The run's poller, built when first read (the route table reads it when it builds the router) and kept
// with the root container.
extern const state::Holder<std::shared_ptr<RechargeRecoveryController>> rechargeRecoveryControllerProvider;
// Reads the poller and points its notices at the view.
void startRechargeRecovery(state::StateContainer& container, QWidget* toastContext);

}  // namespace vorlen::payments
