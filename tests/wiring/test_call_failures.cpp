// Real call failures of the server client, as the error model reads them.
#include <QTcpServer>
#include <QTest>

#include "api_client.h"
#include "await_task.h"
#include "frame/errors/app_error.h"
#include "stand_in_server.h"

using namespace vorlen;
using errors::AppError;
using errors::AppErrorCode;

// Sends calls to one endpoint through an ApiClient and checks which code and user message
// AppError::from gives for each way they fail. The test slots share failureOf, which makes a
// client, waits for the call and converts the stored exception. The call's arguments carry the
// status and body that the expected error follows from. init starts a new listening server before
// each data row, so no server state passes between rows.
Q_DECLARE_METATYPE(vorlen::errors::AppErrorCode)

class TestCallFailures : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;

  // Null means that the call succeeded or was not done within the limit, so callers check the
  // pointer before they read the error.
  AppError::Ptr failureOf(const QString& serverUrl, Json args) {
    ApiClient client(serverUrl, ApiClientLimits{});
    auto outcome = test::run(
        client.callEndpointJson(QStringLiteral("health"), QStringLiteral("answer"), std::move(args), false),
        10000);
    if (!outcome->done || !outcome->error) return nullptr;
    return AppError::from(outcome->error);
  }

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    QVERIFY(server_->listen());
  }

  void statusGivesTheCode_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<AppErrorCode>("code");
    QTest::newRow("400") << 400 << AppErrorCode::badRequest;
    QTest::newRow("401") << 401 << AppErrorCode::unauthorized;
    QTest::newRow("403") << 403 << AppErrorCode::forbidden;
    QTest::newRow("404") << 404 << AppErrorCode::notFound;
    QTest::newRow("500") << 500 << AppErrorCode::api;
    // 418 has no code of its own and falls back to api, the same code as 500.
    QTest::newRow("other status") << 418 << AppErrorCode::api;
  }
  void statusGivesTheCode() {
    QFETCH(int, status);
    QFETCH(AppErrorCode, code);
    const AppError::Ptr error = failureOf(server_->url(), Json{{"status", status}, {"body", "nope"}});
    QVERIFY(error);
    QCOMPARE(error->code(), code);
  }

  void noAnswerIsANetworkError() {
    // Listening first lets the system pick a free port. The port must be read before close(),
    // since a closed QTcpServer reports 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    const AppError::Ptr error = failureOf(url, Json{{"status", 200}});
    QVERIFY(error);
    QCOMPARE(error->code(), AppErrorCode::network);
  }

  void exceptionRecordOfTheServerIsMappedByItsRecord() {
    const ServerException record{.message = QStringLiteral("题谱已锁定"),
                                 .errorType = ErrorType::NotFoundError};
    const Json body = Protocol::wrapTypedValue(record);
    // The record says NotFoundError, yet the code is api, and the record's message arrives
    // unchanged as the user message.
    const AppError::Ptr error =
        failureOf(server_->url(), Json{{"status", 409}, {"body", dumpJson(body).toStdString()}});
    QVERIFY(error);
    QCOMPARE(error->code(), AppErrorCode::api);
    QCOMPARE(error->userMessage(), QStringLiteral("题谱已锁定"));
  }
};

QTEST_GUILESS_MAIN(TestCallFailures)
#include "test_call_failures.moc"
