// The stream messages as text: member order per kind, what a reader accepts and refuses, and the
// socket address.
#include <QtTest>

#include "method_stream_failure.h"
#include "records.h"
#include "runtime/errors.h"
#include "runtime/protocol.h"
#include "stream_message.h"
#include "websocket_address.h"

using namespace vorlen;

Q_DECLARE_METATYPE(vorlen::StreamMessage)

namespace {

const Uuid kCid = Uuid::fromText(u"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8");

ProtocolValue serverException() {
  return Protocol::box(
      ServerException{.message = QStringLiteral("gone"), .errorType = ErrorType::NotFoundError});
}

ProtocolValue loginEvent() {
  return Protocol::box(WechatWebLoginEvent{.status = QStringLiteral("scanned")});
}

StreamMessage addressed(StreamMessageType type) {
  return {.type = type,
          .endpoint = QStringLiteral("socialize"),
          .method = QStringLiteral("subscribe"),
          .connectionId = kCid};
}

// A text as a JSON string literal, quotes and escapes included.
QString quoted(const char* text) {
  return QString::fromStdString(Json(std::string(text)).dump());
}

QString typedText(const ProtocolValue& v) {
  return QString::fromUtf8(dumpJson(Protocol::wrapTypedValue(v)));
}

}  // namespace

class StreamMessagesTest : public QObject {
  Q_OBJECT
 private slots:
  void writesMembersInOrder_data() {
    QTest::addColumn<StreamMessage>("message");
    QTest::addColumn<QString>("text");
    const QString id = kCid.text();
    const QString who = QStringLiteral(R"("en":"socialize","m":"subscribe","cid":"%1")").arg(id);

    QTest::newRow("ping") << StreamMessage::ping() << QStringLiteral(R"({"type":"ping"})");
    QTest::newRow("pong") << StreamMessage::pong() << QStringLiteral(R"({"type":"pong"})");

    StreamMessage open = addressed(StreamMessageType::openStream);
    open.arguments["showOnline"] = true;
    open.authorization = QStringLiteral("Bearer t0k");
    QTest::newRow("omsc with auth")
        << open
        << QStringLiteral(R"({"type":"omsc","data":{%1,"args":%2,"is":[],"auth":"Bearer t0k"}})")
               .arg(who, quoted(R"({"showOnline":true})"));
    open.authorization.reset();
    QTest::newRow("omsc without auth") << open
                                       << QStringLiteral(R"({"type":"omsc","data":{%1,"args":%2,"is":[]}})")
                                              .arg(who, quoted(R"({"showOnline":true})"));

    StreamMessage result = addressed(StreamMessageType::openResult);
    result.result = StreamOpenResult::authorizationDeclined;
    QTest::newRow("omsr")
        << result
        << QStringLiteral(
               R"({"type":"omsr","data":{"cid":"%1","res":"authorizationDeclined","en":"socialize","m":"subscribe"}})")
               .arg(id);

    StreamMessage item = addressed(StreamMessageType::item);
    item.value = loginEvent();
    QTest::newRow("msm")
        << item << QStringLiteral(R"({"type":"msm","data":{%1,"o":%2}})").arg(who, typedText(loginEvent()));
    item.inputStream = QStringLiteral("uploads");
    QTest::newRow("msm of an input stream")
        << item
        << QStringLiteral(R"({"type":"msm","data":{%1,"p":"uploads","o":%2}})")
               .arg(who, typedText(loginEvent()));

    StreamMessage ex = addressed(StreamMessageType::exception);
    ex.value = serverException();
    QTest::newRow("msse")
        << ex
        << QStringLiteral(R"({"type":"msse","data":{%1,"ex":%2}})").arg(who, typedText(serverException()));

    StreamMessage close = addressed(StreamMessageType::closeStream);
    close.reason = StreamEndReason::error;
    QTest::newRow("cmsc") << close << QStringLiteral(R"({"type":"cmsc","data":{%1,"cr":"error"}})").arg(who);

    StreamMessage bad{.type = StreamMessageType::badRequest, .request = QStringLiteral(R"({"type":"x"})")};
    QTest::newRow("brm")
        << bad << QStringLiteral(R"({"type":"brm","data":{"req":%1}})").arg(quoted(R"({"type":"x"})"));
  }
  void writesMembersInOrder() {
    QFETCH(StreamMessage, message);
    QFETCH(QString, text);
    QCOMPARE(encodeStreamMessage(message), text);
  }

  // What one end writes, the other reads back member for member.
  void readsWhatItWrites_data() { writesMembersInOrder_data(); }
  void readsWhatItWrites() {
    QFETCH(StreamMessage, message);
    const StreamMessage back = decodeStreamMessage(encodeStreamMessage(message));
    QCOMPARE(back.type, message.type);
    QCOMPARE(encodeStreamMessage(back), encodeStreamMessage(message));
    if (message.type == StreamMessageType::item) {
      QVERIFY(back.value.holds<WechatWebLoginEvent>());
      QCOMPARE(back.value.get<WechatWebLoginEvent>()->status, QStringLiteral("scanned"));
    }
  }

