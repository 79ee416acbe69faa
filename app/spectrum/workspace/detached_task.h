#pragma once
// Starts a view's coroutine without waiting for it: its failure becomes the app's silent error report
// and never reaches the event loop.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vorlen::workspace {

void launchDetached(QPointer<QWidget> context, std::function<QCoro::Task<void>()> start, const char* where);

}  // namespace vorlen::workspace
