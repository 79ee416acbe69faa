/*
 * Turns feedback stages, tags, roles, times and scores into the text and badge looks shown to the
 * user. The functions keep no changing state; the only statics are the compiled patterns of the
 * mention stripper. The single-value mappings are plain switches, and the tag list goes through
 * the same tag names, so a tag reads alike wherever it appears. Times are converted to local time
 * before their day is taken.
 */
#include "social/feedback_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace vorlen::social {

// archived leaves the switch for the final return, so a value outside the enum also reads "已结束".
// With no default label, a compiler that checks enum switches can point out a stage added without
// a text.
QString feedbackStatusLabel(FeedbackCaseStatus status) {
  switch (status) {
    case FeedbackCaseStatus::newCase:
      return QStringLiteral("已收到");
    case FeedbackCaseStatus::supportActive:
      return QStringLiteral("处理中");
    case FeedbackCaseStatus::waitingTriage:
      return QStringLiteral("待整理");
    case FeedbackCaseStatus::triageReviewing:
      return QStringLiteral("整理中");
    case FeedbackCaseStatus::triageReported:
      return QStringLiteral("已转研发");
    case FeedbackCaseStatus::triageReview2:
      return QStringLiteral("复核中");
    case FeedbackCaseStatus::devBacklog:
      return QStringLiteral("已排期");
    case FeedbackCaseStatus::devInProgress:
      return QStringLiteral("开发中");
    case FeedbackCaseStatus::testingReview:
      return QStringLiteral("正在验证");
    case FeedbackCaseStatus::archived:
      break;
  }
  return QStringLiteral("已结束");
}

// The default takes the remaining stages, archived among them, so a newly added stage turns
// secondary without a compiler warning.
BadgeVariant feedbackStatusVariant(FeedbackCaseStatus status) {
  switch (status) {
    case FeedbackCaseStatus::newCase:
    case FeedbackCaseStatus::devInProgress:
    case FeedbackCaseStatus::testingReview:
      return BadgeVariant::primary;
    case FeedbackCaseStatus::triageReported:
    case FeedbackCaseStatus::triageReview2:
      return BadgeVariant::destructive;
    default:
      return BadgeVariant::secondary;
  }
}

QString feedbackTagLabel(FeedbackTagType tag) {
  switch (tag) {
    case FeedbackTagType::bug:
      return QStringLiteral("缺陷");
    case FeedbackTagType::enhancement:
      return QStringLiteral("改进");
    case FeedbackTagType::feature:
      break;
  }
  return QStringLiteral("新功能");
}

QString feedbackRoleLabel(FeedbackRole role) {
  switch (role) {
    case FeedbackRole::user:
      return QStringLiteral("用户");
    case FeedbackRole::support:
      return QStringLiteral("客服");
    case FeedbackRole::triager:
      return QStringLiteral("整理员");
    case FeedbackRole::coder:
      return QStringLiteral("代码员");
    case FeedbackRole::admin:
      break;
  }
  return QStringLiteral("管理员");
}

// Pieces are trimmed and blank ones dropped: " bug, x,," gives "缺陷、x". The comparison is
// case-sensitive, so "Bug" stays "Bug".
QString formatFeedbackTags(const std::optional<QString>& tagsCsv) {
  const QString csv = tagsCsv.value_or(QString()).trimmed();
  QStringList labels;
  for (const QString& raw : csv.split(u',')) {
    const QString piece = raw.trimmed();
    if (piece.isEmpty()) continue;
    if (piece == u"bug") {
      labels << feedbackTagLabel(FeedbackTagType::bug);
    } else if (piece == u"enhancement") {
      labels << feedbackTagLabel(FeedbackTagType::enhancement);
    } else if (piece == u"feature") {
      labels << feedbackTagLabel(FeedbackTagType::feature);
    } else {
      labels << piece;
    }
  }
  return labels.isEmpty() ? QStringLiteral("未标注") : labels.join(QStringLiteral("、"));
}

// Each mention becomes a blank rather than nothing, so the words on both sides do not run
// together. Blanks are therefore collapsed last, after the three removals have added theirs.
QString stripMentions(const QString& text) {
  using RE = QRegularExpression;
  // The shortest match ends at the first closing tag, so text between two at-tags survives; the
  // dot also crosses line breaks.
  static const RE atTag(QStringLiteral("<at\\b[^>]*>.*?</at>"),
                        RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
  static const RE userPlaceholder(QStringLiteral("@_user_\\d+\\b"));
  // The blank before the mention is consumed, while what follows is only looked at: "@bot，你好"
  // keeps its comma, and "@botany" or "a@bot" stay whole.
  static const RE bot(QStringLiteral("(?:^|\\s)@(?:bot|机器人)(?=\\s|$|[,，.。;；:：!！?？、])"),
                      RE::CaseInsensitiveOption);
  static const RE blanks(QStringLiteral("\\s+"));
  QString out = text;
  out.replace(atTag, QStringLiteral(" "));
  out.replace(userPlaceholder, QStringLiteral(" "));
  out.replace(bot, QStringLiteral(" "));
  out.replace(blanks, QStringLiteral(" "));
  return out.trimmed();
}

QString formatCaseTime(const Timestamp& time, const QDateTime& now) {
  const QDateTime local = time.toQDateTime().toLocalTime();
  const QString clock = local.toString(QStringLiteral("HH:mm"));
  const QDate today = now.toLocalTime().date();
  if (local.date() == today) return QStringLiteral("今天 ") + clock;
  // The day that the instant 24 hours before today's midnight falls on.
  const QDate yesterday = QDateTime(today, QTime(0, 0)).addSecs(-24 * 3600).date();
  if (local.date() == yesterday) return QStringLiteral("昨天 ") + clock;
  // The year is left out, and month and day are not padded.
  return QStringLiteral("%1/%2 %3").arg(local.date().month()).arg(local.date().day()).arg(clock);
}

QString formatMessageTime(const Timestamp& time) {
  return time.toQDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Rounds to the nearest whole number, 0.876 giving 88. Nothing is clamped, so a score of 1.2 gives
// 120.
int completenessPercent(double score) {
  return int(std::lround(score * 100.0));
}

}  // namespace vorlen::social
