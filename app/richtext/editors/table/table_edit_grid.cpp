/*
 * Lays out an editable table by hand, without a Qt layout. Inputs pass through setInputs, which
 * works out column widths, matches cell widgets to the drafts and then runs relayout for row
 * heights, positions and controls. Edits leave through the callbacks and show here only when new
 * inputs arrive. Height changes travel the other way: a cell's content posts a layout request, the
 * cell passes it to its parent, and relayout runs again. Widths must be settled before cells, and
 * heights before controls, since each step reads the one before it.
 */
#include "table_edit_grid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numeric>

#include "frame/theme/theme_scope.h"
#include "table_cell_views.h"
#include "table_dialog_style.h"
#include "table_grid.h"
#include "table_metrics.h"
#include "table_style.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

// The gutter comes off first, so 428 px offered leaves 400 px for columns. An offer narrower than
// the gutter counts as zero rather than a negative width.
std::vector<double> tableEditColumnWidths(const TableEmbedData& table, int columns, double offered) {
  const TableLayoutMetrics metrics = tableLayoutMetrics(columns, true, std::max(0.0, offered - ds::kGutter));
  return scaledColumnWidths(table, columns, metrics);
}

// ---- cell

// The 1 px ring of the chosen cell, over its content and blind to the pointer.
class TableEditGridCell::Ring : public QWidget {
 public:
  // The ring lies over the cell editor, so without this attribute it would take the clicks meant
  // for the text below.
  explicit Ring(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  bool shown = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!shown) return;
    QPainter p(this);
    p.setPen(QPen(theme::ThemeScope::themeOf(this).colors.primary, 1));
    p.setBrush(Qt::NoBrush);
    // Half-pixel insets put the 1 px pen on whole pixels: in a 100 px wide cell the left line runs
    // at 1.5 and covers exactly the pixel from 1 to 2.
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
  }
};

TableEditGridCell::TableEditGridCell(int row, int column, std::function<void()> onTap,
                                     std::function<void(TableCellDraft)> onChange, QWidget* parent)
    : QWidget(parent),
      row_(row),
      column_(column),
      onTap_(std::move(onTap)),
      onChange_(std::move(onChange)),
      ring_(new Ring(this)) {
  setObjectName(QStringLiteral("table-edit-cell-%1-%2").arg(row).arg(column));
}

namespace {
// Decides whether a cell can keep its built content. The draft's runs are left out because the
// displayed cell is compared as a whole; of the context only the style and two colours count.
bool sameLook(const TableEditGridCell::State& a, const TableEditGridCell::State& b) {
  const auto spans = [](const TableCellDraft& d) {
    return std::tie(d.colspan, d.rowspan, d.background, d.borders, d.blockAttributes);
  };
  return a.selected == b.selected && a.width == b.width && a.displayed == b.displayed &&
         spans(a.draft) == spans(b.draft) && a.gridLineColor == b.gridLineColor && a.border == b.border &&
         a.context.style == b.context.style && a.context.linkColor == b.context.linkColor &&
         a.context.mutedColor == b.context.mutedColor;
}
}  // namespace

// Ends in one of three ways: the live editor is updated in place, the content is built again, or
// only the ring is refreshed. Keeping the editor wins over rebuilding, because typing changes the
// displayed cell and would otherwise replace the editor at each keystroke.
void TableEditGridCell::setState(State state) {
  // Both flags compare the new state with the old one, so they must be worked out before state_ is
  // overwritten.
  const bool rebuild = !built_ || !sameLook(state, state_);
  const bool keepEditor = built_ && editor_ && state.selected && state_.selected &&
                          state.width == state_.width && state.border == state_.border &&
                          state.gridLineColor == state_.gridLineColor;
  state_ = std::move(state);
  if (keepEditor) {
    // The chosen cell keeps its editor (and the caret in it) across the dialog's rebuilds.
    const double inner = std::max(0.0, state_.width - 2 * style::kCellPadding);
    editor_->setContext(state_.context, inner);
    editor_->setDraft(state_.draft);
  } else if (rebuild) {
    build();
  }
  ring_->shown = state_.selected;
  ring_->update();
}