  void refusesMalformedMessages_data() {
    QTest::addColumn<QString>("text");
    const QString who = QStringLiteral(R"("en":"socialize","m":"subscribe","cid":"%1")").arg(kCid.text());
    QTest::newRow("not JSON") << QStringLiteral("{oops");
    QTest::newRow("not an object") << QStringLiteral(R"(["ping"])");
    QTest::newRow("unknown type") << QStringLiteral(R"({"type":"hello","data":{}})");
    QTest::newRow("type not a text") << QStringLiteral(R"({"type":3})");
    QTest::newRow("data missing") << QStringLiteral(R"({"type":"cmsc"})");
    QTest::newRow("data not an object") << QStringLiteral(R"({"type":"cmsc","data":[]})");
    QTest::newRow("cid not a UUID") << QStringLiteral(
        R"({"type":"cmsc","data":{"en":"socialize","m":"subscribe","cid":"12","cr":"done"}})");
    QTest::newRow("en missing") << QStringLiteral(
                                       R"({"type":"cmsc","data":{"m":"subscribe","cid":"%1","cr":"done"}})")
                                       .arg(kCid.text());
    QTest::newRow("unknown end reason")
        << QStringLiteral(R"({"type":"cmsc","data":{%1,"cr":"maybe"}})").arg(who);
    QTest::newRow("unknown open result")
        << QStringLiteral(R"({"type":"omsr","data":{"cid":"%1","res":"ok","en":"a","m":"b"}})")
               .arg(kCid.text());
    QTest::newRow("item of unknown class")
        << QStringLiteral(R"({"type":"msm","data":{%1,"o":{"className":"NoSuchThing","data":{}}}})").arg(who);
    QTest::newRow("item not a typed value")
        << QStringLiteral(R"({"type":"msm","data":{%1,"o":"scanned"}})").arg(who);
    QTest::newRow("exception that is no exception record")
        << QStringLiteral(R"({"type":"msse","data":{%1,"ex":%2}})").arg(who, typedText(loginEvent()));
    QTest::newRow("args not a JSON object text")
        << QStringLiteral(R"({"type":"omsc","data":{%1,"args":"[1]","is":[]}})").arg(who);
  }
  void refusesMalformedMessages() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeStreamMessage(text));
  }

  void unknownTypeSaysSo() {
    try {
      decodeStreamMessage(QStringLiteral(R"({"type":"hello"})"));
      QFAIL("accepted an unknown type");
    } catch (const ProtocolError& e) {
      QCOMPARE(e.message(), QStringLiteral("Unknown message type"));
    }
  }

  void failureTexts() {
    QCOMPARE(MethodStreamFailure::openRefused(StreamOpenResult::endpointNotFound).message(),
             QStringLiteral("Failed to open method stream with response type \"endpointNotFound\""));
    QCOMPARE(MethodStreamFailure::connectFailed(QStringLiteral("refused")).message(),
             QStringLiteral("Method stream WebSocket failed to connect with error: refused"));
    QCOMPARE(MethodStreamFailure::openRefused(StreamOpenResult::invalidArguments).refusalStatus(), 400);
    QCOMPARE(MethodStreamFailure::openRefused(StreamOpenResult::authenticationFailed).refusalStatus(), 401);
    QCOMPARE(MethodStreamFailure::openRefused(StreamOpenResult::authorizationDeclined).refusalStatus(), 403);
    QCOMPARE(MethodStreamFailure::openRefused(StreamOpenResult::endpointNotFound).refusalStatus(), 404);
    QCOMPARE(MethodStreamFailure::idleTimeout().refusalStatus(), std::nullopt);
  }

  void websocketAddress_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("socket");
    QTest::newRow("https with a path") << "https://api.example.test:8443/api/"
                                       << "wss://api.example.test:8443/v1/websocket";
    QTest::newRow("http") << "http://127.0.0.1:8080/"
                          << "ws://127.0.0.1:8080/v1/websocket";
    QTest::newRow("other scheme kept") << "foo://host/x"
                                       << "foo://host/v1/websocket";
    QTest::newRow("query kept") << "http://host/a?x=1"
                                << "ws://host/v1/websocket?x=1";
  }
  void websocketAddress() {
    QFETCH(QString, server);
    QFETCH(QString, socket);
    QCOMPARE(websocketAddressFor(QUrl(server)).toString(), socket);
  }
};

QTEST_GUILESS_MAIN(StreamMessagesTest)
#include "test_stream_messages.moc"
