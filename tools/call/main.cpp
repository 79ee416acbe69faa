// call --server URL [--session] ENDPOINT METHOD '{json args}'
// Performs one call with the real client and prints the decoded answer as JSON (exit 0), or the
// failure's text form on stderr (exit 1). --session signs the call in with the session in the key store;
// --save-session stores a sign-in result read from stdin (for example the answer of
// jwtRefresh refreshAccessToken), --forget-session removes it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "endpoints.h"
#include "server_connection.h"

using namespace vorlen;

namespace {

// Rethrows the captured exception so that the handlers can sort it by type. The first matching
// handler wins, so the specific types must stay ahead of std::exception. The pointer must not be
// null.
QString textFormOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ClientError& e) {
    return e.toString();
  } catch (const ProtocolError& e) {
    return QStringLiteral("%1: %2").arg(QLatin1String(e.kind()), e.message());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

// The first endpoint with the given name decides. Its flag is written to authenticated even if the
// method lookup then gives null, so the untyped call in perform still uses the right setting; for
// an unknown endpoint the caller's value stays.
const MethodBase* findMethod(ApiClient& client, const QString& endpoint, const QString& method,
                             bool* authenticated) {
  std::vector<ServerEndpoint*> endpoints;
  for (const auto& [name, e] : client.endpointsByName()) endpoints.push_back(e);
  endpoints.push_back(&client.modules().authCore.status);
  endpoints.push_back(&client.modules().authCore.userProfileInfo);
  for (ServerEndpoint* e : endpoints) {
    if (e->endpointName() != endpoint) continue;
    *authenticated = e->authenticated();
    return e->method(method);
  }
  return nullptr;
}

// main fills this by position, so the order of the fields matters: swapping endpoint and method
// would still compile but address the wrong call.
struct Request {
  QString server;
  bool session = false;
  QString service;
  QString endpoint;
  QString method;
  QByteArray args;
};

// Takes the request by value so that it lives in the coroutine's frame across each suspension, as
// the connection does. Failures leave as exceptions, which runTask turns into text and exit code
// 1.
QCoro::Task<Json> perform(Request r) {
  auto connection = ServerConnection::create(r.server, std::make_unique<KeychainSecureStore>(r.service));
  if (r.session) {
    // The restore must have finished before the user is checked. Without --session this step is
    // skipped and the key store is not asked to restore anything.
    co_await connection->session().restore();
    if (!connection->session().signedInUser())
      throw ClientError(QStringLiteral("No session in the key store"));
  }
  const Json args = r.args.isEmpty() ? Json::object() : parseJson(r.args);
  // Stays true for an endpoint that findMethod does not know.
  bool authenticated = true;
  if (const MethodBase* m = findMethod(connection->client(), r.endpoint, r.method, &authenticated)) {
    co_return co_await m->callWithJson(args);
  }
  // A method this client has no typed declaration for: the answer's JSON as it came.
  co_return co_await connection->client().callEndpointJson(r.endpoint, r.method, args, authenticated);
}

// Forgetting wins if both options are given: the input is then not even parsed. The secure store
// is declared first because the session store holds a pointer to it and must be destroyed before
// it.
QCoro::Task<void> saveSession(QString service, QByteArray input, bool forget) {
  KeychainSecureStore secure(service);
  SessionStore store(&secure);
  if (forget) {
    co_await store.save(std::nullopt);
  } else {
    co_await store.save(Protocol::deserialize<AuthSuccess>(parseJson(input)));
  }
}

template <class T>
void runTask(QCoro::Task<T> task, int* exitCode) {
  // The lambda captures nothing, since the closure is gone after this statement while the
  // coroutine may still be suspended; its state comes in as parameters. The exit code pointer must
  // outlive the task, which holds because main waits in exec().
  [](QCoro::Task<T> t, int* code) -> QCoro::Task<void> {
    try {
      // A void task has no value to hand to dumpJson, so that branch must not be compiled for it.
      if constexpr (std::is_void_v<T>) {
        co_await t;
      } else {
        const QByteArray out = dumpJson(co_await t, 2);
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fputc('\n', stdout);
      }
      *code = 0;
    } catch (...) {
      std::fprintf(stderr, "%s\n", qPrintable(textFormOf(std::current_exception())));
      *code = 1;
    }
    // Reached after success and failure alike; otherwise exec() in main would not return.
    QCoreApplication::exit(*code);
  }(std::move(task), exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Performs one server call with the real client"));
  parser.addHelpOption();
  const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server address"),
                                  QStringLiteral("url"));
  const QCommandLineOption session(QStringLiteral("session"),
                                   QStringLiteral("Sign in with the stored session"));
  const QCommandLineOption save(QStringLiteral("save-session"),
                                QStringLiteral("Store the sign-in result read from stdin"));
  const QCommandLineOption forget(QStringLiteral("forget-session"),
                                  QStringLiteral("Remove the stored session"));
  const QCommandLineOption service(QStringLiteral("service"), QStringLiteral("Key store service name"),
                                   QStringLiteral("name"), QStringLiteral("Vorlen"));
  parser.addOptions({server, session, save, forget, service});
  parser.addPositionalArgument(QStringLiteral("endpoint"), QStringLiteral("Endpoint name, e.g. spectrum"));
  parser.addPositionalArgument(QStringLiteral("method"), QStringLiteral("Method name"));
  parser.addPositionalArgument(QStringLiteral("args"), QStringLiteral("JSON object of arguments"));
  // Ends the program itself for --help or an unknown option.
  parser.process(app);

  int exitCode = 1;
  // Handled ahead of the positional check, so these two options need neither a server nor an
  // endpoint.
  if (parser.isSet(save) || parser.isSet(forget)) {
    QFile in;
    QByteArray input;
    // Forgetting alone does not read stdin, so it does not wait for input.
    if (parser.isSet(save) && in.open(stdin, QIODevice::ReadOnly)) input = in.readAll();
    QTimer::singleShot(0, &app, [&] {
      runTask(saveSession(parser.value(service), input, parser.isSet(forget)), &exitCode);
    });
    return app.exec();
  }
  const QStringList positional = parser.positionalArguments();
  if (!parser.isSet(server) || positional.size() < 2 || positional.size() > 3) {
    std::fputs("usage: call --server URL [--session] ENDPOINT METHOD ['{json args}']\n", stderr);
    return 2;
  }
  Request request{parser.value(server),  parser.isSet(session),
                  parser.value(service), positional[0],
                  positional[1],         positional.size() > 2 ? positional[2].toUtf8() : QByteArray()};
  // Started from a timer because exit() has no effect before the event loop runs, and a task that
  // finishes without suspending would call it too early. The references stay valid while main is
  // inside exec().
  QTimer::singleShot(0, &app, [&] { runTask(perform(std::move(request)), &exitCode); });
  return app.exec();
}
