#pragma once
// Which way a recharge is paid on a platform, the amount a user types, and the payment app's interface.
// This desktop has no payment app: its SDK reports the app missing, so the app channel falls back to the
// QR code; tests put in a scripted SDK.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

#include "frame/state/state.h"

namespace vorlen::payments {

enum class RechargePaymentMethod { alipay };
enum class RechargePaymentChannelDecision { none, qr, app, wap };
enum class AppPaySubmitResult { handled, fallbackToQr, pendingUnconfirmed };
// "RechargePaymentChannelDecision.qr", "AppPaySubmitResult.handled".
QString textForm(RechargePaymentChannelDecision decision);
QString textForm(AppPaySubmitResult result);

enum class PlatformKind { macOS, windows, linuxDesktop, iOS, android, other };
struct RechargePlatform {
  bool isWeb = false;
  PlatformKind kind = PlatformKind::other;
  QString name;
  bool operator==(const RechargePlatform&) const = default;
};
RechargePlatform runningRechargePlatform();
// Desktop clients pay by QR code, phones through the payment app, web builds on the payment web page.
RechargePaymentChannelDecision decideRechargeChannel(const RechargePlatform& platform);
// Read at each press of the pay button; tests put in another platform.
extern const state::Holder<RechargePlatform> rechargePlatformProvider;

// Larger amounts would overflow their credits in hundredths (yuan × 1000) in 64 bits.
inline constexpr qint64 kMaxRechargeYuan = std::numeric_limits<qint64>::max() / 1000;

// The trimmed text as a base-10 whole number of yuan above 0 and at most kMaxRechargeYuan (full-width
// digits read as digits); anything else gives none.
std::optional<qint64> parseRechargeYuan(const QString& text);
// What the amount field says under a text that is no valid amount: "请输入整数金额" for a fraction or
// other characters, "请输入有效充值金额" for 0 or less, the maximum past it; none for an empty or valid text.
std::optional<QString> rechargeAmountProblem(const QString& text);

enum class AlipayEnvironment { online, sandbox };

class AlipaySdk {
 public:
  virtual ~AlipaySdk() = default;
  virtual QCoro::Task<bool> isAppInstalled() = 0;
  // Pays the order in the payment app; the answer's "resultStatus" tells how it ended.
  virtual QCoro::Task<QHash<QString, QString>> pay(QString orderString, bool showLoading,
                                                   AlipayEnvironment environment, QString universalLink) = 0;
};

// What this desktop has: no payment app.
class UnavailableAlipaySdk : public AlipaySdk {
 public:
  QCoro::Task<bool> isAppInstalled() override;
  QCoro::Task<QHash<QString, QString>> pay(QString, bool, AlipayEnvironment, QString) override;
};
extern const state::Holder<std::shared_ptr<AlipaySdk>> alipaySdkProvider;

// The universal link handed to the payment app: the configured one when it holds more than blanks,
// else the operator's site.
QString alipayUniversalLinkOf(const std::optional<QString>& configured,
                              const std::optional<QString>& operatorSite);

}  // namespace vorlen::payments