// Replaces the frame and its content according to state_. The ring is made once in the constructor
// and outlives each build.
void TableEditGridCell::build() {
  built_ = true;
  if (frame_) {
    // Deletion waits for the event loop, so the old frame is hidden now to keep it from showing
    // beside the new one.
    frame_->hide();
    frame_->deleteLater();
  }
  editor_ = nullptr;
  const double inner = std::max(0.0, state_.width - 2 * style::kCellPadding);
  TableEmbedCell framed;
  framed.runs = state_.displayed.runs;
  framed.colspan = state_.draft.colspan;
  framed.rowspan = state_.draft.rowspan;
  framed.background = state_.draft.background;
  framed.borders = state_.draft.borders;
  framed.blockAttributes = state_.draft.blockAttributes;
  TableRunContext context = state_.context;
  // Text colour is adapted to the cell's own background. A background that does not parse leaves
  // the inherited colour as it is.
  if (framed.background)
    if (auto background = parseCellColor(*framed.background))
      context.style.color = readableTextColor(context.style.color, *background);
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  if (state_.selected) {
    editor_ = new TableCellEditor(state_.draft, context, inner, onChange_);
    content_ = editor_;
  } else {
    context.largestWidth = state_.width;
    content_ = new TableCellContentView(state_.displayed.runs, context, state_.draft.blockAttributes);
    // Only the read-only view follows the block alignment; the editor stays at the top left.
    alignment = tableCellAlignment(state_.draft.blockAttributes);
  }
  frame_ = new TableCellFrame(framed, state_.gridLineColor, content_, state_.border, alignment, this);
  frame_->setGeometry(rect());
  frame_->show();
  // A new child is stacked above its older siblings, so the ring has to be lifted over the new
  // frame again.
  ring_->raise();
  updateGeometry();
}

// Zero until the first build, when there is no frame to measure.
int TableEditGridCell::heightForWidth(int width) const {
  return frame_ ? frame_->heightForWidth(width) : 0;
}

QSize TableEditGridCell::sizeHint() const {
  // Rounded down just as relayout does it, so both measure the height for the same width: 133.3
  // becomes 133.
  const int w = int(std::floor(state_.width));
  return {w, heightForWidth(w)};
}

bool TableEditGridCell::event(QEvent* event) {
  // Passes a size change in the content on to the parent, which is how growing text reaches the
  // grid.
  if (event->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::event(event);
}

void TableEditGridCell::mousePressEvent(QMouseEvent* event) {
  // Accepting the left press makes this cell receive the matching release. Other buttons stay
  // unaccepted and go on to the parent.
  event->setAccepted(event->button() == Qt::LeftButton);
}

void TableEditGridCell::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the cell does not count as a tap, so a press can be abandoned by dragging
  // away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void TableEditGridCell::resizeEvent(QResizeEvent*) {
  if (frame_) frame_->setGeometry(rect());
  ring_->setGeometry(rect());
}

// ---- grid

// The column of lines under the header: tells the grid when a cell's height changes.
class TableEditGrid::Rows : public QWidget {
 public:
  explicit Rows(TableEditGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("table-edit-grid"));
  }

 protected:
  bool event(QEvent* event) override {
    // The cells are children of this widget and it has no layout of its own, so their requests
    // arrive here and must be handed on to the grid.
    if (event->type() == QEvent::LayoutRequest) grid_->relayout();
    return QWidget::event(event);
  }

 private:
  TableEditGrid* grid_;
};

TableEditGrid::TableEditGrid(TableEditGridCallbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)), rows_(new Rows(this)) {
  setObjectName(QStringLiteral("table-edit-grid-box"));
  // The overlay asks for its targets through a function that reads widths_ at the time of the
  // call, so it follows later width changes without being set up again.
  columnOverlay_ = new TableStructureHitRegion(
      Qt::Horizontal, [this](QSizeF) { return columnStructureTargets(widths_); },
      [this](const auto& t) { setHovered(t); }, [this](const auto& t) { dispatch(t); }, this);
  columnOverlay_->setObjectName(QStringLiteral("table-edit-structure-hit-overlay-column"));
}

// The first draft row sets the column count, and no drafts means zero columns. The widths are
// stored before syncCells because each cell's state takes its width from them.
void TableEditGrid::setInputs(TableEditGridInputs inputs) {
  inputs_ = std::move(inputs);
  const int n = inputs_.drafts.empty() ? 0 : int(inputs_.drafts.front().size());
  const TableLayoutMetrics metrics =
      tableLayoutMetrics(n, true, std::max(0.0, inputs_.offeredWidth - ds::kGutter));
  defaultColumnWidth_ = metrics.columnWidth;
  totalWidth_ = metrics.totalWidth;
  widths_ = scaledColumnWidths(inputs_.table, n, metrics);
  syncCells();
  relayout();
  // A tap records its cell first and the selection arrives later, so the request waits here until
  // the inputs select that same cell. Only then does the cell have an editor to focus.
  if (focusPending_ && inputs_.selected == focusPending_) {
    if (auto* cell = cellAt(focusPending_->row, focusPending_->column); cell && cell->editor())
      cell->editor()->focusFirstField();
    focusPending_.reset();
  }
}

