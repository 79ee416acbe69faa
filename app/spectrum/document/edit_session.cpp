#include "spectrum/document/edit_session.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "method_stream.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/local_cache.h"
#include "spectrum_ops.h"
#include "stream_endpoints.h"

namespace vorlen::spectrum {

using state::StateError;

// What outlives a build and its loads: the notifier may go while a load or a tick still runs, so they
// reach everything through this and check `disposed` after each wait.
struct EditSessionCore {
  QPointer<state::StateContainer> container;
  int loadGeneration = 0;
  quint64 builds = 0;
  bool disposed = false;
  std::function<void(WorkingCopyPtr)> publish;
};

namespace {

// The resources of one build: the heartbeat and the probe stream.
class SessionResources : public QObject {
 public:
  QTimer heartbeat;
  std::unique_ptr<MethodStream> probe;
};

struct LoadRoute {
  MindmapEditorMode mode = MindmapEditorMode::editable;
  std::optional<qint64> spectrumId;
  std::optional<qint64> productId;
  QString sessionId;
};

LoadRoute readRoute(state::StateContainer& container) {
  return LoadRoute{container.read(routeMindmapEditorModeProvider), container.read(routeSpectrumIdProvider),
                   container.read(routeSpectrumProductIdProvider), container.read(editorSessionIdProvider)};
}

void setHeartbeat(const std::shared_ptr<EditSessionCore>& core, MindmapLockHeartbeatState status) {
  if (core->disposed || !core->container) return;
  try {
    core->container->notifier(mindmapLockHeartbeatProvider).setStatus(status);
  } catch (...) {
    // The holder went with its container.
  }
}

void tellAuthor(const std::shared_ptr<EditSessionCore>& core, const QString& text) {
  if (core->disposed || !core->container) return;
  appLog(QStringLiteral("[mindmap-lifecycle] ") + text);
  core->container->notifier(mindmapCacheNoticeProvider).set(text);
}

QCoro::Task<void> heartbeatTick(std::shared_ptr<EditSessionCore> core, QPointer<ApiClient> client,
                                qint64 spectrumId, QString sessionId) {
  if (core->disposed || !client) co_return;
  setHeartbeat(core, MindmapLockHeartbeatState::checking);
  try {
    co_await client->endpoints().spectrum.touchEditSpectrumLock(spectrumId, sessionId);
    setHeartbeat(core, MindmapLockHeartbeatState::healthy);
  } catch (...) {
    if (core->disposed) co_return;
    switch (classifyEditLockError(std::current_exception()).kind) {
      case MindmapLockFailureKind::conflict:
        setHeartbeat(core, MindmapLockHeartbeatState::conflict);
        break;
      case MindmapLockFailureKind::network:
        setHeartbeat(core, MindmapLockHeartbeatState::networkError);
        break;
      case MindmapLockFailureKind::unknown:
        setHeartbeat(core, MindmapLockHeartbeatState::unknownError);
        break;
    }
  }
}

QCoro::Task<void> answerProbe(QPointer<ApiClient> client, qint64 spectrumId, QString sessionId,
                              QString probeId) {
  if (!client) co_return;
  try {
    co_await client->endpoints().spectrum.ackEditSpectrumLockProbe(spectrumId, sessionId, probeId);
  } catch (...) {
    // The server learns nothing from a lost answer but a missing one.
  }
}

bool stillCurrent(const std::shared_ptr<EditSessionCore>& core, quint64 builds, int generation,
                  const LoadRoute& route) {
  if (core->disposed || !core->container || core->builds != builds || core->loadGeneration != generation) {
    return false;
  }
  const LoadRoute now = readRoute(*core->container);
  if (now.mode != route.mode) return false;
  if (route.mode == MindmapEditorMode::errata) return now.productId == route.productId;
  return now.spectrumId == route.spectrumId && now.sessionId == route.sessionId;
}

QCoro::Task<void> writeQuietly(std::shared_ptr<MindmapLocalCache> cache, EditSpectrum working,
                               std::optional<EditSpectrum> baseline, qint64 spectrumId,
                               std::optional<qint64> version, IdSet pending) {
  try {
    co_await cache->write(std::move(working), std::move(baseline), spectrumId, version, std::move(pending));
  } catch (...) {
    appLog(QStringLiteral("[mindmap-lifecycle] cache write during load failed: ") +
           errorText(std::current_exception()));
  }
}

QCoro::Task<WorkingCopyPtr> editLoad(std::shared_ptr<EditSessionCore> core, app_state::ServerAccess access,
                                     std::shared_ptr<MindmapLocalCache> cache, LoadRoute route,
                                     bool skipLocalCache, bool trustCachedCopy, quint64 builds,
                                     int generation, bool publish) {
  if (!route.spectrumId)
    throw StateError(QStringLiteral("routeSpectrumIdProvider is null - route parameter not set"));
  const qint64 spectrumId = *route.spectrumId;
  auto finish = [&](WorkingCopy copy) {
    auto shared = std::make_shared<const WorkingCopy>(std::move(copy));
    if (publish && stillCurrent(core, builds, generation, route) && core->publish) core->publish(shared);
    return shared;
  };
  co_await access.requireClient().endpoints().spectrum.touchEditSpectrumLock(spectrumId, route.sessionId);
  // The server copy, once asked for.
  std::optional<EditSpectrum> answer;
  bool answered = false;
  if (!skipLocalCache) {
    MindmapLocalCacheRead cached;
    try {
      cached = co_await cache->readDetailed(spectrumId);
    } catch (...) {
      cached = {};
    }
    const qint64 cloudVersion =
        co_await access.requireClient().endpoints().spectrum.getEditSpectrumVersion(spectrumId);
    if (cached.entry) {
      MindmapLocalCacheEntry& entry = *cached.entry;
      const bool sameVersion = entry.spectrumVersion && *entry.spectrumVersion == cloudVersion;
      const bool unsynced = entry.hasUnsyncedChanges();
      if (sameVersion || unsynced) {
        // The entry is read anew for each load: its copy moves rather than being copied whole.
        WorkingCopy copy = std::move(entry.copy);
        if (std::optional<WorkingCopy> repaired = repairProblemPathShadowing(copy)) {
          copy = std::move(*repaired);
          co_await writeQuietly(cache, copy.editSpectrum, copy.remoteBaseline, spectrumId,
                                entry.spectrumVersion, copy.pendingNodeIds);
        }
        if (!sameVersion) {
          if (!core->disposed && core->container) {
            const Spectrum* s = copy.editSpectrum.spectrum.get();
            core->container->notifier(mindmapVersionConflictProvider)
                .set(MindmapVersionConflictInfo{spectrumId, entry.spectrumVersion, cloudVersion,
                                                route.sessionId,
                                                s ? s->spectrumName.trimmed() : QStringLiteral("题谱")});
          }
          co_return finish(std::move(copy));
        }
        // The author chose this copy: it loads as it is, repaired, rather than being dropped.
        const std::optional<QString> problem =
            trustCachedCopy ? std::nullopt : diagnoseEditTopology(copy.editSpectrum);
        if (!problem) co_return finish(std::move(copy));
        if (unsynced) {
          answer = co_await access.requireClient().endpoints().spectrum.findEditSpectrumNodes(
              spectrumId, route.sessionId);
          answered = true;
          // A server copy that fails the same check is no sounder than the author's edits: they stay.
          if (answer && diagnoseEditTopology(*answer)) {
            appLog(QStringLiteral("[mindmap-lifecycle] cached and cloud copy both fail: ") + *problem);
            tellAuthor(core,
                       QStringLiteral("本地草稿的结构检查未通过（%1），云端版本同样未通过，已保留本地草稿")
                           .arg(*problem));
            co_return finish(std::move(copy));
          }
        }
        appLog(QStringLiteral("[mindmap-lifecycle] cached copy dropped: ") + *problem);
        if (unsynced) {
          // The server copy replaces the file next: the author's edits stay in a backup.
          if (const auto backup = co_await cache->backUp(spectrumId)) {
            tellAuthor(core,
                       QStringLiteral("本地草稿的结构异常，已备份到 %1，当前显示云端版本").arg(*backup));
          }
        }
      }
    } else if (cached.rejectedFile) {
      if (const auto backup = co_await cache->backUp(spectrumId)) {
        tellAuthor(core, QStringLiteral("本地缓存文件无法读取，已备份到 %1，当前显示云端版本").arg(*backup));
      }
    }
  }
  if (!answered) {
    answer = co_await access.requireClient().endpoints().spectrum.findEditSpectrumNodes(spectrumId,
                                                                                        route.sessionId);
  }
  if (!answer) {
    throw StateError(QStringLiteral("findEditSpectrumNodes returned null for spectrumId=%1").arg(spectrumId));
  }
  const std::optional<qint64> version =
      answer->spectrum ? answer->spectrum->spectrumVersion : std::optional<qint64>();
  co_await writeQuietly(cache, *answer, *answer, spectrumId, version, {});
  co_return finish(WorkingCopy{.editSpectrum = *answer, .remoteBaseline = *answer, .pendingNodeIds = {}});
}

QCoro::Task<WorkingCopyPtr> errataLoad(std::shared_ptr<EditSessionCore> core, app_state::ServerAccess access,
                                       LoadRoute route, quint64 builds, int generation, bool publish) {
  if (!route.productId) {
    throw StateError(
        QStringLiteral("routeSpectrumProductIdProvider is null - errata route parameter not set"));
  }
  const std::optional<Uuid> me = access.signedInAuthUserId();
  if (!me) throw StateError(QStringLiteral("当前未登录，无法创建勘误会话"));
  std::optional<SpectrumProduct> product =
      co_await access.requireClient().endpoints().spectrumProduct.findProductSpectrumNodes(*route.productId);
  if (!product || !product->spectrum) throw StateError(QStringLiteral("未查到已发布题谱"));
  const Spectrum& published = *product->spectrum;
  Spectrum copy = withProblemPaths(published, flowsOf(published));
  if (!copy.id) throw StateError(QStringLiteral("已发布题谱缺少题谱 ID，无法创建勘误会话"));
  EditSpectrum errata{.spectrumId = copy.id, .spectrum = copy, .displayOrder = 0, .ownerId = *me};
  auto shared = std::make_shared<const WorkingCopy>(WorkingCopy{.editSpectrum = std::move(errata)});
  if (publish && stillCurrent(core, builds, generation, route) && core->publish) core->publish(shared);
  co_return shared;
}

QCoro::Task<WorkingCopyPtr> runLoad(std::shared_ptr<EditSessionCore> core, bool skipLocalCache, bool publish,
                                    bool trustCachedCopy = false) {
  if (core->disposed || !core->container) throw StateError(QStringLiteral("The edit session was disposed"));
  const int generation = ++core->loadGeneration;
  state::StateContainer& container = *core->container;
  const LoadRoute route = readRoute(container);
  const app_state::ServerAccess access = container.read(app_state::serverAccessProvider);
  if (route.mode == MindmapEditorMode::errata) {
    co_return co_await errataLoad(core, access, route, core->builds, generation, publish);
  }
  co_return co_await editLoad(core, access, container.read(mindmapLocalCacheProvider), route, skipLocalCache,
                              trustCachedCopy, core->builds, generation, publish);
}

}  // namespace

EditMindmapInit::EditMindmapInit() : core_(std::make_shared<EditSessionCore>()) {
  core_->publish = [this](WorkingCopyPtr copy) {
    if (mounted()) setState(state::AsyncValue<WorkingCopyPtr>::data(std::move(copy)));
  };
}

EditMindmapInit::~EditMindmapInit() {
  core_->disposed = true;
  core_->publish = nullptr;
}

QCoro::Task<WorkingCopyPtr> EditMindmapInit::build(state::Ref ref) {
  const MindmapEditorMode mode = ref.watch(routeMindmapEditorModeProvider);
  const std::optional<qint64> spectrumId = ref.watch(routeSpectrumIdProvider);
  ref.watch(routeSpectrumProductIdProvider);
  const QString sessionId = ref.watch(editorSessionIdProvider);
  const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
  std::shared_ptr<EditSessionCore> core = core_;
  core->container = &ref.container();
  const quint64 build = ++core->builds;
  // The route's holders are set one after another: only the build that outlives the setting may touch
  // a lock, answer probes or read a cache. The result of an overtaken build is dropped anyway.
  auto settle = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(settle);
  if (core->disposed || core->builds != build || !ref.mounted())
    throw StateError(QStringLiteral("The edit session was rebuilt"));

  if (mode == MindmapEditorMode::editable && spectrumId && access.client) {
    auto* resources = new SessionResources;
    QPointer<ApiClient> client = access.client;
    const qint64 id = *spectrumId;
    resources->heartbeat.setInterval(ref.read(mindmapLockHeartbeatTimingProvider).intervalMs);
    QObject::connect(&resources->heartbeat, &QTimer::timeout, resources,
                     [core, client, id, sessionId] { heartbeatTick(core, client, id, sessionId); });
    resources->heartbeat.start();
    if (access.streams) {
      resources->probe = subscribeEditLockProbe(*access.streams, sessionId);
      QObject::connect(resources->probe.get(), &MethodStream::itemReceived, resources,
                       [client, id, sessionId](const ProtocolValue& item) {
                         const EditLockProbeEvent* event = item.get<EditLockProbeEvent>();
                         if (!event || event->spectrumId != id) return;
                         const QString probeId = event->probeId.trimmed();
                         if (!probeId.isEmpty()) answerProbe(client, id, sessionId, probeId);
                       });
    }
    ref.onDispose([resources, client, id, sessionId] {
      resources->heartbeat.stop();
      if (resources->probe) resources->probe->cancel();
      resources->deleteLater();
      if (client) releaseEditLockQuietly(client, id, sessionId);
    });
  }
  if (mode == MindmapEditorMode::errata) setHeartbeat(core, MindmapLockHeartbeatState::idle);
  co_return co_await runLoad(core, false, false);
}

QCoro::Task<WorkingCopyPtr> EditMindmapInit::load(bool skipLocalCache) {
  return runLoad(core_, skipLocalCache, true);
}

QCoro::Task<WorkingCopyPtr> EditMindmapInit::loadChosenCopy() {
  return runLoad(core_, false, true, true);
}

const state::AsyncNotifierHolder<EditMindmapInit> editMindmapInitProvider(
    QStringLiteral("editMindmapInitProvider"));

Uuid readEditSpectrumOwnerId(state::StateContainer& container) {
  const auto& value = container.read(editMindmapInitProvider);
  return value.requireValue()->editSpectrum.ownerId;
}

const state::NotifierHolder<MindmapVersionConflict> mindmapVersionConflictProvider(
    QStringLiteral("mindmapVersionConflictProvider"), state::Life::keepAlive);
const state::NotifierHolder<MindmapCacheNotice> mindmapCacheNoticeProvider(
    QStringLiteral("mindmapCacheNoticeProvider"), state::Life::keepAlive);

}  // namespace vorlen::spectrum
