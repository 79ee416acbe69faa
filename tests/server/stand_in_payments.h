#pragma once
// The stand-in's balance and payment endpoints. It plays the payment provider too: every recharge order
// gets a pay address on the stand-in (its QR text, order string or pay URL), and requesting that address
// pays the order as the provider would after the user paid: the order is credited, the balance rises and
// a PaymentNotification goes to the owner's open payment streams. Nothing leaves the machine.
//
// Also: the balance transactions, the vouchers' redemption, the author subscription's quote and purchase
// (a reused idempotency key is refused) and the invite codes. Tests change the data in place
// (paymentsDataOf).
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class PaymentsData : public QObject {
  Q_OBJECT
 public:
  PaymentsData(Server& server, QObject* parent);

  struct Order {
    RechargePaymentOrderInfo info;
    Uuid owner;
    // The secret part of the pay address; never logged.
    QString payToken;
    bool paid = false;
    // What the provider reports; none while it waits for the payment.
    std::optional<QString> tradeStatus;
  };

  std::vector<Order> orders;
  // A payment pushes a notification to the owner's payment streams.
  bool notifyOnPay = true;
  // Orders come back without their QR text, order string or pay URL.
  bool answerWithoutPayAddress = false;
  // The caller's transactions, newest first, by auth user id.
  QHash<QString, std::vector<BalanceTransaction>> transactions;
  // The plans quoteAuthorSubscription answers and purchases are priced by.
  AuthorSubscriptionQuoteResult quote;
  // Codes a new user may bind, and the voucher a successful bind issues (none: no voucher).
  QStringList bindableCodes{QStringLiteral("VORLEN2026")};
  bool issueVoucherOnBind = true;
  InviteStatsResult inviteStats;
  // Methods ("endpoint.method") that answer 500 until removed.
  QSet<QString> failing;

  Order* orderOf(const QString& outTradeNo);
  // An order of the account as createRechargeOrder makes it; its number.
  QString addOrder(const Uuid& owner, PaymentClientChannel channel, qint64 amountCents);
  // The pay address of an order (what its QR code holds).
  QString payAddressOf(const QString& outTradeNo) const;
  // Pays as the provider would: credited, balance raised, a recharge booked and, when notifyOnPay, a
  // notification pushed to the owner's payment streams. False for an unknown, closed or paid order.
  bool pay(const QString& outTradeNo);
  // The provider closed the trade (the user never paid in time).
  void close(const QString& outTradeNo);
  // The caller's invite codes, in the order they were made.
  std::vector<AuthorInviteCode>& inviteCodesOf(const Uuid& authUserId);
  void addTransaction(const Uuid& authUserId, BalanceTransaction transaction);
  // "balanceTransactions" of a seed: {"phone", "transactionType", "amount", "balanceAfter", "minutesAgo",
  // optional "note" and "relatedSpectrumId"}, oldest first; amounts in hundredths.
  void seed(const Json& seed);

 private:
  friend void registerPaymentEndpoints(Server& server);
  Server& server_;
  QHash<QString, std::vector<AuthorInviteCode>> inviteCodes_;
  QSet<QString> usedIdempotencyKeys_;
  // Payment stream id → the auth user id that opened it.
  QHash<QString, QString> subscribers_;
  qint64 nextId_ = 1000;
};

// Registers the handlers, the pay addresses under /pay/ and the data object (a child of the server).
void registerPaymentEndpoints(Server& server);
PaymentsData& paymentsDataOf(Server& server);

}  // namespace vorlen::standin
