// Reading rules of the dashboard, social, help, import, crash, admin, report, AI and feedback
// records: optional keys, reading defaults and rejections, each decoded by its class name.
#include <QtTest>

#include "records.h"

using namespace vorlen;

namespace {

// Written values repeat this text as it stands, so it has to be in the form a UUID is written in:
// lower case, with hyphens.
const char* const kU = "5b2e3d4c-6a7b-4c8d-9e0f-a1b2c3d4e5f6";
// This is the exact written form of a time, with three digits of milliseconds and a Z. It is the
// same moment as 1767225600000 ms, which the crash log row gives as a number and expects back as
// this text.
const char* const kT = "2026-01-01T00:00:00.000Z";

// {"k":v,...} with the placeholders $U (a UUID) and $T (a timestamp) filled in.
QByteArray fill(QByteArray text) {
  // The quotes come with the value, so a placeholder stands bare in the JSON: {"id":$U} becomes
  // {"id":"5b2e..."}. Writing "$U" inside quotes would double them and break the parse.
  return text.replace("$U", QByteArray("\"") + kU + '"').replace("$T", QByteArray("\"") + kT + '"');
}

// Builds the envelope that names the class next to its data. The input is filled here, so rows
// pass it raw, while an expected text with placeholders must go through fill() itself.
Json typed(const QByteArray& name, const QByteArray& data) {
  Json t = Json::object();
  t["className"] = name.toStdString();
  t["data"] = parseJson(fill(data));
  return t;
}

// The written JSON of the decoded value, or the kind of the error that stopped the read.
QByteArray decodeAndWrite(const QByteArray& name, const QByteArray& data) {
  // Building the envelope, reading and writing all happen inside the try, so a ProtocolError from
  // any of them becomes the result. Other exceptions pass through and fail the test.
  try {
    return dumpJson(Protocol::deserializeByClassName(typed(name, data)).toJson());
  } catch (const ProtocolError& e) {
    // No JSON text begins with "!", so an expected error can't be mistaken for written output.
    return QByteArray("!") + e.kind();
  }
}

// The fields stand without braces or a trailing comma, so a row can wrap them alone or append
// more. The bridge status and the internal flag are left out on purpose for the row that checks
// their defaults. One row cuts out the GitHub status by its exact text, comma included; reword
// that part and the cut finds nothing, leaving a complete case.
const QByteArray kCaseFields =
    R"("submitterId":$U,"title":"t","status":"newCase","source":"app","githubSyncStatus":"synced",)"
    R"("aiBriefReady":false,"closedByUser":false,"closedBySupport":false,"triageApprovedCount":0,)"
    R"("createdAt":$T,"updatedAt":$T,"lastActivityAt":$T)";

}  // namespace

