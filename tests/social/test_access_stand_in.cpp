// The stand-in's social and access endpoints over the real client, for two accounts at once: each sees
// its own share, every change reaches the affected account's socialize stream (and no other), and only a
// product's author reviews its requests or lists and grants its seats.
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "client_errors.h"
#include "stand_in_account.h"
#include "stand_in_sms.h"
#include "stand_in_spectrum.h"
#include "stream_endpoints.h"

using namespace vorlen;

namespace {

// Upper limit in milliseconds for each wait; a wait ends as soon as its condition holds, so a
// passing run rarely comes near it.
constexpr int kBound = 10000;

// A second signed-in client of the same stand-in, with its own socialize stream.
struct Client {
  // The order of the members matters: the store points to secure, the session to the store, and
  // the stream client to streamAuth. Members are destroyed in reverse, so each one goes before
  // what it points to.
  test::MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<test::SessionStreamAuth> streamAuth;
  std::unique_ptr<MethodStreamClient> streams;
  std::unique_ptr<MethodStream> events;
  std::vector<ContactEvent> received;

  Client(standin::Server& server, const Uuid& authUserId) {
    // Has to exist before the strategy is added, as the key provider keeps a pointer to this
    // client's jwtRefresh endpoint.
    api = std::make_unique<ApiClient>(server.url());
    // The provider reads the signed-in user from the session whenever it needs it and writes a
    // renewed sign-in back there, so calls and streams share one session.
    session.addStrategy(QStringLiteral("jwt"),
                        std::make_unique<JwtKeyProvider>([this] { return session.signedInUser(); },
                                                         [this](AuthSuccess renewed) -> QCoro::Task<void> {
                                                           co_await session.updateSignedInUser(renewed);
                                                         },
                                                         &api->endpoints().jwtRefresh));
    api->setAuthKeyProvider(&session);
    test::runTask(session.updateSignedInUser(server.auth().issueSession(authUserId)));
    streamAuth = std::make_unique<test::SessionStreamAuth>(&session);
    streams = std::make_unique<MethodStreamClient>(QUrl(server.url()), streamAuth.get());
  }
  // Collects the contact events of this account into received. It returns once the stream is open,
  // so a test should subscribe before the change it wants to see.
  void subscribe() {
    events = subscribeSocialize(*streams);
    QObject::connect(events.get(), &MethodStream::itemReceived, events.get(),
                     [this](const ProtocolValue& item) {
                       // Items of another type are skipped, so the size of received counts contact
                       // events alone.
                       if (const auto* e = item.get<ContactEvent>()) received.push_back(*e);
                     });
    QVERIFY(QTest::qWaitFor([this] { return events->state() == MethodStream::State::open; }, kBound));
  }
  EndpointSpectrumAccess& access() { return api->endpoints().spectrumAccess; }
};

// How the server refused the call: the type of its ServerException; none when the call went through.
template <class T>
std::optional<ErrorType> refusalOf(QCoro::Task<T> task) {
  try {
    test::runTask(std::move(task));
  } catch (const WireException& e) {
    // A ServerException may arrive wrapped in a WireException or be thrown as itself, and both
    // give its type. A wire error that holds none counts as UnknownError, so it can't be mistaken
    // for a call that went through. Exceptions of other kinds pass on to the test.
    if (const auto* record = e.as<ServerException>()) return record->errorType;
    return ErrorType::UnknownError;
  } catch (const ServerException& e) {
    return e.errorType;
  }
  return std::nullopt;
}

constexpr auto kForbidden = ErrorType::ForbiddenError;
constexpr auto kNotFound = ErrorType::NotFoundError;
constexpr auto kInvalid = ErrorType::InvalidOperationError;

}  // namespace

