#pragma once
// How feedback cases and their messages read: stage labels and badge looks, tag names, the display form
// of message texts (mentions removed) and the times of cards and messages. Pure functions.
#include <QDateTime>
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::social {

enum class BadgeVariant { primary, secondary, destructive };

QString feedbackStatusLabel(FeedbackCaseStatus status);
BadgeVariant feedbackStatusVariant(FeedbackCaseStatus status);
QString feedbackTagLabel(FeedbackTagType tag);
QString feedbackRoleLabel(FeedbackRole role);

// The tag names of a comma-separated list joined with "、" ("未标注" when it names none); names other
// than the three tags stay as they are.
QString formatFeedbackTags(const std::optional<QString>& tagsCsv);

// A message text without at-tags, user placeholders and mentions of the bot, its blanks collapsed.
QString stripMentions(const QString& text);

// "今天 09:05", "昨天 23:59" or "3/7 09:05", in local time.
QString formatCaseTime(const Timestamp& time, const QDateTime& now = QDateTime::currentDateTime());
// "2026-03-07 09:05", in local time.
QString formatMessageTime(const Timestamp& time);
// The completeness score (1 is complete) as a whole percentage.
int completenessPercent(double score);

}  // namespace vorlen::social
