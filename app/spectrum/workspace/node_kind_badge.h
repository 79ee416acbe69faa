#pragma once
// The badge the workspace's pickers show for a node kind they make: the kind's mark on a pale square of
// its colour (blue for questions, grey for lectures, the chart's orange for guides, as in the tree).
#include <QRectF>

#include "frame/theme/app_theme.h"
#include "records.h"

class QPainter;

namespace vorlen::workspace {

// Drawn into `badge` (square); a disabled badge is grey whatever the kind.
void paintNodeKindBadge(QPainter& p, const QRectF& badge, ServerNodeKind kind, const theme::AppTheme& theme,
                        bool enabled = true);

}  // namespace vorlen::workspace
