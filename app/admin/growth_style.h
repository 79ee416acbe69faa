/*
 * Holds the wording and the width limit for one page as header constants, so that page code refers
 * to names and not to literals. Each is `inline`, which makes it one object across all translation
 * units that include the header; the texts are `const` and not `constexpr` because a QString is
 * built at run time.
 */
#pragma once
// Texts and sizes of the growth dashboard.
#include <QString>

namespace vorlen::admin::growth_style {

inline constexpr int kMaxWidth = 640;

inline const QString kTitle = QStringLiteral("宣发看板");
inline const QString kIntro =
    QStringLiteral("按邀请码查看注册与充值聚合；钉码后刷新仍保持过滤，撤钉看有注册归因的用户。");
inline const QString kInviteLabel = QStringLiteral("邀请码");
inline const QString kPin = QStringLiteral("钉");
inline const QString kUnpin = QStringLiteral("撤钉");
inline const QString kPinned = QStringLiteral("当前已钉：");
inline const QString kWindowLabel = QStringLiteral("时间窗");
inline const QString kLast7 = QStringLiteral("近 7 日");
inline const QString kLast30 = QStringLiteral("近 30 日");
inline const QString kCustom = QStringLiteral("自定义");
// States both the typed form and whose calendar day is meant; kCustomMissing repeats the same
// form, so the two change together.
inline const QString kCustomStart = QStringLiteral("自定义开始日（yyyy-MM-dd，上海日历日）");
inline const QString kCustomEnd = QStringLiteral("自定义结束日（yyyy-MM-dd，上海日历日）");
inline const QString kApplyCustom = QStringLiteral("应用自定义时间窗");
inline const QString kCustomMissing = QStringLiteral("自定义时间窗请填写起止日期（yyyy-MM-dd）");
inline const QString kNoMatch = QStringLiteral("该邀请码暂无匹配注册");
inline const QString kRegistered = QStringLiteral("已注册");
inline const QString kRegisteredNote = QStringLiteral("累计在站用户（已注销不计；不按增长时间窗过滤）");
inline const QString kGrowth = QStringLiteral("注册增长");
// Begins with its own separator, so it reads as the tail of another text.
inline const QString kGrowthNote = QStringLiteral(" · 按首次注册日，补填邀请码不改注册日");
inline const QString kRecharge = QStringLiteral("充值");
inline const QString kRechargeNote = QStringLiteral("所选时间窗内支付宝到账积分");
inline const QString kAmount = QStringLiteral("金额（积分）");
inline const QString kCount = QStringLiteral("笔数");
inline const QString kAuthors = QStringLiteral("作者");
inline const QString kViewers = QStringLiteral("读者");
inline const QString kTotal = QStringLiteral("合计");
// The two literals join with nothing between them.
inline const QString kFootnote = QStringLiteral(
    "只统计仍有注册归因的在站用户（已注销不计）。增长按首次注册日，补填邀请码不改注册日。充值="
    "支付宝到账积分，不含加款、欢迎金、邀请返利。");

}  // namespace vorlen::admin::growth_style
