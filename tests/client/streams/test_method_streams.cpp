// Method streams of the real client against the stand-in server's stream socket.
#include <QTcpServer>
#include <QWebSocket>
#include <QtTest>
#include <memory>

#include "method_stream_client.h"
#include "records.h"
#include "runtime/protocol.h"
#include "stand_in_stream_server.h"
#include "stream_endpoints.h"
#include "stream_results.h"
#include "stream_test_support.h"

using namespace vorlen;
using namespace vorlen::testing;
using namespace std::chrono_literals;
using Kind = MethodStreamFailure::Kind;

// Lets these enums travel through QTest data columns, which store their values as QVariant.
Q_DECLARE_METATYPE(vorlen::StreamOpenResult)
Q_DECLARE_METATYPE(vorlen::StreamEndReason)

namespace {

// Upper bound in milliseconds for one wait; a QTRY macro returns as soon as its condition holds.
// It exceeds each limit in testLimits, the longest being 3000, so the client's own timeout fires
// before the test gives up.
constexpr int kWait = 5000;

// Short enough to run in a test, far enough apart that a loaded machine keeps their order.
MethodStreamLimits testLimits() {
  // About ten pings fit into one idle limit, so a few late answers do not end a connection. The
  // open result limit is longer than the idle limit, so an unanswered open can only reach it while
  // pings are being answered.
  return {.socketOpen = 3000ms,
          .firstMessage = 800ms,
          .pingInterval = 100ms,
          .idle = 1000ms,
          .openResult = 1200ms};
}

// Boxes a small record as a stream item. Tests push it on streams of other methods too, where only
// its arrival matters.
ProtocolValue loginEvent(const char* status) {
  return Protocol::box(WechatWebLoginEvent{.status = QString::fromLatin1(status)});
}

Json parsed(const QString& text) {
  return parseJson(text.toUtf8());
}

// Keeps the object's iteration order, so comparing with this list checks the order of the keys as
// well as their names.
QStringList keysOf(const Json& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.append(QString::fromStdString(it.key()));
  return keys;
}

}  // namespace

class MethodStreamsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StandInStreamServer> server;
  std::unique_ptr<FakeAuth> auth;
  std::unique_ptr<MethodStreamClient> client;

  // The one stream of that method the server holds open, once it has accepted it.
  Uuid serverCid(const char* endpoint, const char* method) {
    // Gives a default Uuid when no such stream is open, so wait for the open before asking.
    const auto s = server->openStream(QLatin1String(endpoint), QLatin1String(method));
    return s ? s->cid : Uuid();
  }

 private slots:
  // The server has to listen before its address is handed to the client. The client gets a bare
  // pointer to auth, so auth is created first and has to outlive it.
  void init() {
    server = std::make_unique<StandInStreamServer>();
    QVERIFY(server->listen());
    auth = std::make_unique<FakeAuth>();
    auth->value = QStringLiteral("Bearer token-1");
    client = std::make_unique<MethodStreamClient>(server->serverAddress(), auth.get(), testLimits());
  }
  void cleanup() {
    // The client goes first, because it was given a pointer to auth and may still hold a socket to
    // the server.
    client.reset();
    auth.reset();
    server.reset();
  }

  // Signed out means no auth entry at all, not an empty one. The login method leaves it out even
  // when a token is at hand.
  void openCarriesArgumentsAndAuthorization_data() {
    QTest::addColumn<bool>("wechat");
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<bool>("sendsAuth");
    QTest::newRow("signed in") << false << "Bearer token-1" << true;
    QTest::newRow("signed out") << false << "" << false;
    QTest::newRow("unauthenticated method while signed in") << true << "Bearer token-1" << false;
  }
  void openCarriesArgumentsAndAuthorization() {
    QFETCH(bool, wechat);
    QFETCH(QString, authorization);
    QFETCH(bool, sendsAuth);
    // Set after the client was built, which works because the client asks for the value when it
    // opens a stream.
    auth->value = authorization;
    auto stream =
        wechat ? subscribeWechatWebLogin(*client, QStringLiteral("s3")) : subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);

    const QStringList opens = server->textsOfType(QStringLiteral("omsc"));
    QCOMPARE(opens.size(), 1);
    const Json open = parsed(opens.first());
    QCOMPARE(keysOf(open), QStringList({"type", "data"}));
    const Json& data = open["data"];
    // The expected keys in the order they are written, with auth last and only when it is sent.
    QStringList keys{"en", "m", "cid", "args", "is"};
    if (sendsAuth) keys << "auth";
    QCOMPARE(keysOf(data), keys);
    QCOMPARE(data["is"], Json::array());
    const auto cid = Uuid::parse(toQString(data["cid"].get<std::string>()));
    QVERIFY(cid);
    // Index 14 of a UUID's text is the version digit: eight digits, a dash, four digits and a dash
    // come before it. A 4 marks a random UUID.
    QCOMPARE(cid->text().at(14), QChar(u'4'));
    if (wechat) {
      QCOMPARE(data["en"], "wechatIdp");
      // The arguments travel as a string that itself holds JSON, not as a nested object, so they
      // are compared as text.
      QCOMPARE(data["args"], R"({"sessionSecret":"s3"})");
    } else {
      QCOMPARE(data["en"], "socialize");
      QCOMPARE(data["m"], "subscribe");
      // The caller passed no arguments, so this is the default that subscribeSocialize fills in.
      QCOMPARE(data["args"], R"({"showOnline":true})");
    }
    if (sendsAuth) QCOMPARE(data["auth"], toStdString(authorization));
  }

  void deliversDecodedItemsInOrder() {
    auto stream = subscribeWechatWebLogin(*client, QStringLiteral("s3"));
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    // The server knows the stream by this id only after accepting it, hence the wait for opened
    // above.
    const Uuid cid = serverCid("wechatIdp", "subscribeWechatWebLogin");
    QVERIFY(server->pushItem(cid, loginEvent("waiting")));
    QVERIFY(server->pushItem(cid, loginEvent("scanned")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.items.size(), size_t(2), kWait);
    QCOMPARE(rec.items[0].get<WechatWebLoginEvent>()->status, QStringLiteral("waiting"));
    QCOMPARE(rec.items[1].get<WechatWebLoginEvent>()->status, QStringLiteral("scanned"));
    QCOMPARE(rec.failures, 0);
  }

  // The server ends one of two streams; the other goes on over the same socket.
  void serverEndsOneStream_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("fails");
    QTest::newRow("done") << "done" << false;
    QTest::newRow("error") << "error" << true;
    QTest::newRow("exception") << "exception" << true;
  }
  // Opens two streams, ends the first in the way the row names, then sends an item on the second
  // to show that it was left alone.
  void serverEndsOneStream() {
    QFETCH(QString, how);
    QFETCH(bool, fails);
    auto ended = subscribeSocialize(*client);
    auto other = subscribeWechatWebLogin(*client, QStringLiteral("s3"));
    StreamRecorder endedRec(ended.get());
    StreamRecorder otherRec(other.get());
    QTRY_VERIFY_WITH_TIMEOUT(endedRec.opened && otherRec.opened, kWait);
    const Uuid cid = serverCid("socialize", "subscribe");
    // Exactly one of these three branches runs for each row.
    if (how == QLatin1String("done")) QVERIFY(server->pushDone(cid));
    if (how == QLatin1String("error")) QVERIFY(server->pushError(cid));
    if (how == QLatin1String("exception")) {
      QVERIFY(
          server->pushException(cid, Protocol::box(ServerException{.message = QStringLiteral("nope"),
                                                                   .errorType = ErrorType::ForbiddenError})));
    }
    QTRY_VERIFY_WITH_TIMEOUT(endedRec.finished, kWait);
    // A failing end reports both failed and finished, a normal one only finished. In each row
    // finished comes once.
    QCOMPARE(endedRec.failures, fails ? 1 : 0);
    QCOMPARE(endedRec.ends, 1);
    if (how == QLatin1String("error")) QCOMPARE(endedRec.failureKind(), Kind::closedWithError);
    // Here the listener gets the server's own record instead of a MethodStreamFailure, so
    // failureKind() would be empty and the exception is rethrown to read it.
    if (how == QLatin1String("exception")) {
      try {
        std::rethrow_exception(endedRec.error);
      } catch (const StreamExceptionRecord& e) {
        QCOMPARE(e.record().get<ServerException>()->message, QStringLiteral("nope"));
      } catch (...) {
        QFAIL("not the exception record");
      }
    }

    // The item reaches the other stream after the first has ended, and the connection count of one
    // shows that the socket was kept.
    QVERIFY(server->pushItem(serverCid("wechatIdp", "subscribeWechatWebLogin"), loginEvent("still")));
    QTRY_COMPARE_WITH_TIMEOUT(otherRec.items.size(), size_t(1), kWait);
    QCOMPARE(server->connectionCount(), 1);
    QVERIFY(!otherRec.finished);
  }

  void refusedOpen_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<StreamOpenResult>("result");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown endpoint") << "nowhere" << StreamOpenResult::endpointNotFound << 404;
    QTest::newRow("not found") << "socialize" << StreamOpenResult::endpointNotFound << 404;
    QTest::newRow("unauthenticated") << "socialize" << StreamOpenResult::authenticationFailed << 401;
    QTest::newRow("declined") << "socialize" << StreamOpenResult::authorizationDeclined << 403;
    QTest::newRow("invalid arguments") << "socialize" << StreamOpenResult::invalidArguments << 400;
  }
  void refusedOpen() {
    QFETCH(QString, endpoint);
    QFETCH(StreamOpenResult, result);
    QFETCH(int, status);
    // Without this the unauthenticated row would refresh and try again. With it the first refusal
    // is final in that row as well.
    auth->refreshSucceeds = false;
    if (endpoint == QLatin1String("socialize"))
      server->setOpenResult(endpoint, QStringLiteral("subscribe"), result);
    // Uses the generic call because the endpoint comes from the row and an unknown one has no
    // subscribe function.
    auto stream = client->callStreamingEndpoint(endpoint, QStringLiteral("subscribe"), Json::object());
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.failures, 1);
    QCOMPARE(rec.refusedWith(), result);
    QCOMPARE(rec.errorText(),
             QStringLiteral("Failed to open method stream with response type \"%1\"").arg(wireName(result)));
    try {
      // Rethrowing a null pointer is undefined, but the failure count checked above guarantees
      // that an error is stored.
      std::rethrow_exception(rec.error);
    } catch (const MethodStreamFailure& f) {
      QCOMPARE(f.refusalStatus(), status);
    }
    // A refused stream finishes without ever having reported opened.
    QVERIFY(!rec.opened);
    // Nothing else was open: the socket goes.
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
  }

  void refusedOpenReachesListenerThroughTheMapper() {
    server->setOpenResult(QStringLiteral("socialize"), QStringLiteral("subscribe"),
                          StreamOpenResult::authorizationDeclined);
    // The mapper swaps the refusal for another exception before the listener sees it. A declined
    // open has status 403, so the listener reads "call failed with 403" in place of the usual
    // text.
    client->setOpenFailureMapper([](const MethodStreamFailure& f) {
      // The status is optional and dereferenced unchecked, which holds here because the only
      // failure in this test is a refusal.
      return std::make_exception_ptr(
          std::runtime_error("call failed with " + std::to_string(*f.refusalStatus())));
    });
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.errorText(), QStringLiteral("call failed with 403"));
  }

  // Both rows start with token-1, which is refused, and refresh to token-2. In the first row the
  // retry matches and opens; in the second it is refused again, and that refusal reaches the
  // listener.
  void unauthenticatedOpenIsRetriedOnceAfterRefresh_data() {
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<bool>("opens");
    QTest::newRow("new token accepted") << "Bearer token-2" << true;
    QTest::newRow("new token refused too") << "Bearer other" << false;
  }
  void unauthenticatedOpenIsRetriedOnceAfterRefresh() {
    QFETCH(QString, accepted);
    QFETCH(bool, opens);
    server->setAcceptedAuthorization(QStringLiteral("socialize"), QStringLiteral("subscribe"), accepted);
    auth->valueAfterRefresh = QStringLiteral("Bearer token-2");
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    // Waits for either outcome, since one row opens and the other finishes.
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened || rec.finished, kWait);
    QCOMPARE(rec.opened, opens);
    if (!opens) QCOMPARE(rec.refusedWith(), StreamOpenResult::authenticationFailed);
    // One refresh and two attempts in both rows: a second refusal does not start another round.
    QCOMPARE(auth->refreshes, 1);
    const QStringList attempts = server->textsOfType(QStringLiteral("omsc"));
    QCOMPARE(attempts.size(), 2);
    const Json first = parsed(attempts[0])["data"];
    const Json second = parsed(attempts[1])["data"];
    QCOMPARE(first["auth"], "Bearer token-1");
    QCOMPARE(second["auth"], "Bearer token-2");
    // The retry uses a new id, so an answer to the first attempt cannot be taken for an answer to
    // the second.
    QVERIFY(first["cid"] != second["cid"]);
  }

  void refreshThatFailsLeavesTheRefusal() {
    server->setAcceptedAuthorization(QStringLiteral("socialize"), QStringLiteral("subscribe"),
                                     QStringLiteral("x"));
    auth->refreshSucceeds = false;
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.refusedWith(), StreamOpenResult::authenticationFailed);
    QCOMPARE(auth->refreshes, 1);
    // A single open message shows that a failed refresh is not followed by a retry.
    QCOMPARE(server->textsOfType(QStringLiteral("omsc")).size(), 1);
  }

  // Both streams are created before the event loop runs, so the second asks for a connection while
  // the first is still waiting for one.
  void twoStreamsOpenedAtOnceShareOneConnect() {
    auto a = subscribeSocialize(*client);
    auto b = subscribePaymentNotification(*client);
    StreamRecorder ra(a.get());
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened && rb.opened, kWait);
    // This counts connections accepted since the server started, while connectionCount() counts
    // those open now. Only the former would reveal a second connect that was closed again.
    QCOMPARE(server->connectionsAccepted(), 1);
    QCOMPARE(server->openStreams().size(), size_t(2));
    QCOMPARE(server->openStream(QStringLiteral("payment"), QStringLiteral("subscribePaymentNotification"))
                 ->arguments,
             Json::parse(R"({"authorPointScale":100})"));
  }

  void cancellingSendsCloseAndTheLastClosesTheSocket() {
    auto a = subscribeSocialize(*client);
    auto b = subscribeEditLockProbe(*client, QStringLiteral("session-7"));
    StreamRecorder ra(a.get());
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened && rb.opened, kWait);
    // Both ids are read while the streams are open, because a closed stream can no longer be
    // looked up by its method.
    const Uuid cidA = serverCid("socialize", "subscribe");
    const Uuid cidB = serverCid("spectrum", "subscribeEditLockProbe");
    QCOMPARE(
        server->openStream(QStringLiteral("spectrum"), QStringLiteral("subscribeEditLockProbe"))->arguments,
        Json::parse(R"({"editorSessionId":"session-7"})"));

    a->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(server->closesReceived().size(), size_t(1), kWait);
    QCOMPARE(server->closesReceived()[0].cid, cidA);
    QCOMPARE(server->closesReceived()[0].reason, StreamEndReason::done);
    QVERIFY(!ra.finished);  // the listener left; it hears nothing more
    // The other stream still gets items after the first was cancelled, so the socket stayed up for
    // it.
    QVERIFY(server->pushItem(cidB, loginEvent("probe")));
    QTRY_COMPARE_WITH_TIMEOUT(rb.items.size(), size_t(1), kWait);
    QCOMPARE(server->connectionCount(), 1);

    b.reset();  // dropping the last stream cancels it too
    QTRY_COMPARE_WITH_TIMEOUT(server->closesReceived().size(), size_t(2), kWait);
    QCOMPARE(server->closesReceived()[1].cid, cidB);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
    QVERIFY(!client->connection().isConnected());
  }

  // The cancel comes before the event loop has run, so the open message has not gone out. The
  // connect still happens, finds no stream left to serve and is given up.
  void cancelBeforeTheOpenIsSentSendsNothing() {
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    stream->cancel();
    // Waiting for the accepted connection comes first: the count of open connections is also zero
    // before the client has connected, so the next check alone would pass too early.
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionsAccepted(), 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
    QCOMPARE(server->textsOfType(QStringLiteral("omsc")).size(), 0);
    QVERIFY(!rec.opened && !rec.finished);
  }

  // Cancels between the open message and its answer. The close goes out once the server accepts,
  // so the server does not keep a stream without a listener.
  void cancelWhileTheOpenIsAnsweredClosesOnceAccepted() {
    server->setAnswerOpens(false);
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    // Makes sure the open is already at the server; otherwise this would be the case of a cancel
    // before sending.
    QTRY_COMPARE_WITH_TIMEOUT(server->textsOfType(QStringLiteral("omsc")).size(), 1, kWait);
    stream->cancel();
    server->answerHeldOpens();
    QTRY_COMPARE_WITH_TIMEOUT(server->closesReceived().size(), size_t(1), kWait);
    QCOMPARE(server->closesReceived()[0].reason, StreamEndReason::done);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
    // The late acceptance is handled inside the client and does not reach the listener.
    QVERIFY(!rec.opened && !rec.finished);
  }

  void serverPingIsAnsweredWithPong() {
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    server->pushMessage(StreamMessage::ping());
    QTRY_COMPARE_WITH_TIMEOUT(server->textsOfType(QStringLiteral("pong")).size(), 1, kWait);
  }

  // The client greets a new connection with a ping and sends opens only after the first message
  // from the server. A server that takes the connection and stays silent is given up after 800 ms.
  void firstMessageMustArriveInTime() {
    server->setSilent(true);
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.failureKind(), Kind::connectTimedOut);
    QCOMPARE(rec.errorText(), QStringLiteral("Method stream connection attempt timed out"));
    // One ping in 800 ms, although the interval is 100 ms, so regular pinging starts only after
    // the first answer. The open was never sent.
    QCOMPARE(server->textsOfType(QStringLiteral("ping")).size(), 1);
    QCOMPARE(server->textsOfType(QStringLiteral("omsc")).size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
  }

  void silenceEndsEveryStreamWithIdleTimeout() {
    auto a = subscribeSocialize(*client);
    auto b = subscribePaymentNotification(*client);
    StreamRecorder ra(a.get());
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened && rb.opened, kWait);
    // Silenced only after both streams are open, so the idle limit applies and not the limit for
    // the first message.
    server->setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(ra.finished && rb.finished, kWait);
    QCOMPARE(ra.failureKind(), Kind::idleTimeout);
    QCOMPARE(rb.failureKind(), Kind::idleTimeout);
    // The client kept pinging while it waited.
    QVERIFY(server->textsOfType(QStringLiteral("ping")).size() > 2);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
  }

  void answeredPingsKeepTheConnectionPastTheIdleLimit() {
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    // Thirty pings at 100 ms span three idle limits.
    QTRY_VERIFY_WITH_TIMEOUT(server->textsOfType(QStringLiteral("ping")).size() >= 30, 3 * kWait);
    QVERIFY(!rec.finished);
    // Still the first connection, so the stream did not survive through a hidden reconnect.
    QCOMPARE(server->connectionsAccepted(), 1);
  }

  // The drop reaches each stream as a failure of its own, and the client stays usable: the next
  // subscribe connects again.
  void droppedConnectionEndsEveryStreamAndTheNextOpenConnectsAnew() {
    auto a = subscribeSocialize(*client);
    auto b = subscribeWechatWebLogin(*client, QStringLiteral("s3"));
    StreamRecorder ra(a.get());
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened && rb.opened, kWait);
    server->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(ra.finished && rb.finished, kWait);
    QCOMPARE(ra.failureKind(), Kind::socketClosed);
    QCOMPARE(rb.failureKind(), Kind::socketClosed);
    QCOMPARE(ra.errorText(), QStringLiteral("Method stream WebSocket connection closed"));
    // The failure and the loss of the socket together produce one end, not two.
    QCOMPARE(ra.ends, 1);

    // Nothing reconnects on its own.
    QCOMPARE(server->connectionsAccepted(), 1);
    auto c = subscribeSocialize(*client);
    StreamRecorder rc(c.get());
    QTRY_VERIFY_WITH_TIMEOUT(rc.opened, kWait);
    QCOMPARE(server->connectionsAccepted(), 2);
  }

  // The usual way to keep a subscription: open a new stream when the old one fails.
  void listenerThatReopensOnFailureGetsANewConnection() {
    auto first = subscribeSocialize(*client);
    StreamRecorder r1(first.get());
    std::unique_ptr<MethodStream> second;
    std::unique_ptr<StreamRecorder> r2;
    // The new stream is requested from inside the failed signal, while the client is still dealing
    // with the lost connection. It has to get a fresh connection and must not be ended along with
    // the old streams.
    connect(first.get(), &MethodStream::failed, this, [&] {
      second = subscribeSocialize(*client);
      r2 = std::make_unique<StreamRecorder>(second.get());
    });
    QTRY_VERIFY_WITH_TIMEOUT(r1.opened, kWait);
    server->dropConnections();
    // The pointer is tested first because the second recorder does not exist until the failure has
    // been reported.
    QTRY_VERIFY_WITH_TIMEOUT(r2 && r2->opened, kWait);
    QCOMPARE(server->connectionsAccepted(), 2);
    // The reopened stream carries the authorization again, as any new open does.
    QCOMPARE(server->openStream(QStringLiteral("socialize"), QStringLiteral("subscribe"))->authorization,
             QStringLiteral("Bearer token-1"));
    QVERIFY(server->pushItem(serverCid("socialize", "subscribe"), loginEvent("again")));
    QTRY_COMPARE_WITH_TIMEOUT(r2->items.size(), size_t(1), kWait);
  }

  void newStreamAfterTheLastClosedConnectsAnew() {
    auto a = subscribeSocialize(*client);
    StreamRecorder ra(a.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened, kWait);
    QVERIFY(server->pushDone(serverCid("socialize", "subscribe")));
    QTRY_VERIFY_WITH_TIMEOUT(ra.finished, kWait);
    // Waits until the socket is gone, so the next subscribe needs a new connection and cannot
    // reuse one that is closing.
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
    auto b = subscribeSocialize(*client);
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(rb.opened, kWait);
    QCOMPARE(server->connectionsAccepted(), 2);
  }

  // Three ways to be unreadable: an unknown message type, text that is not JSON, and a well-formed
  // item whose class is unknown. The last also names a stream that is not open, but decoding fails
  // first, so it ends the connection instead of being answered with a close.
  void unreadableMessageIsAnsweredAndEndsEveryStream_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown type") << R"({"type":"hello","data":{}})";
    QTest::newRow("not JSON") << "{{";
    QTest::newRow("item of unknown class")
        << R"({"type":"msm","data":{"en":"a","m":"b","cid":"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8","o":{"className":"Nope","data":{}}}})";
  }
  void unreadableMessageIsAnsweredAndEndsEveryStream() {
    QFETCH(QString, text);
    auto a = subscribeSocialize(*client);
    auto b = subscribePaymentNotification(*client);
    StreamRecorder ra(a.get());
    StreamRecorder rb(b.get());
    QTRY_VERIFY_WITH_TIMEOUT(ra.opened && rb.opened, kWait);
    server->pushRaw(text);
    QTRY_VERIFY_WITH_TIMEOUT(ra.finished && rb.finished, kWait);
    QCOMPARE(ra.failureKind(), Kind::listenFailed);
    QCOMPARE(rb.failureKind(), Kind::listenFailed);
    // Two streams end, yet the server gets one answer, because the bad message concerns the
    // connection and not a stream.
    QTRY_COMPARE_WITH_TIMEOUT(server->textsOfType(QStringLiteral("brm")).size(), 1, kWait);
    const QStringList answers = server->textsOfType(QStringLiteral("brm"));
    // The answer hands the offending text back unchanged, which also holds for text that is not
    // JSON.
    QCOMPARE(toQString(parsed(answers[0])["data"]["req"].get<std::string>()), text);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
  }

  void messageBeyondTheLimitEndsEveryStream() {
    MethodStreamLimits limits = testLimits();
    limits.maxMessageBytes = 4096;
    // Replaces the client from init, which has not opened anything yet, because the limits are
    // given at construction.
    client = std::make_unique<MethodStreamClient>(server->serverAddress(), auth.get(), limits);
    auto stream = subscribeWechatWebLogin(*client, QStringLiteral("s3"));
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    const Uuid cid = serverCid("wechatIdp", "subscribeWechatWebLogin");
    QVERIFY(server->pushItem(cid, loginEvent("fits")));
    // The status alone is 8000 bytes, well beyond the limit of 4096, while the item before it
    // fits.
    QVERIFY(server->pushItem(cid, Protocol::box(WechatWebLoginEvent{.status = QString(8000, u'x')})));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    // The item that fitted was delivered before the connection ended.
    QCOMPARE(rec.items.size(), size_t(1));
    QCOMPARE(rec.failureKind(), Kind::listenFailed);
    QVERIFY2(rec.errorText().contains(u"4096"), qPrintable(rec.errorText()));
  }

  // The server hands back the client's own open, token and all: the error must not repeat it.
  void badRequestFromServerEndsStreamsWithoutTheToken_data() {
    // The second token holds a quote and a backslash, which JSON writes with an extra backslash
    // each. In the returned text it therefore looks different from the token itself, and a search
    // for the plain token would not find it.
    QTest::addColumn<QString>("token");
    QTest::newRow("plain") << "s3cr3t-t0ken";
    QTest::newRow("with characters JSON escapes") << "s3cr3t\"t0k\\en";
  }
  void badRequestFromServerEndsStreamsWithoutTheToken() {
    QFETCH(QString, token);
    auth->value = QStringLiteral("Bearer ") + token;
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    const QString open = server->textsOfType(QStringLiteral("omsc")).first();
    // The server read back exactly the value that was sent, so the escaping was undone properly
    // and the token really is in the message returned below.
    QCOMPARE(server->openStream(QStringLiteral("socialize"), QStringLiteral("subscribe"))->authorization,
             auth->value);
    server->pushMessage({.type = StreamMessageType::badRequest, .request = open});
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.failureKind(), Kind::listenFailed);
    QVERIFY(rec.errorText().startsWith(
        QStringLiteral("Method stream WebSocket listen error: Bad request message: ")));
    QVERIFY(rec.errorText().endsWith(QStringLiteral(", closing connection")));
    // Checks a piece from each end of the token, so a redaction that stops at an escaped character
    // fails too. Both pieces occur in both rows.
    QVERIFY(!rec.errorText().contains(QStringLiteral("s3cr3t")));
    QVERIFY(!rec.errorText().contains(QStringLiteral("t0k")));
    QVERIFY(rec.errorText().contains(QStringLiteral("<redacted>")));
  }

  // An item for an unknown id is answered with a close for that id, so the server can stop
  // sending. Unlike an unreadable message, it leaves the connection and the open stream alone.
  void itemForAStreamThatIsNotOpenIsAnsweredWithClose() {
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    const Uuid stranger = Uuid::generate();
    server->pushMessage({.type = StreamMessageType::item,
                         .endpoint = QStringLiteral("socialize"),
                         .method = QStringLiteral("subscribe"),
                         .connectionId = stranger,
                         .value = loginEvent("lost")});
    QTRY_COMPARE_WITH_TIMEOUT(server->closesReceived().size(), size_t(1), kWait);
    QCOMPARE(server->closesReceived()[0].cid, stranger);
    QCOMPARE(server->closesReceived()[0].reason, StreamEndReason::error);
    const Json close = parsed(server->textsOfType(QStringLiteral("cmsc")).first())["data"];
    QVERIFY(!close.contains("p"));
    QVERIFY(rec.items.empty());
    QVERIFY(!rec.finished);
  }

  // Once a stream is open, a further open result has no effect, even one that would have refused
  // it.
  void secondOpenResultIsIgnored() {
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.opened, kWait);
    const Uuid cid = serverCid("socialize", "subscribe");
    QVERIFY(server->pushOpenResult(cid, StreamOpenResult::endpointNotFound));
    // Sent after the second result on the same socket, so its arrival proves that the result has
    // already been handled.
    QVERIFY(server->pushItem(cid, loginEvent("after")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.items.size(), size_t(1), kWait);
    QVERIFY(!rec.finished);
  }

  void pendingOpenEndsWhenTheConnectionDrops() {
    server->setAnswerOpens(false);
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    // The open has to be at the server before the drop; otherwise the connection would be lost
    // during connecting and not with an open pending.
    QTRY_COMPARE_WITH_TIMEOUT(server->textsOfType(QStringLiteral("omsc")).size(), 1, kWait);
    server->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    // The drop ends the pending open at once with the socket's failure, without waiting for the
    // limit on open results.
    QCOMPARE(rec.failureKind(), Kind::socketClosed);
    QCOMPARE(rec.ends, 1);
  }

  // Only the answer to the open is held back. Pings are still answered, so the 1200 ms open limit
  // is reached although the idle limit is 1000 ms.
  void unansweredOpenGivesUpAfterTheLimit() {
    server->setAnswerOpens(false);
    auto stream = subscribeSocialize(*client);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.failureKind(), Kind::openTimedOut);
    QCOMPARE(rec.ends, 1);
    // The server is told to forget it, and the unused socket goes.
    QTRY_COMPARE_WITH_TIMEOUT(server->textsOfType(QStringLiteral("cmsc")).size(), 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, kWait);
  }

  void unreachableServerFailsToConnect() {
    // Listening on port 0 lets the system pick a free port. Closing it again leaves an address
    // where nothing listens, so the connect is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    MethodStreamClient offline(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), auth.get(),
                               testLimits());
    auto stream = subscribeSocialize(offline);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    QCOMPARE(rec.failureKind(), Kind::connectFailed);
    QVERIFY(
        rec.errorText().startsWith(QStringLiteral("Method stream WebSocket failed to connect with error: ")));
  }

  // A peer that takes the connection but never answers the handshake.
  void handshakeThatNeverCompletesFailsToConnect() {
    // The system completes the TCP connect for a listening socket, but nothing here reads from it,
    // so the WebSocket handshake gets no reply.
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
    MethodStreamLimits limits = testLimits();
    // Cut from 3000 ms to keep the test short, since the whole limit has to run out.
    limits.socketOpen = 300ms;
    MethodStreamClient stuck(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(mute.serverPort())), auth.get(),
                             limits);
    auto stream = subscribeSocialize(stuck);
    StreamRecorder rec(stream.get());
    QTRY_VERIFY_WITH_TIMEOUT(rec.finished, kWait);
    // A stalled handshake counts as a failed connect. The kind connectTimedOut belongs to a socket
    // that opened but stayed silent.
    QCOMPARE(rec.failureKind(), Kind::connectFailed);
    // Shows that the TCP connection did arrive, so it was the handshake that failed and not the
    // connect itself.
    QVERIFY(mute.hasPendingConnections());
  }

  void standInRefusesOtherPaths() {
    QWebSocket socket;
    QUrl elsewhere = server->websocketAddress();
    elsewhere.setPath(QStringLiteral("/v2/other"));
    // Created before open() so that it cannot miss the disconnect.
    QSignalSpy closed(&socket, &QWebSocket::disconnected);
    socket.open(elsewhere);
    QVERIFY(closed.wait(kWait));
    QCOMPARE(socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    // A connection refused for its path is not counted, so the connection counts in the other
    // tests mean real stream connections.
    QCOMPARE(server->connectionsAccepted(), 0);
  }

  void firstItemTakesOneAndLeaves() {
    std::optional<ProtocolValue> got;
    // The coroutine reads its captures through the lambda object after it has been suspended, so
    // the lambda is kept in a named variable that lives until the test ends.
    auto take = [&]() -> QCoro::Task<void> {
      got = co_await firstItem(subscribeWechatWebLogin(*client, "s3"));
    };
    // A QCoro task starts running when it is called and goes on without being awaited, so the test
    // can drive the server meanwhile.
    take();
    // The stream was moved into firstItem, so there is no recorder to poll and the server's list
    // shows when it is open.
    QTRY_VERIFY_WITH_TIMEOUT(server->openStreams().size() == 1, kWait);
    const Uuid cid = serverCid("wechatIdp", "subscribeWechatWebLogin");
    QVERIFY(server->pushItem(cid, loginEvent("confirmed")));
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kWait);
    QCOMPARE(got->get<WechatWebLoginEvent>()->status, QStringLiteral("confirmed"));
    // After the first item the stream is dropped, which sends the close just as cancelling does.
    QTRY_COMPARE_WITH_TIMEOUT(server->closesReceived().size(), size_t(1), kWait);
    QCOMPARE(server->closesReceived()[0].cid, cid);
  }

  void completionWaitsForTheEndAndThrowsItsFailure_data() {
    QTest::addColumn<StreamEndReason>("reason");
    QTest::newRow("done") << StreamEndReason::done;
    QTest::newRow("error") << StreamEndReason::error;
  }
  // Waits for a stream's end and passes over its items. A normal end returns, and a failure is
  // thrown into the awaiting coroutine.
  void completionWaitsForTheEndAndThrowsItsFailure() {
    QFETCH(StreamEndReason, reason);
    bool ended = false;
    QString error;
    auto wait = [&]() -> QCoro::Task<void> {
      try {
        co_await completion(subscribeSocialize(*client));
      } catch (const MethodStreamFailure& f) {
        error = f.message();
      }
      // Set after the catch, so it marks the end in both rows; the error text stays empty when
      // nothing was thrown.
      ended = true;
    };
    wait();
    QTRY_VERIFY_WITH_TIMEOUT(server->openStreams().size() == 1, kWait);
    const Uuid cid = serverCid("socialize", "subscribe");
    // Pushed before the end to show that an item neither completes the wait nor disturbs it.
    QVERIFY(server->pushItem(cid, loginEvent("ignored")));
    QVERIFY(reason == StreamEndReason::done ? server->pushDone(cid) : server->pushError(cid));
    QTRY_VERIFY_WITH_TIMEOUT(ended, kWait);
    QCOMPARE(error, reason == StreamEndReason::done
                        ? QString()
                        : QStringLiteral("Method stream connection closed with an error"));
  }
};

// Sockets and coroutines need only a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(MethodStreamsTest)
#include "test_method_streams.moc"
