#pragma once
// The views a table cell is made of: its runs in a wrapping flow, the frame that draws its background
// and borders around 8 px of spacing, and the formula chip the table editors show for formula runs.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "table_borders.h"
#include "table_run_views.h"

namespace vorlen::richtext::table {

// The runs side by side, wrapping into lines; each line aligned by the cell's wrap alignment and its
// items centred vertically; the whole aligned in the view by the cell's alignment. With a maximum width
// the flow keeps within it.
class TableCellContentView : public QWidget {
  Q_OBJECT
 public:
  TableCellContentView(const std::vector<TableRun>& runs, const TableRunContext& context,
                       const std::optional<Json>& blockAttributes, QWidget* parent = nullptr);

  const std::vector<QWidget*>& runViews() const { return items_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The items' rectangles inside a flow of at most `width`, and the flow's size.
  std::vector<QRect> flow(int width, QSize* size) const;
  int flowWidth(int width) const;

  std::vector<QWidget*> items_;
  Qt::Alignment alignment_;
  WrapAlignment wrap_;
  std::optional<double> maxWidth_;
};

// Background and borders of a cell behind 8 px of spacing around its child. A cell without background,
// borders or explicit border only adds the spacing. With an explicit border the child is placed by
// `childAlignment` inside the spacing; otherwise it fills it.
class TableCellFrame : public QWidget {
  Q_OBJECT
 public:
  TableCellFrame(const TableEmbedCell& cell, const QColor& gridLineColor, QWidget* child,
                 std::optional<CellBorder> explicitBorder = std::nullopt,
                 Qt::Alignment childAlignment = Qt::AlignLeft | Qt::AlignTop, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  std::optional<QColor> background() const { return background_; }
  // The border the frame draws; none when it draws only spacing.
  const std::optional<CellBorder>& border() const { return border_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeChild();
  QWidget* child_;
  std::optional<QColor> background_;
  std::optional<CellBorder> border_;
  bool explicit_;
  Qt::Alignment childAlignment_;
};

// A label and a formula (typeset in display or inline style, else its LaTeX) on a muted rounded chip
// as wide as offered; both scale down together when too wide. A tap or Enter calls onTap.
class TableCellFormulaChip : public QWidget {
  Q_OBJECT
 public:
  TableCellFormulaChip(QString label, QString latex, const TableTextStyle& style, bool display,
                       std::function<void()> onTap, QWidget* parent = nullptr);

  bool typeset() const { return formula_.ok(); }
  // How much the content is scaled down at the current width (1 when it fits).
  double contentScale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSizeF contentSize() const;

  QString label_;
  QString latex_;
  TableTextStyle style_;
  std::function<void()> onTap_;
  tex::TexResult formula_;
};

// Paints a cell border's sides inside `rect`.
void paintCellBorder(QPainter& painter, const QRectF& rect, const CellBorder& border);

}  // namespace vorlen::richtext::table
