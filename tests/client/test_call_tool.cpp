// tools/call against the stand-in: the decoded answer on stdout, or the failure's text on stderr.
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "stand_in_server.h"

using namespace vorlen;

class TestCallTool : public QObject {
  Q_OBJECT

 private:
  struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
  };
  // Runs the tool while this process keeps serving.
  Result call(const QStringList& args) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(VORLEN_CALL_TOOL),
                  QStringList{QStringLiteral("--server"), server_->url()} + args);
    if (!finished.wait(20000)) return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
  }

  std::unique_ptr<standin::Server> server_;

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    QVERIFY(server_->listen());
    server_->seed(parseJson(R"({"spectra":[{"id":1,"spectrumVersion":4}]})"));
  }

  void printsTheDecodedAnswer() {
    const Result r =
        call({QStringLiteral("health"), QStringLiteral("echo"), QStringLiteral(R"({"a":[1,2]})")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(parseJson(r.out) == parseJson(R"({"args":{"a":[1,2]},"signedIn":false})"));
  }

  void typedMethodReadsItsArguments() {
    const Result r = call({QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken"),
                           QStringLiteral(R"({"refreshToken":"rt-unknown"})")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), QByteArray("RefreshTokenNotFoundException()"));
    QVERIFY(r.out.isEmpty());
  }

  void exceptionRecordPrintsItsTextForm() {
    const Json record{{"className", "ServerException"},
                      {"data", {{"message", "no"}, {"errorType", "NotFoundError"}}}};
    const Json answer{{"status", 400}, {"body", record.dump()}};
    const Result r = call({QStringLiteral("health"), QStringLiteral("answer"), toQString(answer.dump())});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), QByteArray("ServerException(message: no, errorType: ErrorType.NotFoundError, "
                                         "grantAccessErrorCode: null)"));
  }

  void failureGoesToStderr() {
    const Result r = call({QStringLiteral("spectrum"), QStringLiteral("getEditSpectrumVersion"),
                           QStringLiteral(R"({"spectrumId":1})")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), QByteArray("ServerCallException: Unauthorized, statusCode = 401"));
  }
};

QTEST_GUILESS_MAIN(TestCallTool)
#include "test_call_tool.moc"
