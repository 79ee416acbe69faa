/*
 * Turns the profile and focus enums into fixed text and reduces a canvas transform to what its
 * profile keeps.
 */
#include "flow/editor/flow_viewport_profile.h"

namespace vorlen::flow {

QString textForm(FlowViewportProfile profile) {
  return profile == FlowViewportProfile::tiled ? QStringLiteral("FlowViewportProfile.tiled")
                                               : QStringLiteral("FlowViewportProfile.presentationFree");
}

QString textForm(FlowFocusViewportMode mode) {
  switch (mode) {
    case FlowFocusViewportMode::centerPreserveScale:
      return QStringLiteral("FlowFocusViewportMode.centerPreserveScale");
    case FlowFocusViewportMode::fitCenter:
      return QStringLiteral("FlowFocusViewportMode.fitCenter");
    case FlowFocusViewportMode::preserveScale:
      return QStringLiteral("FlowFocusViewportMode.preserveScale");
  }
  // Reached only for a value outside the enumerators, and returns a null string; without a default
  // case, a compiler can warn when a new mode is not handled above.
  return {};
}

Matrix4d viewportMatrixForProfile(const Matrix4d& transform, FlowViewportProfile profile) {
  return profile == FlowViewportProfile::presentationFree ? transform : transform.verticalOnly();
}

}  // namespace vorlen::flow
