#pragma once
// How large a sheet may be: side sheets take a share of the width between 280 and 420 (never more
// than the screen), top and bottom sheets at most 80 % of the height.
#include <QSizeF>
#include <limits>

#include "frame/views/rounded_surface.h"

namespace vorlen::views {

struct SheetConstraints {
  double minWidth = 0;
  double maxWidth = std::numeric_limits<double>::infinity();
  double minHeight = 0;
  double maxHeight = std::numeric_limits<double>::infinity();

  bool operator==(const SheetConstraints&) const = default;
};

SheetConstraints modalSheetConstraints(QSizeF screen, SheetSide side);
// For the window of a view.
SheetConstraints modalSheetConstraints(const QWidget* context, SheetSide side);

}  // namespace vorlen::views
