/*
 * Tests how the remote configuration is located, fetched and decoded. ConfigServer answers on a
 * loopback port in the same thread, so it is served by the event loop that runs while a fetch is
 * awaited. A test sets the server's fields, runs a fetch against its address, then looks at the
 * result and the request count. The address rules, the origin comparison and the body decoding are
 * plain functions and are checked from tables without a network. Two more tests cover a server
 * that never answers and one that is not there.
 */
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include "frame/config/remote_config_fetcher.h"
#include "run_task.h"

using namespace vorlen;
using vorlen::test::runTask;

namespace {

// Serves the published config path with whatever the test sets.
class ConfigServer {
 public:
  ConfigServer() {
    // The handler captures this and reads the fields at request time, so a test can change them up
    // to the fetch, and the object must stay where it is. Requests for other paths are not
    // counted.
    server.route(QString::fromLatin1(kRemoteConfigPath), [this](const QHttpServerRequest& request) {
      ++requests;
      lastQuery = request.url().query();
      QHttpServerResponse response(contentType, body, status);
      return response;
    });
    // Port 0 lets the system pick a free one, so parallel runs do not collide; address() needs the
    // port returned here.
    port = server.listen(QHostAddress::LocalHost, 0);
  }
  QString address(const QString& path = QStringLiteral("/")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
  }

  QHttpServer server;
  int port = 0;
  int requests = 0;
  QString lastQuery;
  QByteArray contentType = "application/json";
  QByteArray body = "{}";
  QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
};

}  // namespace

