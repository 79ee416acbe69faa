/*
 * Keeps one slot per plug-in class name, found by linear scan in the order of first request. A
 * registrar overwrites its slot later, and look-ups return copies.
 */
#include "platform_plugins.h"

namespace vorlen {

PluginRegistry& PluginRegistry::instance() {
  static PluginRegistry registry;
  return registry;
}

PluginRegistry::Registrar PluginRegistry::registrarFor(const QString& pluginClassName) {
  for (PlatformPlugin& p : plugins_)
    if (p.className == pluginClassName) return Registrar(&p);
  // The slot starts unavailable: a name requested but not yet registered is listed, while
  // isAvailable answers false for it.
  plugins_.push_back(PlatformPlugin{pluginClassName, {}, {}, false});
  return Registrar(&plugins_.back());
}

QStringList PluginRegistry::registeredClassNames() const {
  QStringList names;
  for (const PlatformPlugin& p : plugins_) names << p.className;
  return names;
}

std::optional<PlatformPlugin> PluginRegistry::plugin(const QString& className) const {
  for (const PlatformPlugin& p : plugins_)
    if (p.className == className) return p;
  return std::nullopt;
}

bool PluginRegistry::isAvailable(const QString& className) const {
  const auto p = plugin(className);
  return p && p->available;
}

}  // namespace vorlen
