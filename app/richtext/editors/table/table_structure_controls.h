#pragma once
// The small controls along the edges of the editable table grid: the "+" and "-" targets that insert
// and delete rows and columns, the invisible strips that pick the nearest of them under the pointer,
// and the handles that drag the boundary between two columns.
#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <vector>

namespace vorlen::richtext::table {

enum class TableStructureTargetKind { insertRow, deleteRow, insertColumn, deleteColumn };
QString textForm(TableStructureTargetKind kind);

struct TableStructureTarget {
  TableStructureTargetKind kind = TableStructureTargetKind::insertRow;
  int index = 0;
  QPointF position;  // in its overlay
  bool enabled = true;
  QString label;
  QString symbol;

  // Kind and index name a target; the other fields describe where and how it is drawn.
  bool sameTarget(const TableStructureTarget& other) const {
    return kind == other.kind && index == other.index;
  }
};

// "+" above row r, "-" in its middle and "+" below it, for an overlay of height h.
std::vector<TableStructureTarget> rowStructureTargets(int rowCount, int row, double height);
// For each column its "+" at its left edge and "-" in its middle, then the "+" after the last column.
std::vector<TableStructureTarget> columnStructureTargets(const std::vector<double>& widths);
// The target nearest to the pointer along the axis (y for vertical, x for horizontal); the earlier one on
// a tie; none without targets.
std::optional<TableStructureTarget> nearestStructureTarget(Qt::Orientation axis, QPointF pointer,
                                                           const std::vector<TableStructureTarget>& targets);

// An invisible strip over a row's or the columns' edge: the nearest target follows the pointer, a tap
// activates it when it is enabled.
class TableStructureHitRegion : public QWidget {
  Q_OBJECT
 public:
  using Targets = std::function<std::vector<TableStructureTarget>(QSizeF size)>;
  using Hover = std::function<void(const std::optional<TableStructureTarget>&)>;
  using Activate = std::function<void(const TableStructureTarget&)>;

  TableStructureHitRegion(Qt::Orientation axis, Targets targets, Hover onHover, Activate onActivate,
                          QWidget* parent = nullptr);

  std::vector<TableStructureTarget> targets() const { return targets_(QSizeF(size())); }
  const std::optional<TableStructureTarget>& hovered() const { return hovered_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::optional<TableStructureTarget> track(QPointF position);

  Qt::Orientation axis_;
  Targets targets_;
  Hover onHover_;
  Activate onActivate_;
  std::optional<TableStructureTarget> hovered_;
};

// One "+" or "-": its colour eases between disabled, idle and hovered; a tap acts only when enabled. The
// tooltip and accessible text are the target's label.
class TableStructureButton : public QAbstractButton {
  Q_OBJECT
 public:
  using Hover = TableStructureHitRegion::Hover;

  TableStructureButton(TableStructureTarget target, bool hovered, Hover onHover, std::function<void()> onTap,
                       QWidget* parent = nullptr);

  // The button's object name for a target: "table-edit-insert-row-2" and so on; `hover` names its mouse
  // region ("table-edit-insert-row-hover-2").
  static QString keyFor(const TableStructureTarget& target, bool hover = false);

  const TableStructureTarget& target() const { return target_; }
  bool targetEnabled() const { return target_.enabled; }
  bool hovered() const { return hovered_; }
  void setTarget(const TableStructureTarget& target);
  void setHovered(bool hovered);
  // The colour it settles on for its state, and the one drawn now.
  QColor restingColor() const;
  QColor currentColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class MouseRegion;
  void easeToState(bool animate);

  TableStructureTarget target_;
  bool hovered_;
  Hover onHover_;
  std::function<void()> onTap_;
  MouseRegion* region_;
  QVariantAnimation colour_;
};

// A 10 px strip over the boundary of two columns: dragging it moves only that boundary, both columns
// keeping their sum and at least 48 px each (nothing moves when they are narrower than 96 together).
class TableColumnResizeHandle : public QWidget {
  Q_OBJECT
 public:
  using Resize = std::function<void(double left, double right)>;

  TableColumnResizeHandle(double leftWidth, double rightWidth, Resize onResize, QWidget* parent = nullptr);

  void setWidths(double left, double right);
  bool active() const { return hovering_ || dragging_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double left_, right_;
  Resize onResize_;
  bool hovering_ = false;
  bool dragging_ = false;
  double pressX_ = 0, left0_ = 0, right0_ = 0;
};

// The two widths after a boundary drag of `moved` px from (left, right); none when they are too narrow
// together to move.
std::optional<std::pair<double, double>> resizedColumnPair(double left, double right, double moved);

}  // namespace vorlen::richtext::table