class TestRemoteConfigFetcher : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<QHttpServerResponder::StatusCode>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasObject");
    using S = QHttpServerResponder::StatusCode;
    QTest::newRow("object") << S::Ok << QByteArray("application/json") << QByteArray("{\"a\": 1}") << true;
    // The body is the same valid object as in the row above, so only the status can cause the
    // rejection.
    QTest::newRow("404") << S::NotFound << QByteArray("application/json") << QByteArray("{\"a\": 1}")
                         << false;
    QTest::newRow("500") << S::InternalServerError << QByteArray("application/json") << QByteArray("{}")
                         << false;
    QTest::newRow("array") << S::Ok << QByteArray("application/json") << QByteArray("[1, 2]") << false;
    QTest::newRow("malformed") << S::Ok << QByteArray("application/json") << QByteArray("{\"a\":") << false;
    // The content type does not decide whether a body is accepted; it has to parse as a JSON
    // object.
    QTest::newRow("text body with json")
        << S::Ok << QByteArray("text/plain") << QByteArray("{\"a\": 1}") << true;
  }
  void answers() {
    QFETCH(QHttpServerResponder::StatusCode, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, hasObject);
    ConfigServer server;
    QVERIFY(server.port > 0);
    server.status = status;
    server.contentType = contentType;
    server.body = body;
    QNetworkAccessManager network;
    HttpRemoteConfigFetcher fetcher(&network);
    const std::optional<Json> result = runTask(fetcher.fetch(server.address()));
    QCOMPARE(result.has_value(), hasObject);
    // Exactly one request in failing rows too, so a bad answer is not retried.
    QCOMPARE(server.requests, 1);
  }

  void pathQueryAndFragmentOfTheAddressAreReplaced() {
    ConfigServer server;
    server.body = "{\"agreementText\": \"\xe4\xb8\xad\"}";
    QNetworkAccessManager network;
    HttpRemoteConfigFetcher fetcher(&network);
    // The route answers just the published path, so a count of one shows that /api/v1 was replaced
    // and not extended. The empty query shows that the token was dropped.
    const auto result = runTask(fetcher.fetch(server.address(QStringLiteral("/api/v1?token=x#frag"))));
    QVERIFY(result.has_value());
    QCOMPARE(server.requests, 1);
    QCOMPARE(server.lastQuery, QString());
    QCOMPARE(toQString((*result)["agreementText"].get<std::string>()), QStringLiteral("\u4e2d"));
  }

  // A row gives either a suffix for the running server's address or a whole address. The suffix
  // row matters because the server is reachable there: only the trailing space prevents the
  // request.
  void addressesThatAreNotFetched_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("whole");
    QTest::newRow("trailing space") << QStringLiteral("/ ") << QString();
    QTest::newRow("leading space") << QString() << QStringLiteral(" http://127.0.0.1:1/");
    QTest::newRow("empty") << QString() << QStringLiteral("");
    QTest::newRow("no host") << QString() << QStringLiteral("/just/a/path");
  }
  void addressesThatAreNotFetched() {
    QFETCH(QString, suffix);
    QFETCH(QString, whole);
    ConfigServer server;
    QNetworkAccessManager network;
    HttpRemoteConfigFetcher fetcher(&network);
    // Tests for null, not for empty, so a row can pass an address that is empty but not null.
    const QString address = whole.isNull() ? server.address(suffix) : whole;
    QCOMPARE(runTask(fetcher.fetch(address)), std::nullopt);
    QCOMPARE(runTask(fetcher.fetch(std::nullopt)), std::nullopt);
    QCOMPARE(server.requests, 0);
  }

  // HTTPS is accepted for any host and keeps its port, while plain HTTP is accepted for loopback
  // addresses and localhost. Path, query and user information of the API address do not carry
  // over, and the host is lowercased.
  void copyComesOverHttpsOrFromThisMachine_data() {
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<QString>("fetched");  // empty: not fetched at all
    QTest::newRow("https") << "https://api.example.org:8443/v1?x=1"
                           << "https://api.example.org:8443/app/assets/assets/config.json";
    QTest::newRow("plain http to another host") << "http://api.example.org/"
                                                << "";
    QTest::newRow("plain http to loopback") << "http://127.0.0.1:8088/"
                                            << "http://127.0.0.1:8088/app/assets/assets/config.json";
    QTest::newRow("plain http to localhost") << "http://LOCALHOST/"
                                             << "http://localhost/app/assets/assets/config.json";
    QTest::newRow("plain http to IPv6 loopback") << "http://[::1]:9/"
                                                 << "http://[::1]:9/app/assets/assets/config.json";
    QTest::newRow("credentials are not sent") << "https://user:pw@api.example.org/"
                                              << "https://api.example.org/app/assets/assets/config.json";
    QTest::newRow("other scheme") << "ftp://api.example.org/"
                                  << "";
    QTest::newRow("no host") << "https:///x"
                             << "";
  }
  void copyComesOverHttpsOrFromThisMachine() {
    QFETCH(QString, apiUrl);
    QFETCH(QString, fetched);
    const std::optional<QUrl> address = remoteConfigAddress(apiUrl);
    // No address becomes a null string, which compares equal to the empty text in the table.
    QCOMPARE(address ? address->toString() : QString(), fetched);
  }

  void originsCompareSchemeHostAndPort_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("path differs") << "https://a.example/"
                                  << "https://a.example/api/v2" << true;
    QTest::newRow("default port spelled out") << "https://a.example/"
                                              << "https://A.example:443/" << true;
    QTest::newRow("port differs") << "http://127.0.0.1:8088/"
                                  << "http://127.0.0.1:8089/" << false;
    QTest::newRow("scheme differs") << "http://a.example/"
                                    << "https://a.example/" << false;
    QTest::newRow("host differs") << "https://a.example/"
                                  << "https://a.example.evil/" << false;
    QTest::newRow("empty") << "https://a.example/"
                           << "" << false;
    QTest::newRow("not an address") << "https://a.example/"
                                    << "http://[::1" << false;
  }
  void originsCompareSchemeHostAndPort() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sameOrigin(a, b), same);
  }

  void silentServerEndsAtTheLimit() {
    // The connection itself succeeds, so no network error ends the fetch; only its own time limit
    // can.
    QTcpServer silent;  // accepts and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QNetworkAccessManager network;
    HttpRemoteConfigFetcher fetcher(&network, std::chrono::milliseconds(200));
    QElapsedTimer clock;
    clock.start();
    const auto result =
        runTask(fetcher.fetch(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())));
    QCOMPARE(result, std::nullopt);
    // The limit is 200 ms; the wider bound leaves room for a slow machine and still catches a
    // fetch that ignores its limit.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
  }

  void refusedConnectionGivesNothing() {
    quint16 port = 0;
    {
      // Listening briefly yields a port that was free; once the probe is destroyed nothing listens
      // there and the connection is refused.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }
    QNetworkAccessManager network;
    HttpRemoteConfigFetcher fetcher(&network);
    QCOMPARE(runTask(fetcher.fetch(QStringLiteral("http://127.0.0.1:%1/").arg(port))), std::nullopt);
  }

  // A known charset named in the header wins. Without one, JSON is read as UTF-8 and other types
  // as Latin-1, and an unknown charset means Latin-1 even for JSON. The bytes c3 a9 show the
  // difference: one é as UTF-8, two characters as Latin-1.
  void bodyDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("text");
    const QByteArray utf8 = "caf\xc3\xa9";
    const QByteArray latin1 = "caf\xe9";
    QTest::newRow("json without charset is utf-8")
        << utf8 << "application/json" << QStringLiteral("caf\u00e9");
    QTest::newRow("json upper case") << utf8 << "Application/JSON" << QStringLiteral("caf\u00e9");
    QTest::newRow("named charset") << latin1 << "application/json; charset=ISO-8859-1"
                                   << QStringLiteral("caf\u00e9");
    QTest::newRow("quoted charset") << utf8 << "text/plain; charset=\"utf-8\"" << QStringLiteral("caf\u00e9");
    QTest::newRow("other type without charset is latin-1")
        << utf8 << "text/plain" << QStringLiteral("caf\u00c3\u00a9");
    QTest::newRow("unknown charset is latin-1")
        << latin1 << "application/json; charset=x-nothing" << QStringLiteral("caf\u00e9");
    QTest::newRow("no content type") << latin1 << "" << QStringLiteral("caf\u00e9");
  }
  void bodyDecoding() {
    QFETCH(QByteArray, body);
    QFETCH(QString, contentType);
    QFETCH(QString, text);
    QCOMPARE(decodeHttpBody(body, contentType), text);
  }
};

// A QCoreApplication is enough here: network access and the server need an event loop but no
// display.
QTEST_GUILESS_MAIN(TestRemoteConfigFetcher)
#include "test_remote_config_fetcher.moc"
