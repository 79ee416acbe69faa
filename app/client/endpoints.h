#pragma once
// The server's endpoints, one object each, and the typed methods this client calls. Add a method as one
// VORLEN_METHOD line in its endpoint's class; an endpoint without methods stays a bare VORLEN_ENDPOINT.
#include "records.h"
#include "server_endpoint.h"

// X(Class, wire name, authenticated), in the order of ApiClient::endpointsByName.
#define VORLEN_ENDPOINT_LIST(X)                           \
  X(JwtRefresh, jwtRefresh, false)                        \
  X(PhoneBind, phoneBind, true)                           \
  X(Profile, profile, true)                               \
  X(SmsAuthUi, smsAuthUi, false)                          \
  X(SmsIdp, smsIdp, false)                                \
  X(WechatIdp, wechatIdp, false)                          \
  X(AdminAiDebug, adminAiDebug, true)                     \
  X(AdminAiPromptContext, adminAiPromptContext, true)     \
  X(AdminDrillCalibration, adminDrillCalibration, true)   \
  X(AdminGrowthDashboard, adminGrowthDashboard, true)     \
  X(AdminReviewDemoSeed, adminReviewDemoSeed, true)       \
  X(AdminSpectrumExport, adminSpectrumExport, true)       \
  X(AdminSpectrumLock, adminSpectrumLock, true)           \
  X(AdminStatus, adminStatus, true)                       \
  X(AdminUserBalanceCredit, adminUserBalanceCredit, true) \
  X(AiSpectrum, aiSpectrum, true)                         \
  X(Problem, problem, true)                               \
  X(FeedbackAdmin, feedbackAdmin, true)                   \
  X(AdminFeedbackOps, adminFeedbackOps, true)             \
  X(FeedbackDev, feedbackDev, true)                       \
  X(Feedback, feedback, true)                             \
  X(GuestDemo, guestDemo, true)                           \
  X(UserGuide, userGuide, true)                           \
  X(Health, health, true)                                 \
  X(AdminHelpTopicVideo, adminHelpTopicVideo, true)       \
  X(HelpTopicVideo, helpTopicVideo, true)                 \
  X(DocImport, docImport, true)                           \
  X(ViewerAccess, viewerAccess, true)                     \
  X(ViewerLearning, viewerLearning, true)                 \
  X(ViewerMedia, viewerMedia, true)                       \
  X(ViewerProblem, viewerProblem, true)                   \
  X(ViewerReview, viewerReview, true)                     \
  X(ModerationProbe, moderationProbe, true)               \
  X(ModerationQuery, moderationQuery, true)               \
  X(Payment, payment, true)                               \
  X(Notification, notification, true)                     \
  X(Socialize, socialize, true)                           \
  X(AuthorAnalytics, authorAnalytics, true)               \
  X(Node, node, true)                                     \
  X(LectureBookmark, lectureBookmark, true)               \
  X(SpectrumAccess, spectrumAccess, true)                 \
  X(Spectrum, spectrum, true)                             \
  X(SpectrumProduct, spectrumProduct, true)               \
  X(Cos, cos, true)                                       \
  X(TelemetryAdmin, telemetryAdmin, true)                 \
  X(Telemetry, telemetry, true)                           \
  X(UgcReport, ugcReport, true)                           \
  X(TodoType, todoType, true)                             \
  X(User, user, true)

// Opens the class of an endpoint; the list above gives its wire name and whether it is authenticated.
// Made and destroyed in api_client.cpp alone, so that only that file instantiates the methods' objects.
#define VORLEN_ENDPOINT_BEGIN(Class)                        \
  class Endpoint##Class : public ::vorlen::ServerEndpoint { \
   public:                                                  \
    explicit Endpoint##Class(::vorlen::ApiClient* client);  \
    ~Endpoint##Class() override;
#define VORLEN_ENDPOINT_END \
  }                         \
  ;
#define VORLEN_ENDPOINT(Class) VORLEN_ENDPOINT_BEGIN(Class) VORLEN_ENDPOINT_END

