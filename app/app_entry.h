#pragma once
// The entry of the App library: the host program calls it once, after its main window is up.
#include <QWidget>

#include "frame/startup/startup_sequence.h"

namespace vorlen {

// The start-up services of this build, with the root view placed into `host`.
StartupServices defaultStartupServices(QWidget* host);

// Starts the start-up sequence on the event loop and returns at once. A failure of the sequence (no
// server address) goes to the uncaught-error hook, so it ends in a crash file and a console line.
void startApp(QWidget* host);

}  // namespace vorlen
