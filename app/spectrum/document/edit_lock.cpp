#include "spectrum/document/edit_lock.h"

#include "client/api_client.h"
#include "client/endpoints.h"
#include "client_errors.h"
#include "frame/helpers/app_log.h"

namespace vorlen::spectrum {

MindmapLockFailure classifyEditLockError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ServerCallException& e) {
    if (e.statusCode() == ServerCallException::kNoAnswer) return {MindmapLockFailureKind::network};
  } catch (const WireException& e) {
    if (const ServerException* record = e.as<ServerException>();
        record && record->errorType == ErrorType::InvalidOperationError) {
      return {MindmapLockFailureKind::conflict};
    }
  } catch (const ServerException& e) {
    if (e.errorType == ErrorType::InvalidOperationError) return {MindmapLockFailureKind::conflict};
  } catch (...) {
  }
  QString text = errorText(error);
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    if (const ServerException* record = e.as<ServerException>()) text += record->message;
  } catch (const ServerException& e) {
    text += e.message;
  } catch (...) {
  }
  if (text.contains(QStringLiteral("另一个编辑会话")) || text.contains(QStringLiteral("锁不匹配"))) {
    return {MindmapLockFailureKind::conflict};
  }
  return {MindmapLockFailureKind::unknown};
}

QString textOf(MindmapLockFailureKind kind) {
  switch (kind) {
    case MindmapLockFailureKind::conflict:
      return QStringLiteral("MindmapLockFailureKind.conflict");
    case MindmapLockFailureKind::network:
      return QStringLiteral("MindmapLockFailureKind.network");
    case MindmapLockFailureKind::unknown:
      break;
  }
  return QStringLiteral("MindmapLockFailureKind.unknown");
}

QString shortSessionId(const QString& sessionId) {
  if (sessionId.size() < 9) return sessionId;
  return sessionId.left(8) + QStringLiteral("...");
}

QCoro::Task<void> releaseEditLockQuietly(ApiClient* client, qint64 spectrumId, QString sessionId) {
  try {
    const bool released =
        co_await client->endpoints().spectrum.releaseEditSpectrumLock(spectrumId, sessionId);
    if (!released) {
      appLog(QStringLiteral("[mindmap-lock] release returned false spectrumId=%1 sessionId=%2")
                 .arg(spectrumId)
                 .arg(shortSessionId(sessionId)));
    }
  } catch (...) {
    appLog(QStringLiteral("[mindmap-lock] release failed spectrumId=%1 sessionId=%2")
               .arg(spectrumId)
               .arg(shortSessionId(sessionId)));
  }
}

QString textOf(MindmapLockHeartbeatState state) {
  static const char* const names[] = {"idle",     "checking",     "healthy",
                                      "conflict", "networkError", "unknownError"};
  return QStringLiteral("MindmapLockHeartbeatState.") + QLatin1String(names[int(state)]);
}

const state::NotifierHolder<MindmapLockHeartbeat> mindmapLockHeartbeatProvider(
    QStringLiteral("mindmapLockHeartbeatProvider"));

const state::Holder<MindmapLockHeartbeatTiming> mindmapLockHeartbeatTimingProvider(
    QStringLiteral("mindmapLockHeartbeatTimingProvider"),
    [](state::Ref) { return MindmapLockHeartbeatTiming{}; }, state::Life::keepAlive);

}  // namespace vorlen::spectrum
