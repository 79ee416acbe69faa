// The real client against the stand-in server: call forms, statuses, exception records, limits.
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "await_task.h"
#include "endpoints.h"
#include "stand_in_server.h"

using namespace vorlen;
using vorlen::test::failureAs;
using vorlen::test::run;

namespace {

// Members are appended in the order written between the braces, and that order stays in the
// object. The keys are bare char pointers, so they should be literals or otherwise outlive the
// call.
Json args(std::initializer_list<std::pair<const char*, Json>> members) {
  Json out = Json::object();
  for (const auto& [k, v] : members) appendMember(out, k, v);
  return out;
}

// A fixed session for the calls that need one; tokens come from the stand-in.
class FixedSession : public AuthKeyProvider {
 public:
  // Tests change this between calls. No value means that the client sends no Authorization header
  // at all.
  std::optional<QString> value;
  // Runs to its end without waiting on anything, so the value is read when the client asks for it.
  // A test must therefore set the value before it starts the call.
  QCoro::Task<std::optional<QString>> authorizationValue() override {
    // A copy: QCoro moves from an lvalue given to co_return.
    std::optional<QString> copy = value;
    co_return copy;
  }
};

// The owner of the spectra below: only an owner may lock a spectrum.
const Uuid kOwner = Uuid::fromText(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// The image is optional on purpose: a spectrum made with nullopt has no theme picture, and the
// lookup of its signed address then has to answer with none.
standin::SpectrumState makeSpectrum(qint64 id, qint64 version, std::optional<QString> themeImage) {
  standin::SpectrumState s;
  s.id = id;
  s.owner = kOwner;
  s.version = version;
  s.themeImage = std::move(themeImage);
  return s;
}

}  // namespace

// Qt Test runs init and cleanup around every test function and, where there is a _data function,
// around every row. Each case thus gets its own server and client, and locks, users, handlers and
// recorded calls don't pass from one case to the next. Slots ending in _data only fill the table
// for the slot of the same name.
class TestServerCalls : public QObject {
  Q_OBJECT

 private slots:
  // If listening fails, QVERIFY returns from here and Qt Test skips the test function, so no test
  // runs against a server that isn't there.
  void init() {
    server_ = std::make_unique<standin::Server>();
    // Only the presence of the variable counts: even an empty value or 0 switches logging on.
    server_->setLogging(qEnvironmentVariableIsSet("STANDIN_LOG"));
    QVERIFY(server_->listen());
    // Tests lean on these two records: 7 has version 12 and an image, 8 has no image. Number 99 is
    // left out, because another test needs an id the server doesn't know.
    server_->spectra()[7] = makeSpectrum(7, 12, QStringLiteral("cos://t/7"));
    server_->spectra()[8] = makeSpectrum(8, 1, std::nullopt);
    client_ = std::make_unique<ApiClient>(server_->url());
  }
  void cleanup() {
    // The client goes first, while the server it may still be connected to exists.
    client_.reset();
    server_.reset();
  }

  void addressGetsTrailingSlashAndKeepsItsPath() {
    server_->setBasePath(QStringLiteral("/api/"));
    // The address ends in "api" without a slash. When URLs are resolved, a base path of /api loses
    // its last segment and /api/ keeps it, so the slash decides whether calls reach the server
    // under its base path.
    ApiClient client(server_->url() + QStringLiteral("api"));
    QCOMPARE(client.serverAddress().path(), QStringLiteral("/api/"));
    auto out = run(client.callEndpointJson(QStringLiteral("health"), QStringLiteral("echo"), Json::object()));
    QVERIFY(out->done);
    QVERIFY(out->get()["signedIn"] == Json(false));
  }

  void bodyCarriesArgumentsInOrderWithMethodLast() {
    FixedSession session;
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(kOwner).token;
    client_->setAuthKeyProvider(&session);
    // The ids are fixed texts, so that the body below can be compared byte for byte. Nobody asked
    // for a lock in this test, hence no probe p-1 is open and the answer is false.
    auto out = run(client_->endpoints().spectrum.ackEditSpectrumLockProbe(7, QStringLiteral("s-1"),
                                                                          QStringLiteral("p-1")));
    QCOMPARE(out->get(), false);
    // run has waited for the call to end, so the last entry is the one just made.
    const auto& call = server_->calls().back();
    // Compares raw bytes and not parsed values: only this pins the order of the members, the
    // missing spaces and the method in last place.
    QCOMPARE(
        call.rawBody,
        QByteArray(
            R"({"spectrumId":7,"editorSessionId":"s-1","probeId":"p-1","method":"ackEditSpectrumLockProbe"})"));
    QCOMPARE(call.contentType, QByteArray("application/json; charset=utf-8"));
    // The client was given the address of a local object. It is taken back before that object goes
    // out of scope, since the client lives on until cleanup.
    client_->setAuthKeyProvider(nullptr);
  }