void TableEditGrid::setOfferedWidth(double width) {
  // An unchanged width stops here, which spares a full pass over cells and controls when the same
  // offer is repeated.
  if (width == inputs_.offeredWidth) return;
  TableEditGridInputs next = inputs_;
  next.offeredWidth = width;
  setInputs(std::move(next));
}

void TableEditGrid::focusWhenSelected(int row, int column) {
  focusPending_ = TableCellPosition{row, column};
}

// Matches cell widgets to drafts by row and column. Reused widgets move from cells_ to next, so
// whatever remains in cells_ at the end has no draft any more. Going from three rows to two leaves
// just the third row's cells to remove.
void TableEditGrid::syncCells() {
  const auto resolved = resolveTableGrid(inputs_.table);
  // Null when the table does not resolve to a grid; the cells then show what their drafts hold.
  const auto* grid = std::get_if<TableEmbedGrid>(&resolved);
  const BorderSide line = defaultBorderSide(inputs_.gridLineColor);
  std::map<std::pair<int, int>, TableEditGridCell*> next;
  for (int r = 0; r < int(inputs_.drafts.size()); ++r) {
    const auto& row = inputs_.drafts[size_t(r)];
    for (int c = 0; c < int(row.size()); ++c) {
      const TableCellDraft& draft = row[size_t(c)];
      TableEditGridCell::State state;
      state.draft = draft;
      const TableEmbedCell* anchored = nullptr;
      if (grid && r < grid->rowCount && c < grid->columnCount) {
        const auto& slot = grid->slotAt(r, c);
        // Only an anchor slot supplies the table's own cell. A slot of another kind falls back to
        // its draft.
        if (slot.kind == TableEmbedGridSlotKind::anchor) anchored = slot.cell;
      }
      state.displayed = anchored ? *anchored : draft.toCell(nullptr);
      state.selected = inputs_.selected && inputs_.selected->row == r && inputs_.selected->column == c;
      const double w = c < int(widths_.size()) ? widths_[size_t(c)] : 0;
      state.width = w > 0 ? w : defaultColumnWidth_;
      state.context = inputs_.cells;
      state.gridLineColor = inputs_.gridLineColor;
      // Neighbours share one line: each cell draws its right and bottom, and only the first row
      // and column add top and left. In a 2 by 2 table, cell 0,0 draws four sides and cell 1,1
      // draws two.
      state.border.right = line;
      state.border.bottom = line;
      if (r == 0) state.border.top = line;
      if (c == 0) state.border.left = line;

      TableEditGridCell* cell;
      if (auto found = cells_.find({r, c}); found != cells_.end()) {
        cell = found->second;
        cells_.erase(found);
      } else {
        // The callbacks can capture row and column for good, because a widget is only reused under
        // the same key.
        cell = new TableEditGridCell(
            r, c,
            [this, r, c] {
              focusWhenSelected(r, c);
              // After the tap's event: choosing rebuilds the cell it came from.
              QMetaObject::invokeMethod(
                  this, [this, r, c] { callbacks_.select(r, c); }, Qt::QueuedConnection);
            },
            [this, r, c](TableCellDraft d) { callbacks_.cellChanged(r, c, std::move(d)); }, rows_);
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
      }
      cell->setState(std::move(state));
      next[{r, c}] = cell;
    }
  }
  for (auto& [key, gone] : cells_) {
    gone->hide();
    gone->deleteLater();
  }
  cells_ = std::move(next);
}

// Returns the button for a target, updated if it exists and created if not. The hover state is
// applied in both cases, so a button made under the pointer starts out right.
TableStructureButton* TableEditGrid::controlFor(const TableStructureTarget& target) {
  const QString key = TableStructureButton::keyFor(target);
  const bool hovered = hovered_ && hovered_->sameTarget(target);
  if (auto found = buttons_.find(key); found != buttons_.end()) {
    found->second->setTarget(target);
    found->second->setHovered(hovered);
    return found->second;
  }
  auto* button = new TableStructureButton(
      target, hovered, [this](const auto& t) { setHovered(t); },
      [this, key] {
        // Looks the target up at click time, since setTarget may have replaced the one the button
        // was created with.
        if (auto found = buttons_.find(key); found != buttons_.end()) dispatch(found->second->target());
      },
      this);
  button->show();
  buttons_[key] = button;
  return button;
}

