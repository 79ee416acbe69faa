#pragma once
// Leaving the editor: asked first when something would be lost, then the pending-media guard, then
// the editor goes (or the app goes home when nothing could be popped).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"

namespace vorlen::workspace {

// Something would be lost by leaving now: more than one history step, a draft waiting, or the plan
// asking for a local save.
bool exitLosesChanges(state::StateContainer& container);
QString exitConfirmText(bool errata);

// The asking part of leaving: the confirmation, the pending-media guard, then the local save; true when
// the editor may go.
QCoro::Task<bool> confirmLeavingMindmapEditor(QPointer<QWidget> page, state::StateContainer& container);
// True when the editor was left.
QCoro::Task<bool> confirmExitMindmapEditor(QPointer<QWidget> page, state::StateContainer& container);

}  // namespace vorlen::workspace
