// telemetryAdmin: the crash issues grouped from the received logs, their notes, status and report, and
// the feedback access that gates the crash workbench.
#include <algorithm>

#include "runtime/value_io.h"
#include "stand_in_admin.h"
#include "stand_in_args.h"
#include "stand_in_feedback.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

const QString kTelemetryAdmin = QStringLiteral("telemetryAdmin");

// Matches on the method name alone, so a test that adds "getCrashIssueList" to failing affects
// that method and leaves the others answering.
void refuseWhenFailing(const AdminConsoles& data, const Call& call) {
  if (data.failing.contains(call.method)) {
    throw serverException(500, QStringLiteral("崩溃工单服务暂不可用"), ErrorType::UnknownError);
  }
}

// The status the new feedback case starts with. issueStatusOf() maps the same decision for the
// crash issue, so a new TriageDecision needs a case in both.
FeedbackCaseStatus caseStatusOf(TriageDecision decision) {
  switch (decision) {
    case TriageDecision::report:
      return FeedbackCaseStatus::triageReported;
    case TriageDecision::review2:
      return FeedbackCaseStatus::triageReview2;
    case TriageDecision::archive:
      return FeedbackCaseStatus::archived;
  }
  // Reached only by a value outside the enumerators listed above; it is then treated as a report.
  return FeedbackCaseStatus::triageReported;
}

CrashIssueStatus issueStatusOf(TriageDecision decision) {
  switch (decision) {
    case TriageDecision::report:
      return CrashIssueStatus::reported;
    case TriageDecision::review2:
      return CrashIssueStatus::triaging;
    case TriageDecision::archive:
      return CrashIssueStatus::archived;
  }
  return CrashIssueStatus::reported;
}

// The feedback case a report opens for the developers, linked back to the issue.
FeedbackCase caseForReport(const CrashIssue& issue, const Uuid& reporter, TriageDecision decision,
                           const std::vector<FeedbackTagType>& tags, const std::optional<QString>& notes) {
  // One timestamp serves the case, its triage record and, through reportCrashIssue, the issue's
  // lastReportedAt, so all of them agree exactly.
  const Timestamp now = Timestamp::now();
  QStringList tagNames;
  for (FeedbackTagType tag : tags) tagNames << wireNameText(tag);
  FeedbackCase c;
  c.id = Uuid::generate();
  c.submitterId = reporter;
  // Only the first line of the error goes into the title, cut to 80 characters; with the
  // 5-character prefix a title has at most 85.
  c.title = QStringLiteral("[崩溃] ") + issue.sampleErrorMessage.section(u'\n', 0, 0).left(80);
  c.tagsCsv = tagNames.join(u',');
  c.status = caseStatusOf(decision);
  c.source = QStringLiteral("crash");
  c.githubSyncStatus = GithubSyncStatus::notSynced;
  c.internalOnly = true;
  // The back reference from case to issue. The forward link, linkedFeedbackCaseId, is set by the
  // caller once the case is stored.
  c.sourceRefId = issue.id;
  c.sourceRefType = QStringLiteral("crashIssue");
  c.createdAt = now;
  c.updatedAt = now;
  c.lastActivityAt = now;
  c.lastMessagePreview = notes;
  // The case starts with its first triage record already in place, with the reporting admin as its
  // operator.
  c.triageRecords = std::vector<TriageRecord>{TriageRecord{.caseId = *c.id,
                                                           .triageDecision = decision,
                                                           .normalizedTagsCsv = *c.tagsCsv,
                                                           .extraRichNotes = notes,
                                                           .operatorId = reporter,
                                                           .createdAt = now}};
  return c;
}

}  // namespace