// Places buttons, hit regions and resize handles around the cells. It relies on heights_ holding
// one entry per draft row, which relayout ensures before calling it.
void TableEditGrid::syncControls() {
  const int rows = int(inputs_.drafts.size());
  const int n = int(widths_.size());
  const double half = ds::kStructureButtonSize / 2.0;
  std::map<QString, TableStructureButton*> previous;
  // Buttons start out as left over, and place moves each one still needed back into buttons_.
  // Those remaining in previous are deleted further down.
  previous.swap(buttons_);
  const auto place = [&](const TableStructureTarget& t, QPointF centre) {
    const QString key = TableStructureButton::keyFor(t);
    // This has to come before controlFor, which would otherwise miss the old button and create a
    // second one.
    if (auto found = previous.find(key); found != previous.end()) {
      buttons_[key] = found->second;
      previous.erase(found);
    }
    TableStructureButton* b = controlFor(t);
    b->move(int(std::round(centre.x() - half)), int(std::round(centre.y() - half)));
    b->raise();
  };

  // Row overlays, one per row, and their buttons.
  while (int(rowOverlays_.size()) > rows) {
    rowOverlays_.back()->hide();
    rowOverlays_.back()->deleteLater();
    rowOverlays_.pop_back();
  }
  while (int(rowOverlays_.size()) < rows) {
    const int r = int(rowOverlays_.size());
    auto* overlay = new TableStructureHitRegion(
        Qt::Vertical,
        [this, r](QSizeF size) { return rowStructureTargets(int(inputs_.drafts.size()), r, size.height()); },
        [this](const auto& t) { setHovered(t); }, [this](const auto& t) { dispatch(t); }, rows_);
    overlay->setObjectName(QStringLiteral("table-edit-structure-hit-overlay-row-%1").arg(r));
    overlay->show();
    rowOverlays_.push_back(overlay);
  }
  double y = ds::kGutter;
  for (int r = 0; r < rows; ++r) {
    const double h = heights_[size_t(r)];
    // y is in grid coordinates, but these overlays are children of rows_, which starts one gutter
    // lower, so the gutter is taken off again.
    rowOverlays_[size_t(r)]->setGeometry(0, int(y) - ds::kGutter, ds::kGutter, int(h));
    const auto targets = rowStructureTargets(rows, r, h);
    // Each row has a button at its top edge and one at its middle; only the last row adds one at
    // its bottom edge. With a 28 px gutter and rows of 60 and 80, the centres fall at 28, 58, 88,
    // 128 and 168.
    place(targets[0], {targets[0].position.x(), y});
    place(targets[1], {targets[1].position.x(), y + h / 2});
    if (r == rows - 1) place(targets[2], {targets[2].position.x(), y + h});
    y += h;
  }
  // The column overlay and its buttons.
  columnOverlay_->setGeometry(ds::kGutter, 0, int(std::ceil(totalWidth_)), ds::kGutter);
  for (const auto& t : columnStructureTargets(widths_))
    place(t, {ds::kGutter + t.position.x(), t.position.y()});
  for (auto& [key, gone] : previous) {
    gone->hide();
    gone->deleteLater();
  }

  // Resize handles between columns.
  while (int(handles_.size()) > std::max(n - 1, 0)) {
    handles_.back()->hide();
    handles_.back()->deleteLater();
    handles_.pop_back();
  }
  while (int(handles_.size()) < n - 1) {
    const int i = int(handles_.size());
    auto* handle = new TableColumnResizeHandle(
        0, 0,
        [this, i](double left, double right) {
          // Ignores a drag on a boundary whose right-hand column is no longer there.
          if (i < 0 || i >= int(widths_.size()) - 1) return;
          // A drag changes only the two columns beside the boundary, but the callback gets the
          // full list. widths_ itself waits for the next inputs.
          std::vector<double> pixels = widths_;
          pixels[size_t(i)] = left;
          pixels[size_t(i + 1)] = right;
          if (callbacks_.columnWidths) callbacks_.columnWidths(std::move(pixels));
        },
        this);
    handle->setObjectName(QStringLiteral("table-edit-col-resize-%1").arg(i));
    handle->show();
    handles_.push_back(handle);
  }
  double x = ds::kGutter;
  for (int i = 0; i + 1 < n; ++i) {
    x += widths_[size_t(i)];
    TableColumnResizeHandle* handle = handles_[size_t(i)];
    handle->setWidths(widths_[size_t(i)], widths_[size_t(i + 1)]);
    // Centres the strip on the boundary: columns of 100 and 150 put it around x = 128. After the
    // row loop y is the bottom edge, so the strip spans all rows.
    handle->setGeometry(int(std::round(x - ds::kResizeStripWidth / 2.0)), ds::kGutter, ds::kResizeStripWidth,
                        std::max(0, int(y) - ds::kGutter));
    handle->raise();
  }
}

