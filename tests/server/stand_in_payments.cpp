#include "stand_in_payments.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <limits>

#include "runtime/errors.h"
#include "runtime/value_io.h"
#include "stand_in_account.h"
#include "stand_in_args.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"
#include "stand_in_stream_server.h"
#include "stand_in_todo_types.h"
#include "stand_in_workspace.h"
#include "stream_message.h"

namespace vorlen::standin {

namespace {

constexpr char kPayPrefix[] = "/pay/";
// 1 yuan buys 10 credits: an order's points, in hundredths, are its cents × 10.
constexpr qint64 kPointsPerCent = 10;

QString randomToken() {
  QString out;
  for (int i = 0; i < 4; ++i)
    out += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
  return out;
}

QString randomInviteCode() {
  static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  QString code;
  for (int i = 0; i < 8; ++i) code += letters[int(QRandomGenerator::system()->bounded(letters.size()))];
  return code;
}

// Amounts are kept in hundredths; a scale of 1 answers whole points.
qint64 scaleOf(const Call& call) {
  const qint64 scale = arg<qint64>(call, "authorPointScale");
  if (scale != 1 && scale != 100) {
    throw serverException(400, QStringLiteral("authorPointScale must be 1 or 100"),
                          ErrorType::InvalidOperationError);
  }
  return scale;
}

qint64 scaled(qint64 hundredths, qint64 scale) {
  return scale == 100 ? hundredths : hundredths / 100;
}

BalanceTransaction scaledTransaction(BalanceTransaction t, qint64 scale) {
  t.amount = scaled(t.amount, scale);
  t.balanceAfter = scaled(t.balanceAfter, scale);
  if (t.commercialDelta) t.commercialDelta = scaled(*t.commercialDelta, scale);
  if (t.promotionalDelta) t.promotionalDelta = scaled(*t.promotionalDelta, scale);
  return t;
}

AuthorSubscriptionPlanQuote plan(AuthorServiceFeatureSet set, AuthorSubscriptionPlan plan, qint64 points,
                                 qint64 days) {
  return {.featureSet = set, .plan = plan, .subscriptionPoints = points, .durationDays = days};
}

// The account's own balance (its author role's).
AuthorBalance& balanceOf(Server& server, const Uuid& authUserId) {
  return socialDataOf(server).balanceOfAccount(authUserId);
}

Uuid authorOrRefuse(Server& server, const Call& call) {
  const std::optional<Uuid> author = authorOfCaller(server, *call.authUserId);
  if (!author) {
    throw serverException(403, QStringLiteral("Only authors keep a balance"),
                          ErrorType::InsufficientRoleError);
  }
  return *author;
}

void answerPage(QHttpServerResponder& responder, int status, const QString& text) {
  responder.write(QStringLiteral("<!doctype html><meta charset=\"utf-8\"><p>%1</p>").arg(text).toUtf8(),
                  "text/html; charset=utf-8", QHttpServerResponder::StatusCode(status));
}

}  // namespace

PaymentsData::PaymentsData(Server& server, QObject* parent) : QObject(parent), server_(server) {
  quote.plans = {plan(AuthorServiceFeatureSet::authorTools, AuthorSubscriptionPlan::monthly, 30000, 30),
                 plan(AuthorServiceFeatureSet::authorTools, AuthorSubscriptionPlan::halfYearly, 120000, 180),
                 plan(AuthorServiceFeatureSet::classSmall, AuthorSubscriptionPlan::monthly, 9900, 30)};
  quote.subscriptionPoints = 30000;
  quote.subscriptionDurationDays = 30;
  inviteStats.currentLevel = 1;
  inviteStats.currentBonusRate = 0.3;
}

QString PaymentsData::addOrder(const Uuid& owner, PaymentClientChannel channel, qint64 amountCents) {
  Order order;
  order.owner = owner;
  order.payToken = randomToken();
  order.info.provider = PaymentProvider::alipay;
  order.info.channel = channel;
  // Unique across the stand-ins of one process too, as a real server's numbers are.
  static qint64 issued = 0;
  order.info.outTradeNo = QStringLiteral("VR%1%2%3")
                              .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")))
                              .arg(++issued, 4, 10, QLatin1Char('0'))
                              .arg(QRandomGenerator::system()->bounded(1000), 3, 10, QLatin1Char('0'));
  order.info.amountCents = amountCents;
  order.info.points = amountCents * kPointsPerCent;
  const QString address = server_.url() + QString::fromLatin1(kPayPrefix).mid(1) + order.payToken;
  switch (channel) {
    case PaymentClientChannel::qr:
      order.info.qrCode = address;
      break;
    case PaymentClientChannel::app:
      order.info.orderString = QStringLiteral("stand-in-order&token=") + order.payToken;
      break;
    case PaymentClientChannel::wap:
      order.info.payUrl = address;
      break;
  }
  orders.push_back(order);
  return order.info.outTradeNo;
}

PaymentsData::Order* PaymentsData::orderOf(const QString& outTradeNo) {
  for (Order& order : orders) {
    if (order.info.outTradeNo == outTradeNo) return &order;
  }
  return nullptr;
}

QString PaymentsData::payAddressOf(const QString& outTradeNo) const {
  for (const Order& order : orders) {
    if (order.info.outTradeNo == outTradeNo) {
      return server_.url() + QString::fromLatin1(kPayPrefix).mid(1) + order.payToken;
    }
  }
  return {};
}

bool PaymentsData::pay(const QString& outTradeNo) {
  Order* order = orderOf(outTradeNo);
  if (!order || order->paid || order->tradeStatus == QStringLiteral("TRADE_CLOSED")) return false;
  order->paid = true;
  order->tradeStatus = QStringLiteral("TRADE_SUCCESS");
  AuthorBalance& balance = balanceOf(server_, order->owner);
  const qint64 points = order->info.points;
  balance.balance += points;
  balance.commercialBalance += points;
  balance.totalRecharge += points;
  balance.lastUpdated = Timestamp::now();
  BalanceTransaction booked;
  booked.id = nextId_++;
  booked.authUserId = order->owner;
  booked.transactionType = BalanceTransactionType::recharge;
  booked.amount = points;
  booked.balanceAfter = balance.balance;
  booked.commercialDelta = points;
  booked.timestamp = Timestamp::now();
  booked.note = QStringLiteral("支付宝充值");
  addTransaction(order->owner, booked);
  if (notifyOnPay) {
    const PaymentNotification notice{
        .outTradeNo = outTradeNo, .points = points, .newBalance = balance.balance};
    StandInStreamServer& streams = server_.streams();
    for (const auto& open : streams.openStreams()) {
      if (open.endpoint != QLatin1String("payment") ||
          open.method != QLatin1String("subscribePaymentNotification"))
        continue;
      if (subscribers_.value(open.cid.text()) != order->owner.text()) continue;
      streams.pushItem(open.cid, Protocol::box(notice));
    }
  }
  return true;
}

void PaymentsData::close(const QString& outTradeNo) {
  if (Order* order = orderOf(outTradeNo); order && !order->paid)
    order->tradeStatus = QStringLiteral("TRADE_CLOSED");
}

std::vector<AuthorInviteCode>& PaymentsData::inviteCodesOf(const Uuid& authUserId) {
  return inviteCodes_[authUserId.text()];
}

void PaymentsData::addTransaction(const Uuid& authUserId, BalanceTransaction transaction) {
  transaction.authUserId = authUserId;
  if (!transaction.id) transaction.id = nextId_++;
  auto& list = transactions[authUserId.text()];
  list.insert(list.begin(), std::move(transaction));
}

void PaymentsData::seed(const Json& seed) {
  const auto items = seed.find("balanceTransactions");
  if (items == seed.end()) return;
  for (const Json& item : *items) {
    const auto* user = server_.sms().userOfPhone(readString(item.at("phone")));
    if (!user) throw FormatError(QStringLiteral("balanceTransactions names an unknown phone"));
    BalanceTransaction t;
    t.transactionType = readEnum<BalanceTransactionType>(item.at("transactionType"));
    t.amount = readInt(item.at("amount"));
    t.balanceAfter = readInt(item.at("balanceAfter"));
    t.timestamp = Timestamp::fromMilliseconds(QDateTime::currentMSecsSinceEpoch() -
                                              readInt(item.at("minutesAgo")) * 60000);
    if (const auto note = item.find("note"); note != item.end()) t.note = readString(*note);
    if (const auto id = item.find("relatedSpectrumId"); id != item.end()) t.relatedSpectrumId = readInt(*id);
    addTransaction(user->authUserId, t);
  }
}

PaymentsData& paymentsDataOf(Server& server) {
  return *server.findChild<PaymentsData*>();
}

void registerPaymentEndpoints(Server& server) {
  auto* data = new PaymentsData(server, &server);

  // Who opened each payment stream, read from the open's authorization while its token is valid.
  QObject::connect(&server.streams(), &StandInStreamServer::textReceived, data,
                   [&server, data](const QString& text) {
                     try {
                       const StreamMessage m = decodeStreamMessage(text);
                       if (m.type != StreamMessageType::openStream || m.endpoint != QLatin1String("payment"))
                         return;
                       const std::optional<Uuid> user =
                           server.auth().userOfAuthorization(m.authorization.value_or(QString()).toUtf8());
                       if (user) data->subscribers_.insert(m.connectionId.text(), user->text());
                     } catch (const std::exception&) {
                     }
                   });

  auto on = [&server, data](const char* endpoint, const char* method,
                            std::function<Json(const Call&)> handler) {
    const QString key = QString::fromLatin1(endpoint) + QLatin1Char('.') + QString::fromLatin1(method);
    server.on(QString::fromLatin1(endpoint), QString::fromLatin1(method),
              [data, key, handler](const Call& call) {
                if (data->failing.contains(key)) {
                  throw serverException(500, key + QStringLiteral(" failed"), ErrorType::UnknownError);
                }
                return handler(call);
              });
  };

  // ---- the provider: requesting an order's pay address pays it ----
  server.onPathPrefix(QString::fromLatin1(kPayPrefix),
                      [data](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                        const QString token = request.url().path().mid(int(qstrlen(kPayPrefix)));
                        for (const PaymentsData::Order& order : data->orders) {
                          if (token.isEmpty() || order.payToken != token) continue;
                          if (order.paid) return answerPage(responder, 200, QStringLiteral("该订单已支付"));
                          if (!data->pay(order.info.outTradeNo))
                            return answerPage(responder, 409, QStringLiteral("订单已关闭"));
                          return answerPage(responder, 200, QStringLiteral("支付成功"));
                        }
                        answerPage(responder, 404, QStringLiteral("订单不存在"));
                      });

  // ---- orders ----
  on("payment", "createRechargeOrder", [&server, data](const Call& call) {
    authorOrRefuse(server, call);
    const auto request = arg<CreateRechargeOrderRequest>(call, "request");
    scaleOf(call);
    if (request.amountCents <= 0 ||
        request.amountCents > std::numeric_limits<qint64>::max() / kPointsPerCent) {
      throw serverException(400, QStringLiteral("充值金额无效"), ErrorType::InvalidOperationError);
    }
    const QString outTradeNo = data->addOrder(*call.authUserId, request.channel, request.amountCents);
    const PaymentsData::Order& order = *data->orderOf(outTradeNo);
    if (data->answerWithoutPayAddress) {
      RechargePaymentOrderInfo bare = order.info;
      bare.qrCode.reset();
      bare.orderString.reset();
      bare.payUrl.reset();
      return bare.toJson();
    }
    return order.info.toJson();
  });
  on("payment", "queryRechargeOrderStatus", [data](const Call& call) {
    const QString outTradeNo = arg<QString>(call, "outTradeNo");
    arg<PaymentProvider>(call, "provider");
    scaleOf(call);
    const PaymentsData::Order* order = data->orderOf(outTradeNo);
    // Another account's order reads as unknown.
    if (!order || order->owner != *call.authUserId) {
      throw serverException(404, QStringLiteral("订单不存在"), ErrorType::NotFoundError);
    }
    RechargeOrderStatusInfo status;
    status.provider = order->info.provider;
    status.outTradeNo = outTradeNo;
    status.tradeStatus = order->tradeStatus;
    if (order->paid) status.tradeNo = QStringLiteral("SI") + outTradeNo;
    status.paid = order->paid;
    return status.toJson();
  });

  // ---- transactions ----
  on("user", "getBalanceTransactions", [data](const Call& call) {
    const qint64 page = arg<qint64>(call, "page");
    const qint64 size = arg<qint64>(call, "pageSize");
    const qint64 scale = scaleOf(call);
    if (page < 0 || size <= 0 || size > 100) {
      throw serverException(400, QStringLiteral("分页参数无效"), ErrorType::InvalidOperationError);
    }
    const auto& all = data->transactions.value(call.authUserId->text());
    std::vector<BalanceTransaction> slice;
    for (qint64 i = page * size; i < qint64(all.size()) && i < (page + 1) * size; ++i) {
      slice.push_back(scaledTransaction(all[size_t(i)], scale));
    }
    return listJson(slice);
  });
  on("user", "getAllBalanceTransactions", [data](const Call& call) {
    const qint64 scale = scaleOf(call);
    std::vector<BalanceTransaction> all;
    for (const auto& t : data->transactions.value(call.authUserId->text()))
      all.push_back(scaledTransaction(t, scale));
    return listJson(all);
  });

  // ---- vouchers and the author subscription ----
  on("spectrumAccess", "redeemBenefitVoucher", [&server](const Call& call) {
    const qint64 id = arg<qint64>(call, "voucherId");
    RedeemBenefitVoucherResult result;
    if (!authorOfCaller(server, *call.authUserId)) {
      result.errorCode = GrantAccessErrorCode::invalidOperation;
      result.errorMessage = QStringLiteral("开通教师身份后才能启用优惠券");
      return result.toJson();
    }
    for (AccountBenefitVoucher& v : accountDataOf(server).vouchers) {
      if (v.id != id) continue;
      if (v.status != BenefitVoucherStatus::available || (v.expiresAt && *v.expiresAt < Timestamp::now())) {
        result.errorCode = GrantAccessErrorCode::invalidOperation;
        result.errorMessage = QStringLiteral("优惠券已使用或已过期");
        return result.toJson();
      }
      v.status = BenefitVoucherStatus::redeemed;
      v.redeemedAt = Timestamp::now();
      v.updatedAt = *v.redeemedAt;
      workspaceDataOf(server).hasEffectiveSubscription = true;
      result.success = true;
      result.voucher = v;
      return result.toJson();
    }
    result.errorCode = GrantAccessErrorCode::notFoundOrNoPermission;
    result.errorMessage = QStringLiteral("优惠券不存在");
    return result.toJson();
  });
  on("spectrumAccess", "quoteAuthorSubscription", [data](const Call&) { return data->quote.toJson(); });
  on("spectrumAccess", "purchaseAuthorSubscription", [&server, data](const Call& call) {
    const auto plan = arg<AuthorSubscriptionPlan>(call, "plan");
    const auto featureSet = arg<AuthorServiceFeatureSet>(call, "featureSet");
    const QString key = arg<QString>(call, "idempotencyKey");
    const qint64 scale = scaleOf(call);
    authorOrRefuse(server, call);
    if (key.trimmed().isEmpty() || data->usedIdempotencyKeys_.contains(key)) {
      throw serverException(409, QStringLiteral("重复的购买请求"), ErrorType::InvalidOperationError);
    }
    data->usedIdempotencyKeys_.insert(key);
    std::optional<AuthorSubscriptionPlanQuote> priced;
    for (const auto& q : data->quote.plans) {
      if (q.plan == plan && q.featureSet == featureSet) priced = q;
    }
    PurchaseAuthorSubscriptionResult result;
    if (!priced) {
      result.errorCode = GrantAccessErrorCode::invalidOperation;
      result.errorMessage = QStringLiteral("该套餐暂不可购买");
      return result.toJson();
    }
    AuthorBalance& balance = balanceOf(server, *call.authUserId);
    // Only purchased credits pay for the subscription.
    if (balance.commercialBalance < priced->subscriptionPoints) {
      result.errorCode = GrantAccessErrorCode::insufficientCommercialBalance;
      result.errorMessage = QStringLiteral("额度不足");
      result.requiredPoints = scaled(priced->subscriptionPoints, scale);
      result.currentBalance = scaled(balance.balance, scale);
      result.currentCommercialBalance = scaled(balance.commercialBalance, scale);
      return result.toJson();
    }
    balance.balance -= priced->subscriptionPoints;
    balance.commercialBalance -= priced->subscriptionPoints;
    balance.totalConsume += priced->subscriptionPoints;
    BalanceTransaction booked;
    booked.transactionType = BalanceTransactionType::authorSubscription;
    booked.amount = -priced->subscriptionPoints;
    booked.balanceAfter = balance.balance;
    booked.commercialDelta = -priced->subscriptionPoints;
    booked.timestamp = Timestamp::now();
    booked.idempotencyKey = key;
    data->addTransaction(*call.authUserId, booked);
    workspaceDataOf(server).hasEffectiveSubscription = true;
    result.success = true;
    result.expiresAt = Timestamp::now() + Duration::fromSeconds(priced->durationDays * 86400);
    return result.toJson();
  });

  // ---- invite codes ----
  on("user", "bindInviteCode", [&server, data](const Call& call) {
    const QString code = arg<QString>(call, "inviteCode").trimmed();
    AccountData& account = accountDataOf(server);
    BindInviteCodeResult result;
    const auto refuse = [&result](BindInviteCodeErrorCode error, const QString& message) {
      result.errorCode = error;
      result.errorMessage = message;
      return result.toJson();
    };
    if (account.inviteBindStatus.alreadyBound)
      return refuse(BindInviteCodeErrorCode::alreadyBound, QStringLiteral("已绑定过邀请码"));
    if (!account.inviteBindStatus.canBind)
      return refuse(BindInviteCodeErrorCode::bindWindowExpired, QStringLiteral("已超过补填邀请码的期限"));
    for (const auto& own : data->inviteCodesOf(*call.authUserId)) {
      if (own.code == code)
        return refuse(BindInviteCodeErrorCode::selfInviteCode, QStringLiteral("不能填写自己的邀请码"));
    }
    if (!data->bindableCodes.contains(code)) {
      return refuse(BindInviteCodeErrorCode::inviteInvalidOrExpired, QStringLiteral("邀请码无效或已过期"));
    }
    account.inviteBindStatus.alreadyBound = true;
    account.inviteBindStatus.canBind = false;
    result.success = true;
    result.inviteeVoucherIssued = data->issueVoucherOnBind;
    if (data->issueVoucherOnBind) {
      AccountBenefitVoucher v;
      v.id = data->nextId_++;
      v.authUserId = *call.authUserId;
      v.kind = BenefitVoucherKind::classSmallSubscriptionDays14;
      v.status = BenefitVoucherStatus::available;
      v.sourceKind = BenefitVoucherSourceKind::inviteeBindBonus;
      v.sourceRef = code;
      v.createdAt = Timestamp::now();
      v.updatedAt = v.createdAt;
      v.expiresAt = v.createdAt + Duration::fromSeconds(30 * 86400);
      account.vouchers.push_back(v);
    }
    return result.toJson();
  });
  on("user", "getMyInviteCodes", [&server, data](const Call& call) {
    authorOrRefuse(server, call);
    return listJson(data->inviteCodesOf(*call.authUserId));
  });
  on("user", "getInviteStats", [&server, data](const Call& call) {
    authorOrRefuse(server, call);
    InviteStatsResult stats = data->inviteStats;
    stats.totalRebateEarned = scaled(stats.totalRebateEarned, scaleOf(call));
    return stats.toJson();
  });
  on("user", "createInviteCode", [&server, data](const Call& call) {
    const Uuid author = authorOrRefuse(server, call);
    AuthorInviteCode code;
    code.id = data->nextId_++;
    code.authorId = author;
    code.code = randomInviteCode();
    code.createdAt = Timestamp::now();
    code.expiredAt = arg<std::optional<Timestamp>>(call, "expiredAt");
    data->inviteCodesOf(*call.authUserId).push_back(code);
    data->bindableCodes << code.code;
    return code.toJson();
  });
  on("user", "deleteInviteCode", [data](const Call& call) {
    const qint64 id = arg<qint64>(call, "inviteCodeId");
    auto& codes = data->inviteCodesOf(*call.authUserId);
    // Another author's code reads as unknown.
    const auto found =
        std::find_if(codes.begin(), codes.end(), [id](const AuthorInviteCode& c) { return c.id == id; });
    if (found == codes.end())
      throw serverException(404, QStringLiteral("邀请码不存在"), ErrorType::NotFoundError);
    data->bindableCodes.removeAll(found->code);
    codes.erase(found);
    return Json(true);
  });
}

}  // namespace vorlen::standin