namespace vorlen {

namespace endpoint_info {
#define VORLEN_ENDPOINT_INFO(Class, wire, auth) \
  struct Class {                                \
    static constexpr const char* kName = #wire; \
    static constexpr bool kAuth = auth;         \
  };
VORLEN_ENDPOINT_LIST(VORLEN_ENDPOINT_INFO)
#undef VORLEN_ENDPOINT_INFO
}  // namespace endpoint_info

VORLEN_ENDPOINT_BEGIN(JwtRefresh)
VORLEN_METHOD(AuthSuccess(QString), refreshAccessToken, "refreshToken");
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(Spectrum)
VORLEN_METHOD(qint64(qint64), getEditSpectrumVersion, "spectrumId");
VORLEN_METHOD(bool(qint64, QString), touchEditSpectrumLock, "spectrumId", "editorSessionId");
VORLEN_METHOD(bool(qint64, QString), releaseEditSpectrumLock, "spectrumId", "editorSessionId");
VORLEN_METHOD(bool(qint64, QString, QString), ackEditSpectrumLockProbe, "spectrumId", "editorSessionId",
              "probeId");
VORLEN_METHOD(std::optional<EditSpectrum>(qint64, QString, QString), copySpectrum, "spectrumId", "newName",
              "newDescription");
VORLEN_METHOD(std::optional<EditSpectrum>(qint64, std::optional<QString>), findEditSpectrumNodes,
              "spectrumId", "editorSessionId");
// The signed-in author's spectra in display order; their spectra carry no nodes.
VORLEN_METHOD(std::vector<EditSpectrum>(), findMyEditSpectrums);
VORLEN_METHOD(std::optional<EditSpectrum>(QString, QString), createEditSpectrum, "spectrumName",
              "description");
// The signed-in author's spectra with their publication state, in display order.
VORLEN_METHOD(AuthorSpectrumIndex(), findAuthorSpectrumIndex);
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(Cos)
VORLEN_METHOD(std::optional<QString>(qint64), getSpectrumThemePicSignedUrl, "spectrumId");
// Signed object-store addresses of the media of lecture bodies (section) and of questions (spectrum
// content), and the confirmations that charge the upload fee.
VORLEN_METHOD(std::optional<QString>(qint64, Uuid, QString, QString), putSectionContentSignedUrl,
              "spectrumId", "nodeId", "cosKey", "contentType");
VORLEN_METHOD(std::optional<QString>(qint64, Uuid, QString, QString), putSpectrumContentSignedUrl,
              "spectrumId", "problemId", "cosKey", "contentType");
VORLEN_METHOD(std::optional<QString>(qint64, Uuid, QString, CosType), getSectionContentSignedUrl,
              "spectrumId", "nodeId", "cosKey", "methodType");
VORLEN_METHOD(std::optional<QString>(qint64, Uuid, QString, CosType), getSpectrumContentSignedUrl,
              "spectrumId", "problemId", "cosKey", "methodType");
VORLEN_METHOD(ConfirmUploadResult(qint64, Uuid, QString, qint64, qint64), confirmSectionUpload, "spectrumId",
              "nodeId", "cosKey", "fileSize", "authorPointScale");
VORLEN_METHOD(ConfirmUploadResult(qint64, Uuid, QString, qint64, qint64), confirmUpload, "spectrumId",
              "problemId", "cosKey", "fileSize", "authorPointScale");
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(PhoneBind)
VORLEN_METHOD(bool(), isPhoneBound);
VORLEN_METHOD(Uuid(QString), startBindPhone, "phone");
VORLEN_METHOD(SmsVerifyBindResultV2(Uuid, QString), verifyBindCodeV2, "bindRequestId", "verificationCode");
// Signs in as the number's existing account when the decision is bindAndLogin and the number has one.
VORLEN_METHOD(AuthSuccess(QString, QString, SmsBindFinishDecision, std::optional<Uuid>), finishBindPhoneV2,
              "bindToken", "phone", "decision", "expectedConflictOwnerAuthUserId");
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(Profile)
// Subject to the server's content moderation: a refused name comes back as a ServerException.
VORLEN_METHOD(bool(QString), changeMyName, "newName");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(SmsAuthUi)
VORLEN_METHOD(SmsSamePasswordBanner(), getSamePasswordBanner);
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(SmsIdp)
VORLEN_METHOD(Uuid(QString), startLogin, "phone");
VORLEN_METHOD(SmsVerifyLoginResult(Uuid, QString), verifyLoginCode, "loginRequestId", "verificationCode");
VORLEN_METHOD(AuthSuccess(QString, QString, std::optional<QString>), finishLogin, "loginToken", "phone",
              "password");
VORLEN_METHOD(AuthSuccess(QString, QString), loginWithPassword, "phone", "password");
VORLEN_METHOD(Uuid(QString), startPasswordReset, "phone");
VORLEN_METHOD(SmsVerifyPasswordResetResult(Uuid, QString), verifyPasswordResetCode, "resetRequestId",
              "verificationCode");
VORLEN_METHOD(void(QString, QString, QString), finishPasswordReset, "resetToken", "phone", "password");
VORLEN_ENDPOINT_END

VORLEN_ENDPOINT_BEGIN(WechatIdp)
VORLEN_METHOD(WechatWebLoginSessionInit(), createWechatWebLoginSession);
VORLEN_METHOD(AuthSuccess(QString, QString), consumeWechatWebLoginTicket, "sessionSecret", "ticketId");
VORLEN_METHOD(WechatCodeLoginResult(QString, bool), finishWechatAccountChoice, "choiceId", "enterExisting");
VORLEN_METHOD(WechatCodeLoginResult(QString), loginByCode, "code");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminAiDebug)
VORLEN_METHOD(AdminDemoSpectrumFixtureListResult(), listNamedDemoSpectrumFixtures);
VORLEN_METHOD(AdminNamedDemoSpectrumSeedResult(QString, DemoDeployMode), seedNamedDemoSpectrum, "fixtureKey",
              "deployMode");
