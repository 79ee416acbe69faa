/*
 * Picks the title and message of a restriction notice from fixed texts. noticeText makes the
 * choice by precedence, and showLearningRestrictionNotice adds the one button label shared by the
 * notices. Nothing is displayed here: the caller gets the texts back.
 */
#include "learning/restriction_notice.h"

namespace vorlen::learning {

namespace {

const QString kAccountLimited = QStringLiteral("账号受限");
const QString kPriceUp =
    QStringLiteral("当前看答案、下钻和同类题的用量较高，为保护公共资源，这些操作的消耗已暂时提高。");
const QString kLimited = QStringLiteral("当前同类题浏览过于频繁，为保护公共资源，暂时限制同类题查看次数。");
const QString kDepthLimit = QStringLiteral("当前下钻用量较高，为保护公共资源，暂时限制下钻深度与次数。");
const QString kUnavailable = QStringLiteral("当前操作暂时不可用。");

// The order of the tests decides. A locked or banned account wins over the error type, and missing
// credits win over the remaining levels: limited with InsufficientCreditsError gives the credits
// text, locked with the same error the account text.
std::pair<QString, QString> noticeText(DegradeLevel level, std::optional<ErrorType> errorType,
                                       LearningMode mode, RestrictionScene scene) {
  if (level == DegradeLevel::locked)
    return {kAccountLimited, QStringLiteral("账号已锁定，请完成身份核验后继续。")};
  if (level == DegradeLevel::banned) return {kAccountLimited, QStringLiteral("账号已封禁，请联系客服。")};
  if (errorType == ErrorType::InsufficientCreditsError) {
    return {QStringLiteral("学习信用不足"), QStringLiteral("当前学习信用不足，暂时无法执行此操作。")};
  }
  // The banner keeps one title for these levels and varies the message alone.
  if (scene == RestrictionScene::banner) {
    const QString title = QStringLiteral("学习受限");
    switch (level) {
      case DegradeLevel::priceUp:
        return {title, kPriceUp};
      case DegradeLevel::limited:
        return {title, kLimited};
      case DegradeLevel::depthLimit:
        return {title, kDepthLimit};
      default:
        return {title, kUnavailable};
    }
  }
  // Both blocked scenes end here and get the same texts. The mode matters for depthLimit alone,
  // where it changes the title and not the message.
  switch (level) {
    case DegradeLevel::limited:
      return {QStringLiteral("操作受限"), kLimited};
    case DegradeLevel::priceUp:
      return {QStringLiteral("操作受限"), kPriceUp};
    case DegradeLevel::depthLimit:
      return {mode == LearningMode::review ? QStringLiteral("下钻受限") : QStringLiteral("探索受限"),
              kDepthLimit};
    default:
      return {QStringLiteral("操作受限"), kUnavailable};
  }
}

}  // namespace

RestrictionNotice showLearningRestrictionNotice(DegradeLevel degradeLevel, std::optional<ErrorType> errorType,
                                                LearningMode mode, RestrictionScene scene) {
  auto [title, message] = noticeText(degradeLevel, errorType, mode, scene);
  return {std::move(title), std::move(message), QStringLiteral("我知道了")};
}

}  // namespace vorlen::learning