void TableEditGrid::relayout() {
  // Turns away a relayout requested while one is already running.
  if (laying_) return;
  laying_ = true;
  const int rows = int(inputs_.drafts.size());
  // Heights are settled in a first pass, because each row takes the height of its tallest cell and
  // no cell can be placed before that is known.
  heights_.assign(size_t(rows), ds::kMinRowHeight);
  for (const auto& [key, cell] : cells_) {
    const int w = int(std::floor(cell->state().width));
    heights_[size_t(key.first)] = std::max(heights_[size_t(key.first)], double(cell->heightForWidth(w)));
  }
  // y starts at zero because rows_ itself sits below the top gutter; x includes the gutter because
  // rows_ begins at the left edge.
  double y = 0;
  std::vector<double> starts(widths_.size(), 0);
  // Running sums of the widths: columns of 100, 150 and 80 start at 0, 100 and 250.
  for (size_t c = 1; c < widths_.size(); ++c) starts[c] = starts[c - 1] + widths_[c - 1];
  for (int r = 0; r < rows; ++r) {
    for (const auto& [key, cell] : cells_)
      if (key.first == r) {
        const double x = ds::kGutter + (size_t(key.second) < starts.size() ? starts[size_t(key.second)] : 0);
        cell->setGeometry(int(std::round(x)), int(std::round(y)), int(std::floor(cell->state().width)),
                          int(heights_[size_t(r)]));
      }
    y += heights_[size_t(r)];
  }
  const int width = int(std::ceil(totalWidth_)) + ds::kGutter;
  rows_->setGeometry(0, ds::kGutter, width, int(std::ceil(y)));
  syncControls();
  resize(sizeHint());
  laying_ = false;
}

QSize TableEditGrid::sizeHint() const {
  const double rows = std::accumulate(heights_.begin(), heights_.end(), 0.0);
  return {int(std::ceil(totalWidth_)) + ds::kGutter, ds::kGutter + int(std::ceil(rows))};
}

bool TableEditGrid::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) relayout();
  return QWidget::event(event);
}

// Hit regions and buttons both report here, so a button lights up whether the pointer is on it or
// on its region.
void TableEditGrid::setHovered(const std::optional<TableStructureTarget>& target) {
  hovered_ = target;
  for (auto& [key, button] : buttons_) button->setHovered(hovered_ && hovered_->sameTarget(button->target()));
}

void TableEditGrid::dispatch(const TableStructureTarget& target) {
  // Disabled targets end here, so neither a button nor a hit region can trigger them.
  if (!target.enabled) return;
  // After the event that asked: the edit rebuilds the controls it came from.
  QMetaObject::invokeMethod(
      this,
      [this, kind = target.kind, index = target.index] {
        const auto& call = kind == TableStructureTargetKind::insertRow      ? callbacks_.insertRow
                           : kind == TableStructureTargetKind::deleteRow    ? callbacks_.deleteRow
                           : kind == TableStructureTargetKind::insertColumn ? callbacks_.insertColumn
                                                                            : callbacks_.deleteColumn;
        if (call) call(index);
      },
      Qt::QueuedConnection);
}

TableEditGridCell* TableEditGrid::cellAt(int row, int column) const {
  const auto found = cells_.find({row, column});
  return found == cells_.end() ? nullptr : found->second;
}

TableStructureButton* TableEditGrid::button(const QString& key) const {
  const auto found = buttons_.find(key);
  return found == buttons_.end() ? nullptr : found->second;
}

// Boundary i lies between columns i and i + 1, so four columns have boundaries 0 to 2; other
// values give null.
TableColumnResizeHandle* TableEditGrid::resizeHandle(int boundary) const {
  return boundary >= 0 && boundary < int(handles_.size()) ? handles_[size_t(boundary)] : nullptr;
}

}  // namespace vorlen::richtext::table
