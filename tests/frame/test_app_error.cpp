/*
 * Checks how a thrown value turns into an AppError, with its kind, code, log text and user text,
 * and how that error is then logged and shown. Most tests pass a value through convert, which
 * wraps it in an exception_ptr and hands it to AppError::from. The tables come in pairs: a slot
 * ending in _data fills named columns, and the slot of the same name fetches them with the same
 * names and types, once per row. The later tests cover log lines, the toast, the dialog and a
 * context that no longer exists. Expected debug lines are announced before the call that writes
 * them, and each test builds its own objects, so order between tests does not matter.
 */
#include <QPushButton>
#include <QtTest>

#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::errors;

namespace {
// Stands in for the server client's call exception.
class FakeCallException : public std::exception, public ServerCallFailure {
 public:
  // Status and kind are set independently, so a row can make them disagree and show which of the
  // two decides.
  FakeCallException(int status, ServerCallKind kind) : status_(status), kind_(kind) {}
  int statusCode() const override { return status_; }
  ServerCallKind callKind() const override { return kind_; }
  // The number tells this text apart from what(): for 404 this gives "call failed 404" and what()
  // gives "call failed", so the message check in serverCallTable proves which one was used.
  QString callMessage() const override { return QStringLiteral("call failed %1").arg(status_); }
  const char* what() const noexcept override { return "call failed"; }

 private:
  int status_;
  ServerCallKind kind_;
};

// make_exception_ptr stores a copy of the static type T, so callers must pass the concrete type;
// through a base type the derived part would be cut off. T need not be an exception class, as the
// call with 42 shows.
template <class T>
AppError::Ptr convert(T thrown) {
  // The fixed trace is what smsTables later expects to find in stackTrace().
  return AppError::from(std::make_exception_ptr(std::move(thrown)), QStringLiteral("trace"));
}
}  // namespace

