/*
 * Keeps one process-wide visibility flag and lets coroutines sleep on its change signal until it
 * turns false.
 */
#include "frame/app_state/first_use_manifesto_flag.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

namespace vorlen::app_state {

FirstUseManifestoFlag& FirstUseManifestoFlag::instance() {
  static FirstUseManifestoFlag flag;
  return flag;
}

void FirstUseManifestoFlag::setVisible(bool visible) {
  // Emits on real changes only, so waiters are not woken by repeated calls.
  if (visible_ == visible) return;
  visible_ = visible;
  emit visibleChanged(visible);
}

bool isFirstUseManifestoVisible() {
  return FirstUseManifestoFlag::instance().visible();
}

QCoro::Task<> waitForManifestoDismissed() {
  auto& flag = FirstUseManifestoFlag::instance();
  while (flag.visible()) co_await qCoro(&flag, &FirstUseManifestoFlag::visibleChanged);
}

}  // namespace vorlen::app_state