// One table covers the records read by class name; the other slots cover what it can't express,
// which is top-level lists, nullable lists and enumerations.
class ServiceRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before the slot of the same name and then calls that slot once for each row.
  // Expected texts are compared byte for byte, so they fix key order and number format as well as
  // values.
  void readAndWriteBack_data() {
    // Column names and types have to match the QFETCH lines in readAndWriteBack().
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");  // written JSON, or "!" and the error kind

    // Dashboards.
    QTest::newRow("student without avatar and activity")
        << QByteArray("SpectrumStudentSummary")
        << QByteArray(
               R"({"viewerId":$U,"learningSpectrumId":3,"displayName":"a","visits7d":1,)"
               R"("drillDowns7d":0,"masteredNodeCount":2,"inReviewCycleNodeCount":1,)"
               R"("totalProblemNodeCount":9,"dueNodeCount":0,"overdueNodeCount":0,"isAnomalousLearning":1})")
        << fill(R"({"__className__":"SpectrumStudentSummary","viewerId":$U,"learningSpectrumId":3,)"
                R"("displayName":"a","visits7d":1,"drillDowns7d":0,"masteredNodeCount":2,)"
                R"("inReviewCycleNodeCount":1,"totalProblemNodeCount":9,)"
                R"("dueNodeCount":0,"overdueNodeCount":0,)"
                R"("isAnomalousLearning":true})");
    // The type name is read as plain text and not checked against a list, so "mystery" passes. The
    // negative amount keeps its sign.
    QTest::newRow("type name outside the transaction types")
        << QByteArray("ConsumptionByType")
        << QByteArray(R"({"typeName":"mystery","totalAmount":-1250,"count":2})")
        << QByteArray(
               R"({"__className__":"ConsumptionByType","typeName":"mystery","totalAmount":-1250,"count":2})");
    // The two keys aren't checked against each other: hasMore may be true with no cursor present,
    // and the missing cursor is left out of the output instead of being written as null.
    QTest::newRow("more pages without a cursor")
        << QByteArray("SpectrumStudentsOverview")
        << QByteArray(R"({"students":[],"totalAuthorizedStudents":0,"hasMore":true})")
        << QByteArray(
               R"({"__className__":"SpectrumStudentsOverview","students":[],"totalAuthorizedStudents":0,)"
               R"("hasMore":true})");
    // Times are read from text or from milliseconds since the epoch, and both are written as text.
    // Here 0 is a real time, the start of 1970, and not a sign for "no time".
    QTest::newRow("empty review aggregate")
        << QByteArray("SpectrumNodeReviewAgg")
        << QByteArray(R"({"asOf":$T,"calculatedAt":0,"readerCount":0,"problemNodeCount":0,"nodes":[]})")
        << fill(R"({"__className__":"SpectrumNodeReviewAgg","asOf":$T,)"
                R"("calculatedAt":"1970-01-01T00:00:00.000Z",)"
                R"("readerCount":0,"problemNodeCount":0,"nodes":[]})");

    // Social.
    QTest::newRow("notification of an unknown type")
        << QByteArray("AppNotification")
        << QByteArray(R"({"recipientId":$U,"type":"spam","title":"x","read":false,"createdAt":$T})")
        << QByteArray("!ArgumentError");
    // Keys with no value are dropped when writing, so the output has nothing beyond the class name
    // and the user.
    QTest::newRow("contact event with only a user")
        << QByteArray("ContactEvent") << QByteArray(R"({"userId":$U})")
        << fill(R"({"__className__":"ContactEvent","userId":$U})");
    // These ids never pass through the UUID type. "u-1" would fail there, and "U-2" shows that the
    // case of the text is kept.
    QTest::newRow("chat user ids are plain text")
        << QByteArray("ChatMessage")
        << QByteArray(R"({"fromUserId":"u-1","toUserId":"U-2","content":"hi","timestamp":$T})")
        << fill(R"({"__className__":"ChatMessage","fromUserId":"u-1","toUserId":"U-2","content":"hi",)"
                R"("timestamp":$T})");

    // Help topics.
    QTest::newRow("link on an unknown channel")
        << QByteArray("HelpTopicPublicLink")
        << QByteArray(R"({"channel":"youtube","label":"l","url":"u","sortOrder":0})")
        << QByteArray("!ArgumentError");
    // A missing list of links is an error and isn't read as an empty list, so a sender with no
    // links still has to send the key.
    QTest::newRow("admin topic without links")
        << QByteArray("HelpTopicAdminDetail")
        << QByteArray(R"({"id":$U,"topicKey":"k","title":"t","enabled":true,"sortOrder":0,"createdBy":$U,)"
                      R"("updatedBy":$U,"createdAt":$T,"updatedAt":$T})")
        << QByteArray("!TypeError");

    // Document import.
    QTest::newRow("response without usedFallback")
        << QByteArray("DocImportPreviewResponse") << QByteArray(R"({"status":"needsReview","dryRun":true})")
        << QByteArray(R"({"__className__":"DocImportPreviewResponse","status":"needsReview","dryRun":true,)"
                      R"("usedFallback":false})");
    // Three kinds of "nothing" differ here: an empty list is written back as [], a null track
    // disappears, and a null usedFallback becomes false. Reason and severity are plain text, so
    // codes the reader doesn't know survive. The output follows the record's own key order, which
    // puts needsReviewItems ahead of blockingIssues although the input has them the other way
    // round.
    QTest::newRow("empty lists stay, unknown review codes pass")
        << QByteArray("DocImportPreviewResponse")
        << QByteArray(R"({"status":"success","blockingIssues":[],"dryRun":true,"primaryTrack":null,)"
                      R"("usedFallback":null,"needsReviewItems":[{"traceId":"t",)"
                      R"("reason":"newThing","severity":"odd"}]})")
        << QByteArray(R"({"__className__":"DocImportPreviewResponse","status":"success","needsReviewItems":)"
                      R"([{"__className__":"DocImportNeedsReviewItem","traceId":"t",)"
                      R"("reason":"newThing","severity":"odd"}],)"
                      R"("blockingIssues":[],"dryRun":true,"usedFallback":false})");
    // Being optional only excuses a missing or null track. Once a value is given it must be a
    // known one, so "word" stops the whole read.
    QTest::newRow("unknown primary track")
        << QByteArray("DocImportPreviewResponse")
        << QByteArray(R"({"status":"success","dryRun":true,"primaryTrack":"word"})")
        << QByteArray("!ArgumentError");
    // The remaining keys of the request are optional and get no default, so reading and writing
    // adds nothing but the class name.
    QTest::newRow("request with the two flags only")
        << QByteArray("DocImportPreviewRequest") << QByteArray(R"({"dryRun":true,"runOracleCompare":false})")
        << QByteArray(
               R"({"__className__":"DocImportPreviewRequest","dryRun":true,"runOracleCompare":false})");

    // Crash reports.
    QTest::newRow("uploaded crash log, time in milliseconds")
        << QByteArray("CrashLog")
        << QByteArray(R"({"appVersion":"1.0","osVersion":"14","deviceModel":"m","errorMessage":"e",)"
                      R"("stackTrace":"s","occurredAt":1767225600000,"createdAt":$T})")
        << fill(R"({"__className__":"CrashLog","appVersion":"1.0","osVersion":"14","deviceModel":"m",)"
                R"("errorMessage":"e","stackTrace":"s","occurredAt":$T,"createdAt":$T})");
    // The record is complete apart from the status "open", so the error can only come from that
    // value.
    QTest::newRow("crash issue of an unknown status")
        << QByteArray("CrashIssue")
        << QByteArray(R"({"fingerprint":"f","sampleErrorMessage":"e","status":"open","occurrenceCount":1,)"
                      R"("affectedUserCount":1,"firstSeenAt":$T,"lastSeenAt":$T,"latestAppVersion":"1",)"
                      R"("createdAt":$T,"updatedAt":$T})")
        << QByteArray("!ArgumentError");

    // Admin status, calibration and balance credit.
    QTest::newRow("not an admin, no scopes")
        << QByteArray("AdminStatus")
        << QByteArray(R"({"userId":$U,"isAdmin":false,"strictMode":false,"scopes":[]})")
        << fill(R"({"__className__":"AdminStatus","userId":$U,"isAdmin":false,)"
                R"("strictMode":false,"scopes":[]})");
    // Whole numbers are accepted for fractional fields and come back with a decimal point: 1 is
    // written as 1.0 and 14 as 14.0. The sample count 5 and the window 21 are integer fields and
    // stay bare, so changing a field between the two number types breaks this row.
    QTest::newRow("thresholds read from integers")
        << QByteArray("AdminDrillCalibrationConfigView")
        << QByteArray(R"({"mode":"shadow","leakThreshold":1,"recoverThreshold":0.25,"minVerifiedSamples":5,)"
                      R"("halfLifeDays":14,"verifyWindowDays":21,"seeded":false})")
        << QByteArray(
               R"({"__className__":"AdminDrillCalibrationConfigView","mode":"shadow","leakThreshold":1.0,)"
               R"("recoverThreshold":0.25,"minVerifiedSamples":5,"halfLifeDays":14.0,"verifyWindowDays":21,)"
               R"("seeded":false})");
    // The apply result insists on the grant request id, while the preview in the next row reads
    // without one.
    QTest::newRow("apply result without a grant request id")
        << QByteArray("AdminUserBalanceCreditApplyResult")
        << QByteArray(R"({"operatorAdminId":$U,"targetPhone":"1","amount":150000,"note":"activityGift",)"
                      R"("reason":"gift","applied":false,"success":true,"idempotentReplay":true,)"
                      R"("confirmedProduction":true})")
        << QByteArray("!TypeError");
    // Both absent keys are left out again on writing. The amount may be negative, as -5 shows;
    // reading puts no lower bound of zero on it.
    QTest::newRow("preview without grant request and reason")
        << QByteArray("AdminUserBalanceCreditPreviewResult")
        << QByteArray(R"({"operatorAdminId":$U,"targetPhone":"1","amount":-5,"note":"otherAdjustment",)"
                      R"("auditPassed":false,"rejectsAdminAccount":true})")
        << fill(R"({"__className__":"AdminUserBalanceCreditPreviewResult",)"
                R"("operatorAdminId":$U,"targetPhone":"1",)"
                R"("amount":-5,"note":"otherAdjustment","auditPassed":false,"rejectsAdminAccount":true})");

    // Demo seeding.
    QTest::newRow("fixture with an unknown deploy mode")
        << QByteArray("AdminDemoSpectrumFixtureInfo")
        << QByteArray(R"({"key":"k","title":"t","description":"d",)"
                      R"("supportedDeployModes":["draftOnly","everything"],)"
                      R"("recommendedDeployModes":[],"isDefault":false})")
        << QByteArray("!ArgumentError");
    // A failed result is an ordinary value: success false with an error code reads without an
    // exception. The code "E1" is free text, and the empty list of verification errors is still
    // written.
    QTest::newRow("failed seeding")
        << QByteArray("AdminNamedDemoSpectrumSeedResult")
        << QByteArray(
               R"({"success":false,"deployMode":"publishedProductOnly","fixtureKey":"k","errorCode":"E1",)"
               R"("errorMessage":"m","verificationErrors":[]})")
        << QByteArray(
               R"({"__className__":"AdminNamedDemoSpectrumSeedResult","success":false,)"
               R"("deployMode":"publishedProductOnly","fixtureKey":"k","errorCode":"E1","errorMessage":"m",)"
               R"("verificationErrors":[]})");

    // Content reports.
    QTest::newRow("report without a status")
        << QByteArray("UgcContentReport")
        << QByteArray(R"({"targetType":"node","targetNodeId":$U,"reason":"bullying","status":null,)"
                      R"("createdAt":$T,"updatedAt":$T})")
        << fill(R"({"__className__":"UgcContentReport","targetType":"node",)"
                R"("targetNodeId":$U,"reason":"bullying",)"
                R"("status":"submitted","createdAt":$T,"updatedAt":$T})");
    // Only an absent value falls back to "submitted", as the null in the row above does. An
    // unknown status is rejected, so it can't pass for a new report.
    QTest::newRow("report of an unknown status")
        << QByteArray("UgcContentReport")
        << QByteArray(R"({"targetType":"node","reason":"bullying","status":"pending",)"
                      R"("createdAt":$T,"updatedAt":$T})")
        << QByteArray("!ArgumentError");
    // The creation time has no reading default; the current time isn't filled in for it.
    QTest::newRow("report without a creation time")
        << QByteArray("UgcContentReport")
        << QByteArray(R"({"targetType":"general","reason":"other","updatedAt":$T})")
        << QByteArray("!TypeError");
    // A general report has no target, and the request reads without any target id.
    QTest::newRow("general report request")
        << QByteArray("CreateUgcReportRequest") << QByteArray(R"({"targetType":"general","reason":"other"})")
        << QByteArray(
               R"({"__className__":"CreateUgcReportRequest","targetType":"general","reason":"other"})");

    // AI debugging and generation.
    QTest::newRow("prompt context request without ids")
        << QByteArray("AdminAiPromptContextRequest") << QByteArray(R"({"includeProblemContents":false})")
        << QByteArray(R"({"__className__":"AdminAiPromptContextRequest","includeProblemContents":false})");
    // The envelope is complete and has a payload of its own, but that doesn't stand in for the
    // payload the session itself must carry.
    QTest::newRow("preview session without payload")
        << QByteArray("AdminAiDebugPreviewSession")
        << QByteArray(R"({"debugPreviewId":"p","expiresAt":$T,"envelope":{"mode":"standaloneTree",)"
                      R"("payload":{"nodes":[],"rootNodeOrder":[],"generatedAt":$T,"generatedBy":"m"}}})")
        << QByteArray("!TypeError");
    // A null version reads as 2, and the default is then written out, so the receiver of the
    // rewritten request sees an explicit number.
    QTest::newRow("generation request without schema version")
        << QByteArray("AiGenerationRequest") << QByteArray(R"({"inputText":"x","schemaVersion":null})")
        << QByteArray(R"({"__className__":"AiGenerationRequest","inputText":"x","schemaVersion":2})");
    // This error code is an enumeration, unlike the free text "E1" of the seeding result above, so
    // a new code has to be added to the enumeration before it can be read.
    QTest::newRow("generation response with an unknown error code")
        << QByteArray("AiGenerationResponse")
        << QByteArray(R"({"success":false,"status":"failed","errorCode":"oops"})")
        << QByteArray("!ArgumentError");
    // The payload is complete, so the error comes from the missing mode, for which no default is
    // assumed.
    QTest::newRow("envelope without mode")
        << QByteArray("AiGenerationDraftEnvelope")
        << QByteArray(R"({"payload":{"nodes":[],"rootNodeOrder":[],"generatedAt":$T,"generatedBy":"m"}})")
        << QByteArray("!TypeError");

    // Feedback cases, bridge and operations.
    QTest::newRow("case without bridge status and internal flag")
        << QByteArray("FeedbackCase") << QByteArray("{" + kCaseFields + "}")
        << fill(
               R"({"__className__":"FeedbackCase","submitterId":$U,"title":"t",)"
               R"("status":"newCase","source":"app",)"
               R"("feishuSyncStatus":"notSynced","githubSyncStatus":"synced","aiBriefReady":false,)"
               R"("internalOnly":false,"closedByUser":false,"closedBySupport":false,"triageApprovedCount":0,)"
               R"("createdAt":$T,"updatedAt":$T,"lastActivityAt":$T})");
    // The GitHub status is required although the bridge status next to it falls back to
    // "notSynced". sliced(0) makes a copy to edit, because kCaseFields is const and replace()
    // changes the array it is called on.
    QTest::newRow("case without GitHub status")
        << QByteArray("FeedbackCase")
        << QByteArray("{" + kCaseFields.sliced(0).replace(R"("githubSyncStatus":"synced",)", "") + "}")
        << QByteArray("!TypeError");
    // The previous rows read far enough without a priority, so the key is optional; the appended
    // "p9" is still checked and rejected.
    QTest::newRow("case of an unknown priority")
        << QByteArray("FeedbackCase") << QByteArray("{" + kCaseFields + R"(,"priority":"p9"})")
        << QByteArray("!ArgumentError");
    // A message that doesn't state its visibility counts as visible to the user, and the written
    // form says so explicitly. Changing this default changes who is shown such messages.
    QTest::newRow("message without visibility")
        << QByteArray("FeedbackMessage")
        << QByteArray(
               R"({"caseId":$U,"authorId":$U,"authorRole":"coder","contentPlain":"c","isSystem":false,)"
               R"("createdAt":$T})")
        << fill(R"({"__className__":"FeedbackMessage","caseId":$U,"authorId":$U,"authorRole":"coder",)"
                R"("contentPlain":"c","visibility":"userVisible","isSystem":false,"createdAt":$T})");
    // The count doesn't start at 0 by itself; an entry without it is refused.
    QTest::newRow("outbox entry without attempt count")
        << QByteArray("FeedbackFeishuOutbox")
        << QByteArray(R"({"caseId":$U,"action":"createChat","status":"pending","idempotencyKey":"k",)"
                      R"("nextAttemptAt":$T,"createdAt":$T,"updatedAt":$T})")
        << QByteArray("!TypeError");
    // The bridge record has no fallback for its status, whereas a case without feishuSyncStatus
    // reads as "notSynced".
    QTest::newRow("bridge without sync status")
        << QByteArray("FeedbackCaseFeishuBridge") << QByteArray(R"({"chatId":"c"})")
        << QByteArray("!TypeError");
    // One bad element fails the whole bundle. "postReply" is a known action, but
    // "deleteEverything" is not skipped or dropped from the list.
    QTest::newRow("bundle with an unknown action")
        << QByteArray("FeedbackAdminOpsCaseBundle")
        << QByteArray(
               R"({"feedbackCase":{)" + kCaseFields +
               R"(},"messages":[],"audits":[],)"
               R"("feishuBridge":{"syncStatus":"synced"},"governanceRef":{"caseId":$U,"appCaseId":"a"},)"
               R"("allowedActions":["postReply","deleteEverything"],"submitterReachable":true,)"
               R"("submitterAnonymized":false})")
        << QByteArray("!ArgumentError");
  }
  void readAndWriteBack() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(decodeAndWrite(name, input), expected);
  }

  void topLevelLists() {
    // This JSON doesn't go through typed(), so the placeholders have to be filled here.
    const Json notes = parseJson(fill(R"([{"issueId":$U,"authorId":$U,"content":"a","createdAt":$T}])"));
    QCOMPARE(Protocol::deserialize<std::vector<CrashIssueNote>>(notes).at(0).content, QString("a"));
    // A default Json is null, and a nullable list reads it as no list at all, not as an empty one.
    QVERIFY(!Protocol::deserialize<std::optional<std::vector<FeedbackMessage>>>(Json()));
    // List elements may be enumerations as well as records; each one is matched by its wire name.
    QCOMPARE(Protocol::deserialize<std::vector<FeedbackAdminOpsAction>>(parseJson(R"(["linkWorkItem"])")),
             std::vector<FeedbackAdminOpsAction>{FeedbackAdminOpsAction::linkWorkItem});
    // Lists of cases have no nullable form on the wire.
    const auto nullableCases = [] {
      Protocol::deserialize<std::optional<std::vector<FeedbackCase>>>(Json());
    };
    // The requested type itself is refused here. The messages above do have a nullable list type,
    // so the same null reads without error there.
    QVERIFY_THROWS_EXCEPTION(UnknownTypeError, nullableCases());
    // The plain list of cases is a known type, so this read gets as far as the value and fails on
    // the null with a different error.
    const auto nullCases = [] { Protocol::deserialize<std::vector<FeedbackCase>>(Json()); };
    QVERIFY_THROWS_EXCEPTION(TypeError, nullCases());
  }

  void enumerationTextForms() {
    // The text form is the type name, a dot and the member name, so renaming either one changes
    // it.
    QCOMPARE(textForm(FeedbackCaseStatus::archived), QString("FeedbackCaseStatus.archived"));
    QCOMPARE(textForm(AdminGrowthTimeWindowPreset::custom), QString("AdminGrowthTimeWindowPreset.custom"));
    QCOMPARE(textForm(UgcReportStatus::underReview), QString("UgcReportStatus.underReview"));
    // Reading from the wire takes the bare member name, without the type name that textForm() puts
    // in front.
    QCOMPARE(enumFromWire<FeedbackMessageVisibility>(std::string_view("internalOnly")),
             FeedbackMessageVisibility::internalOnly);
    // The case pages label members by position.
    QCOMPARE(int(FeedbackCaseStatus::archived), 9);
    // Positions count from 0. A member inserted before this one would shift it to 3 and move the
    // labels with it.
    QCOMPARE(int(TriageDecision::archive), 2);
  }
};

// The macro defines main() with a core application and no GUI. The moc file is included below
// because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(ServiceRecordsTest)
#include "test_service_records.moc"