  void syncSendsTheSnapshotThenTheFixedPointScale() {
    FixedSession session;
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(kOwner).token;
    client_->setAuthKeyProvider(&session);
    // Only the id is set; the other fields keep their defaults, which is enough to see where the
    // snapshot lands in the body.
    const EditSpectrumSnapshot snapshot{.editSpectrumId = 7};
    run(client_->endpoints().node.sync(snapshot));
    const auto& call = server_->calls().back();
    QCOMPARE(call.method, QStringLiteral("sync"));
    // The expected text takes the snapshot from its own toJson, so this checks what surrounds it
    // and not its fields: snapshot first, then the scale of 100, then the method. Parsing and
    // dumping brings the joined text into the form dumpJson writes.
    QCOMPARE(call.rawBody, dumpJson(Json::parse(R"({"snapshot":)" + snapshot.toJson().dump() +
                                                R"(,"authorPointScale":100,"method":"sync"})")));
    client_->setAuthKeyProvider(nullptr);
  }

  void productNodesAnswerNoneOrAProduct() {
    // Registered as open, because this test sets no session on the client.
    server_->on(
        QStringLiteral("spectrumProduct"), QStringLiteral("findProductSpectrumNodes"),
        [](const standin::Call& call) -> Json {
          // A default Json is null, which the client has to read as an absent product. Id 4 takes
          // this way and id 5 gets the record below.
          if (call.args["spectrumProductId"] != Json(5)) return Json();
          return Json::parse(
              R"({"__className__":"SpectrumProduct","id":5,"name":"p","price":1.5,"discribtion":"",)"
              R"("authorId":"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","publishedDisplayOrder":0})");
        },
        standin::Access::open);
    auto& products = client_->endpoints().spectrumProduct;
    QVERIFY(!run(products.findProductSpectrumNodes(4))->get().has_value());
    // Held by value, so the product outlives the outcome object that run returned, which is gone
    // at the end of this statement.
    const auto found = run(products.findProductSpectrumNodes(5))->get();
    QVERIFY(found.has_value());
    QCOMPARE(found->id, std::optional<qint64>(5));
  }

  void moduleLookupNamesTheSixModulesInOrder() {
    const auto modules = client_->modulesByName();
    // The keys are collected into a list of their own so that one comparison covers names, number
    // and order. The indexes used further down depend on that order.
    QStringList keys;
    for (const auto& [key, module] : modules) keys << key;
    QCOMPARE(keys, (QStringList{"vorlen_auth_core", "vorlen_auth_idp", "vorlen_auth_sms_core_server",
                                "vorlen_auth_sms_hash_server", "vorlen_auth_sms_crypto_server",
                                "vorlen_auth_wechat_core_server"}));
    // Index 3 is the fourth key, vorlen_auth_sms_hash_server; this ties the key to the module it
    // stands for.
    QCOMPARE(modules[3].second->module(), ProtocolModule::smsHash);
    // The address is compared, not the content: a module must refer to the very client it was
    // obtained from.
    QCOMPARE(&modules[5].second->client(), client_.get());
    // The cast brings the module to the pointer type held in the list, so that both sides can be
    // compared as the same object.
    QCOMPARE(static_cast<ModuleClient*>(&client_->requireAuthModule()), modules[0].second);
  }

  void methodWithoutParametersSendsMethodAlone() {
    auto out = run(client_->requireAuthModule().status.isSignedIn());
    QCOMPARE(out->get(), false);
    // An endpoint of a module is addressed as module name, dot, endpoint name.
    QCOMPARE(server_->calls().back().endpoint, QStringLiteral("vorlen_auth_core.status"));
    QCOMPARE(server_->calls().back().rawBody, QByteArray(R"({"method":"isSignedIn"})"));
  }

