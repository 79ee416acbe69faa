#pragma once
// The server-side edit lock of a spectrum, held by one editor session: how its failures are told
// apart, its quiet release, and the health of the session's heartbeat.
#include <qcoro/qcorotask.h>
#include <QString>
#include <exception>

#include "frame/state/state.h"

namespace vorlen {
class ApiClient;
}

namespace vorlen::spectrum {

enum class MindmapLockFailureKind { conflict, network, unknown };
struct MindmapLockFailure {
  MindmapLockFailureKind kind = MindmapLockFailureKind::unknown;
};
// A call that got no answer: network; the server's InvalidOperationError, or a text naming another
// session or a lock mismatch: conflict; anything else: unknown.
MindmapLockFailure classifyEditLockError(const std::exception_ptr& error);
QString textOf(MindmapLockFailureKind kind);

// The id whole below 9 characters, else its first 8 followed by "...".
QString shortSessionId(const QString& sessionId);

// Gives the lock back; logs a refusal or a failure, never throws.
QCoro::Task<void> releaseEditLockQuietly(ApiClient* client, qint64 spectrumId, QString sessionId);

enum class MindmapLockHeartbeatState { idle, checking, healthy, conflict, networkError, unknownError };
QString textOf(MindmapLockHeartbeatState state);

class MindmapLockHeartbeat : public state::Notifier<MindmapLockHeartbeatState> {
 public:
  MindmapLockHeartbeatState build(state::Ref) override { return MindmapLockHeartbeatState::idle; }
  // Ignored once disposed.
  void setStatus(MindmapLockHeartbeatState status) {
    if (mounted()) setState(status);
  }
};
extern const state::NotifierHolder<MindmapLockHeartbeat> mindmapLockHeartbeatProvider;

// How often an edit session touches its lock; tests shorten it.
struct MindmapLockHeartbeatTiming {
  int intervalMs = 60 * 1000;
};
extern const state::Holder<MindmapLockHeartbeatTiming> mindmapLockHeartbeatTimingProvider;

}  // namespace vorlen::spectrum
