/*
 * Maps the running system to a payment channel and typed text to an amount in yuan, and supplies
 * the default SDK, timings and universal link. The pay flow reads the platform through
 * rechargePlatformProvider and hands it to decideRechargeChannel, which knows nothing of the
 * system itself. Amount text is judged in one place, shapeOf, so parseRechargeYuan and
 * rechargeAmountProblem cannot disagree about which text is valid.
 */
#include "payments/recharge_channels.h"

#include "payments/recharge_timings.h"

#include <QSysInfo>
#include <limits>
#include <stdexcept>

namespace vorlen::payments {

namespace {
// Where the payment app returns when the deployment names no site.
const QString kFallbackOperatorSite = QStringLiteral("https://vorlen.example/");
}  // namespace

// The enum value is the index into names, so the table must keep the order of the enum's
// declaration: qr has the value 1 and picks the second entry. A new enumerator needs its entry
// here, or the index runs past the array.
QString textForm(RechargePaymentChannelDecision decision) {
  static const char* const names[] = {"none", "qr", "app", "wap"};
  return QStringLiteral("RechargePaymentChannelDecision.") + QString::fromLatin1(names[int(decision)]);
}

QString textForm(AppPaySubmitResult result) {
  static const char* const names[] = {"handled", "fallbackToQr", "pendingUnconfirmed"};
  return QStringLiteral("AppPaySubmitResult.") + QString::fromLatin1(names[int(result)]);
}

RechargePlatform runningRechargePlatform() {
  RechargePlatform p;
  // On Linux this is the name of the distribution, such as "ubuntu", so there is no single value
  // to compare with and the last branch takes whatever remains.
  const QString os = QSysInfo::productType();
  if (os == QLatin1String("macos") || os == QLatin1String("osx")) {
    p.kind = PlatformKind::macOS;
    p.name = QStringLiteral("macOS");
  } else if (os == QLatin1String("windows")) {
    p.kind = PlatformKind::windows;
    p.name = QStringLiteral("Windows");
  } else if (os == QLatin1String("ios")) {
    p.kind = PlatformKind::iOS;
    p.name = QStringLiteral("iOS");
  } else if (os == QLatin1String("android")) {
    p.kind = PlatformKind::android;
    p.name = QStringLiteral("Android");
  } else {
    // Every other desktop Qt runs on.
    p.kind = PlatformKind::linuxDesktop;
    p.name = QStringLiteral("Linux");
  }
  return p;
}

RechargePaymentChannelDecision decideRechargeChannel(const RechargePlatform& platform) {
  // Tested before the kind: a web platform whose kind is iOS would otherwise be sent to the app
  // channel.
  if (platform.isWeb) return RechargePaymentChannelDecision::wap;
  switch (platform.kind) {
    case PlatformKind::macOS:
    case PlatformKind::windows:
    case PlatformKind::linuxDesktop:
      return RechargePaymentChannelDecision::qr;
    case PlatformKind::iOS:
    case PlatformKind::android:
      return RechargePaymentChannelDecision::app;
    case PlatformKind::other:
      break;
  }
  return RechargePaymentChannelDecision::none;
}

const state::Holder<RechargePlatform> rechargePlatformProvider(QStringLiteral("rechargePlatformProvider"),
                                                               [](state::Ref) {
                                                                 return runningRechargePlatform();
                                                               });

namespace {

// Digits typed in an input method's full-width mode ("１２") are the same digits.
QString withHalfWidthDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    // U+FF10 to U+FF19 are the full-width 0 to 9, so the distance from U+FF10 is the digit: U+FF12
    // becomes "2".
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
  }
  return out;
}

enum class AmountShape { empty, notWhole, notPositive, tooLarge, valid };

// Writes *yuan only when the answer is valid; callers look at the shape before they use the
// number.
AmountShape shapeOf(const QString& text, qint64* yuan) {
  const QString trimmed = withHalfWidthDigits(text.trimmed());
  if (trimmed.isEmpty()) return AmountShape::empty;
  // Digits only, with an optional sign: "12.5", "1e3" and "0x10" are not whole yuan.
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    // isDigit also accepts the digits of other scripts; the bound of 128 keeps ASCII ones only.
    if (c.isDigit() && c.unicode() < 128) continue;
    // A sign counts only in front of something: "-" alone is notWhole, while "-5" passes here and
    // ends as notPositive.
    if (i == 0 && (c == u'-' || c == u'+') && trimmed.size() > 1) continue;
    return AmountShape::notWhole;
  }
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok, 10);
  // Only digits and a leading sign are left by now, so a failed conversion means the number does
  // not fit in 64 bits. The sign tells on which side: "-99999999999999999999" is notPositive, the
  // same digits without it are tooLarge.
  if (!ok) return trimmed.startsWith(u'-') ? AmountShape::notPositive : AmountShape::tooLarge;
  if (value <= 0) return AmountShape::notPositive;
  if (value > kMaxRechargeYuan) return AmountShape::tooLarge;
  *yuan = value;
  return AmountShape::valid;
}

}  // namespace

std::optional<qint64> parseRechargeYuan(const QString& text) {
  qint64 yuan = 0;
  if (shapeOf(text, &yuan) != AmountShape::valid) return std::nullopt;
  return yuan;
}

std::optional<QString> rechargeAmountProblem(const QString& text) {
  qint64 yuan = 0;
  switch (shapeOf(text, &yuan)) {
    // An empty field gets no message, although parseRechargeYuan gives no amount for it either.
    case AmountShape::empty:
    case AmountShape::valid:
      return std::nullopt;
    case AmountShape::notWhole:
      return QStringLiteral("请输入整数金额");
    case AmountShape::notPositive:
      return QStringLiteral("请输入有效充值金额");
    case AmountShape::tooLarge:
      return QStringLiteral("充值金额不能超过 %1 元").arg(kMaxRechargeYuan);
  }
  return std::nullopt;
}

QCoro::Task<bool> UnavailableAlipaySdk::isAppInstalled() {
  co_return false;
}

QCoro::Task<QHash<QString, QString>> UnavailableAlipaySdk::pay(QString, bool, AlipayEnvironment, QString) {
  // The co_return below makes this a coroutine, so the exception is kept in the task and reaches
  // the caller at its co_await, not at the call.
  throw std::runtime_error("此设备没有支付宝客户端");
  co_return {};
}

const state::Holder<std::shared_ptr<AlipaySdk>> alipaySdkProvider(
    QStringLiteral("alipaySdkProvider"),
    [](state::Ref) -> std::shared_ptr<AlipaySdk> { return std::make_shared<UnavailableAlipaySdk>(); },
    state::Life::keepAlive);

const state::Holder<RechargeTimings> rechargeTimingsProvider(QStringLiteral("rechargeTimingsProvider"),
                                                             [](state::Ref) { return RechargeTimings{}; });

QString alipayUniversalLinkOf(const std::optional<QString>& configured,
                              const std::optional<QString>& operatorSite) {
  if (configured && !configured->trimmed().isEmpty()) return configured->trimmed();
  if (operatorSite && !operatorSite->trimmed().isEmpty()) return operatorSite->trimmed();
  return kFallbackOperatorSite;
}

}  // namespace vorlen::payments