  void typedMethodsReadTheirResults() {
    FixedSession session;
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(kOwner).token;
    client_->setAuthKeyProvider(&session);
    auto& spectrum = client_->endpoints().spectrum;
    // 12 is the version that init gave spectrum 7.
    QCOMPARE(run(spectrum.getEditSpectrumVersion(7))->get(), qint64(12));
    // The steps from here to the last release build on each other: session a takes the free lock,
    // b takes it over, a can no longer release it, b can. Another order would give other answers.
    QCOMPARE(run(spectrum.touchEditSpectrumLock(7, QStringLiteral("a")))->get(), true);
    // Nobody answers the probe of session a (it has no probe stream): b takes the lock.
    QCOMPARE(run(spectrum.touchEditSpectrumLock(7, QStringLiteral("b")))->get(), true);
    // False and not an error: releasing a lock that has passed to another session is an ordinary
    // answer.
    QCOMPARE(run(spectrum.releaseEditSpectrumLock(7, QStringLiteral("a")))->get(), false);
    QCOMPARE(run(spectrum.releaseEditSpectrumLock(7, QStringLiteral("b")))->get(), true);
    auto& cos = client_->endpoints().cos;
    const auto url = run(cos.getSpectrumThemePicSignedUrl(7))->get();
    // The first operand guards the second: without a value the arrow would be undefined behaviour.
    // The address must start with the server's own, which shows that it was made for this server
    // instance.
    QVERIFY(url && url->startsWith(server_->url()));
    // Spectrum 8 was made without an image, so the optional comes back empty.
    QVERIFY(!run(cos.getSpectrumThemePicSignedUrl(8))->get());
    client_->setAuthKeyProvider(nullptr);
  }

  void serverExceptionRecordIsThrownAsItIs() {
    FixedSession session;
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(kOwner).token;
    client_->setAuthKeyProvider(&session);
    auto out = run(client_->endpoints().spectrum.getEditSpectrumVersion(99));
    // wire is a plain pointer to the exception and owns nothing, so out has to stay in scope as
    // long as wire is used.
    const auto* wire = failureAs<WireException>(*out);
    QVERIFY(wire);
    QVERIFY(wire->as<ServerException>());
    QCOMPARE(wire->as<ServerException>()->errorType, ErrorType::NotFoundError);
    QCOMPARE(wire->as<ServerException>()->message, QStringLiteral("Spectrum 99 not found"));
    // Logs and tools print the record's own text form.
    QCOMPARE(wire->toString(), QStringLiteral("ServerException(message: Spectrum 99 not found, errorType: "
                                              "ErrorType.NotFoundError, grantAccessErrorCode: null)"));
    // what() yields bytes, which are read as UTF-8 here; both ways of printing must give the same
    // text.
    QCOMPARE(QString::fromUtf8(wire->what()), wire->toString());
    client_->setAuthKeyProvider(nullptr);
  }

  void wireRecordsNeverShowTheirSecretsInTheMessage() {
    // Any record can travel in the exception; its message is the text form, which leaves secrets out.
    const WireException carried(Protocol::box(AuthSuccess{.authStrategy = QStringLiteral("sms"),
                                                          .token = QStringLiteral("tok-secret-1"),
                                                          .refreshToken = QStringLiteral("rt-secret-2"),
                                                          .authUserId = Uuid::generate()}));
    const QString text = QString::fromUtf8(carried.what());
    // The type name at the start shows that the text form was used, so the check below can't pass
    // merely because the message is empty.
    QVERIFY2(text.startsWith(QStringLiteral("AuthSuccess(")), qPrintable(text));
    // Both tokens contain "secret-", so one search covers the two. The brace rules out that the
    // record's JSON got into the message.
    QVERIFY2(!text.contains(u"secret-") && !text.contains(u'{'), qPrintable(text));
  }

