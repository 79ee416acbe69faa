#pragma once
// The update channel of the host: the host itself never checks for updates, so "checkForUpdates"
// answers false and the application falls back to its download page.
#include "host/method_channel.h"

namespace vorlen::runner {

class MainWindow;

inline constexpr const char* kUpdateChannel = "com.mardeko.vorlen/sparkle_updater";

MethodResult answerUpdateCall(const MethodCall& call);

// Installs the handler when the window hosts the application's view; otherwise leaves the channel unset.
void finishLaunching(const MainWindow& window, MethodChannels& channels);

}  // namespace vorlen::runner