// The draft text goes as typed: every check and normalisation is the server's.
VORLEN_METHOD(AdminAiDraftValidationResult(QString), validateDraftJson, "rawJson");
VORLEN_METHOD(AdminAiDebugPreviewResponse(QString), createPreviewSession, "rawJson");
VORLEN_METHOD(AdminAiDebugPreviewSession(QString), getPreviewSession, "debugPreviewId");
VORLEN_METHOD(AdminAiSandboxSyncResult(QString), runSandboxSync, "debugPreviewId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminAiPromptContext)
VORLEN_METHOD(AdminAiPromptContextResponse(AdminAiPromptContextRequest), createPromptContext, "request");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminDrillCalibration)
VORLEN_METHOD(AdminDrillCalibrationConfigView(), getDrillCalibrationConfig);
VORLEN_METHOD(AdminDrillCalibrationDistribution(), getDrillCalibrationDistribution);
// Sends the whole configuration back; the answer is what the server stored.
VORLEN_METHOD(AdminDrillCalibrationConfigView(AdminDrillCalibrationConfigView), saveDrillCalibrationConfig,
              "config");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminGrowthDashboard)
// The custom days only for the custom preset, each midnight UTC of the day.
VORLEN_METHOD(AdminGrowthDashboardResponse(std::optional<QString>, AdminGrowthTimeWindowPreset,
                                           std::optional<Timestamp>, std::optional<Timestamp>),
              getGrowthDashboardSummary, "inviteCode", "windowPreset", "customWindowStartDay",
              "customWindowEndDay");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminReviewDemoSeed)
VORLEN_METHOD(AdminReviewDemoSeedPreviewResult(QString, QString, DemoDeployMode),
              previewReviewDemoSeedForAccount, "targetPhone", "fixtureKey", "deployMode");
VORLEN_METHOD(AdminReviewDemoSeedApplyResult(QString, QString, DemoDeployMode, QString, QString, bool, bool,
                                             ReviewDemoSeedDedupePolicy),
              applyReviewDemoSeedForAccount, "targetPhone", "fixtureKey", "deployMode", "reason",
              "confirmProduction", "ensureAccount", "dryRun", "dedupePolicy");
VORLEN_METHOD(DemoSeedDraftOverwriteResult(QString, qint64, QString, QString, QString),
              overwriteReviewDemoSeedDraftForAccount, "targetPhone", "targetSpectrumId", "fixtureKey",
              "reason", "confirmProduction");
VORLEN_METHOD(DemoSeedOverwriteResult(QString, qint64, QString, QString, QString),
              overwriteReviewDemoSeedPublishedForAccount, "targetPhone", "targetSpectrumId", "fixtureKey",
              "reason", "confirmProduction");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminSpectrumExport)
VORLEN_METHOD(AdminSpectrumExportBatchResponse(std::vector<qint64>, AdminSpectrumExportOptions),
              exportSpectrumsByIds, "spectrumIds", "options");
VORLEN_METHOD(AdminSpectrumExportItem(qint64, AdminSpectrumExportOptions), exportSpectrumById, "spectrumId",
              "options");
