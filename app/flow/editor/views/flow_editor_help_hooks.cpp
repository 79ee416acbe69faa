/*
 * Holds the one hooks object, created empty on the first call and shared by all callers.
 */
#include "flow/editor/views/flow_editor_help_hooks.h"

namespace vorlen::flow_editor {

FlowEditorHelpHooks& flowEditorHelpHooks() {
  static FlowEditorHelpHooks hooks;
  return hooks;
}

}  // namespace vorlen::flow_editor
