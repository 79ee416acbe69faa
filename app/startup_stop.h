#pragma once
// What the host program shows when it cannot start: the reason in a window of the app's look.
#include <QString>
#include <functional>

#include "host/app_export.h"

namespace vorlen {

// Shows the reason; `closed` runs once the user has closed the window. Where no screen can show it
// (the offscreen platform), `closed` runs at once, after the current work.
VORLEN_APP_EXPORT void showStartupStop(const QString& reason, std::function<void()> closed);

}  // namespace vorlen
