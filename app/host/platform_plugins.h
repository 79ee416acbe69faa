#pragma once
// The platform plug-ins that the host program registers for the application, by class name. On this
// host each is a thin layer over a Qt facility, or reports that the feature is not available.
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "host/app_export.h"

namespace vorlen {

struct PlatformPlugin {
  QString className;
  QString kind;      // what the application uses it for
  QString provider;  // what serves it on this host
  bool available = true;
};

// Hands out one registrar per plug-in class name and keeps the registrations in their order.
class VORLEN_APP_EXPORT PluginRegistry {
 public:
  class Registrar {
   public:
    explicit Registrar(PlatformPlugin* slot) : slot_(slot) {}
    void registerPlugin(PlatformPlugin plugin) { *slot_ = std::move(plugin); }

   private:
    PlatformPlugin* slot_;
  };

  // The registry of this process.
  static PluginRegistry& instance();

  Registrar registrarFor(const QString& pluginClassName);
  QStringList registeredClassNames() const;
  std::optional<PlatformPlugin> plugin(const QString& className) const;
  bool isAvailable(const QString& className) const;

 private:
  std::deque<PlatformPlugin> plugins_;  // stable addresses for the registrars
};

}  // namespace vorlen
