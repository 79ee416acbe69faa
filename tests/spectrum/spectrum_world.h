#pragma once
// The author's app against the stand-in server: a signed-in client with its probe stream socket on the
// server's port, a container wired to it, a local cache in a folder of the test, and the toasts the
// editor showed. Several apps can share one server; restart() builds the app's container anew over the
// same cache folder, as a new start of the program does.
#include <QTemporaryDir>
#include <memory>

#include "../client/await_task.h"
#include "../frame/app_state/signed_in_world.h"
#include "frame/app_state/await_holder.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/local_cache.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/save_service.h"
#include "stand_in_spectrum.h"

namespace vorlen::test {

class RecordingToasts : public spectrum::MindmapToasts {
 public:
  QStringList shown;
  QString last() const { return shown.isEmpty() ? QString() : shown.last(); }
  void show(const QPointer<QWidget>&, const QString& title, const QString& description) override {
    shown << (description.isEmpty() ? title : title + u'|' + description);
  }
};

// The seed of the tests: the author owns spectrum 1 (version 3) with a small tree of every kind.
inline Json spectrumSeed() {
  return parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "函数", "kind": "directory", "children": [
                            {"title": "最值", "kind": "problem", "children": [{"title": "配方", "kind": "section"}]},
                            {"title": "单调", "kind": "section"}]},
                          {"title": "运动", "kind": "problem"}]}]})");
}

struct AuthorApp {
  standin::Server& server;
  MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<SessionStreamAuth> streamAuth;
  std::unique_ptr<MethodStreamClient> streams;
  QString cacheFolder;
  std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>();
  std::unique_ptr<state::StateContainer> container;
  std::unique_ptr<QObject> owner;

  AuthorApp(standin::Server& s, QString folder, ApiClientLimits limits = {})
      : server(s), cacheFolder(std::move(folder)) {
    client = std::make_unique<ApiClient>(server.url(), limits);
    signCallsWith(session, *client);
    streamAuth = std::make_unique<SessionStreamAuth>(&session);
    streams = std::make_unique<MethodStreamClient>(server.url(), streamAuth.get());
    runTask(session.updateSignedInUser(server.auth().issueSession(kMe)));
    start();
  }
  ~AuthorApp() { stop(); }

  void start(std::vector<state::Override> more = {}) {
    User me;
    me.id = kMe;
    me.authUserId = kMe;
    me.authorId = kMe;
    more.push_back(
        app_state::serverAccessProvider.overrideWithValue({client.get(), &session, streams.get()}));
    more.push_back(app_state::userRecordSourceProvider.overrideWithValue(
        state::AsyncValue<std::optional<User>>::data(me)));
    more.push_back(spectrum::mindmapLocalCacheProvider.overrideWithValue(
        std::make_shared<spectrum::MindmapLocalCache>(cacheFolder)));
    more.push_back(spectrum::mindmapToastsProvider.overrideWithValue(toasts));
    container = std::make_unique<state::StateContainer>(std::move(more));
    owner = std::make_unique<QObject>();
  }
  void stop() {
    owner.reset();
    if (container) container->dispose();
    container.reset();
  }
  void restart() {
    stop();
    start();
  }

  // Opens the editor of the spectrum under the session id (a fresh one by default) and waits for
  // the working document.
  bool open(qint64 spectrumId, std::optional<QString> sessionId = Uuid::generate().text()) {
    container->notifier(spectrum::routeEditorSessionIdProvider).set(sessionId);
    container->notifier(spectrum::routeSpectrumIdProvider).set(spectrumId);
    container->watch(spectrum::editMindmapProvider, owner.get());
    return waitForDocument();
  }
  bool waitForDocument(int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      const auto* value = container->peek(spectrum::editMindmapProvider);
      if (value && !value->isLoading() && (value->valueOrNull() || value->hasError())) return true;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return false;
  }
  std::exception_ptr loadError() {
    const auto* value = container->peek(spectrum::editMindmapProvider);
    return value ? value->error() : nullptr;
  }
  spectrum::EditMindmap& mindmap() { return container->notifier(spectrum::editMindmapProvider); }
  spectrum::EditMindmapState state() { return mindmap().requireState(); }
  spectrum::MindmapSaveService& service() { return *container->read(spectrum::mindmapSaveServiceProvider); }
  QString sessionId() { return container->read(spectrum::editorSessionIdProvider); }
  spectrum::MindmapLocalCache cache() const { return spectrum::MindmapLocalCache(cacheFolder); }
};

// The node of the document whose title is the text.
inline const ServerNode* nodeTitled(const spectrum::EditMindmapState& state, const QString& plainTitle) {
  for (const auto& node : state.document->nodes) {
    if (node->title.contains(plainTitle)) return node.get();
  }
  return nullptr;
}

inline ServerNode blankNode(const QString& title, ServerNodeKind kind = ServerNodeKind::section) {
  ServerNode node;
  node.kind = kind;
  node.title = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(title);
  return node;
}

struct StandInHost {
  standin::Server server;
  QTemporaryDir folder;
  explicit StandInHost(const Json& seed = spectrumSeed()) {
    server.setLogging(qEnvironmentVariableIsSet("STANDIN_LOG"));
    server.seed(seed);
    if (!server.listen()) qFatal("stand-in did not listen");
  }
  standin::SpectrumDocuments& documents() { return standin::spectrumDocumentsOf(server); }
  standin::StoredSpectrum& stored(qint64 id) { return documents().documents[id]; }
};

}  // namespace vorlen::test
