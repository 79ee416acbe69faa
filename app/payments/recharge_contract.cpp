/*
 * Builds the contract as one plain text: title, number, signing time, the two parties and the
 * body, each with a stand-by wording for a missing value. The text depends only on the parts
 * passed in and the local time zone, so equal parts give equal text and the caller can compare
 * texts to see whether anything changed.
 */
#include "payments/recharge_contract.h"

#include <QDateTime>
#include <QStringList>

namespace vorlen::payments {

namespace {

const QString kDefaultOperator = QStringLiteral("Vorlen 开发团队");

const QString kDefaultBody = QStringLiteral(
    "一、交易目的\n"
    "乙方向甲方购买额度，额度仅可在本应用内使用，不可转让、提现或兑换为现金。\n\n"
    "二、额度用途\n"
    "额度用于支付作者工具服务费、教师专业版订阅、学习能量扩充及本应用提供的其他数字服务。\n\n"
    "三、交付说明\n"
    "支付成功后，额度经系统处理后入账，可能存在短暂延迟。\n\n"
    "四、退费说明\n"
    "鉴于虚拟额度与数字服务的性质，本次购买不适用七天无理由退款。\n\n"
    "五、其他\n"
    "如对本合同或充值有疑问，请联系技术支持。");

// Folds a missing text and one of blanks into the same empty string, so callers need a single
// isEmpty test.
QString nonBlank(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

}  // namespace

QString contractTimeText(const Timestamp& at) {
  return QDateTime::fromMSecsSinceEpoch(at.millisecondsSinceEpoch(), Qt::LocalTime)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString contractPartyB(const std::optional<User>& user) {
  QStringList parts;
  if (user) {
    if (const auto& profile = user->userProfile) {
      const QString name = profile->userName ? nonBlank(profile->userName) : nonBlank(profile->fullName);
      if (!name.isEmpty()) parts << name;
      if (const QString mail = nonBlank(profile->email); !mail.isEmpty()) parts << mail;
    }
    if (user->id) parts << QStringLiteral("ID: ") + user->id->text();
  }
  // With an e-mail and an id but no name this gives "mail / ID: 7"; a user with none of the three
  // reads like no user at all.
  return parts.isEmpty() ? QStringLiteral("当前登录账号") : parts.join(QStringLiteral(" / "));
}

QString buildRechargeContractText(const RechargeContractParts& parts) {
  const QString operatorName = nonBlank(parts.operatorName);
  const QString body = nonBlank(parts.body);
  return QStringLiteral("《额度充值交易合同》\n\n合同编号：") +
         parts.contractNo.value_or(QStringLiteral("下单后自动生成")) + QStringLiteral("\n签署时间：") +
         contractTimeText(parts.signedAt.value_or(parts.now)) + QStringLiteral("\n甲方（Vorlen）：") +
         (operatorName.isEmpty() ? kDefaultOperator : operatorName) + QStringLiteral("\n乙方（用户）：") +
         contractPartyB(parts.user) + QStringLiteral("\n\n") + (body.isEmpty() ? kDefaultBody : body);
}

}  // namespace vorlen::payments
