#pragma once
// The node reference chip: the node's kind marker (10 units) and its title, one row as wide as the space
// given. One painting routine, so that every surface (the flow canvas's cards draw into their painter,
// the workspace's lists lay widgets out on the same measures) shows the same chip.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "frame/theme/palettes.h"
#include "records.h"

class QPainter;

namespace vorlen::editor_views {

namespace node_chip {
inline constexpr int kMarkerSize = 10;
inline constexpr double kGap = 4;
inline constexpr int kTitleLines = 2;
}  // namespace node_chip

struct NodeReferenceChipFace {
  QSizeF size;
  std::function<void(QPainter& painter, const QRectF& box)> paint;
};

// `title` is the node's stored title (a Delta JSON text or plain text); a blank one reads "（无标题）".
// The title wraps to at most two lines at the width offered (unbounded when 0 or less), cut with an
// ellipsis; the marker stands in the kind's colour (muted while `muted`).
NodeReferenceChipFace nodeReferenceChipFace(const QString& title, std::optional<ServerNodeKind> kind,
                                            const QFont& font, const theme::ThemeColors& colors,
                                            qreal availableWidth, bool muted = false);

}  // namespace vorlen::editor_views
