#pragma once
// The recharge orders of an account that wait for confirmation, kept in the preferences under
// "pending_recharge_v1_<authUserId>" as a JSON array, oldest first. Every order is written here before
// any payment step runs, so a payment finished outside the dialog is still settled later. Damaged
// entries are dropped (and logged) and the rest written back; the store never throws to its callers.
#include <QString>
#include <optional>
#include <vector>

#include "frame/prefs/preferences.h"
#include "records.h"

namespace vorlen::payments {

struct PendingRecharge {
  QString outTradeNo;
  PaymentProvider provider = PaymentProvider::alipay;
  PaymentClientChannel channel = PaymentClientChannel::qr;
  qint64 amountCents = 0;
  // Points the order credits, in hundredths.
  qint64 points = 0;
  // Local time at which the client created the order.
  Timestamp createdAt;
  bool operator==(const PendingRecharge&) const = default;
};

QString pendingRechargeKey(const QString& authUserId);

// One stored entry: outTradeNo, provider, channel, amountCents, points and createdAt (local ISO-8601
// text without a zone), in this order. The reader throws FormatError or TypeError for a damaged entry.
Json pendingRechargeToJson(const PendingRecharge& record);
PendingRecharge pendingRechargeFromJson(const Json& entry);

class PendingRechargeStore {
 public:
  explicit PendingRechargeStore(Preferences* preferences) : preferences_(preferences) {}

  std::vector<PendingRecharge> listForUser(const QString& authUserId) const;
  // Drops an entry with the same order number and appends the record at the end.
  void upsert(const QString& authUserId, const PendingRecharge& record) const;
  void remove(const QString& authUserId, const QString& outTradeNo) const;

 private:
  // An empty list removes the key.
  void write(const QString& authUserId, const std::vector<PendingRecharge>& records) const;
  Preferences* preferences_;
};

}  // namespace vorlen::payments
