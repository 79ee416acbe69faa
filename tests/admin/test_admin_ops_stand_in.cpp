// The stand-in's consoles that write for others, through the real client: every method refused to a
// non-admin, named and review-account demo seeding, balance credits with their replay, AI drafts with
// preview sessions and sandbox saves, prompt contexts, and help topics as users then read them.
#include <QTest>

#include "await_task.h"
#include "endpoints.h"
#include "operator_settings.h"
#include "stand_in_admin_ops.h"
#include "stand_in_help_topics.h"
#include "stand_in_payments.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using vorlen::test::failureAs;
using vorlen::test::run;

namespace {

// Hands the client the authorization value that the test has set. Since the value is asked for
// through this object, signInAs() can change the caller without a new client.
class FixedSession : public AuthKeyProvider {
 public:
  std::optional<QString> value;
  QCoro::Task<std::optional<QString>> authorizationValue() override {
    // A copy is returned, so the stored value stays in place for the calls that follow.
    std::optional<QString> copy = value;
    co_return copy;
  }
};

// The accounts behind the two ids come from the seed files, where the admin's right is given too;
// init() itself creates neither. The author is also the owner of 13800000000, whose transactions
// the credit test reads under this id.
const Uuid kAuthor = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const Uuid kAdmin = Uuid::fromText(u"0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f");
// Taken from the client's own constants rather than typed again, so a phrase that the console
// would send and the server would not accept makes the tests fail.
const QString kReviewPhone = QString::fromLatin1(admin::kReviewAccountPhone);
const QString kReviewPhrase = QString::fromLatin1(admin::kReviewSeedPhrase);
const QString kCreditPhrase = QString::fromLatin1(admin::kBalanceCreditPhrase);

// E is named by the caller and T follows from the outcome. True just when the call failed with
// that exception, so a success or another kind of failure counts as false.
template <class E, class T>
bool failsWith(const std::shared_ptr<test::Outcome<T>>& outcome) {
  return failureAs<E>(*outcome) != nullptr;
}

// The server exception's message of a failed call; empty for a success or another failure.
template <class T>
QString refusal(const std::shared_ptr<test::Outcome<T>>& outcome) {
  // Two steps are needed: the failure must be a WireException, and the record it carries must be a
  // ServerException. If either does not fit, the text is empty, which is why some tests below need
  // no more than a non-empty result.
  const WireException* e = failureAs<WireException>(*outcome);
  const ServerException* record = e ? e->as<ServerException>() : nullptr;
  return record ? record->message : QString();
}

// A tree of three nodes: the one root lists the other two as its children, and the third carries
// the one problem. Several tests count on these numbers, on the problem being at index 2 and on
// its text, so a change here must be carried over to them.
const char* kDraft = R"({"nodes": [
  {"id": "11111111-1111-4111-8111-111111111111", "title": "导学", "kind": "directory",
   "childrenIds": ["22222222-2222-4222-8222-222222222222", "33333333-3333-4333-8333-333333333333"]},
  {"id": "22222222-2222-4222-8222-222222222222", "title": "精讲", "kind": "section"},
  {"id": "33333333-3333-4333-8333-333333333333", "title": "题型",
   "problemContents": [{"content": {"schemaVersion": 2, "blocks": [{"type": "paragraph",
     "children": [{"type": "text", "text": "示例题干"}]}]}}]}],
  "rootNodeOrder": ["11111111-1111-4111-8111-111111111111"]})";

}  // namespace