class AppErrorTest : public QObject {
  Q_OBJECT
 private slots:
  // The same reason can map differently by flow. "invalid" gives invalidVerificationCode for flows
  // 0, 2 and 3 but plain validation for flow 1, and "unknown" has a different user text in each
  // flow. Adding a reason therefore means a row for each flow that can carry it.
  void smsTables_data() {
    QTest::addColumn<int>("flow");  // 0 bind, 1 account request, 2 reset, 3 login
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("userMessage");
    const QString validation = QStringLiteral("ValidationAppError");
    // The error kind that goes with the tooManyAttempts code; the other reasons in the table stay
    // ValidationAppError even where they have a code of their own.
    const QString tooMany = QStringLiteral("TooManyAttemptsAppError");
    QTest::newRow("bind invalid") << 0 << "invalid" << validation << "invalidVerificationCode"
                                  << "验证码或手机号无效";
    QTest::newRow("bind tooMany") << 0 << "tooManyAttempts" << tooMany << "tooManyAttempts"
                                  << "操作过于频繁，请稍后再试";
    QTest::newRow("bind expired") << 0 << "expired" << validation << "validation"
                                  << "验证码已过期，请重新发送";
    // Kind and code vary separately: this row keeps the validation kind but has its own code,
    // while "expired" above can be told from other validation errors only by its text.
    QTest::newRow("bind bound") << 0 << "phoneAlreadyBound" << validation << "phoneAlreadyBound"
                                << "手机号已被绑定";
    QTest::newRow("bind changed") << 0 << "conflictStateChanged" << validation << "validation"
                                  << "账号状态已变化，请重新发送验证码";
    QTest::newRow("bind disabled") << 0 << "bindAndLoginDisabled" << validation << "validation"
                                   << "当前账号关系不支持“绑定并登录”";
    QTest::newRow("bind conflict") << 0 << "phoneIdentityConflict" << validation << "validation"
                                   << "这个手机号对上了两个账号，这次先不登录。";
    QTest::newRow("bind unknown") << 0 << "unknown" << validation << "validation"
                                  << "绑定失败，请稍后再试";
    QTest::newRow("account expired") << 1 << "expired" << validation << "validation"
                                     << "验证码已过期，请重新发送";
    QTest::newRow("account invalid is plain validation") << 1 << "invalid" << validation << "validation"
                                                         << "验证码或手机号无效";
    QTest::newRow("account policy") << 1 << "policyViolation" << validation << "validation"
                                    << "密码不符合要求";
    QTest::newRow("account tooMany") << 1 << "tooManyAttempts" << tooMany << "tooManyAttempts"
                                     << "操作过于频繁，请稍后再试";
    QTest::newRow("account conflict") << 1 << "phoneIdentityConflict" << validation << "validation"
                                      << "这个手机号对上了两个账号，这次先不登录。";
    QTest::newRow("account unknown") << 1 << "unknown" << validation << "validation"
                                     << "注册失败，请稍后再试";
    QTest::newRow("reset invalid") << 2 << "invalid" << validation << "invalidVerificationCode"
                                   << "验证码或手机号无效";
    QTest::newRow("reset tooMany") << 2 << "tooManyAttempts" << tooMany << "tooManyAttempts"
                                   << "操作过于频繁，请稍后再试";
    QTest::newRow("reset expired") << 2 << "expired" << validation << "validation"
                                   << "验证码已过期，请重新发送";
    QTest::newRow("reset policy") << 2 << "policyViolation" << validation << "validation"
                                  << "密码不符合要求";
    QTest::newRow("reset same") << 2 << "samePassword" << validation << "validation"
                                << "新密码不能与旧密码相同";
    QTest::newRow("reset conflict") << 2 << "phoneIdentityConflict" << validation << "validation"
                                    << "这个手机号对上了两个账号，这次先不登录。";
    QTest::newRow("reset unknown") << 2 << "unknown" << validation << "validation"
                                   << "重置密码失败，请稍后再试";
    QTest::newRow("login invalid") << 3 << "invalid" << validation << "invalidVerificationCode"
                                   << "验证码或手机号无效";
    QTest::newRow("login tooMany") << 3 << "tooManyAttempts" << tooMany << "tooManyAttempts"
                                   << "操作过于频繁，请稍后再试";
    QTest::newRow("login expired") << 3 << "expired" << validation << "validation"
                                   << "验证码已过期，请重新发送";
    // The one login reason besides "invalid" and "tooManyAttempts" with a code of its own, so a
    // caller can branch on it without comparing texts.
    QTest::newRow("login password") << 3 << "passwordRequired" << validation << "passwordRequired"
                                    << "请设置短信密码后继续";
    QTest::newRow("login policy") << 3 << "policyViolation" << validation << "validation"
                                  << "密码不符合要求";
    QTest::newRow("login conflict") << 3 << "phoneIdentityConflict" << validation << "validation"
                                    << "这个手机号对上了两个账号，这次先不登录。";
    QTest::newRow("login unknown") << 3 << "unknown" << validation << "validation"
                                   << "登录失败，请稍后再试";
  }
  void smsTables() {
    QFETCH(int, flow);
    QFETCH(QString, reason);
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, userMessage);
    AppError::Ptr error;
    QString text;
    // A generic lambda keeps the concrete record type up to convert, and the enum to parse is read
    // from the type of the record's own reason field. With flow 3 and "expired", a
    // SmsLoginException gets that reason and is then converted.
    const auto make = [&](auto record) {
      record.reason = enumFromWire<decltype(record.reason)>(reason.toStdString());
      // Taken after the reason is set, since this text has to match the message of the error and
      // contain the reason.
      text = record.toString();
      error = convert(record);
    };
    // Exactly one of the four lines runs for flows 0 to 3. Another number would leave error null,
    // and the checks below dereference it.
    if (flow == 0) make(SmsPhoneBindException{});
    if (flow == 1) make(SmsAccountRequestException{});
    if (flow == 2) make(SmsPasswordResetException{});
    if (flow == 3) make(SmsLoginException{});
    QCOMPARE(QString::fromLatin1(error->kindName()), kind);
    QCOMPARE(codeName(error->code()), code);
    QCOMPARE(error->userMessage(), userMessage);
    // The technical message is the full text of the record, while the user text comes from the
    // table; the two must not be mixed up.
    QCOMPARE(error->message(), text);
    QVERIFY(text.contains(QStringLiteral("(reason: ")));
    // Both the trace given to from and the original exception travel with the error, so the log
    // can still name the source. The expected value is spelled as an optional because QCOMPARE
    // wants both sides of one type.
    QCOMPARE(error->stackTrace(), std::optional<QString>(QStringLiteral("trace")));
    QVERIFY(error->cause());
  }

  // The enum travels as an int, a type the test columns already know, and is cast back in
  // serverCallTable.
  void serverCallTable_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("errorKind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("userMessage");
    // Status -1 marks a call that got no answer, and it is the status that makes this a
    // NetworkAppError.
    QTest::newRow("no answer, base kind") << -1 << int(ServerCallKind::base) << "NetworkAppError"
                                          << "network"
                                          << "网络连接出现问题，请检查网络后重试";
    // The kind says unauthorized, but the status is -1, so the result is still a network error and
    // the user is not told to log in again.
    QTest::newRow("status beats kind") << -1 << int(ServerCallKind::unauthorized) << "NetworkAppError"
                                       << "network"
                                       << "网络连接出现问题，请检查网络后重试";
    QTest::newRow("400") << 400 << int(ServerCallKind::badRequest) << "ApiAppError"
                         << "badRequest"
                         << "请求参数有误，请检查后重试";
    QTest::newRow("401") << 401 << int(ServerCallKind::unauthorized) << "ApiAppError"
                         << "unauthorized"
                         << "登录状态已过期，请重新登录";
    QTest::newRow("403") << 403 << int(ServerCallKind::forbidden) << "ApiAppError"
                         << "forbidden"
                         << "无权限执行该操作";
    QTest::newRow("404") << 404 << int(ServerCallKind::notFound) << "ApiAppError"
                         << "notFound"
                         << "目标数据不存在或已被删除";
    // A status without a code of its own ends in the general api code and text.
    QTest::newRow("500") << 500 << int(ServerCallKind::internalError) << "ApiAppError"
                         << "api"
                         << "请求失败，请稍后重试";
    // The base kind alone does not mean a network failure: with 502 an answer did arrive, so the
    // result is an ApiAppError, unlike the first row.
    QTest::newRow("502 base") << 502 << int(ServerCallKind::base) << "ApiAppError"
                              << "api"
                              << "请求失败，请稍后重试";
  }
  void serverCallTable() {
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QString, errorKind);
    QFETCH(QString, code);
    QFETCH(QString, userMessage);
    const auto error = convert(FakeCallException(status, static_cast<ServerCallKind>(kind)));
    QCOMPARE(QString::fromLatin1(error->kindName()), errorKind);
    QCOMPARE(codeName(error->code()), code);
    QCOMPARE(error->userMessage(), userMessage);
    QCOMPARE(error->message(), QStringLiteral("call failed %1").arg(status));
  }

  // Here the server's own message is shown to the user as it is, unlike failed calls, whose text
  // stays in message() while the user sees a fixed sentence.
  void serverExceptionRecord() {
    ServerException record;
    record.message = QStringLiteral("余额不足");
    auto error = convert(record);
    QCOMPARE(QString::fromLatin1(error->kindName()), QStringLiteral("ApiAppError"));
    QCOMPARE(error->code(), AppErrorCode::api);
    QCOMPARE(error->message(), QStringLiteral("余额不足"));
    QCOMPARE(error->userMessage(), QStringLiteral("余额不足"));

    // An empty server message stays empty for the user; no default sentence is put in its place.
    record.message.clear();
    // The same record, now wrapped in a ProtocolValue, must be recognised as well and give the
    // same code as the bare one.
    error = convert(ProtocolValue::make(record, QStringLiteral("ServerException"), nullptr));
    QCOMPARE(error->code(), AppErrorCode::api);
    QCOMPARE(error->userMessage(), QString());
  }

  // The four connection and timeout kinds give network, the other three give api. The given
  // message ends up only in technical; without one, technical falls back to a short fixed text,
  // and the user text depends on the code alone.
  void httpClientTable_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");  // "-" for none
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("technical");
    QTest::addColumn<QString>("userMessage");
    const QString net = QStringLiteral("网络连接出现问题，请检查网络后重试");
    const QString api = QStringLiteral("请求失败，请稍后重试");
    QTest::newRow("connection error") << int(HttpFailureKind::connectionError) << "refused"
                                      << "network"
                                      << "refused" << net;
    QTest::newRow("connect timeout") << int(HttpFailureKind::connectionTimeout) << "-"
                                     << "network"
                                     << "网络连接失败" << net;
    QTest::newRow("receive timeout") << int(HttpFailureKind::receiveTimeout) << "-"
                                     << "network"
                                     << "网络连接失败" << net;
    QTest::newRow("send timeout") << int(HttpFailureKind::sendTimeout) << "-"
                                  << "network"
                                  << "网络连接失败" << net;
    QTest::newRow("bad response") << int(HttpFailureKind::badResponse) << "-"
                                  << "api"
                                  << "请求失败" << api;
    // A cancelled request counts as api, not as network, and its own message "stopped" is kept for
    // the log.
    QTest::newRow("cancelled") << int(HttpFailureKind::cancelled) << "stopped"
                               << "api"
                               << "stopped" << api;
    QTest::newRow("certificate") << int(HttpFailureKind::badCertificate) << "-"
                                 << "api"
                                 << "请求失败" << api;
  }
  void httpClientTable() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(QString, technical);
    QFETCH(QString, userMessage);
    // The "-" in the table becomes nullopt, which keeps a missing message distinct from an empty
    // one.
    const auto error = convert(
        HttpClientException(static_cast<HttpFailureKind>(kind),
                            message == QStringLiteral("-") ? std::nullopt : std::optional<QString>(message)));
    QCOMPARE(codeName(error->code()), code);
    QCOMPARE(error->message(), technical);
    QCOMPARE(error->userMessage(), userMessage);
  }

  // The first three rows lead to the storage text by different routes: the code alone, a word in
  // the message, and a word in the code. The other rows show the message itself or, when there is
  // nothing to show, the general sentence.
  void platformChannelTable_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");  // "-" for none
    QTest::addColumn<QString>("userMessage");
    QTest::addColumn<QString>("technical");
    const QString store = QStringLiteral("本地安全存储失败，请重启应用后重试");
    // The message says nothing about storage, so the code on its own must be enough.
    QTest::newRow("keychain code") << "-34018"
                                   << "anything" << store << "PlatformChannelException(-34018): anything";
    QTest::newRow("security in message") << "E1"
                                         << "Security framework refused" << store
                                         << "PlatformChannelException(E1): Security framework refused";
    // With no message, the technical text repeats the exception's full text form after the prefix,
    // so the log line is not left blank; the code still selects the storage text.
    QTest::newRow("entitlement") << "ENTITLEMENT_MISSING"
                                 << "-" << store
                                 << "PlatformChannelException(ENTITLEMENT_MISSING): "
                                    "PlatformChannelException(ENTITLEMENT_MISSING, null, null, null)";
    QTest::newRow("no message: the full text only in the log")
        << "E2"
        << "-"
        << "发生错误，请稍后重试"
        << "PlatformChannelException(E2): "
           "PlatformChannelException(E2, null, null, null)";
    // A blank message counts as missing for the user but is kept in the log text: the four spaces
    // after the colon are one separator and the three of the message.
    QTest::newRow("blank message") << "E3"
                                   << "   "
                                   << "发生错误，请稍后重试"
                                   << "PlatformChannelException(E3):    ";
    // Trimming serves only to decide whether there is something to show. The user gets the message
    // with its blanks, and the log text has two spaces after the colon, one of them from the
    // message.
    QTest::newRow("message shown untrimmed") << "E4"
                                             << " 磁盘已满 "
                                             << " 磁盘已满 "
                                             << "PlatformChannelException(E4):  磁盘已满 ";
  }
  void platformChannelTable() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, userMessage);
    QFETCH(QString, technical);
    const auto error = convert(PlatformChannelException(
        code, message == QStringLiteral("-") ? std::nullopt : std::optional<QString>(message)));
    // Whatever text is chosen, kind and code stay unknown for every row, so callers cannot tell a
    // storage failure from the code.
    QCOMPARE(QString::fromLatin1(error->kindName()), QStringLiteral("UnknownAppError"));
    QCOMPARE(error->code(), AppErrorCode::unknown);
    QCOMPARE(error->userMessage(), userMessage);
    QCOMPARE(error->message(), technical);
  }

  // The key store's own error text (a D-Bus or keychain message) is for the log, not for the user.
  void keyStoreFailuresShowTheirFixedText() {
    // KeyStoreFailure is a second base beside the runtime_error, and that type must select the
    // fixed text: the wording has neither the code nor the words that the platform channel rows
    // rely on.
    struct StoreRefused : std::runtime_error, KeyStoreFailure {
      StoreRefused() : std::runtime_error("org.freedesktop.Secret.Error.IsLocked: collection is locked") {}
    };
    const auto error = convert(StoreRefused());
    QCOMPARE(error->code(), AppErrorCode::unknown);
    QCOMPARE(error->userMessage(), QStringLiteral("本地安全存储失败，请重启应用后重试"));
    // The detail withheld from the user must still be found in the message that goes to the log.
    QVERIFY(error->message().contains(QStringLiteral("collection is locked")));
  }

  // An AppError that is thrown again must not be wrapped or rebuilt, or its code and user text
  // would be lost on the way through a second handler.
  void appErrorComesBackUnchanged() {
    const auto original = std::make_exception_ptr(std::runtime_error("inner"));
    const ValidationAppError thrown(AppErrorCode::invalidCredentials, QStringLiteral("bad password"),
                                    QStringLiteral("密码错误"), original, QStringLiteral("own trace"));
    // A different trace is passed on purpose: the check below expects "own trace", so the argument
    // must not replace a trace the error already has.
    const auto error = AppError::from(std::make_exception_ptr(thrown), QStringLiteral("new trace"));
    QCOMPARE(QString::fromLatin1(error->kindName()), QStringLiteral("ValidationAppError"));
    QCOMPARE(error->code(), AppErrorCode::invalidCredentials);
    QCOMPARE(error->message(), QStringLiteral("bad password"));
    QCOMPARE(error->userMessage(), QStringLiteral("密码错误"));
    // Two exception_ptr values are equal only if they refer to the same exception object, so this
    // proves the cause was carried over and not captured anew.
    QCOMPARE(error->cause(), original);
    QCOMPARE(error->stackTrace(), std::optional<QString>(QStringLiteral("own trace")));
  }

  // The text of an ordinary exception is not searched for hints: "TimeoutException" in it still
  // gives unknown, not network. The text goes to message() and the user sees the general sentence.
  void anythingElseIsUnknown() {
    auto error = convert(std::runtime_error("TimeoutException after 0:00:20"));
    QCOMPARE(error->code(), AppErrorCode::unknown);
    QCOMPARE(error->message(), QStringLiteral("TimeoutException after 0:00:20"));
    QCOMPARE(error->userMessage(), QStringLiteral("发生错误，请稍后重试"));
    // An int has no what(), so the conversion must also cope with values outside the
    // std::exception family.
    error = convert(42);
    QCOMPARE(error->code(), AppErrorCode::unknown);
    // A null pointer has to be handled before any rethrow, since std::rethrow_exception requires a
    // non-null one. The call also shows that the trace may be left out.
    QCOMPARE(AppError::from(nullptr)->code(), AppErrorCode::unknown);
  }

  // The line is built as place, code, kind and technical message; the user text is not part of it.
  // An empty place drops its brackets altogether instead of leaving an empty pair.
  void logLine() {
    const NetworkAppError error(QStringLiteral("connection refused"), QStringLiteral("网络"), nullptr,
                                QStringLiteral("#0 main"));
    QCOMPARE(
        error.logLine(QStringLiteral("PhoneLoginController.startLogin")),
        QStringLiteral(
            "[PhoneLoginController.startLogin] [AppError][network] NetworkAppError: connection refused"));
    QCOMPARE(error.logLine(QString()),
             QStringLiteral("[AppError][network] NetworkAppError: connection refused"));
    // Both lines must be announced before log() runs, and the test fails if one does not come. The
    // trace is expected as a second message of its own, not appended to the first.
    QTest::ignoreMessage(QtDebugMsg, "[AppError][network] NetworkAppError: connection refused");
    QTest::ignoreMessage(QtDebugMsg, "#0 main");
    error.log(QString());
  }

  // These forms carry the enum's name in front, unlike codeName, which the tables above compare
  // with the bare name such as "unauthorized".
  void textForms() {
    QCOMPARE(textForm(AppErrorCode::unauthorized), QStringLiteral("AppErrorCode.unauthorized"));
    QCOMPARE(textForm(ErrorDisplayMode::dialog), QStringLiteral("ErrorDisplayMode.dialog"));
  }

  void presentation_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("shown");  // object name of what appears, empty for nothing
    QTest::newRow("toast") << int(ErrorDisplayMode::toast) << true << "AppErrorToast";
    QTest::newRow("dialog") << int(ErrorDisplayMode::dialog) << true << "AppErrorDialog";
    QTest::newRow("silent with context") << int(ErrorDisplayMode::silent) << true << "";
    // The mode asks for a toast, so only the missing context can be what prevents it.
    QTest::newRow("toast without context") << int(ErrorDisplayMode::toast) << false << "";
  }
  void presentation() {
    QFETCH(int, mode);
    QFETCH(bool, withContext);
    QFETCH(QString, shown);
    // The window lives on the stack and owns page, so both are gone at the end of each row, along
    // with anything shown below them.
    QWidget window;
    window.resize(400, 300);
    auto* page = new QWidget(&window);
    window.show();
    // Expected for every row, so an error is logged even when it is silent or has no context to be
    // shown in.
    QTest::ignoreMessage(QtDebugMsg, "[Feature.act] [AppError][unknown] UnknownAppError: boom");
    // No trace is handed over, hence a single announced line here where logLine needs two.
    reportAppError(std::make_exception_ptr(std::runtime_error("boom")), std::nullopt,
                   QStringLiteral("Feature.act"), static_cast<ErrorDisplayMode>(mode),
                   withContext ? page : nullptr);
    // The search covers all depths below the window, so it finds the view whether it hangs on the
    // page or on the window. The shown column only decides which of the two counts must be 1; a
    // row with an empty column expects 0 for both.
    const auto toasts = window.findChildren<ErrorToast*>();
    const auto dialogs = window.findChildren<ErrorDialog*>();
    QCOMPARE(toasts.size(), shown == QStringLiteral("AppErrorToast") ? 1 : 0);
    QCOMPARE(dialogs.size(), shown == QStringLiteral("AppErrorDialog") ? 1 : 0);
    if (!toasts.isEmpty()) QCOMPARE(toasts.first()->text(), QStringLiteral("发生错误，请稍后重试"));
    if (!dialogs.isEmpty()) {
      ErrorDialog* dialog = dialogs.first();
      // This can be true only because the window was shown earlier; a child of a window that is
      // not shown is not visible.
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("提示"));
      QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("body"))->text(),
               QStringLiteral("发生错误，请稍后重试"));
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
      QCOMPARE(ok->text(), QStringLiteral("知道了"));
      // The guard turns null when the dialog is destroyed, which the plain pointer cannot tell;
      // dialog must not be used after the click.
      QPointer<ErrorDialog> guard(dialog);
      ok->click();
      // Keeps the event loop running for up to 2000 ms, so a deferred deletion can take place. It
      // asks for the dialog to be destroyed, not merely hidden.
      QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 2000);
    }
  }

  // Covers an error that arrives after its page was closed: the QPointer has cleared itself, so
  // present finds no context and is left with the log line. A plain pointer would still hold the
  // old address.
  void goneContextOnlyLogs() {
    auto* page = new QWidget;
    QPointer<QWidget> context(page);
    delete page;
    QTest::ignoreMessage(QtDebugMsg, "[AppError][unknown] UnknownAppError: late");
    // Toast mode is chosen so that the lost context, not the mode, is what stops the display; the
    // empty place again leaves out the first brackets.
    UnknownAppError(QStringLiteral("late")).present(QString(), ErrorDisplayMode::toast, context);
  }
};

QTEST_MAIN(AppErrorTest)
#include "test_app_error.moc"
