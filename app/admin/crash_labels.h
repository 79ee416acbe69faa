#pragma once
// The words and short forms of crash issues: status, triage decision and tag labels, the crash time
// ("3-7 09:05", local) and the fingerprint cut to 16 characters.
#include <QString>

#include "records.h"

namespace vorlen::admin {

QString crashStatusLabel(CrashIssueStatus status);
QString triageDecisionLabel(TriageDecision decision);
QString feedbackTagLabel(FeedbackTagType tag);
QString formatCrashTime(const Timestamp& time);
QString shortFingerprint(const QString& fingerprint);

}  // namespace vorlen::admin
