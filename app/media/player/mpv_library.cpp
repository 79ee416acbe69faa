/*
 * Opens libmpv at run time and fills a table of function pointers, which the player and its views
 * call instead of linking to the library. mpvLibrary() hands out one table for the whole process;
 * a failure at any step reaches its caller as an exception.
 */
#include "media/player/mpv_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace vorlen::media {

namespace {

// The name set by the build is tried first; the reason for each miss is collected, so the final
// error explains them all.
void* openLibrary() {
  std::string tried;
  for (const char* name : {VORLEN_MPV_SONAME, "libmpv.so.2", "libmpv.so.1", "libmpv.so"}) {
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
    if (!tried.empty()) tried += "; ";
    tried += dlerror();
  }
  throw std::runtime_error("cannot load libmpv: " + tried);
}

template <class F>
void resolve(void* handle, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (!function) throw std::runtime_error(std::string("libmpv lacks ") + name);
}

MpvLibrary load() {
  void* handle = openLibrary();
  MpvLibrary m;
  try {
    resolve(handle, m.clientApiVersion, "mpv_client_api_version");
    // The upper 16 bits hold the major version. It is checked before the other functions are
    // resolved, since a different major may have changed their signatures.
    if (MPV_CLIENT_API_VERSION >> 16 != m.clientApiVersion() >> 16)
      throw std::runtime_error("libmpv client API version differs from the one built against");
    resolve(handle, m.create, "mpv_create");
    resolve(handle, m.initialize, "mpv_initialize");
    resolve(handle, m.terminateDestroy, "mpv_terminate_destroy");
    resolve(handle, m.setOptionString, "mpv_set_option_string");
    resolve(handle, m.observeProperty, "mpv_observe_property");
    resolve(handle, m.setWakeupCallback, "mpv_set_wakeup_callback");
    resolve(handle, m.commandAsync, "mpv_command_async");
    resolve(handle, m.setPropertyAsync, "mpv_set_property_async");
    resolve(handle, m.waitEvent, "mpv_wait_event");
    resolve(handle, m.errorString, "mpv_error_string");
    resolve(handle, m.renderContextCreate, "mpv_render_context_create");
    resolve(handle, m.renderContextSetUpdateCallback, "mpv_render_context_set_update_callback");
    resolve(handle, m.renderContextRender, "mpv_render_context_render");
    resolve(handle, m.renderContextFree, "mpv_render_context_free");
  } catch (...) {
    // A half-filled table never gets out: the handle is closed and the error passed on.
    dlclose(handle);
    throw;
  }
  // Kept loaded until the process ends: players on its threads may outlive any owner here.
  return m;
}

}  // namespace

const MpvLibrary& mpvLibrary() {
  // The initialisation runs once even with several threads calling; if load() throws, the static
  // stays unset and the next call tries again.
  static const MpvLibrary library = load();
  return library;
}

}  // namespace vorlen::media
