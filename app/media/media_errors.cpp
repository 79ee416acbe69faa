/*
 * Turns the points an upload lacks into an error with a fixed message and a user text that names
 * the amount from 1 hundredth up and otherwise just asks for a top-up.
 */
#include "media/media_errors.h"

#include "media/format_hundredths.h"

namespace vorlen::media {

namespace {
QString balanceUserMessage(qint64 requiredPoints) {
  if (requiredPoints >= 1) {
    return QStringLiteral("媒体上传余额不足，需要 ") + formatHundredths(requiredPoints) +
           QStringLiteral(" 积分");
  }
  return QStringLiteral("媒体上传余额不足，请充值后重试");
}
}  // namespace

MediaInsufficientBalanceError::MediaInsufficientBalanceError(qint64 requiredPoints)
    : InsufficientBalanceAppError(requiredPoints, QStringLiteral("余额不足，无法完成媒体上传"),
                                  balanceUserMessage(requiredPoints)) {}

}  // namespace vorlen::media