VORLEN_METHOD(std::vector<AdminSpectrumNodeSummary>(qint64), getSpectrumNodeSummaries, "spectrumId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminSpectrumLock)
VORLEN_METHOD(AdminSpectrumLockStatus(qint64), getEditSpectrumLockStatus, "spectrumId");
// True when a lock (live or expired) was released.
VORLEN_METHOD(bool(qint64, std::optional<QString>), forceReleaseEditSpectrumLock, "spectrumId", "reason");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminStatus)
VORLEN_METHOD(AdminStatus(), getCurrentAdminStatus);
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AdminUserBalanceCredit)
// Amounts in hundredths of a credit with authorPointScale 100.
VORLEN_METHOD(AdminUserBalanceCreditPreviewResult(QString, qint64, AdminUserBalanceCreditNote,
                                                  std::optional<QString>, qint64),
              previewUserBalanceCredit, "targetPhone", "amount", "note", "reason", "authorPointScale");
// The preview's grant request id makes a repeated apply a replay, not a second booking.
VORLEN_METHOD(AdminUserBalanceCreditApplyResult(QString, qint64, AdminUserBalanceCreditNote, QString, QString,
                                                QString, qint64),
              applyUserBalanceCredit, "targetPhone", "amount", "note", "reason", "grantRequestId",
              "confirmProduction", "authorPointScale");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT(AiSpectrum)
VORLEN_ENDPOINT_BEGIN(Problem)
// Both answer the given problems with their contents filled in.
VORLEN_METHOD(std::vector<Problem>(std::vector<Problem>, qint64), getOwnedProblemContents, "problems",
              "spectrumId");
VORLEN_METHOD(std::vector<Problem>(std::vector<Problem>, qint64), getProductProblemContents, "problems",
              "spectrumProductId");
// The flow a published product holds for the question behind the token; none without one.
VORLEN_METHOD(std::optional<SolutionFlow>(QString, qint64), getProductPreviewSolutionFlowByProblemToken,
              "problemToken", "spectrumProductId");
