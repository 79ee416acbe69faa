#pragma once
// How a flow canvas shows its flow: the viewport profile (tiled: scale 1, vertical scrolling only;
// presentation: zoom and free panning) and how a focus request brings a card into view. Shared by the
// canvas, its hosts and the clue trace, which plans the canvas's focus.
#include <QString>

#include "frame/helpers/matrix4d.h"

namespace vorlen::flow {

enum class FlowViewportProfile { tiled, presentationFree };
// preserveScale reveals the card; the other two centre it. None changes the scale.
enum class FlowFocusViewportMode { centerPreserveScale, fitCenter, preserveScale };

// "FlowViewportProfile.tiled", "FlowFocusViewportMode.fitCenter".
QString textForm(FlowViewportProfile profile);
QString textForm(FlowFocusViewportMode mode);

// What a host keeps of a canvas transform: all of it in presentation; only the vertical offset (scale
// 1, no horizontal or depth translation) when tiled.
Matrix4d viewportMatrixForProfile(const Matrix4d& transform,
                                  FlowViewportProfile profile = FlowViewportProfile::tiled);

}  // namespace vorlen::flow
