/*
 * Converts recharge records to JSON entries and back, and keeps one list per account under its own
 * preferences key. Each change reads and rewrites the whole list: upsert and remove load it with
 * listForUser, edit the vector in memory and pass it to write. Reading can also change the
 * preferences, because listForUser repairs what it cannot use.
 */
#include "payments/pending_recharge_store.h"

#include <QDateTime>

#include "frame/helpers/app_log.h"
#include "runtime/errors.h"
#include "runtime/value_io.h"

namespace vorlen::payments {

namespace {

// Throwing for an absent field makes an incomplete entry count as damaged, so listForUser skips it
// rather than filling in a default.
const Json& member(const Json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) throw FormatError(QStringLiteral("缺少字段 %1").arg(QString::fromLatin1(key)));
  return *it;
}

// Wall-clock time to the millisecond, with no offset: five milliseconds after 15:04:05 ends in
// "T15:04:05.005". The same instant gives another text under another system time zone.
QString localIsoText(const Timestamp& at) {
  return QDateTime::fromMSecsSinceEpoch(at.millisecondsSinceEpoch(), Qt::LocalTime)
      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace

QString pendingRechargeKey(const QString& authUserId) {
  return QStringLiteral("pending_recharge_v1_") + authUserId;
}

Json pendingRechargeToJson(const PendingRecharge& record) {
  Json entry = Json::object();
  entry["outTradeNo"] = toStdString(record.outTradeNo);
  entry["provider"] = std::string(wireName(record.provider));
  entry["channel"] = std::string(wireName(record.channel));
  entry["amountCents"] = record.amountCents;
  entry["points"] = record.points;
  entry["createdAt"] = toStdString(localIsoText(record.createdAt));
  return entry;
}

PendingRecharge pendingRechargeFromJson(const Json& entry) {
  if (!entry.is_object()) throw TypeError(QStringLiteral("记录不是对象"));
  PendingRecharge record;
  record.outTradeNo = readString(member(entry, "outTradeNo"));
  record.provider = readEnum<PaymentProvider>(member(entry, "provider"));
  record.channel = readEnum<PaymentClientChannel>(member(entry, "channel"));
  record.amountCents = readInt(member(entry, "amountCents"));
  record.points = readInt(member(entry, "points"));
  record.createdAt = Timestamp::parseIso(readString(member(entry, "createdAt")));
  return record;
}

std::vector<PendingRecharge> PendingRechargeStore::listForUser(const QString& authUserId) const {
  const QString key = pendingRechargeKey(authUserId);
  try {
    const std::optional<QString> text = preferences_->getString(key);
    if (!text || text->isEmpty()) return {};
    const Json list = parseJson(text->toUtf8());
    if (!list.is_array()) {
      write(authUserId, {});
      return {};
    }
    std::vector<PendingRecharge> records;
    bool dirty = false;
    // The inner try confines damage to one entry. With three entries and "points" absent from the
    // second, two records are returned, dirty is set and those two are written back.
    for (const Json& entry : list) {
      try {
        records.push_back(pendingRechargeFromJson(entry));
      } catch (...) {
        dirty = true;
        appLog(QStringLiteral("PendingRechargeStore: 跳过损坏记录 ") + errorText(std::current_exception()));
      }
    }
    // When no entry could be read, records is empty and this removes the key.
    if (dirty) write(authUserId, records);
    return records;
  } catch (...) {
    appLog(QStringLiteral("PendingRechargeStore.listForUser: ") + errorText(std::current_exception()));
    // Removal may throw as well; swallowing that still gives the caller an empty list.
    try {
      preferences_->remove(key);
    } catch (...) {
    }
    return {};
  }
}

// A repeated order number moves to the end: A, B, C with A upserted becomes B, C, A.
void PendingRechargeStore::upsert(const QString& authUserId, const PendingRecharge& record) const {
  try {
    std::vector<PendingRecharge> records = listForUser(authUserId);
    std::erase_if(records, [&](const PendingRecharge& r) { return r.outTradeNo == record.outTradeNo; });
    records.push_back(record);
    write(authUserId, records);
  } catch (...) {
    appLog(QStringLiteral("PendingRechargeStore.upsert: ") + errorText(std::current_exception()));
  }
}

// An unknown order number leaves the entries as they were; taking out the last one removes the
// key.
void PendingRechargeStore::remove(const QString& authUserId, const QString& outTradeNo) const {
  try {
    std::vector<PendingRecharge> records = listForUser(authUserId);
    std::erase_if(records, [&](const PendingRecharge& r) { return r.outTradeNo == outTradeNo; });
    write(authUserId, records);
  } catch (...) {
    appLog(QStringLiteral("PendingRechargeStore.remove: ") + errorText(std::current_exception()));
  }
}

// Exceptions pass through to the calling method, whose catch block handles them.
void PendingRechargeStore::write(const QString& authUserId,
                                 const std::vector<PendingRecharge>& records) const {
  const QString key = pendingRechargeKey(authUserId);
  if (records.empty()) {
    preferences_->remove(key);
    return;
  }
  Json list = Json::array();
  for (const PendingRecharge& r : records) list.push_back(pendingRechargeToJson(r));
  preferences_->setValue(key, QString::fromUtf8(dumpJson(list)));
}

}  // namespace vorlen::payments