// Each test function gets its own server from init, so counts such as one unread notification
// start from zero. The two user pointers refer to entries held by that server and are set again
// for each test.
class TestAccessStandIn : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;
  const standin::SmsSignIn::PhoneUser* author_ = nullptr;
  const standin::SmsSignIn::PhoneUser* reader_ = nullptr;

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    QVERIFY(server_->listen());
    // The flags are author, then viewer: the first account can publish but has no viewer id, the
    // second is the reverse.
    author_ = &server_->sms().addPhoneUser(QStringLiteral("13800000101"), true, false);
    reader_ = &server_->sms().addPhoneUser(QStringLiteral("13900000101"), false, true);
    standin::accountDataOf(*server_).setProfile(
        {.authUserId = author_->authUserId, .userName = QStringLiteral("王老师")});
    standin::accountDataOf(*server_).setProfile(
        {.authUserId = reader_->authUserId, .userName = QStringLiteral("小李")});
    auto& products = standin::spectrumDocumentsOf(*server_).products;
    products[501] = SpectrumProduct{.id = 501,
                                    .spectrumId = 41,
                                    .name = QStringLiteral("二次函数"),
                                    .discribtion = QStringLiteral("图像与性质"),
                                    .authorId = *author_->authorId,
                                    .authUserId = author_->authUserId};
    // A product that neither account owns: its account id is freshly made and no authorId is set.
    // Tests use it for refusals and as the foreign hit in a search.
    products[502] = SpectrumProduct{
        .id = 502, .spectrumId = 42, .name = QStringLiteral("他人的题谱"), .authUserId = Uuid::generate()};
  }
  void cleanup() { server_.reset(); }

  void aRequestReachesTheAuthorAndTheReviewTheReader() {
    Client author(*server_, author_->authUserId);
    Client reader(*server_, reader_->authUserId);
    author.subscribe();
    reader.subscribe();
    const auto hits =
        test::runTask(reader.api->endpoints().spectrumProduct.searchSpectrumProducts(QStringLiteral("函数")));
    // The query is part of the name 二次函数 but not of 他人的题谱, so 501 is found and 502 is not.
    QCOMPARE(hits.size(), size_t(1));
    QCOMPARE(hits[0].description, QStringLiteral("图像与性质"));
    QVERIFY(!hits[0].canSelfGrant);
    const SpectrumAccessRequest sent = test::runTask(reader.access().requestAccess(501, std::nullopt));
    QCOMPARE(sent.status, AccessRequestStatus::pending);
    // The event comes over the stream, apart from the answer to the call, so it has to be waited
    // for.
    QTRY_COMPARE_WITH_TIMEOUT(author.received.size(), size_t(1), kBound);
    QVERIFY(author.received[0].accessRequest);
    // The event carries the whole chain from viewer to profile, so the author's side can show a
    // name without another call.
    QCOMPARE(author.received[0].accessRequest->viewer->user->userProfile->userName, QStringLiteral("小李"));
    QCOMPARE(test::runTask(author.api->endpoints().notification.getUnreadCount()), 1);
    QCOMPARE(test::runTask(author.access().getPendingAccessRequests()).size(), size_t(1));
    // A reader has no requests to review: the client falls back to its own.
    QCOMPARE(refusalOf(reader.access().getPendingAccessRequests()),
             std::optional(ErrorType::InsufficientRoleError));
    QCOMPARE(test::runTask(reader.access().getMyAccessRequests()).size(), size_t(1));

    const GrantAccessResult approved = test::runTask(author.access().reviewAccessRequest(*sent.id, true));
    QVERIFY(approved.success);
    QTRY_COMPARE_WITH_TIMEOUT(reader.received.size(), size_t(1), kBound);
    QCOMPARE(reader.received[0].accessRequestReview->status, AccessRequestStatus::approved);
    const auto notes = test::runTask(reader.api->endpoints().notification.getNotifications(20, 0));
    QCOMPARE(notes.front().type, NotificationType::accessRequestReview);
    QCOMPARE(notes.front().accessRequestStatus, std::optional(AccessRequestStatus::approved));
    const auto learning = test::runTask(reader.api->endpoints().viewerAccess.getAccesses());
    QCOMPARE(learning.size(), size_t(1));
    // Access is to the spectrum: product 501 was asked for, and what the reader now learns is
    // spectrum 41.
    QCOMPARE(learning[0].spectrumId, 41);
    // The author's own lists stayed the author's: nothing reached the author for the review.
    QCOMPARE(author.received.size(), size_t(1));
    QVERIFY(test::runTask(author.api->endpoints().viewerAccess.getAccesses()).empty());
    // Reviewed once only.
    QCOMPARE(refusalOf(author.access().reviewAccessRequest(*sent.id, false)), std::optional(kInvalid));
  }

  void onlyTheAuthorReviewsAndGrants() {
    Client author(*server_, author_->authUserId);
    Client reader(*server_, reader_->authUserId);
    const SpectrumAccessRequest sent =
        test::runTask(reader.access().requestAccess(501, QStringLiteral("想学")));
    // The reader, and an author of another product, are refused.
    QCOMPARE(refusalOf(reader.access().reviewAccessRequest(*sent.id, true)), std::optional(kForbidden));
    // Has the author role but no product, so the refusals below come from ownership and not from a
    // missing role.
    const auto other = server_->sms().addPhoneUser(QStringLiteral("13800000102"), true, false);
    Client stranger(*server_, other.authUserId);
    QCOMPARE(refusalOf(stranger.access().reviewAccessRequest(*sent.id, true)), std::optional(kForbidden));
    QCOMPARE(refusalOf(stranger.access().grantViewerAccess(501, *reader_->viewerId)),
             std::optional(kForbidden));
    QCOMPARE(refusalOf(stranger.access().getSpectrumAccesses(501)), std::optional(kForbidden));
    // Listing isn't refused, it just leaves out requests for other authors' products. The reader's
    // request is still waiting at this point.
    QVERIFY(test::runTask(stranger.access().getPendingAccessRequests()).empty());
    QCOMPARE(refusalOf(author.access().grantViewerAccess(502, *reader_->viewerId)),
             std::optional(kForbidden));
    // An id that no request has is reported as not found, unlike an existing request of another
    // author, which is forbidden.
    QCOMPARE(refusalOf(author.access().reviewAccessRequest(99999, true)), std::optional(kNotFound));
    // The author grants a seat; the reader's access shows to the author only.
    QVERIFY(test::runTask(author.access().grantViewerAccess(501, *reader_->viewerId)).success);
    QCOMPARE(test::runTask(author.access().getViewerAccesses(*reader_->viewerId)).size(), size_t(1));
    // The same question from another author is answered with an empty list, so it doesn't tell
    // that the reader has a seat elsewhere.
    QVERIFY(test::runTask(stranger.access().getViewerAccesses(*reader_->viewerId)).empty());
    // A refusal the server words (a short balance) comes back as the answer.
    standin::socialDataOf(*server_).grantRefusal =
        GrantAccessResult{.success = false,
                          .errorCode = GrantAccessErrorCode::insufficientBalance,
                          .errorMessage = QStringLiteral("余额不足")};
    // Run without refusalOf, because this refusal is an ordinary result with success false and a
    // message to show, not an exception.
    const auto refused = test::runTask(author.access().reviewAccessRequest(*sent.id, true));
    QVERIFY(!refused.success);
    QCOMPARE(refused.errorMessage, std::optional<QString>(QStringLiteral("余额不足")));
  }

  void ownSpectrumAndForeignIds() {
    Client author(*server_, author_->authUserId);
    Client reader(*server_, reader_->authUserId);
    const auto hits =
        test::runTask(author.api->endpoints().spectrumProduct.searchSpectrumProducts(QString()));
    QCOMPARE(hits.size(), size_t(2));
    // The hits come in id order here: 501 is the author's own and can be taken without asking, 502
    // belongs to someone else.
    QVERIFY(hits[0].canSelfGrant);
    QVERIFY(!hits[1].canSelfGrant);
    // Takes the spectrum id 41, not the product id 501.
    QCOMPARE(test::runTask(author.api->endpoints().spectrumProduct.addOwnSpectrumToSelf(41)).spectrumId, 41);
    QCOMPARE(refusalOf(reader.api->endpoints().spectrumProduct.addOwnSpectrumToSelf(41)),
             std::optional(kForbidden));
    // Another account's friend requests and notifications are not to be had.
    QCOMPARE(refusalOf(reader.api->endpoints().socialize.findMyFriendRequests(author_->authUserId, true)),
             std::optional(kForbidden));
    // Addressed by account and user id; the last two fields, author and viewer id, stay empty.
    standin::socialDataOf(*server_).notify({author_->authUserId, author_->userId, std::nullopt, std::nullopt},
                                           NotificationType::becomeFriends, QStringLiteral("x"),
                                           std::nullopt);
    // The newest notification is at the front, so this is the one just made.
    const qint64 id = *standin::socialDataOf(*server_).notifications.front().id;
    // A foreign notification is not found rather than forbidden, and the author's count below
    // shows that the attempt left it unread.
    QCOMPARE(refusalOf(reader.api->endpoints().notification.markAsRead(id)), std::optional(kNotFound));
    QCOMPARE(test::runTask(author.api->endpoints().notification.getUnreadCount()), 1);
  }

  void friendsAskSearchAndAccept() {
    Client author(*server_, author_->authUserId);
    Client reader(*server_, reader_->authUserId);
    author.subscribe();
    reader.subscribe();
    auto& social = reader.api->endpoints().socialize;
    // Matched as typed: a trailing space finds nobody; a hidden user neither.
    QVERIFY(!test::runTask(social.searchUser(QStringLiteral("王老师 "))));
    const auto found = test::runTask(social.searchUser(QStringLiteral("王老师")));
    QVERIFY(found && found->id == author_->userId);
    // Asking oneself is an invalid operation.
    QCOMPARE(refusalOf(social.sendFriendRequest(reader_->userId, QStringLiteral("hi"))),
             std::optional(kInvalid));
    const auto sent = test::runTask(social.sendFriendRequest(*found->id, QStringLiteral("  我是小李 ")));
    // The message is trimmed at both ends before it is stored, unlike the search text above, which
    // is taken as typed.
    QCOMPARE(sent->message, QStringLiteral("我是小李"));
    QTRY_COMPARE_WITH_TIMEOUT(author.received.size(), size_t(1), kBound);
    QCOMPARE(author.received[0].friendRequest->id, sent->id);
    const auto requests =
        test::runTask(author.api->endpoints().socialize.findMyFriendRequests(author_->authUserId, true));
    QCOMPARE(requests.front().sendToId, author_->userId);
    // Accepting names the sender's user id, not the id of the request.
    QVERIFY(test::runTask(author.api->endpoints().socialize.acceptFriendRequest(reader_->userId)));
    QTRY_COMPARE_WITH_TIMEOUT(reader.received.size(), size_t(1), kBound);
    // The event holds the name of the one who accepted, so the reader's side can say who the new
    // friend is.
    QCOMPARE(reader.received[0].becomeFriends, std::optional<QString>(QStringLiteral("王老师")));
    QCOMPARE(test::runTask(author.api->endpoints().socialize.getContactsFromDatabase()).size(), size_t(1));
    // One acceptance makes a contact on both sides: the author has one, and the reader's points
    // back to the author.
    QCOMPARE(test::runTask(social.getContactsFromDatabase()).front().contacted->id, author_->userId);
    // Keyed by the text of the account id. The same name was found a moment ago, so only this
    // entry can account for the empty answer.
    standin::socialDataOf(*server_).hiddenFromSearch.insert(author_->authUserId.text());
    QVERIFY(!test::runTask(social.searchUser(QStringLiteral("王老师"))));
  }

  void streamsNeedASession() {
    // A typed null pointer: the client is built without any source of credentials.
    StreamAuthProvider* none = nullptr;
    MethodStreamClient streams(QUrl(server_->url()), none);
    auto events = subscribeSocialize(streams);
    bool failed = false;
    QObject::connect(events.get(), &MethodStream::failed, events.get(), [&failed] { failed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(failed, kBound);
    // The failure must come from the server turning the stream away, so no open stream may be left
    // on its side.
    QVERIFY(!server_->streams().openStream(QStringLiteral("socialize"), QStringLiteral("subscribe")));
  }
};

// No widgets are involved, but an application object is still needed for the event loop behind the
// network calls and timed waits.
QTEST_GUILESS_MAIN(TestAccessStandIn)
#include "test_access_stand_in.moc"