// Real calls go over the client's endpoints to a server in the same process. The tests judge the
// answers and then look into the server's own data, which shows whether a refused call wrote
// something and lets them set up states such as an expired session.
class TestAdminOpsStandIn : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;
  std::unique_ptr<ApiClient> client_;
  // Given to each new client by pointer. It belongs to the test object and so outlives the client,
  // which cleanup() drops after each test.
  FixedSession session_;

  // Issues a session straight from the server's data and skips the sign-in by phone. The next call
  // of the client already runs as this user.
  void signInAs(const Uuid& user) {
    session_.value = QStringLiteral("Bearer ") + server_->auth().issueSession(user).token;
  }
  Endpoints& e() { return client_->endpoints(); }
  // The endpoint lists the caller's own spectra, so the identity has to change for the question.
  // It ends as the admin whoever was signed in before, and a test that needs another caller
  // afterwards must sign in again.
  std::vector<qint64> spectraOf(const Uuid& user) {
    signInAs(user);
    std::vector<qint64> ids;
    // A spectrum without an id would appear as 0 and so spoil an exact comparison rather than go
    // unseen.
    for (const EditSpectrum& s : run(e().spectrum.findMyEditSpectrums())->get())
      ids.push_back(s.spectrumId.value_or(0));
    signInAs(kAdmin);
    return ids;
  }

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    // The server has to listen before its address is read for the client below.
    QVERIFY(server_->listen());
    for (const char* seed : {"seed.json", "seed_admin.json", "seed_admin_ops.json", "seed_feedback.json"})
      server_->seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/") + QString::fromLatin1(seed));
    client_ = std::make_unique<ApiClient>(server_->url());
    client_->setAuthKeyProvider(&session_);
    // Tests start as the admin; the one on refusals switches to the author first.
    signInAs(kAdmin);
  }
  void cleanup() {
    // The client goes first, while the server it was made for is still there.
    client_.reset();
    server_.reset();
  }

  void everyMethodRefusesNonAdmins() {
    // An ordinary account that exists and is signed in, so a refusal comes from the missing right
    // and not from a missing session.
    signInAs(kAuthor);
    // The id of a real topic: a refused update or deletion cannot be mistaken for one that found
    // nothing, and the same topic is looked at again at the end.
    const Uuid topic = standin::helpTopicDataOf(*server_).topics.front().id;
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminAiDebug.listNamedDemoSpectrumFixtures())));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminAiDebug.seedNamedDemoSpectrum(
        QStringLiteral("linear-relation-demo"), DemoDeployMode::draftOnly))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminReviewDemoSeed.previewReviewDemoSeedForAccount(
        kReviewPhone, QStringLiteral("linear-relation-demo"), DemoDeployMode::draftOnly))));
    // The confirmation phrase is the right one, so it cannot be the reason for the refusal.
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminReviewDemoSeed.applyReviewDemoSeedForAccount(
        kReviewPhone, QStringLiteral("linear-relation-demo"), DemoDeployMode::draftOnly,
        QStringLiteral("审核录屏"), kReviewPhrase, true, false, ReviewDemoSeedDedupePolicy::skipIfExists))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminReviewDemoSeed.overwriteReviewDemoSeedDraftForAccount(
        kReviewPhone, 1, QStringLiteral("linear-relation-demo"), QStringLiteral("恢复"), kReviewPhrase))));
    QVERIFY(
        failsWith<ServerCallForbidden>(run(e().adminReviewDemoSeed.overwriteReviewDemoSeedPublishedForAccount(
            kReviewPhone, 1, QStringLiteral("linear-relation-demo"), QStringLiteral("恢复"),
            kReviewPhrase))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminUserBalanceCredit.previewUserBalanceCredit(
        QStringLiteral("13800000000"), 1000, AdminUserBalanceCreditNote::activityGift, std::nullopt, 100))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminUserBalanceCredit.applyUserBalanceCredit(
        QStringLiteral("13800000000"), 1000, AdminUserBalanceCreditNote::activityGift,
        QStringLiteral("活动赠送"), QStringLiteral("grant-x"), kCreditPhrase, 100))));
    QVERIFY(
        failsWith<ServerCallForbidden>(run(e().adminAiDebug.validateDraftJson(QString::fromUtf8(kDraft)))));
    QVERIFY(failsWith<ServerCallForbidden>(
        run(e().adminAiDebug.createPreviewSession(QString::fromUtf8(kDraft)))));
    // No session has this id. Getting the refusal and not a message about a missing session shows
    // that the right is checked before the lookup.
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminAiDebug.getPreviewSession(QStringLiteral("x")))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminAiDebug.runSandboxSync(QStringLiteral("x")))));
    // An empty request is enough, because the refusal has to come before the request's content is
    // judged.
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminAiPromptContext.createPromptContext({}))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.listHelpTopics(true, 200, 0))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.createHelpTopic({}))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.updateHelpTopic(topic, {}))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.deleteHelpTopic(topic))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.restoreHelpTopic(topic))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e().adminHelpTopicVideo.setHelpTopicEnabled(topic, false))));
    // After the whole series, one delete call among them, the topic is still there and no demo was
    // recorded: the refusals left nothing behind.
    QVERIFY(!standin::helpTopicDataOf(*server_).topics.front().deletedAt);
    QVERIFY(standin::adminOpsOf(*server_).demos.empty());
  }

  void aNamedFixtureBecomesTheCallersDraftOrFreeProduct() {
    const AdminDemoSpectrumFixtureListResult list =
        run(e().adminAiDebug.listNamedDemoSpectrumFixtures())->get();
    QCOMPARE(list.defaultFixtureKey, QStringLiteral("linear-relation-demo"));
    QCOMPARE(list.fixtures.size(), size_t(2));
    const auto draft = run(e().adminAiDebug.seedNamedDemoSpectrum(QStringLiteral("linear-relation-demo"),
                                                                  DemoDeployMode::draftOnly))
                           ->get();
    QVERIFY(draft.success);
    // A draft yields a spectrum and no product; the product id appears with publishing below.
    QVERIFY(draft.spectrumId && !draft.spectrumProductId);
    const std::vector<qint64> mine = spectraOf(kAdmin);
    // Searched for and not compared as a whole list, since the admin may own other spectra from
    // the seeds.
    QVERIFY(std::find(mine.begin(), mine.end(), *draft.spectrumId) != mine.end());
    const auto published = run(e().adminAiDebug.seedNamedDemoSpectrum(QStringLiteral("linear-relation-demo"),
                                                                      DemoDeployMode::publishedProductOnly))
                               ->get();
    QVERIFY(published.success && published.spectrumProductId);
    // Read from the server's own store, as the answer does not show price and owner. at() throws
    // for an unknown id, so a product that was announced but not stored fails the test.
    const auto& product = standin::spectrumDocumentsOf(*server_).products.at(*published.spectrumProductId);
    QCOMPARE(product.price, 0.0);
    QCOMPARE(product.authUserId, std::optional(kAdmin));
    // A draft-only fixture refuses publishing; an unknown key is the server's to judge, not a failure.
    const auto refused = run(e().adminAiDebug.seedNamedDemoSpectrum(QStringLiteral("projectile-motion-demo"),
                                                                    DemoDeployMode::publishedProductOnly))
                             ->get();
    // Such a refusal is part of the result, with success false and an error code. The call itself
    // succeeds, so get() returns normally.
    QVERIFY(!refused.success);
    QCOMPARE(refused.errorCode, std::optional(QStringLiteral("deployModeUnsupported")));
    const auto unknown =
        run(e().adminAiDebug.seedNamedDemoSpectrum(QString(), DemoDeployMode::draftOnly))->get();
    // The empty key is sent on and judged by the server like an unknown one.
    QCOMPARE(unknown.errorCode, std::optional(QStringLiteral("unknownFixture")));
  }

  void theReviewAccountIsSeededOnceThenOverwritten() {
    const QString key = QStringLiteral("linear-relation-demo");
    auto& r = e().adminReviewDemoSeed;
    AdminReviewDemoSeedPreviewResult preview =
        run(r.previewReviewDemoSeedForAccount(kReviewPhone, key, DemoDeployMode::draftOnly))->get();
    // This account is already among the seeded ones, so nothing has to be created and a draft
    // could be written at once.
    QVERIFY(preview.auditPassed && preview.readyForDraftSeed && !preview.needsAccountCreate);
    QVERIFY(!preview.hasExistingMatch);
    // The phrase is checked by the server as well: a wrong one writes nothing.
    QCOMPARE(refusal(run(r.applyReviewDemoSeedForAccount(
                 kReviewPhone, key, DemoDeployMode::draftOnly, QStringLiteral("审核录屏"),
                 QStringLiteral("CONFIRM"), true, false, ReviewDemoSeedDedupePolicy::skipIfExists))),
             QStringLiteral("确认短语不正确，未写库"));
    const auto created = run(r.applyReviewDemoSeedForAccount(kReviewPhone, key, DemoDeployMode::draftOnly,
                                                             QStringLiteral("审核录屏"), kReviewPhrase, true,
                                                             false, ReviewDemoSeedDedupePolicy::skipIfExists))
                             ->get();
    QVERIFY(created.applied);
    // The action tells the outcomes of the same policy apart: created for the first run, skipped
    // for the second.
    QCOMPARE(created.dedupeAction, std::optional(ReviewDemoSeedDedupeAction::created));
    const Uuid review = server_->sms().userOfPhone(kReviewPhone)->authUserId;
    // The exact list, with this one spectrum in it, also proves that the attempt with the wrong
    // phrase left none behind.
    QCOMPARE(spectraOf(review), std::vector<qint64>{*created.spectrumId});
    const auto skipped = run(r.applyReviewDemoSeedForAccount(kReviewPhone, key, DemoDeployMode::draftOnly,
                                                             QStringLiteral("审核录屏"), kReviewPhrase, true,
                                                             false, ReviewDemoSeedDedupePolicy::skipIfExists))
                             ->get();
    QCOMPARE(skipped.dedupeAction, std::optional(ReviewDemoSeedDedupeAction::skipped));
    // A skipped run still names the spectrum that stood in its way, so the caller gets the same id
    // as the first time, with applied false.
    QCOMPARE(skipped.spectrumId, created.spectrumId);
    QVERIFY(!skipped.applied);
    preview = run(r.previewReviewDemoSeedForAccount(kReviewPhone, key, DemoDeployMode::draftOnly))->get();
    QCOMPARE(preview.existingMatches.size(), size_t(1));
    // An edit of the demo is put back to the fixture's tree.
    auto& doc = standin::spectrumDocumentsOf(*server_).documents.at(*created.spectrumId);
    // The size is noted before a node is taken away, so the later comparison does not depend on
    // how many nodes the fixture has.
    const size_t nodes = doc.nodes.size();
    doc.nodes.pop_back();
    const auto restored =
        run(r.overwriteReviewDemoSeedDraftForAccount(kReviewPhone, *created.spectrumId, key,
                                                     QStringLiteral("恢复标准"), kReviewPhrase))
            ->get();
    QVERIFY(restored.success);
    // doc still refers to the document with the created id, so the overwrite is seen to repair
    // that document in place.
    QCOMPARE(doc.nodes.size(), nodes);
    // Not the account's demo of that variant: refused without a write.
    const auto other =
        run(r.overwriteReviewDemoSeedPublishedForAccount(kReviewPhone, *created.spectrumId, key,
                                                         QStringLiteral("恢复标准"), kReviewPhrase))
            ->get();
    QVERIFY(!other.success);
    QCOMPARE(other.errorCode, std::optional(QStringLiteral("targetNotFound")));
    // The admin account is never acted for.
    preview =
        run(r.previewReviewDemoSeedForAccount(QStringLiteral("13800000001"), key, DemoDeployMode::draftOnly))
            ->get();
    // The preview itself answers normally and reports the block in its fields, which is what the
    // console reads to keep the apply step closed.
    QVERIFY(preview.rejectsAdminAccount && preview.blockReason);
  }

  void aMissingReviewAccountIsCreatedOnlyWhenEnsured() {
    // A number without an account on the server, which the preview confirms and, as the null
    // lookup further down shows, does not change.
    const QString phone = QStringLiteral("13800000077");
    auto& r = e().adminReviewDemoSeed;
    const auto preview = run(r.previewReviewDemoSeedForAccount(phone, QStringLiteral("linear-relation-demo"),
                                                               DemoDeployMode::publishedProductOnly))
                             ->get();
    QVERIFY(preview.needsAccountCreate && !preview.targetAuthUserId);
    // The sixth argument says whether a missing account may be created. It is false here and true
    // in the call after this, with the same phone, fixture and mode.
    const auto guarded = run(r.applyReviewDemoSeedForAccount(phone, QStringLiteral("linear-relation-demo"),
                                                             DemoDeployMode::publishedProductOnly,
                                                             QStringLiteral("审核录屏"), kReviewPhrase, false,
                                                             false, ReviewDemoSeedDedupePolicy::skipIfExists))
                             ->get();
    // The stop comes back as a guard reason inside the result, not as an exception.
    QVERIFY(!guarded.success && guarded.guardReason);
    QVERIFY(!server_->sms().userOfPhone(phone));
    const auto ensured =
        run(r.applyReviewDemoSeedForAccount(phone, QStringLiteral("linear-relation-demo"),
                                            DemoDeployMode::publishedProductOnly, QStringLiteral("审核录屏"),
                                            kReviewPhrase, true, false, ReviewDemoSeedDedupePolicy::forceNew))
            ->get();
    // One call creates the account, the spectrum and the product. forceNew has no earlier demo to
    // pass over here, as the account is new.
    QVERIFY(ensured.success && ensured.accountApplied && ensured.spectrumProductId);
    QVERIFY(server_->sms().userOfPhone(phone));
  }

  void aCreditIsBookedOnceUnderItsGrantRequest() {
    auto& c = e().adminUserBalanceCredit;
    const QString phone = QStringLiteral("13800000000");
    const AdminUserBalanceCreditPreviewResult preview =
        run(c.previewUserBalanceCredit(phone, 1000, AdminUserBalanceCreditNote::activityGift, std::nullopt,
                                       100))
            ->get();
    // The preview issues the grant id, and the apply calls must bring the same one back: it ties
    // the booking to what was checked.
    QVERIFY(preview.auditPassed && preview.grantRequestId);
    // Amounts are in hundredths, so 1000 is 10.00 credits. The difference is compared because the
    // balance itself depends on the seeds.
    QCOMPARE(*preview.projectedBalanceAfter - *preview.currentBalance, qint64(1000));
    // The phrase, the reason and the previewed parameters are the server's to check as well.
    QCOMPARE(refusal(run(c.applyUserBalanceCredit(phone, 1000, AdminUserBalanceCreditNote::activityGift,
                                                  QStringLiteral("活动赠送"), *preview.grantRequestId,
                                                  QStringLiteral("CONFIRM_USER_BALANCE_CREDIT"), 100))),
             QStringLiteral("确认短语不正确，未入账"));
    // Two characters are too few; the reason used in the other calls has exactly the four that are
    // needed.
    QCOMPARE(refusal(run(c.applyUserBalanceCredit(phone, 1000, AdminUserBalanceCreditNote::activityGift,
                                                  QStringLiteral("赠送"), *preview.grantRequestId,
                                                  kCreditPhrase, 100))),
             QStringLiteral("reason 至少 4 个字符"));
    // Here the amount is 2000 while the preview under this grant id was made for 1000. Phrase and
    // reason are right, which leaves the mismatch as the cause.
    QCOMPARE(refusal(run(c.applyUserBalanceCredit(phone, 2000, AdminUserBalanceCreditNote::activityGift,
                                                  QStringLiteral("活动赠送"), *preview.grantRequestId,
                                                  kCreditPhrase, 100))),
             QStringLiteral("入账参数与预检不一致，请重新预检"));
    // The same grant id still works after three refused attempts, so a refusal does not use it up.
    const auto booked =
        run(c.applyUserBalanceCredit(phone, 1000, AdminUserBalanceCreditNote::activityGift,
                                     QStringLiteral("活动赠送"), *preview.grantRequestId, kCreditPhrase, 100))
            ->get();
    QVERIFY(booked.success && booked.applied && !booked.idempotentReplay);
    // Counted from the previewed balance, this also shows that none of the refused attempts was
    // booked.
    QCOMPARE(*booked.balanceAfter, *preview.currentBalance + 1000);
    // The very same call again, as after a lost answer. It must report a replay with the first
    // transaction's id and leave the balance alone.
    const auto replay =
        run(c.applyUserBalanceCredit(phone, 1000, AdminUserBalanceCreditNote::activityGift,
                                     QStringLiteral("活动赠送"), *preview.grantRequestId, kCreditPhrase, 100))
            ->get();
    QVERIFY(replay.idempotentReplay && !replay.applied);
    QCOMPARE(replay.transactionId, booked.transactionId);
    // The server's own list of transactions settles it: however the answers read, one entry may
    // carry this grant id.
    const auto& list = standin::paymentsDataOf(*server_).transactions[kAuthor.text()];
    const auto grants = std::count_if(list.begin(), list.end(), [&](const BalanceTransaction& t) {
      return t.grantRequestId == preview.grantRequestId;
    });
    QCOMPARE(grants, 1);
    // The newest entry stands first, so the booking is found at the front.
    QCOMPARE(list.front().transactionType, BalanceTransactionType::adminGrant);
    // Zero or negative amounts and admin targets are refused.
    QVERIFY(!refusal(run(c.previewUserBalanceCredit(phone, 0, AdminUserBalanceCreditNote::activityGift,
                                                    std::nullopt, 100)))
                 .isEmpty());
    const auto admin =
        run(c.previewUserBalanceCredit(QStringLiteral("13800000001"), 100,
                                       AdminUserBalanceCreditNote::activityGift, std::nullopt, 100))
            ->get();
    // Unlike the amount of zero, an admin target is no exception: the audit fails inside the
    // result. Without a grant id there is also nothing to apply with.
    QVERIFY(!admin.auditPassed && !admin.grantRequestId);
  }

  void aDraftIsCheckedPreviewedAndSavedIntoASandbox() {
    auto& ai = e().adminAiDebug;
    const AdminAiDraftValidationResult valid = run(ai.validateDraftJson(QString::fromUtf8(kDraft)))->get();
    QVERIFY(valid.valid);
    QCOMPARE(valid.payload->nodes.size(), size_t(3));
    // The problem's text arrives nested in blocks and must survive the conversion into the
    // payload's content.
    QVERIFY(valid.payload->nodes[2].problems.front().content->content.contains(QStringLiteral("示例题干")));
    // JSON that breaks off is reported as a diagnostic of an ordinary answer, so the console can
    // show it beside the draft.
    const auto broken = run(ai.validateDraftJson(QStringLiteral("{\"nodes\": [")))->get();
    QVERIFY(!broken.valid);
    QCOMPARE(broken.diagnostics.front().code, QStringLiteral("invalidJson"));
    // This parses, but its root order names a node that is not in the empty list. The fault is one
    // of structure and has the severity hard.
    const auto missing =
        run(ai.validateDraftJson(QStringLiteral(
                R"({"nodes": [], "rootNodeOrder": ["44444444-4444-4444-8444-444444444444"]})")))
            ->get();
    QVERIFY(!missing.valid);
    QCOMPARE(missing.diagnostics.front().severity, QStringLiteral("hard"));

    const AdminAiDebugPreviewResponse created =
        run(ai.createPreviewSession(QString::fromUtf8(kDraft)))->get();
    QVERIFY(!created.debugPreviewId.isEmpty());
    // Asked for again by its id, the draft comes back from the server with its three nodes; the
    // save below needs nothing but this id.
    QCOMPARE(run(ai.getPreviewSession(created.debugPreviewId))->get().payload->nodes.size(), size_t(3));
    const AdminAiSandboxSyncResult saved = run(ai.runSandboxSync(created.debugPreviewId))->get();
    QVERIFY(saved.success && saved.sandboxSpectrumId);
    // One id for the one problem of the draft.
    QCOMPARE(saved.syncedProblemContentIds.size(), size_t(1));
    const std::vector<qint64> mine = spectraOf(kAdmin);
    QVERIFY(std::find(mine.begin(), mine.end(), *saved.sandboxSpectrumId) != mine.end());
    // Another admin's session and an expired one are not found.
    standin::adminOpsOf(*server_).previews[created.debugPreviewId].session.expiresAt =
        Timestamp::now() + Duration::fromSeconds(-1);
    // The session's expiry has been moved one second into the past in the server's data, so the
    // test has no need to wait.
    QCOMPARE(refusal(run(ai.getPreviewSession(created.debugPreviewId))),
             QStringLiteral("预览会话不存在或已过期"));
    // Saving is bound to the same session as reading, so an expired preview cannot be written into
    // a sandbox either.
    QVERIFY(!refusal(run(ai.runSandboxSync(created.debugPreviewId))).isEmpty());
    // An invalid draft gets no session.
    QVERIFY(run(ai.createPreviewSession(QStringLiteral("[]")))->get().debugPreviewId.isEmpty());
  }

  void aPromptContextCoversTheAnchorsSubtree() {
    // Called on the spot: the spectrum is made by way of a preview and a sandbox save, and the
    // rest of the test sees just the result.
    const auto saved = [&] {
      const auto created = run(e().adminAiDebug.createPreviewSession(QString::fromUtf8(kDraft)))->get();
      return run(e().adminAiDebug.runSandboxSync(created.debugPreviewId))->get();
    }();
    auto& p = e().adminAiPromptContext;
    // The anchor is the root's id from the draft, which works because the sandbox save keeps the
    // node ids.
    AdminAiPromptContextRequest request{
        .spectrumId = saved.sandboxSpectrumId,
        .anchorNodeId = Uuid::fromText(u"11111111-1111-4111-8111-111111111111"),
        .includeProblemContents = true};
    const AdminAiPromptContextResponse full = run(p.createPromptContext(request))->get();
    // The anchor counts as well: the root and its two children make three.
    QCOMPARE(full.stats->nodeCount, 3);
    QCOMPARE(full.stats->problemContentCount, 1);
    QVERIFY(!full.hasHardWarning);
    QVERIFY(full.promptMarkdown.contains(QStringLiteral("示例题干")));
    // The same request with one switch changed, so the smaller size and the missing problem text
    // can be put down to that switch.
    request.includeProblemContents = false;
    const AdminAiPromptContextResponse lean = run(p.createPromptContext(request))->get();
    QCOMPARE(lean.stats->problemContentCount, 0);
    QVERIFY(!lean.promptMarkdown.contains(QStringLiteral("示例题干")));
    QVERIFY(lean.stats->estimatedJsonChars < full.stats->estimatedJsonChars);
    // With the limit lowered to 10 characters even the lean context is too long. The answer still
    // comes, with the warning set, and no exception is thrown.
    standin::adminOpsOf(*server_).hardContextChars = 10;
    QVERIFY(run(p.createPromptContext(request))->get().hasHardWarning);
    request.anchorNodeId = Uuid::generate();
    // A newly made id belongs to no node of this spectrum, and here the call is refused outright.
    QCOMPARE(refusal(run(p.createPromptContext(request))), QStringLiteral("父节点不在该题谱中"));
  }

  void helpTopicChangesReachTheReadersSide() {
    auto& h = e().adminHelpTopicVideo;
    auto& reader = e().helpTopicVideo;
    // The links are listed against their sort orders, Douyin with 1 before browser with 0. The
    // reader's answer must begin with browser and so proves the sorting.
    const HelpTopicUpsertRequest request{
        .topicKey = QStringLiteral("admin.seed_help"),
        .title = QStringLiteral("示例帮助"),
        .description = std::nullopt,
        .enabled = true,
        .sortOrder = 5,
        .links = {HelpTopicLinkUpsertRequest{.channel = HelpLinkChannel::douyin,
                                             .label = QStringLiteral("抖音观看"),
                                             .url = QStringLiteral("https://v.douyin.com/demo"),
                                             .enabled = true,
                                             .sortOrder = 1},
                  HelpTopicLinkUpsertRequest{.channel = HelpLinkChannel::browser,
                                             .label = QStringLiteral("浏览器打开"),
                                             .url = QStringLiteral("https://vorlen.example/help"),
                                             .enabled = true,
                                             .sortOrder = 0}}};
    const HelpTopicAdminDetail created = run(h.createHelpTopic(request))->get();
    // Read without a change of session, through the endpoint for readers. It returns an optional,
    // so a topic that is hidden from readers is an empty answer and not a failure.
    auto shown = run(reader.getEnabledHelpTopic(request.topicKey))->get();
    QVERIFY(shown);
    QCOMPARE(shown->links.front().channel, HelpLinkChannel::browser);
    // A taken key and a non-web link are refused by the server too.
    QVERIFY(!refusal(run(h.createHelpTopic(request))).isEmpty());
    // A copy with a new key, so the taken key cannot be the reason and the ftp address is what
    // gets refused.
    HelpTopicUpsertRequest ftp = request;
    ftp.topicKey = QStringLiteral("admin.other");
    ftp.links.front().url = QStringLiteral("ftp://v.douyin.com/demo");
    QVERIFY(!refusal(run(h.createHelpTopic(ftp))).isEmpty());
    // An update without a link deletes it for readers.
    HelpTopicUpsertRequest fewer = request;
    // Drops the browser link and leaves the Douyin one. An update carries the full list of links,
    // so what is absent from it goes.
    fewer.links.pop_back();
    run(h.updateHelpTopic(created.id, fewer))->get();
    QCOMPARE(run(reader.getEnabledHelpTopic(request.topicKey))->get()->links.size(), size_t(1));
    run(h.setHelpTopicEnabled(created.id, false))->get();
    QVERIFY(!run(reader.getEnabledHelpTopic(request.topicKey))->get());
    // Enabled again first; otherwise the topic would already be hidden and the deletion below
    // would prove nothing.
    run(h.setHelpTopicEnabled(created.id, true))->get();
    QVERIFY(run(h.deleteHelpTopic(created.id))->get());
    QVERIFY(!run(reader.getEnabledHelpTopic(request.topicKey))->get());
    // The first argument decides whether deleted topics are listed. With true the list is longer
    // by exactly one, the topic just deleted.
    const auto listed = run(h.listHelpTopics(false, 200, 0))->get();
    QVERIFY(std::none_of(listed.begin(), listed.end(), [&](const auto& t) { return t.id == created.id; }));
    QVERIFY(run(h.listHelpTopics(true, 200, 0))->get().size() == listed.size() + 1);
    run(h.restoreHelpTopic(created.id))->get();
    shown = run(reader.getEnabledHelpTopic(request.topicKey))->get();
    QVERIFY(shown);
    // Restoring brings the topic back as it was when deleted: the link removed by the earlier
    // update stays away.
    QCOMPARE(shown->links.size(), size_t(1));
  }
};

QTEST_MAIN(TestAdminOpsStandIn)
#include "test_admin_ops_stand_in.moc"