// The caller's published product previewed read-only; its questions' tokens are their content ids.
VORLEN_METHOD(ViewerNodeView(qint64, Uuid), getProductSectionPreviewNode, "spectrumProductId", "nodeId");
VORLEN_METHOD(ViewerNodeView(qint64, Uuid), getProductProblemPreviewNode, "spectrumProductId", "nodeId");
VORLEN_METHOD(ViewerProblemContent(QString, qint64), getProductPreviewProblemByToken, "problemToken",
              "spectrumProductId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT(FeedbackAdmin)
VORLEN_ENDPOINT(AdminFeedbackOps)
VORLEN_ENDPOINT(FeedbackDev)
VORLEN_ENDPOINT_BEGIN(Feedback)
VORLEN_METHOD(std::vector<FeedbackCase>(qint64, qint64), getMyCases, "limit", "offset");
VORLEN_METHOD(FeedbackCase(Uuid), getCaseDetail, "caseId");
VORLEN_METHOD(FeedbackUiAccess(), getMyFeedbackUiAccess);
VORLEN_METHOD(FeedbackCase(QString, QString, std::vector<FeedbackTagType>, std::optional<QString>),
              createCase, "title", "content", "tags", "contentRichDelta");
VORLEN_METHOD(std::optional<AiRootCauseBrief>(Uuid), getLatestBrief, "caseId");
VORLEN_METHOD(FeedbackMessage(Uuid, QString, std::optional<QString>, std::optional<QString>,
                              std::optional<QString>),
              appendMyMessage, "caseId", "content", "contentRichDelta", "mentionsJson", "attachmentsJson");
VORLEN_METHOD(FeedbackCase(Uuid), closeCaseByUser, "caseId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(GuestDemo)
// Open without a session too: signed out, no token is sent.
VORLEN_METHOD(GuestDemoPublicSnapshot(QString), getPublicSnapshot, "fixtureKey");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(UserGuide)
VORLEN_METHOD(UserGuideStatesResponse(std::vector<QString>), queryGuideStates, "guideKeys");
VORLEN_METHOD(void(QString), markGuideCompleted, "guideKey");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT(Health)
VORLEN_ENDPOINT_BEGIN(AdminHelpTopicVideo)
VORLEN_METHOD(std::vector<HelpTopicAdminDetail>(bool, qint64, qint64), listHelpTopics, "includeDeleted",
              "limit", "offset");
VORLEN_METHOD(HelpTopicAdminDetail(HelpTopicUpsertRequest), createHelpTopic, "request");
// The links the request no longer holds are deleted.
VORLEN_METHOD(HelpTopicAdminDetail(Uuid, HelpTopicUpsertRequest), updateHelpTopic, "topicId", "request");
VORLEN_METHOD(bool(Uuid), deleteHelpTopic, "topicId");
VORLEN_METHOD(HelpTopicAdminDetail(Uuid), restoreHelpTopic, "topicId");
VORLEN_METHOD(HelpTopicAdminDetail(Uuid, bool), setHelpTopicEnabled, "topicId", "enabled");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(HelpTopicVideo)
// The enabled topic of the key with its enabled links in display order; none when there is none.
VORLEN_METHOD(std::optional<HelpTopicPublicConfig>(QString), getEnabledHelpTopic, "topicKey");
VORLEN_ENDPOINT_END
// A converted document carries its images inline, so its previews may reach 256 MiB.
inline constexpr qint64 kDocImportAnswerBytes = qint64(256) << 20;
VORLEN_ENDPOINT_BEGIN(DocImport)
VORLEN_METHOD_LARGE_ANSWER(DocImportPreviewResponse(DocImportPreviewRequest), previewImport,
                           kDocImportAnswerBytes, "request");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(ViewerAccess)
VORLEN_METHOD(std::vector<LearningSpectrum>(), getAccesses);
VORLEN_ENDPOINT_END
// A reader's walk through a learning spectrum: nodes and questions by the opaque tokens the server hands out.
VORLEN_ENDPOINT_BEGIN(ViewerLearning)
// None when nothing is left to learn.
VORLEN_METHOD(std::optional<ViewerLearningResponse>(qint64), getLearningSpectrumTokenized,
              "learningSpectrumId");
VORLEN_METHOD(ViewerLearningResponse(QString, qint64, TraversalMode, LearningMode), getNodeByToken,
              "nodeToken", "learningSpectrumId", "traversalMode", "mode");
VORLEN_METHOD(UnderstandResponse(QString, qint64, LearningMode, TraversalMode, qint64, UnderstandType, qint64,
                                 bool, bool, std::optional<std::vector<QString>>),
              recordUnderstand, "nodeToken", "learningSpectrumId", "mode", "traversalMode", "dwellTimeMs",
              "understandType", "problemIndex", "isLastProblem", "afterCleanRun", "sessionSkipNodeTokens");
VORLEN_METHOD(SaveNodeEvaluationDraftResponse(QString, qint64, UnderstandType, qint64, bool),
              saveNodeEvaluationDraft, "nodeToken", "learningSpectrumId", "understandType", "problemIndex",
              "isLastProblem");
VORLEN_METHOD(void(QString, qint64), markDirectoryPresented, "nodeToken", "learningSpectrumId");
// None when the challenge is complete.
VORLEN_METHOD(std::optional<ViewerLearningResponse>(qint64, std::optional<std::vector<QString>>),
              getChallengeModeBFS, "learningSpectrumId", "sessionSkipNodeTokens");
VORLEN_METHOD(qint64(qint64), resetChallengeModeProgress, "learningSpectrumId");
// Read-only previews of the reader's own learning spectrum, by node id.
VORLEN_METHOD(ViewerNodeView(qint64, Uuid), getSectionPreviewNode, "learningSpectrumId", "nodeId");
VORLEN_METHOD(ViewerNodeView(qint64, Uuid), getProblemPreviewNode, "learningSpectrumId", "nodeId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT(ViewerMedia)
VORLEN_ENDPOINT_BEGIN(ViewerProblem)
VORLEN_METHOD(ViewerProblemContent(QString, qint64, TraversalMode, LearningMode), getProblemByToken,
              "problemToken", "learningSpectrumId", "traversalMode", "mode");
// Spends the reader's credits on a question with a detailed answer.
VORLEN_METHOD(ShowAnswerResponse(QString, qint64, TraversalMode, LearningMode), showAnswer, "problemToken",
              "learningSpectrumId", "traversalMode", "mode");
VORLEN_METHOD(ViewerProblemContent(QString, qint64), getPreviewProblemByToken, "problemToken",
              "learningSpectrumId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(ViewerReview)
VORLEN_METHOD(ReviewStack(qint64), getReviewStack, "learningSpectrumId");
VORLEN_METHOD(CompleteReviewResponse(QString, qint64, UnderstandType, qint64, bool, std::optional<QString>,
                                     bool, std::optional<std::vector<QString>>),
              completeReview, "nodeToken", "learningSpectrumId", "understandType", "problemIndex",
              "isLastProblem", "microHintSelectedSegmentId", "reviewSelfExpandedStep",
              "reviewFoldedHalfSegments");
VORLEN_METHOD(CompleteReviewResponse(QString, qint64, bool), completePracticeGate, "nodeToken",
              "learningSpectrumId", "passed");
// None: nothing to show.
VORLEN_METHOD(std::optional<SolutionFlow>(QString, qint64, qint64), peekMasteredAnswerFlow, "nodeToken",
              "learningSpectrumId", "problemIndex");
// The walk's methods act on the caller's one walk.
VORLEN_METHOD(void(QString), stampReviewWalkSegment, "segmentId");
VORLEN_METHOD(bool(SolutionFlow, std::optional<QString>), submitReviewWalkDone, "sanitizedFlow",
              "problemContentDeltaJson");
VORLEN_METHOD(void(), abandonReviewWalk);
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT(ModerationProbe)
VORLEN_ENDPOINT_BEGIN(ModerationQuery)
VORLEN_METHOD(ModerationStatusDetail(qint64), getProductModerationStatus, "spectrumProductId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(Payment)
// Points in the answers come in hundredths when the scale is 100.
VORLEN_METHOD(RechargePaymentOrderInfo(CreateRechargeOrderRequest, qint64), createRechargeOrder, "request",
              "authorPointScale");
VORLEN_METHOD(RechargeOrderStatusInfo(PaymentProvider, QString, qint64), queryRechargeOrderStatus, "provider",
              "outTradeNo", "authorPointScale");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(Notification)
VORLEN_METHOD(std::vector<AppNotification>(qint64, qint64), getNotifications, "limit", "offset");
VORLEN_METHOD(qint64(), getUnreadCount);
VORLEN_METHOD(void(qint64), markAsRead, "notificationId");
VORLEN_METHOD(void(), markAllAsRead);
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(Socialize)
VORLEN_METHOD(std::vector<FriendRequest>(Uuid, bool), findMyFriendRequests, "myUserId", "descending");
VORLEN_METHOD(std::vector<Contact>(), getContactsFromDatabase);
// The text goes as typed; none when nobody matches or the user hides the field.
VORLEN_METHOD(std::optional<User>(QString), searchUser, "value");
VORLEN_METHOD(std::optional<FriendRequest>(Uuid, QString), sendFriendRequest, "sendToUserId", "message");
VORLEN_METHOD(bool(Uuid), acceptFriendRequest, "fromUserId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(AuthorAnalytics)
// A reader's learning spectrum of the caller's product, previewed read-only.
VORLEN_METHOD(ViewerNodeView(qint64, qint64, Uuid), getSectionPreviewNode, "spectrumProductId",
              "learningSpectrumId", "nodeId");
VORLEN_METHOD(ViewerNodeView(qint64, qint64, Uuid), getProblemPreviewNode, "spectrumProductId",
              "learningSpectrumId", "nodeId");
VORLEN_METHOD(ViewerProblemContent(QString, qint64, qint64), getPreviewProblemByToken, "problemToken",
              "spectrumProductId", "learningSpectrumId");
// None when the question has no flow.
VORLEN_METHOD(std::optional<SolutionFlow>(QString, qint64, qint64), getPreviewSolutionFlowByProblemToken,
              "problemToken", "spectrumProductId", "learningSpectrumId");
// Amounts in the answer come in hundredths of a point when the scale is 100.
VORLEN_METHOD(ConsumptionOverview(qint64), getConsumptionStats, "authorPointScale");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(Node)
VORLEN_METHOD_AS(SyncResult(EditSpectrumSnapshot, qint64), syncWithPointScale, "sync", "snapshot",
                 "authorPointScale");
// Point amounts in the answer always come in hundredths of a point.
QCoro::Task<SyncResult> sync(EditSpectrumSnapshot snapshot) const {
  return syncWithPointScale(std::move(snapshot), 100);
}
VORLEN_METHOD(EditSpectrum(qint64, std::vector<Uuid>, QString, qint64), deleteNodeForever, "editSpectrumId",
              "nodeIds", "editorSessionId", "authorPointScale");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(LectureBookmark)
VORLEN_METHOD(std::optional<LectureBookmark>(qint64), getBookmark, "spectrumId");
VORLEN_METHOD(void(qint64, Uuid), setBookmark, "spectrumId", "nodeId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(SpectrumAccess)
VORLEN_METHOD(std::vector<ViewerSpectrumAccess>(qint64), getSpectrumAccesses, "spectrumProductId");
VORLEN_METHOD(std::vector<ViewerSpectrumAccess>(Uuid), getViewerAccesses, "viewerId");
VORLEN_METHOD(std::vector<SpectrumAccessRequest>(), getPendingAccessRequests);
VORLEN_METHOD(std::vector<SpectrumAccessRequest>(), getMyAccessRequests);
VORLEN_METHOD(SpectrumAccessRequest(qint64, std::optional<QString>), requestAccess, "spectrumProductId",
              "message");
VORLEN_METHOD(GrantAccessResult(qint64, bool), reviewAccessRequest, "requestId", "approved");
VORLEN_METHOD(GrantAccessResult(qint64, Uuid), grantViewerAccess, "spectrumProductId", "viewerId");
VORLEN_METHOD(std::vector<AccountBenefitVoucher>(), listMyBenefitVouchers);
VORLEN_METHOD(AuthorSubscriptionStatusResult(), getAuthorSubscriptionStatus);
VORLEN_METHOD(RedeemBenefitVoucherResult(qint64), redeemBenefitVoucher, "voucherId");
VORLEN_METHOD(AuthorSubscriptionQuoteResult(), quoteAuthorSubscription);
// The server refuses a key it has seen: each purchase attempt sends a new one.
VORLEN_METHOD(PurchaseAuthorSubscriptionResult(AuthorSubscriptionPlan, AuthorServiceFeatureSet, QString,
                                               qint64),
              purchaseAuthorSubscription, "plan", "featureSet", "idempotencyKey", "authorPointScale");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(SpectrumProduct)
VORLEN_METHOD(std::optional<SpectrumProduct>(qint64), findProductSpectrumNodes, "spectrumProductId");
// The signed-in author's products when userId is none.
VORLEN_METHOD(std::optional<SpectrumProducts>(std::optional<Uuid>), getOnesProducts, "userId");
VORLEN_METHOD(std::vector<SpectrumProductSearchResult>(QString), searchSpectrumProducts, "search");
// Takes the signed-in author's own product into the author's learning list, free of charge.
VORLEN_METHOD(LearningSpectrum(qint64), addOwnSpectrumToSelf, "spectrumId");
VORLEN_ENDPOINT_END
// Crash issues are addressed by their id text as the operator gave it (lower case).
VORLEN_ENDPOINT_BEGIN(TelemetryAdmin)
VORLEN_METHOD(std::vector<CrashIssue>(std::optional<CrashIssueStatus>, qint64, qint64), getCrashIssueList,
              "statusFilter", "limit", "offset");
VORLEN_METHOD(CrashIssue(QString), getCrashIssueDetail, "issueId");
VORLEN_METHOD(std::vector<CrashLog>(QString, qint64, qint64), getCrashIssueLogs, "issueId", "limit",
              "offset");
VORLEN_METHOD(CrashIssueNote(QString, QString), appendCrashIssueNote, "issueId", "content");
VORLEN_METHOD(CrashIssue(QString, CrashIssueStatus), updateCrashIssueStatus, "issueId", "status");
VORLEN_METHOD(CrashIssue(QString, TriageDecision, std::vector<FeedbackTagType>, std::optional<QString>),
              reportCrashIssue, "issueId", "decision", "tags", "extraNotes");
VORLEN_METHOD(std::optional<Uuid>(QString), getLinkedFeedbackCaseId, "issueId");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(Telemetry)
VORLEN_METHOD(bool(std::vector<CrashLog>), reportCrashBatch, "logs");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(UgcReport)
VORLEN_METHOD(std::vector<UgcContentReport>(qint64, qint64), listMyReports, "limit", "offset");
VORLEN_METHOD(UgcContentReport(CreateUgcReportRequest), submitReport, "request");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(TodoType)
VORLEN_METHOD(std::vector<UserTodoType>(), getTodoTypes);
VORLEN_METHOD(UserTodoType(QString, QString, QString), createTodoType, "name", "icon", "color");
VORLEN_METHOD(bool(qint64), deleteTodoType, "id");
VORLEN_ENDPOINT_END
VORLEN_ENDPOINT_BEGIN(User)
// Amounts in the answer come in hundredths of a point when the scale is 100.
VORLEN_METHOD(std::optional<AuthorBalance>(qint64), getAuthorBalance, "authorPointScale");
VORLEN_METHOD(std::optional<User>(), findSelf);
VORLEN_METHOD(InviteBindStatusResult(), getInviteBindStatus);
VORLEN_METHOD(BindInviteCodeResult(QString), bindInviteCode, "inviteCode");
VORLEN_METHOD(std::vector<AuthorInviteCode>(), getMyInviteCodes);
VORLEN_METHOD(InviteStatsResult(qint64), getInviteStats, "authorPointScale");
VORLEN_METHOD(AuthorInviteCode(std::optional<Timestamp>), createInviteCode, "expiredAt");
VORLEN_METHOD(bool(qint64), deleteInviteCode, "inviteCodeId");
// One page of the author's transactions, newest first; amounts in hundredths when the scale is 100.
VORLEN_METHOD(std::vector<BalanceTransaction>(qint64, qint64, qint64), getBalanceTransactions, "page",
              "pageSize", "authorPointScale");
VORLEN_METHOD(std::vector<BalanceTransaction>(qint64), getAllBalanceTransactions, "authorPointScale");
// Destroys the signed-in account; the caller clears the local session afterwards.
VORLEN_METHOD(bool(), deleteAccount);
VORLEN_METHOD(std::optional<User>(bool, std::optional<Uuid>, std::optional<QString>, std::optional<QString>,
                                  std::optional<QString>, std::optional<QString>, std::optional<QString>,
                                  std::optional<QString>, std::optional<QString>, std::optional<QString>,
                                  std::optional<Timestamp>, bool, std::optional<QString>),
              addUser, "isAuthor", "initialAuthorId", "inviteCode", "utmSource", "utmCampaign", "utmContent",
              "schoolTag", "teacherTag", "trialBatch", "pilotEnrollmentToken", "selfReportedBirthDate",
              "isGuardianConsented", "agreementVersion");
VORLEN_ENDPOINT_END

// The endpoints of the sign-in platform's core module, addressed by the module's name ("vorlen_auth_core.")
// and the endpoint's own.
class EndpointAuthCoreStatus : public ServerEndpoint {
 public:
  explicit EndpointAuthCoreStatus(ApiClient* client);
  VORLEN_METHOD(bool(), isSignedIn);
  // Ends this device's session on the server (device sign-out); the caller clears the local session.
  VORLEN_METHOD(void(), signOutDevice);
};

class EndpointAuthCoreUserProfileInfo : public ServerEndpoint {
 public:
  explicit EndpointAuthCoreUserProfileInfo(ApiClient* client);
};

// One sign-in module's client, bound to the server client.
class ModuleClient {
 public:
  ModuleClient(ApiClient* client, ProtocolModule module) : client_(client), module_(module) {}
  virtual ~ModuleClient() = default;
  ModuleClient(const ModuleClient&) = delete;
  ModuleClient& operator=(const ModuleClient&) = delete;
  ApiClient& client() const { return *client_; }
  ProtocolModule module() const { return module_; }

 private:
  ApiClient* client_;
  ProtocolModule module_;
};

// The sign-in platform's core module: the one with endpoints of its own.
class AuthCoreModuleClient : public ModuleClient {
 public:
  explicit AuthCoreModuleClient(ApiClient* client)
      : ModuleClient(client, ProtocolModule::authCore), status(client), userProfileInfo(client) {}
  EndpointAuthCoreStatus status;
  EndpointAuthCoreUserProfileInfo userProfileInfo;
};

// The six module clients; the four of the application's own modules hold only the client.
struct ModuleClients {
  explicit ModuleClients(ApiClient* client)
      : authCore(client),
        authIdp(client, ProtocolModule::authIdp),
        smsCore(client, ProtocolModule::smsCore),
        smsHash(client, ProtocolModule::smsHash),
        smsCrypto(client, ProtocolModule::smsCrypto),
        wechatCore(client, ProtocolModule::wechatCore) {}
  AuthCoreModuleClient authCore;
  ModuleClient authIdp;
  ModuleClient smsCore;
  ModuleClient smsHash;
  ModuleClient smsCrypto;
  ModuleClient wechatCore;
};

// Every endpoint object of the client, one member per endpoint, named by its wire name.
struct Endpoints {
  explicit Endpoints(ApiClient* client);
#define VORLEN_ENDPOINT_MEMBER(Class, wire, auth) Endpoint##Class wire;
  VORLEN_ENDPOINT_LIST(VORLEN_ENDPOINT_MEMBER)
#undef VORLEN_ENDPOINT_MEMBER
  // The client every endpoint above is bound to.
  ApiClient* client_;
};

}  // namespace vorlen