  // An empty kind stands for a status without an exception type of its own. The messages also pin
  // which statuses show the body: 400 and the unknown ones do, while 401, 404 and 500 drop it.
  void statusesMapToTheirKinds_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("400 with body") << 400 << "oops"
                                   << "BadRequest"
                                   << "Bad request: oops";
    QTest::newRow("400 empty") << 400 << ""
                               << "BadRequest"
                               << "Bad request";
    QTest::newRow("401") << 401 << "no"
                         << "Unauthorized"
                         << "Unauthorized";
    QTest::newRow("403") << 403 << ""
                         << "Forbidden"
                         << "Forbidden";
    QTest::newRow("404") << 404 << "x"
                         << "NotFound"
                         << "Not found";
    QTest::newRow("500") << 500 << "boom"
                         << "InternalError"
                         << "Internal server error";
    QTest::newRow("418") << 418 << "teapot"
                         << ""
                         << "Unknown error, data: teapot";
    // The redirect is reported as a status like any other. The text ends in a space because the
    // empty body is still appended after "data: ".
    QTest::newRow("302 not followed") << 302 << ""
                                      << ""
                                      << "Unknown error, data: ";
    // The body decodes to a typed value, the int 5, but that can't be thrown as an exception
    // record. The status decides, and the body is shown as plain text.
    QTest::newRow("typed value that is no exception") << 400 << R"({"className":"int","data":5})"
                                                      << "BadRequest"
                                                      << R"(Bad request: {"className":"int","data":5})";
    // A record of a class the client doesn't know must not hide the status: the result is the
    // ordinary error for 500, not a decoding error.
    QTest::newRow("unknown class name") << 500 << R"({"className":"NoSuchException","data":{}})"
                                        << "InternalError"
                                        << "Internal server error";
  }
  void statusesMapToTheirKinds() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    auto out =
        run(client_->callEndpoint<bool>(QStringLiteral("health"), QStringLiteral("answer"),
                                        args({{"status", status}, {"body", toStdString(body)}}), false));
    const auto* failure = failureAs<ServerCallException>(*out);
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), status);
    QCOMPARE(failure->message(), message);
    QCOMPARE(failure->toString(),
             QStringLiteral("ServerCallException: %1, statusCode = %2").arg(message).arg(status));
    // For an empty kind the last branch asks that the failure be neither a bad request nor an
    // internal error, the kinds nearest to an unknown 4xx or 5xx.
    const bool kindMatches = kind == u"BadRequest"      ? bool(failureAs<ServerCallBadRequest>(*out))
                             : kind == u"Unauthorized"  ? bool(failureAs<ServerCallUnauthorized>(*out))
                             : kind == u"Forbidden"     ? bool(failureAs<ServerCallForbidden>(*out))
                             : kind == u"NotFound"      ? bool(failureAs<ServerCallNotFound>(*out))
                             : kind == u"InternalError" ? bool(failureAs<ServerCallInternalError>(*out))
                                                        : !failureAs<ServerCallBadRequest>(*out) &&
                                                              !failureAs<ServerCallInternalError>(*out);
    QVERIFY(kindMatches);
  }

  void moduleExceptionRecordIsThrown() {
    // The body is made with the client's own wrapping, so the test shows that a wrapped record
    // comes back out of the exception with its reason intact.
    const QByteArray body = dumpJson(
        Protocol::wrapTypedValue(SmsLoginException{.reason = SmsLoginExceptionReason::tooManyAttempts}));
    // A call without a result still looks at the body when the status is an error; otherwise the
    // record would be lost.
    auto out = run(client_->callEndpoint<void>(QStringLiteral("health"), QStringLiteral("answer"),
                                               args({{"status", 400}, {"body", body.toStdString()}}), false));
    const auto* wire = failureAs<WireException>(*out);
    QVERIFY(wire);
    // The class name on the wire carries the module as a prefix, whereas the text form checked
    // below starts with the bare type name.
    QCOMPARE(wire->className(), QStringLiteral("vorlen_auth_sms_core.SmsLoginException"));
    QCOMPARE(wire->as<SmsLoginException>()->reason, SmsLoginExceptionReason::tooManyAttempts);
    QVERIFY2(wire->toString().startsWith(QStringLiteral("SmsLoginException(")), qPrintable(wire->toString()));
  }

  // The rows separate three stages: bytes that aren't UTF-8, text that isn't JSON, and JSON of the
  // wrong type. Each has its own exception type, and all arrive with status 200.
  void badAnswersGiveClearErrors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::newRow("malformed") << QByteArray("{true") << "FormatError";
    QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)") << "FormatError";
    // The bytes ff and fe never occur in UTF-8. The quotes around them leave the encoding as the
    // only thing wrong.
    QTest::newRow("not utf-8") << QByteArray("\"\xff\xfe\"") << "ServerAnswerError";
    // The boolean rule refuses a text with its own kind.
    QTest::newRow("text for a boolean") << QByteArray("\"yes\"") << "UnknownTypeError";
    // With status 200 an empty body is no JSON value, so a call that expects a boolean must fail
    // and not fall back to false.
    QTest::newRow("empty") << QByteArray() << "FormatError";
  }
  void badAnswersGiveClearErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    // The bytes travel as Base64, since a JSON string in the request couldn't carry the row that
    // isn't UTF-8.
    auto out = run(client_->callEndpoint<bool>(
        QStringLiteral("health"), QStringLiteral("answer"),
        args({{"status", 200}, {"bodyBase64", bytes.toBase64().toStdString()}}), false));
    QVERIFY(out->done);
    QVERIFY(out->error);
    if (kind == u"ServerAnswerError") {
      QVERIFY(failureAs<ServerAnswerError>(*out));
    } else if (kind == u"UnknownTypeError") {
      QVERIFY(failureAs<UnknownTypeError>(*out));
    } else {
      QVERIFY(failureAs<FormatError>(*out));
    }
  }

  void methodWithoutResultIgnoresTheBody() {
    // The body would be a FormatError if it were parsed, so the missing error shows that a void
    // call doesn't parse a successful answer.
    auto out = run(client_->callEndpoint<void>(QStringLiteral("health"), QStringLiteral("answer"),
                                               args({{"status", 200}, {"body", "{not json"}}), false));
    QVERIFY(out->done);
    QVERIFY(!out->error);
  }

  void oversizedAnswerIsRefused() {
    ApiClientLimits limits;
    // The answer below is 5002 bytes long, about five times this limit.
    limits.maxBodyBytes = 1000;
    ApiClient client(server_->url(), limits);
    // Built in place: GCC 12 takes '"' + std::string(...) for an overflow of the temporary.
    std::string body(5002, 'a');
    // The quotes replace the first and last letter, which leaves a valid JSON string of 5000
    // letters. Only its size can then be the cause of the refusal.
    body.front() = body.back() = '"';
    auto out = run(client.callEndpoint<QString>(QStringLiteral("health"), QStringLiteral("answer"),
                                                args({{"status", 200}, {"body", body}}), false));
    QVERIFY(failureAs<ServerAnswerError>(*out));
  }

  void unreachableServerGivesStatusMinusOne() {
    // Listening without a port number lets the system choose a free one. Once the probe is closed
    // nothing listens there, and the connection is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    auto out = run(client.callEndpoint<bool>(QStringLiteral("user"), QStringLiteral("x"), Json::object()));
    const auto* failure = failureAs<ServerCallException>(*out);
    QVERIFY(failure);
    // No HTTP status ever arrived, and -1 can't be mistaken for a real one.
    QCOMPARE(failure->statusCode(), -1);
    QVERIFY(!failure->message().isEmpty());
  }

  void slowServerHitsTheStatusLimit() {
    ApiClientLimits limits;
    // The server holds its answer back for 5000 ms, far beyond these 200 ms.
    limits.status = Duration::fromMilliseconds(200);
    ApiClient client(server_->url(), limits);
    QElapsedTimer timer;
    timer.start();
    auto out =
        run(client.callEndpoint<bool>(QStringLiteral("health"), QStringLiteral("answer"),
                                      args({{"status", 200}, {"body", "true"}, {"delayMs", 5000}}), false));
    QVERIFY(failureAs<ServerTimeoutError>(*out));
    // A timeout has a type of its own, so code that catches ServerCallException doesn't catch it.
    QVERIFY(!failureAs<ServerCallException>(*out));
    // Below the server's delay of 5000 ms: the client gave up by itself and didn't wait for the
    // late answer.
    QVERIFY(timer.elapsed() < 4000);
  }

  void aClientThatGoesWithACallOnTheWayLeavesItUnanswered_data() {
    QTest::addColumn<bool>("sent");
    QTest::newRow("before the request left") << false;
    QTest::newRow("while the answer is awaited") << true;
  }
  void aClientThatGoesWithACallOnTheWayLeavesItUnanswered() {
    QFETCH(bool, sent);
    // A server that holds the call until the client is gone.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Becomes null by itself when the socket is deleted, so the checks below never touch a dead
    // object.
    QPointer<QTcpSocket> socket;
    connect(&server, &QTcpServer::newConnection, this, [&] { socket = server.nextPendingConnection(); });
    auto client =
        std::make_unique<ApiClient>(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    // Starts the call without waiting for its end, unlike run, so that the client can be destroyed
    // in between.
    auto pending = test::start(
        client->callEndpointJson(QStringLiteral("user"), QStringLiteral("x"), Json::object(), false));
    // Waiting runs the event loop until request bytes have arrived. In the other row the loop is
    // not run here, and the client goes before the server has seen anything.
    if (sent) QTRY_VERIFY_WITH_TIMEOUT(socket && socket->bytesAvailable() > 0, 5000);
    client.reset();
    if (sent) {
      // The spy can be set up after the client is gone, because the server's socket notices the
      // closing only when the event loop runs again.
      QSignalSpy closed(socket.data(), &QTcpSocket::disconnected);
      // A complete and valid answer, its four bytes being "null": if anything were still listening
      // for the reply, the call could finish with it.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\nnull");
      // The count is looked at first, because wait only notices signals that come after it has
      // begun.
      QVERIFY(closed.count() > 0 || closed.wait(5000));
    }
    // The work the reply had queued runs now; it must find nothing of the client.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // The call must neither succeed nor fail: its result belongs to a client that no longer
    // exists.
    QVERIFY(!pending->done);
  }

  void statusWaitStartsOnceTheWholeBodyIsSent() {
    // A server on a slow link: it takes the first part of the request in small steps, for longer than
    // the status limit, then the rest as it comes, and answers once it has it all. What the client
    // still had in flight when it finished sending reaches the server at once, so the answer follows
    // the last byte sent by far less than the limit, however loaded the machine.
    constexpr qsizetype kStep = 128 * 1024;
    // 150 steps of 131072 bytes are 19660800 bytes. The body sent below has 25165824, so a good 5
    // MB are left for the fast part. Whoever changes one number has to keep the slow part smaller
    // than the body.
    constexpr qsizetype kSlowPart = 150 * kStep;  // 150 steps of 10 ms: 1.5 s at the least
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> socket;
    QByteArray received;
    bool answered = false;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(10);
    // Reads at most the given number of bytes, or everything when it is 0, and answers once
    // headers and body are complete. It may be called with a partial request as often as needed;
    // the answered flag keeps it from replying twice.
    const auto take = [&](qsizetype most) {
      if (!socket || answered) return;
      received += most > 0 ? socket->read(most) : socket->readAll();
      const qsizetype headerEnd = received.indexOf("\r\n\r\n");
      if (headerEnd < 0) return;
      // Lowercased because header names may come in any case.
      const QByteArray header = received.left(headerEnd).toLower();
      const qsizetype at = header.indexOf("content-length:");
      // 15 is the length of "content-length:". For "content-length: 42" the part after the colon
      // is " 42", which trims to 42.
      const qint64 length = header.mid(at + 15, header.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
      // The 4 is the blank line that ends the headers; what remains is the part of the body
      // received so far.
      if (received.size() - headerEnd - 4 < length) return;
      answered = true;
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\ntrue");
    };
    connect(&server, &QTcpServer::newConnection, this, [&] {
      socket = server.nextPendingConnection();
      // Without this bound Qt would take in all the data as fast as it comes, whatever the timer
      // reads. With it the socket stops reading, the system's buffers fill up and the client's
      // sending slows down.
      socket->setReadBufferSize(kStep);
      pace.start();
    });
    connect(&pace, &QTimer::timeout, this, [&] {
      take(kStep);
      // The count includes the headers, which are tiny against the slow part.
      if (!socket || received.size() < kSlowPart) return;
      pace.stop();
      // 0 means no bound.
      socket->setReadBufferSize(0);
      connect(socket, &QTcpSocket::readyRead, this, [&] { take(0); });
      // Data that is already waiting may raise no further readyRead, so it has to be fetched once
      // by hand after the connection is made.
      take(0);
    });
    ApiClientLimits limits;
    // Long enough for a loaded machine to take in the rest of the body and answer.
    limits.status = Duration::fromMilliseconds(1000);
    ApiClient client(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()), limits);
    QElapsedTimer clock;
    clock.start();
    auto out = run(client.callEndpoint<bool>(QStringLiteral("node"), QStringLiteral("sync"),
                                             args({{"snapshot", std::string(24 << 20, 'a')}}), false),
                   60000);
    QVERIFY(out->done);
    // Had the limit of 1000 ms been counted from the start of the call, it would have run out
    // during the slow part, which alone takes about 1500 ms.
    QVERIFY(!failureAs<ServerTimeoutError>(*out));
    QCOMPARE(out->get(), true);
    // Only a test whose upload outlasted the limit shows anything.
    QVERIFY2(clock.elapsed() > 1000, qPrintable(QString::number(clock.elapsed())));
  }

  void uploadThatStallsFailsWithinTheBound() {
    // The server takes the headers and then reads nothing more.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> socket;
    connect(&server, &QTcpServer::newConnection, this, [&] {
      socket = server.nextPendingConnection();
      // Nothing reads from this socket, so after 1024 bytes it takes no more and the system's
      // buffers fill behind it.
      socket->setReadBufferSize(1024);
    });
    ApiClientLimits limits;
    limits.status = Duration::fromMilliseconds(300);
    ApiClient client(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()), limits);
    // The body of 24 MiB is meant to be more than those buffers take. A small one would vanish
    // into them whole, and the call would look fully sent.
    auto out = run(client.callEndpoint<bool>(QStringLiteral("node"), QStringLiteral("sync"),
                                             args({{"snapshot", std::string(24 << 20, 'a')}}), false),
                   20000);
    QVERIFY(failureAs<ServerTimeoutError>(*out));
  }

  void bodyThatStopsArrivingFailsWithinTheBound() {
    ApiClientLimits limits;
    limits.bodyIdle = Duration::fromMilliseconds(200);
    ApiClient client(server_->url(), limits);
    QElapsedTimer timer;
    timer.start();
    // The answer begins with a good status and four bytes, while 100 are announced. The status
    // limit is thus already met, and only the limit on idle time can end the call.
    auto out = run(client.callEndpoint<QString>(QStringLiteral("health"), QStringLiteral("stall"),
                                                args({{"sent", "\"abc"}, {"declaredLength", 100}}), false));
    // Not a ServerTimeoutError: once the status is there, a body that stops counts as a bad
    // answer.
    QVERIFY(failureAs<ServerAnswerError>(*out));
    QVERIFY(timer.elapsed() < 4000);
  }

  void answerThatBreaksOffIsAClientError() {
    // A server that announces more body than it sends, then closes the connection.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [&server] {
      QTcpSocket* socket = server.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        // Four bytes of the announced 100 are sent. The status is 200, so the client has to notice
        // the early end by the length.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\"");
        // Closes only after the pending bytes are written, so the client does see the status and
        // the start of the body.
        socket->disconnectFromHost();
      });
    });
    ApiClient client(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    auto out =
        run(client.callEndpointJson(QStringLiteral("user"), QStringLiteral("x"), Json::object(), false));
    QVERIFY(out->done);
    QVERIFY(failureAs<ServerAnswerError>(*out));
  }

  void signInEndpointsNeverCarryTheHeader() {
    FixedSession session;
    // An invented token will do, because the checks look at the header the server recorded and not
    // at what the call returned.
    session.value = QStringLiteral("Bearer secret-token");
    client_->setAuthKeyProvider(&session);
    server_->on(
        QStringLiteral("smsIdp"), QStringLiteral("probe"), [](const standin::Call&) { return Json(true); },
        standin::Access::open);
    QCOMPARE(client_->endpoints().smsIdp.authenticated(), false);
    QCOMPARE(client_->endpoints().wechatIdp.authenticated(), false);
    QCOMPARE(client_->endpoints().smsAuthUi.authenticated(), false);
    QCOMPARE(client_->endpoints().jwtRefresh.authenticated(), false);
    QCOMPARE(client_->endpoints().spectrum.authenticated(), true);
    const auto& ep = client_->endpoints().smsIdp;
    // The endpoint's own flag is handed on, as false. The session does hold a value, so an absent
    // header can only come from the flag.
    run(client_->callEndpoint<bool>(ep.endpointName(), QStringLiteral("probe"), Json::object(),
                                    ep.authenticated()));
    QCOMPARE(server_->calls().back().authorization, QByteArray());
    run(client_->endpoints().spectrum.getEditSpectrumVersion(7));
    QCOMPARE(server_->calls().back().authorization, QByteArray("Bearer secret-token"));
    // Now the endpoint wants a header but the session has none to give: the call still goes out,
    // without it.
    session.value.reset();
    run(client_->endpoints().spectrum.getEditSpectrumVersion(7));
    QCOMPARE(server_->calls().back().authorization, QByteArray());
    client_->setAuthKeyProvider(nullptr);
  }

  void adminEndpointsRefuseNonAdmins() {
    // The handler says yes to everyone, so a refusal can only come from the access check in front
    // of it.
    server_->on(QStringLiteral("adminStatus"), QStringLiteral("getStatus"),
                [](const standin::Call&) { return Json(true); });
    const Uuid admin = Uuid::generate();
    server_->auth().addUser(admin, {QStringLiteral("admin")});
    FixedSession session;
    client_->setAuthKeyProvider(&session);
    // The session value is read anew for each call, so the same lambda serves both users.
    auto call = [&] {
      return run(client_->callEndpoint<bool>(QStringLiteral("adminStatus"), QStringLiteral("getStatus"),
                                             Json::object()));
    };
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(kOwner).token;
    QVERIFY(failureAs<ServerCallForbidden>(*call()));
    session.value = QStringLiteral("Bearer ") + server_->auth().issueSession(admin).token;
    QCOMPARE(call()->get(), true);
    client_->setAuthKeyProvider(nullptr);
  }

  void everyOperatorMethodRefusesCallersWithoutTheRight() {
    const Uuid admin = Uuid::generate();
    server_->auth().addUser(admin, {QStringLiteral("admin")});
    FixedSession session;
    client_->setAuthKeyProvider(&session);
    // A signed-in user without any role, as opposed to the admin registered above.
    const QString reader = QStringLiteral("Bearer ") + server_->auth().issueSession(Uuid::generate()).token;
    const QString operatorToken = QStringLiteral("Bearer ") + server_->auth().issueSession(admin).token;
    // Remembers which endpoints were really tried. Without the comparison at the end, the loops
    // would also pass if no method counted as an operator's.
    QSet<QString> checked;
    for (const auto& [name, endpoint] : client_->endpointsByName()) {
      QStringList methods;
      for (const MethodBase* m : endpoint->methods()) methods << m->name();
      // Endpoints the client calls nothing of still hold operators' methods on the server.
      if (methods.isEmpty()) methods << QStringLiteral("anyMethod");
      for (const QString& method : methods) {
        if (!standin::isOperatorMethod(name, method)) continue;
        checked.insert(name);
        auto call = [&] { return run(client_->callEndpointJson(name, method, Json::object())); };
        // Three callers in turn: nobody gets 401, a signed-in reader gets 403, and the admin gets
        // past the check.
        session.value.reset();
        QVERIFY2(failureAs<ServerCallUnauthorized>(*call()), qPrintable(name + u'.' + method));
        session.value = reader;
        QVERIFY2(failureAs<ServerCallForbidden>(*call()), qPrintable(name + u'.' + method));
        session.value = operatorToken;
        // Only the refusal is ruled out. The arguments are empty and a method may have no handler,
        // so the admin's call may well fail in some other way.
        QVERIFY2(!failureAs<ServerCallForbidden>(*call()), qPrintable(name + u'.' + method));
      }
    }
    // The operators' endpoints, each with every method this client declares for it.
    QCOMPARE(checked,
             (QSet<QString>{"adminAiDebug", "adminAiPromptContext", "adminDrillCalibration",
                            "adminGrowthDashboard", "adminReviewDemoSeed", "adminSpectrumExport",
                            "adminSpectrumLock", "adminUserBalanceCredit", "feedbackAdmin",
                            "adminFeedbackOps", "feedbackDev", "adminHelpTopicVideo", "telemetryAdmin"}));
    // Asking whether one is an admin stays open to every signed-in user.
    session.value = reader;
    QVERIFY(!run(client_->endpoints().adminStatus.getCurrentAdminStatus())->get().isAdmin);
    client_->setAuthKeyProvider(nullptr);
  }

  void endpointsByNameHoldsAllEndpointsInOrder() {
    const auto endpoints = client_->endpointsByName();
    // Adding or removing an endpoint changes this number, and the positions checked below may
    // shift with it.
    QCOMPARE(endpoints.size(), size_t(49));
    QCOMPARE(endpoints.front().first, QStringLiteral("jwtRefresh"));
    QCOMPARE(endpoints[6].first, QStringLiteral("adminAiDebug"));
    QCOMPARE(endpoints.back().first, QStringLiteral("user"));
    // The key in the list and the name the endpoint sends must agree, or a lookup by name would
    // reach the wrong one.
    for (const auto& [name, endpoint] : endpoints) QCOMPARE(endpoint->endpointName(), name);
    // Compares addresses: the lookup by type must return the client's own endpoint and not a
    // second one.
    QCOMPARE(&client_->endpointOfKind<EndpointJwtRefresh>(), &client_->endpoints().jwtRefresh);
  }

  // The last three rows use the looser policy, so their refusal comes from the address itself and
  // not from the rule on plain HTTP.
  void plainHttpToRemoteHostsIsRefusedWhereRequired_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loopbackOnly");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("remote http, release") << "http://example.com/api" << true << false;
    QTest::newRow("remote http, development") << "http://example.com/api" << false << true;
    QTest::newRow("remote https") << "https://example.com/api" << true << true;
    QTest::newRow("loopback ipv4") << "http://127.0.0.1:8080" << true << true;
    QTest::newRow("loopback ipv6") << "http://[::1]:8080" << true << true;
    QTest::newRow("localhost") << "http://localhost:8080" << true << true;
    QTest::newRow("other scheme") << "ftp://example.com/" << false << false;
    QTest::newRow("relative") << "api/" << false << false;
    QTest::newRow("credentials") << "https://user:pw@example.com/" << false << false;
  }
  void plainHttpToRemoteHostsIsRefusedWhereRequired() {
    QFETCH(QString, address);
    QFETCH(bool, loopbackOnly);
    QFETCH(bool, accepted);
    bool ok = true;
    // Only ServerAddressError counts as a refusal; an exception of another type would escape and
    // fail the test.
    try {
      ApiClient::checkedServerAddress(
          address, loopbackOnly ? PlainHttpPolicy::loopbackOnly : PlainHttpPolicy::anyHost);
    } catch (const ServerAddressError&) {
      ok = false;
    }
    QCOMPARE(ok, accepted);
  }

 private:
  // Declared before the client, so that the client is also destroyed first when the members go
  // without cleanup.
  std::unique_ptr<standin::Server> server_;
  std::unique_ptr<ApiClient> client_;
};

// Creates a QCoreApplication, which gives the sockets and timers their event loop without needing
// a display.
QTEST_GUILESS_MAIN(TestServerCalls)
#include "test_server_calls.moc"
