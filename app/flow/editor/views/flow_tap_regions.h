#pragma once
// The areas of the editor page that count as inside the active field's area: popovers, panels and
// dialogs of the workspace register their views here, so that a press in them keeps the field active.
// Excluded views win over inside ones. A view that went simply stops counting.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace vorlen::flow_editor {

class FlowTapRegionRegistry {
 public:
  void addInside(QWidget* view);
  void addExcluded(QWidget* view);
  void remove(QWidget* view);
  // Inside one inside region and no excluded one.
  bool hitsInside(const QPoint& globalPoint) const;
  // Inside any registered region, or one of the extra views.
  bool hitsAny(const QPoint& globalPoint, const std::vector<QWidget*>& extra = {}) const;

 private:
  std::vector<QPointer<QWidget>> inside_;
  std::vector<QPointer<QWidget>> excluded_;
};

// The rectangle of a view in global coordinates; empty for a view that is gone, hidden or without size.
QRect globalRectOf(const QWidget* view);

}  // namespace vorlen::flow_editor
