/*
 * Serves the update channel through a stateless function: one known method name yields a
 * successful false, any other name yields the not-implemented result.
 */
#include "update_channel.h"

#include "main_window.h"

namespace vorlen::runner {

MethodResult answerUpdateCall(const MethodCall& call) {
  if (call.method == QLatin1String("checkForUpdates")) return MethodResult::success(false);
  return MethodResult::notImplemented();
}

void finishLaunching(const MainWindow& window, MethodChannels& channels) {
  if (!window.hostView()) return;
  channels.setHandler(QString::fromLatin1(kUpdateChannel), answerUpdateCall);
}

}  // namespace vorlen::runner
