#include "plugin_registration.h"

namespace vorlen::runner {

namespace {

struct Entry {
  const char* className;
  const char* kind;
  const char* provider;
  bool available;
};

// On this host each kind is served by a Qt facility or a Debian library; the ones that only a
// macOS host offers report themselves as not available.
constexpr Entry kPlugins[] = {
    {"ConnectivityPlugin", "network connectivity", "QNetworkInformation", true},
    {"DesktopWebviewWindowPlugin", "desktop web-view window", "system browser (QDesktopServices)", false},
    {"FilePickerPlugin", "file picker", "QFileDialog", true},
    {"FileSelectorPlugin", "file open and save panels", "QFileDialog", true},
    {"SecureStoragePlugin", "secure key store", "qtkeychain over the Secret Service", true},
    {"WebAuthPlugin", "web authentication session", "system browser (QDesktopServices)", true},
    {"GoogleSignInPlugin", "Google sign-in", "none", false},
    // Reserves the registrar only: the video back end's native libraries load with the player.
    {"VideoLibrariesPlugin", "native libraries of the video back end", "libmpv", true},
    {"VideoOutputPlugin", "video output view", "libmpv render API", true},
    {"PackageInfoPlugin", "package information", "QCoreApplication", true},
    {"PathProviderPlugin", "file-system paths", "QStandardPaths", true},
    {"RichTextClipboardPlugin", "rich-text editor clipboard bridge", "QClipboard", true},
    {"PreferencesPlugin", "preferences store", "QSettings (INI)", true},
    {"AppleSignInPlugin", "Sign in with Apple", "none", false},
    {"SqlitePlugin", "SQLite database", "QtSql QSQLITE", true},
    {"UrlLauncherPlugin", "opening URLs", "QDesktopServices", true},
    {"VideoPlayerPlugin", "platform video player", "libmpv", true},
    {"WakelockPlugin", "keeping the screen awake", "none", false},
    {"WindowToFrontPlugin", "bringing the window to the front", "QWidget::raise and activateWindow", true},
};

}  // namespace

void registerPlugins(PluginRegistry& registry) {
  for (const Entry& e : kPlugins) {
    const QString className = QString::fromLatin1(e.className);
    registry.registrarFor(className).registerPlugin(
        PlatformPlugin{className, QString::fromLatin1(e.kind), QString::fromLatin1(e.provider), e.available});
  }
}

}  // namespace vorlen::runner