// Each handler follows the same order: refuse if the method is set to fail, absorb newly received
// logs, then read or change the issues. Handlers capture the pointers and the lookup lambda by
// value, because the locals here are gone by the time a call arrives.
void registerCrashAdminEndpoints(Server& server, AdminConsoles& data) {
  AdminConsoles* d = &data;
  Server* s = &server;
  // The shared entry of the methods that work on a single issue. Absorbing before the lookup lets
  // an issue be found even if its first log came in after the previous call. The reference points
  // into the issues vector, so a handler must not absorb again while holding it.
  const auto issueOf = [d, s](const Call& call) -> StoredCrashIssue& {
    refuseWhenFailing(*d, call);
    d->absorb(*s);
    StoredCrashIssue* issue = d->issueOf(arg<QString>(call, "issueId"));
    if (!issue) throw serverException(404, QStringLiteral("崩溃问题不存在"), ErrorType::NotFoundError);
    return *issue;
  };

  server.on(kTelemetryAdmin, QStringLiteral("getCrashIssueList"), [d, s](const Call& call) {
    refuseWhenFailing(*d, call);
    d->absorb(*s);
    const auto filter = arg<std::optional<CrashIssueStatus>>(call, "statusFilter");
    const qint64 limit = arg<qint64>(call, "limit");
    const qint64 offset = arg<qint64>(call, "offset");
    std::vector<CrashIssue> all;
    // Filtering comes before paging, so offset and limit count matching issues only.
    for (const StoredCrashIssue& issue : d->issues)
      if (!filter || issue.status == *filter) all.push_back(d->issueRecord(issue, false));
    // The most recent crash first.
    std::stable_sort(all.begin(), all.end(),
                     [](const CrashIssue& a, const CrashIssue& b) { return a.lastSeenAt > b.lastSeenAt; });
    Json out = Json::array();
    // For 25 matches, offset 20 and limit 10 give entries 20 to 24; an offset beyond the end gives
    // an empty array.
    for (qint64 i = std::max<qint64>(offset, 0); i < qint64(all.size()) && i < offset + limit; ++i)
      out.push_back(all[size_t(i)].toJson());
    return out;
  });

  server.on(kTelemetryAdmin, QStringLiteral("getCrashIssueDetail"),
            [d, issueOf](const Call& call) { return d->issueRecord(issueOf(call), true).toJson(); });

  server.on(kTelemetryAdmin, QStringLiteral("getCrashIssueLogs"), [d, issueOf](const Call& call) {
    const StoredCrashIssue& issue = issueOf(call);
    const qint64 limit = arg<qint64>(call, "limit");
    const qint64 offset = arg<qint64>(call, "offset");
    // Pointers into the log vector spare copying whole logs for the sort. They hold because
    // nothing is absorbed between here and the end of the handler.
    std::vector<const CrashLog*> mine;
    for (const CrashLog& log : d->logs)
      if (log.issueId == issue.id) mine.push_back(&log);
    // Newest first; the stable sort keeps logs with equal times in arrival order.
    std::stable_sort(mine.begin(), mine.end(),
                     [](const CrashLog* a, const CrashLog* b) { return a->occurredAt > b->occurredAt; });
    Json out = Json::array();
    for (qint64 i = std::max<qint64>(offset, 0); i < qint64(mine.size()) && i < offset + limit; ++i)
      out.push_back(mine[size_t(i)]->toJson());
    return out;
  });

  server.on(kTelemetryAdmin, QStringLiteral("appendCrashIssueNote"), [d, issueOf](const Call& call) {
    StoredCrashIssue& issue = issueOf(call);
    const QString content = arg<QString>(call, "content").trimmed();
    // Checked before the note is built, so a refused note uses up no id and leaves the issue
    // unchanged.
    if (content.isEmpty())
      throw serverException(400, QStringLiteral("备注内容不能为空"), ErrorType::InvalidOperationError);
    const CrashIssueNote note{.id = d->nextNoteId++,
                              .issueId = issue.id,
                              .authorId = *call.authUserId,
                              .content = content,
                              .createdAt = Timestamp::now()};
    issue.notes.push_back(note);
    // Someone is looking at it now.
    if (issue.status == CrashIssueStatus::newIssue) issue.status = CrashIssueStatus::triaging;
    issue.updatedAt = note.createdAt;
    return note.toJson();
  });

  server.on(kTelemetryAdmin, QStringLiteral("updateCrashIssueStatus"), [d, issueOf](const Call& call) {
    StoredCrashIssue& issue = issueOf(call);
    // Any status may follow any other, and a link to a feedback case stays in place whatever the
    // new status is.
    issue.status = arg<CrashIssueStatus>(call, "status");
    issue.updatedAt = Timestamp::now();
    return d->issueRecord(issue, false).toJson();
  });

  server.on(kTelemetryAdmin, QStringLiteral("reportCrashIssue"), [d, s, issueOf](const Call& call) {
    StoredCrashIssue& issue = issueOf(call);
    // An issue can be reported once. The link set below blocks a second report, whichever decision
    // the first one carried.
    if (issue.linkedFeedbackCaseId) {
      throw serverException(400, QStringLiteral("该崩溃问题已关联反馈单"), ErrorType::InvalidOperationError);
    }
    const auto decision = arg<TriageDecision>(call, "decision");
    const auto tags = arg<std::vector<FeedbackTagType>>(call, "tags");
    auto notes = arg<std::optional<QString>>(call, "extraNotes");
    // Blank notes are treated as none, so the case shows no empty message preview.
    if (notes && notes->trimmed().isEmpty()) notes.reset();
    // The issue is passed as a computed record because the sample error message for the title is
    // derived from the logs and is not stored on the issue.
    const FeedbackCase c =
        caseForReport(d->issueRecord(issue, false), *call.authUserId, decision, tags, notes);
    // Every decision opens and links a case, archive included; the decision only chooses the
    // statuses of the two.
    feedbackDataOf(*s).cases.push_back(c);
    issue.linkedFeedbackCaseId = c.id;
    issue.status = issueStatusOf(decision);
    issue.lastReportedAt = c.createdAt;
    issue.updatedAt = c.createdAt;
    return d->issueRecord(issue, false).toJson();
  });

  server.on(kTelemetryAdmin, QStringLiteral("getLinkedFeedbackCaseId"), [issueOf](const Call& call) {
    const StoredCrashIssue& issue = issueOf(call);
    // Answers null while no case is linked.
    return issue.linkedFeedbackCaseId ? Json(toStdString(issue.linkedFeedbackCaseId->text())) : Json();
  });

  // Anyone signed in may ask; only admins see the operators' panes.
  server.on(QStringLiteral("feedback"), QStringLiteral("getMyFeedbackUiAccess"), [d, s](const Call& call) {
    // The access check itself can be made to fail, which lets a test cover a workbench that cannot
    // learn its permissions.
    refuseWhenFailing(*d, call);
    const bool admin = s->auth().hasScope(*call.authUserId, QStringLiteral("admin"));
    return FeedbackUiAccess{.role = admin ? FeedbackRole::admin : FeedbackRole::user,
                            .showOpsEntry = admin,
                            .showSupportPane = admin,
                            .showTriagePane = admin,
                            .showDevPane = admin}
        .toJson();
  });
}

}  // namespace vorlen::standin
