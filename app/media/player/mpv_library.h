#pragma once
// libmpv, loaded when the first player needs it: the library pulls some two hundred others after it,
// which a start that shows no video should neither wait for nor hold in memory.
#include <mpv/client.h>
#include <mpv/render.h>

namespace vorlen::media {

// The functions of the client and render API the players use.
struct MpvLibrary {
  decltype(&::mpv_client_api_version) clientApiVersion = nullptr;
  decltype(&::mpv_create) create = nullptr;
  decltype(&::mpv_initialize) initialize = nullptr;
  decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
  decltype(&::mpv_set_option_string) setOptionString = nullptr;
  decltype(&::mpv_observe_property) observeProperty = nullptr;
  decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
  decltype(&::mpv_command_async) commandAsync = nullptr;
  decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
  decltype(&::mpv_wait_event) waitEvent = nullptr;
  decltype(&::mpv_error_string) errorString = nullptr;
  decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
  decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
  decltype(&::mpv_render_context_render) renderContextRender = nullptr;
  decltype(&::mpv_render_context_free) renderContextFree = nullptr;
};

// Loads the library on the first call; throws std::runtime_error when it is missing, lacks a function or
// speaks another major version of the client API (and again on every later call).
const MpvLibrary& mpvLibrary();

}  // namespace vorlen::media
