/*
 * Turns crash enums, times and fingerprints into short display texts; each function depends on its
 * argument alone, save that the time also follows the machine's time zone.
 */
#include "admin/crash_labels.h"

#include <QDateTime>

namespace vorlen::admin {

QString crashStatusLabel(CrashIssueStatus status) {
  switch (status) {
    case CrashIssueStatus::newIssue:
      return QStringLiteral("新问题");
    case CrashIssueStatus::triaging:
      return QStringLiteral("处理中");
    case CrashIssueStatus::reported:
      return QStringLiteral("已上报");
    case CrashIssueStatus::archived:
      return QStringLiteral("已归档");
    case CrashIssueStatus::ignored:
      return QStringLiteral("已忽略");
  }
  // Reached only by a value outside the enumerators; with no default branch, compilers can warn
  // when a new status has no label.
  return {};
}

QString triageDecisionLabel(TriageDecision decision) {
  switch (decision) {
    case TriageDecision::report:
      return QStringLiteral("上报");
    case TriageDecision::review2:
      return QStringLiteral("二次审议");
    case TriageDecision::archive:
      return QStringLiteral("归档");
  }
  return {};
}

QString feedbackTagLabel(FeedbackTagType tag) {
  switch (tag) {
    case FeedbackTagType::bug:
      return QStringLiteral("缺陷");
    case FeedbackTagType::enhancement:
      return QStringLiteral("改进");
    case FeedbackTagType::feature:
      return QStringLiteral("新功能");
  }
  return {};
}

QString formatCrashTime(const Timestamp& time) {
  const QDateTime local = time.toQDateTime().toLocalTime();
  // Only hour and minute are padded to two digits, and the year is left out, so the same day of
  // two years reads alike.
  return QStringLiteral("%1-%2 %3:%4")
      .arg(local.date().month())
      .arg(local.date().day())
      .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

QString shortFingerprint(const QString& fingerprint) {
  // Sixteen characters pass unchanged; seventeen become nineteen, sixteen plus the dots.
  if (fingerprint.size() <= 16) return fingerprint;
  return fingerprint.left(16) + QStringLiteral("...");
}

}  // namespace vorlen::admin
