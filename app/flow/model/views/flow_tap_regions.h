#pragma once
// The areas of the flow editor that count as inside the active field's area: the toolbars, popovers and
// panels of the editor register their views here (through the markers), so that a press in them leaves
// the field focused. Excluded views win over inside ones in the box test. A view that went, or is not
// laid out, simply stops counting.
#include <QObject>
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
  // Inside one inside region's box (one pixel of tolerance on every side) and no excluded one's.
  bool hitsInside(const QPoint& globalPoint) const;
  // On what an inside region (or one of the extra views) really shows and accepts at the point; the
  // excluded regions play no part.
  bool hitsAny(const QPoint& globalPoint, const std::vector<QWidget*>& extra = {}) const;
  const std::vector<QPointer<QWidget>>& insideRegions() const { return inside_; }
  const std::vector<QPointer<QWidget>>& excludedRegions() const { return excluded_; }

 private:
  std::vector<QPointer<QWidget>> inside_;
  std::vector<QPointer<QWidget>> excluded_;
};

// The registry of one flow editor, attached to the editor's root view; its views find it as the nearest
// scope among their ancestors. The scope's identity is its token.
class FlowTapRegionScope : public QObject {
  Q_OBJECT
 public:
  FlowTapRegionScope(QWidget* root, FlowTapRegionRegistry& registry);
  FlowTapRegionRegistry& registry() const { return *registry_; }
  // The nearest scope above (or on) the view; null outside any.
  static FlowTapRegionScope* of(const QWidget* view);

 private:
  FlowTapRegionRegistry* registry_;
};

// Puts a view into the inside (or excluded) regions of its nearest scope while it lives, moving it when
// the view lands under another scope; under no scope it registers nowhere.
class FlowTapRegionMarker : public QObject {
  Q_OBJECT
 public:
  enum class Kind { inside, excluded };
  explicit FlowTapRegionMarker(QWidget* view, Kind kind = Kind::inside);
  ~FlowTapRegionMarker() override;
  FlowTapRegionRegistry* registeredWith() const { return scope_ ? &scope_->registry() : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QPointer<QWidget> view_;
  Kind kind_;
  QPointer<FlowTapRegionScope> scope_;
};
// The excluded form.
class FlowTapRegionExclusionMarker : public FlowTapRegionMarker {
  Q_OBJECT
 public:
  explicit FlowTapRegionExclusionMarker(QWidget* view) : FlowTapRegionMarker(view, Kind::excluded) {}
};

// The rectangle of a view in global coordinates; empty for a view that is gone, hidden or without size.
QRect globalRectOf(const QWidget* view);

}  // namespace vorlen::flow_editor
