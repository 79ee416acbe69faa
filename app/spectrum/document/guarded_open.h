#pragma once
// Entering the editor of an own spectrum: the edit lock is taken under a fresh editor session id
// first, and only a granted lock opens the editor route, with that id handed over in the route's
// extra. A lock check that takes longer than 500 ms shows a progress dialog; a second open of the
// same spectrum while one runs waits for it.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "frame/state/state.h"

namespace vorlen {
class ApiClient;
}
namespace vorlen::router {
class Router;
}

namespace vorlen::spectrum {

// notFound: the server knows no such spectrum of the author's (or refuses it).
enum class MindmapOpenLockStatus { granted, conflict, networkError, unknownError, notFound };
QString textOf(MindmapOpenLockStatus status);

struct MindmapOpenLockResult {
  MindmapOpenLockStatus status = MindmapOpenLockStatus::unknownError;
  QString editorSessionId;
};

class MindmapOpenLockChecker {
 public:
  using Touch = std::function<QCoro::Task<bool>(qint64 spectrumId, QString sessionId)>;
  explicit MindmapOpenLockChecker(Touch touch);
  ~MindmapOpenLockChecker();

  // One check per spectrum at a time: a second call while one runs gets the same result.
  QCoro::Task<MindmapOpenLockResult> checkEditLockOnce(qint64 spectrumId);
  QCoro::Task<MindmapOpenLockResult> tryAcquireEditLock(QString sessionId, qint64 spectrumId);

  struct Pending;

 private:
  Touch touch_;
  std::map<qint64, std::shared_ptr<Pending>> inFlight_;
};

extern const state::Holder<std::shared_ptr<MindmapOpenLockChecker>> mindmapOpenLockCheckerProvider;

struct GuardedOpenOptions {
  QPointer<router::Router> router;
  std::function<void()> onGrantedBeforeRoute;
  bool replace = false;
  std::function<void()> afterRoute;
};

// Completes when the open has finished, whatever its outcome; opens of a spectrum already being
// opened wait for that open instead.
QCoro::Task<void> navigateToMindmapEditGuarded(QPointer<QWidget> context,
                                               std::shared_ptr<MindmapOpenLockChecker> checker,
                                               qint64 spectrumId, GuardedOpenOptions options = {});
QCoro::Task<void> runGuardedMindmapOpen(QPointer<QWidget> context,
                                        std::shared_ptr<MindmapOpenLockChecker> checker, qint64 spectrumId,
                                        GuardedOpenOptions options);

// Whether an open of the spectrum runs now.
bool guardedOpenInFlight(qint64 spectrumId);

// What the author hears when the lock check did not grant the open: the "无法编辑" dialog for a
// conflict (awaited), else a toast; nothing for a granted one or without a context.
QCoro::Task<void> tellMindmapOpenRefused(QPointer<QWidget> context, MindmapOpenLockStatus status);
inline constexpr char kCheckFailedText[] = "检查编辑锁失败";

// Before the progress dialog shows.
inline constexpr int kOpenProgressDelayMs = 500;

}  // namespace vorlen::spectrum
