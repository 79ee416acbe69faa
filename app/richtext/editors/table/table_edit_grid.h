#pragma once
// The editable grid of the table dialog: every cell (the chosen one as its content editor), the "+" and
// "-" controls along the left and top edges, and the handles between columns. It is built again from
// the dialog's state after every edit; cells, controls and handles keep their views by key.
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "table_borders.h"
#include "table_cell_editor.h"
#include "table_drafts.h"
#include "table_structure_controls.h"

namespace vorlen::richtext::table {

// Pixel widths of n columns in a grid offered `offered` px: fitted to what the 28 px gutter leaves, by the
// table's column weights.
std::vector<double> tableEditColumnWidths(const TableEmbedData& table, int columns, double offered);

struct TableEditGridInputs {
  TableEmbedData table;  // the working table
  TableDrafts drafts;
  std::optional<TableCellPosition> selected;
  TableRunContext cells;  // text style, link and muted colours, media and image resolver
  QColor gridLineColor;
  double offeredWidth = 0;
};

struct TableEditGridCallbacks {
  std::function<void(int row, int column)> select;
  std::function<void(int row, int column, TableCellDraft draft)> cellChanged;
  std::function<void(int index)> insertRow, deleteRow, insertColumn, deleteColumn;
  std::function<void(std::vector<double> pixels)> columnWidths;
};

// One cell: its content (the editor when chosen) in a frame of its styles and grid lines, the selection
// ring over it; a tap chooses it.
class TableEditGridCell : public QWidget {
  Q_OBJECT
 public:
  struct State {
    TableCellDraft draft;
    TableEmbedCell displayed;
    bool selected = false;
    double width = 0;
    TableRunContext context;
    QColor gridLineColor;
    CellBorder border;
  };
  TableEditGridCell(int row, int column, std::function<void()> onTap,
                    std::function<void(TableCellDraft)> onChange, QWidget* parent = nullptr);

  void setState(State state);
  const State& state() const { return state_; }
  TableCellEditor* editor() const { return editor_; }
  QWidget* content() const { return content_; }

  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Ring;
  void build();

  int row_, column_;
  std::function<void()> onTap_;
  std::function<void(TableCellDraft)> onChange_;
  State state_;
  bool built_ = false;
  QWidget* frame_ = nullptr;
  QWidget* content_ = nullptr;
  TableCellEditor* editor_ = nullptr;
  Ring* ring_;
};

class TableEditGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TableEditGrid(TableEditGridCallbacks callbacks, QWidget* parent = nullptr);

  void setInputs(TableEditGridInputs inputs);
  void setOfferedWidth(double width);
  const TableEditGridInputs& inputs() const { return inputs_; }
  // The cell to give the caret once it is chosen (a tap chose it).
  void focusWhenSelected(int row, int column);

  const std::vector<double>& columnPixelWidths() const { return widths_; }
  const std::vector<double>& rowHeights() const { return heights_; }
  const std::optional<TableStructureTarget>& hoveredTarget() const { return hovered_; }
  TableEditGridCell* cellAt(int row, int column) const;
  TableStructureButton* button(const QString& key) const;
  TableColumnResizeHandle* resizeHandle(int boundary) const;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  class Rows;
  void relayout();
  void syncCells();
  void syncControls();
  void setHovered(const std::optional<TableStructureTarget>& target);
  void dispatch(const TableStructureTarget& target);
  TableStructureButton* controlFor(const TableStructureTarget& target);

  TableEditGridCallbacks callbacks_;
  TableEditGridInputs inputs_;
  Rows* rows_;
  TableStructureHitRegion* columnOverlay_;
  std::vector<TableStructureHitRegion*> rowOverlays_;
  std::map<std::pair<int, int>, TableEditGridCell*> cells_;
  std::map<QString, TableStructureButton*> buttons_;
  std::vector<TableColumnResizeHandle*> handles_;
  std::vector<double> widths_;
  std::vector<double> heights_;
  double defaultColumnWidth_ = 0;
  double totalWidth_ = 0;
  std::optional<TableStructureTarget> hovered_;
  std::optional<TableCellPosition> focusPending_;
  bool laying_ = false;
};

}  // namespace vorlen::richtext::table
