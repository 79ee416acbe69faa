#pragma once
// Which way a recharge is paid on a platform, the amount a user types, and the payment app's interface.
// This desktop has no payment app: its SDK reports the app missing, so the app channel falls back to the
// QR code; tests put in a scripted SDK.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QString>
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

// The trimmed text as a base-10 whole number of yuan above 0, small enough that its cents and its
// credits in hundredths (× 1000) fit in 64 bits; anything else gives none.
std::optional<qint64> parseRechargeYuan(const QString& text);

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
