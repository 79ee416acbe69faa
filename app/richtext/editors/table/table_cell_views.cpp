/*
 * Draws the cells of a table and places what they hold. The content view creates one widget per
 * run and breaks them into lines, the frame pads a single child and paints background and borders
 * around it, and the chip shows a formula as a button. Both containers answer a LayoutRequest by
 * placing their children again and calling updateGeometry(), which is how a late size change
 * reaches the table. Size hints and placement share the same arithmetic and must stay in step, or
 * content would be cut off.
 */
#include "table_cell_views.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "table_style.h"

namespace vorlen::richtext::table {

namespace {

// Wide enough to keep runs on one line when asking for the natural size, yet small enough that
// adding two such widths stays far inside an int.
constexpr int kUnboundedWidth = 1 << 20;

// Clipped to the line, so a run wider than the cell takes a full line of its own instead of
// sticking out.
int itemWidth(QWidget* item, int lineWidth) {
  return std::min(item->sizeHint().width(), lineWidth);
}

int itemHeight(QWidget* item, int width) {
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// Without flags the box sits at the top left. In an outer width of 100, a box of 40 starts at 30
// when centred and at 60 when right-aligned; a box larger than the outer one gets a negative
// offset.
QRectF alignedIn(const QRectF& outer, QSizeF size, Qt::Alignment alignment) {
  double x = outer.left(), y = outer.top();
  if (alignment & Qt::AlignHCenter) x += (outer.width() - size.width()) / 2;
  if (alignment & Qt::AlignRight) x += outer.width() - size.width();
  if (alignment & Qt::AlignVCenter) y += (outer.height() - size.height()) / 2;
  if (alignment & Qt::AlignBottom) y += outer.height() - size.height();
  return {QPointF(x, y), size};
}

}  // namespace

// ---- content

TableCellContentView::TableCellContentView(const std::vector<TableRun>& runs, const TableRunContext& context,
                                           const std::optional<Json>& blockAttributes, QWidget* parent)
    : QWidget(parent),
      alignment_(tableCellAlignment(blockAttributes)),
      wrap_(tableCellWrapAlignment(blockAttributes)),
      maxWidth_(context.largestWidth) {
  for (const TableRun& run : runs) items_.push_back(createTableRunView(run, context, this));
}

int TableCellContentView::flowWidth(int width) const {
  // An infinite limit means no limit and has to be skipped, since converting infinity to int is
  // undefined.
  if (maxWidth_ && std::isfinite(*maxWidth_)) width = std::min(width, int(std::floor(*maxWidth_)));
  return std::max(width, 0);
}

// Runs are first gathered into lines, then moved, as the offsets depend on the widest line. At
// width 100, runs of 60, 30 and 20 give lines of 90 and 20; the second is shifted by 35 when
// centred and by 70 at the end. Without runs the size is 0 by 0.
std::vector<QRect> TableCellContentView::flow(int width, QSize* size) const {
  struct Line {
    size_t first = 0, count = 0;
    int width = 0, height = 0;
  };
  std::vector<QRect> rects(items_.size());
  std::vector<Line> lines;
  for (size_t i = 0; i < items_.size(); ++i) {
    const int w = itemWidth(items_[i], width);
    if (lines.empty() || (lines.back().count > 0 && lines.back().width + w > width)) lines.push_back({i});
    Line& line = lines.back();
    rects[i] = QRect(line.width, 0, w, itemHeight(items_[i], w));
    line.width += w;
    line.height = std::max(line.height, rects[i].height());
    ++line.count;
  }
  int blockWidth = 0, y = 0;
  // Lines are aligned against the widest line, not the cell; resizeEvent() then places the whole
  // block in the cell.
  for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);
  for (const Line& line : lines) {
    int dx = 0;
    if (wrap_ == WrapAlignment::center) dx = (blockWidth - line.width) / 2;
    if (wrap_ == WrapAlignment::end) dx = blockWidth - line.width;
    for (size_t i = line.first; i < line.first + line.count; ++i)
      rects[i].moveTo(rects[i].x() + dx, y + (line.height - rects[i].height()) / 2);
    // Lines are stacked without a gap, and each run is centred in its line: one 20 px high in a 30
    // px line sits 5 px down.
    y += line.height;
  }
  if (size) *size = QSize(blockWidth, y);
  return rects;
}

QSize TableCellContentView::sizeHint() const {
  QSize size;
  // The natural width: a single line, unless the context's width limit forces breaks.
  flow(flowWidth(kUnboundedWidth), &size);
  return size;
}

int TableCellContentView::heightForWidth(int width) const {
  QSize size;
  flow(flowWidth(width), &size);
  return size.height();
}

bool TableCellContentView::event(QEvent* event) {
  // A run's size changed (a picture arrived): place the runs again and let the cell know.
  if (event->type() == QEvent::LayoutRequest) {
    // Passing null works only because resizeEvent() never looks at its argument.
    resizeEvent(nullptr);
    updateGeometry();
  }
  return QWidget::event(event);
}

void TableCellContentView::resizeEvent(QResizeEvent*) {
  QSize size;
  const std::vector<QRect> rects = flow(flowWidth(width()), &size);
  const QPoint origin = alignedIn(QRectF(rect()), QSizeF(size), alignment_).topLeft().toPoint();
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->setGeometry(rects[i].translated(origin));
}

// ---- frame

TableCellFrame::TableCellFrame(const TableEmbedCell& cell, const QColor& gridLineColor, QWidget* child,
                               std::optional<CellBorder> explicitBorder, Qt::Alignment childAlignment,
                               QWidget* parent)
    : QWidget(parent),
      child_(child),
      background_(cell.background ? parseCellColor(*cell.background) : std::nullopt),
      explicit_(explicitBorder.has_value()),
      childAlignment_(childAlignment) {
  // The frame becomes the child's parent and deletes it with itself.
  child_->setParent(this);
  // The cell's own borders win over the explicit one. explicit_ was set from the argument
  // beforehand, so the child is still placed the explicit way even when that border isn't drawn.
  if (cell.borders && cell.borders->is_object() && !cell.borders->empty())
    border_ = cellBorderFromSpec(*cell.borders, defaultBorderSide(gridLineColor));
  else
    border_ = std::move(explicitBorder);
}

QSize TableCellFrame::sizeHint() const {
  const QSize inner = child_->sizeHint();
  return {inner.width() + 2 * style::kCellPadding, inner.height() + 2 * style::kCellPadding};
}

int TableCellFrame::heightForWidth(int width) const {
  const int inner = std::max(0, width - 2 * style::kCellPadding);
  // Must pick the same child width as placeChild(). With an inner width of 104 and a child whose
  // hint is 80, the height is asked for 80 in the explicit case and for 104 otherwise.
  const int childWidth = explicit_ ? std::min(inner, child_->sizeHint().width()) : inner;
  const int h =
      child_->hasHeightForWidth() ? child_->heightForWidth(childWidth) : child_->sizeHint().height();
  return h + 2 * style::kCellPadding;
}

bool TableCellFrame::event(QEvent* event) {
  // The child's size changed (an editor grew): place it again and let the parent know.
  if (event->type() == QEvent::LayoutRequest) {
    placeChild();
    updateGeometry();
  }
  return QWidget::event(event);
}

void TableCellFrame::resizeEvent(QResizeEvent*) {
  placeChild();
}

void TableCellFrame::placeChild() {
  const QRect inner =
      rect().adjusted(style::kCellPadding, style::kCellPadding, -style::kCellPadding, -style::kCellPadding);
  // Without an explicit border the child fills the padded area and does its own aligning; with one
  // it keeps its natural size and is aligned here.
  if (!explicit_) {
    child_->setGeometry(inner);
    return;
  }
  const int w = std::min(inner.width(), child_->sizeHint().width());
  const int h = child_->hasHeightForWidth() ? child_->heightForWidth(w) : child_->sizeHint().height();
  child_->setGeometry(alignedIn(QRectF(inner), QSizeF(w, h), childAlignment_).toRect());
}

void TableCellFrame::paintEvent(QPaintEvent*) {
  if (!background_ && !border_) return;
  QPainter p(this);
  const QRectF area(rect());
  // The background goes first, so the borders stay visible on top of it.
  if (background_) p.fillRect(area, *background_);
  if (border_) paintCellBorder(p, area, *border_);
}

// All sides lie inside the rectangle, and left and right are painted last, so they win at the
// corners. The rectangle must be a QRectF: its bottom() and right() are the true edges, while
// those of QRect are one pixel short.
void paintCellBorder(QPainter& painter, const QRectF& r, const CellBorder& border) {
  if (border.top)
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), border.top->width), border.top->color);
  if (border.bottom)
    painter.fillRect(QRectF(r.left(), r.bottom() - border.bottom->width, r.width(), border.bottom->width),
                     border.bottom->color);
  if (border.left)
    painter.fillRect(QRectF(r.left(), r.top(), border.left->width, r.height()), border.left->color);
  if (border.right)
    painter.fillRect(QRectF(r.right() - border.right->width, r.top(), border.right->width, r.height()),
                     border.right->color);
}

// ---- formula chip

TableCellFormulaChip::TableCellFormulaChip(QString label, QString latex, const TableTextStyle& style,
                                           bool display, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label) + QStringLiteral("：")),
      latex_(std::move(latex)),
      style_(style),
      onTap_(std::move(onTap)),
      formula_(tex::typeset(latex_, style.size, style.color,
                            display ? tex::MathStyle::display : tex::MathStyle::text)) {
  // Strong focus lets both Tab and a click reach the chip, which keyPressEvent() needs.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSizeF TableCellFormulaChip::contentSize() const {
  const QFontMetricsF label(style_.withSize(style::kChipLabelSize).font());
  // LaTeX that can't be typeset is measured as plain source text in the cell's font. paintEvent()
  // takes the same branch, so both have to change together.
  const QSizeF formula = formula_.ok() ? formula_.box().size()
                                       : QSizeF(QFontMetricsF(style_.font()).horizontalAdvance(latex_),
                                                QFontMetricsF(style_.font()).height());
  return {label.horizontalAdvance(label_) + formula.width(), std::max(label.height(), formula.height())};
}

// Shrinks content that is too wide but never enlarges it: 168 px of content in 84 px of room gives
// 0.5, 40 px gives 1. A chip narrower than its padding gives 0, and empty content never reaches
// the division.
double TableCellFormulaChip::contentScale() const {
  const double room = width() - 2 * style::kChipPaddingX;
  const double w = contentSize().width();
  return w > room && w > 0 ? std::max(0.0, room) / w : 1.0;
}

QSize TableCellFormulaChip::sizeHint() const {
  const QSizeF c = contentSize();
  return {int(std::ceil(c.width())) + 2 * style::kChipPaddingX,
          int(std::ceil(c.height())) + 2 * style::kChipPaddingY};
}

QSize TableCellFormulaChip::minimumSizeHint() const {
  // Only the padding is required in width, as the content can scale down; the height stays that of
  // the unscaled content.
  return {2 * style::kChipPaddingX, sizeHint().height()};
}

void TableCellFormulaChip::paintEvent(QPaintEvent*) {
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor background = colors.muted;
  background.setAlphaF(style::kChipBackgroundOpacity);
  p.setPen(Qt::NoPen);
  p.setBrush(background);
  p.drawRoundedRect(rect(), style::kChipRadius, style::kChipRadius);
  if (hasFocus()) {
    p.setPen(QPen(colors.ring, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kChipRadius, style::kChipRadius);
  }

  const double k = contentScale();
  const QSizeF content = contentSize();
  // Centres the scaled height first; after the scale, everything below is laid out in unscaled
  // content coordinates.
  p.translate(style::kChipPaddingX, (height() - content.height() * k) / 2);
  p.scale(k, k);
  const QFont labelFont = style_.withSize(style::kChipLabelSize).font();
  const QFontMetricsF labelMetrics(labelFont);
  p.setFont(labelFont);
  p.setPen(colors.mutedForeground);
  p.drawText(QRectF(0, 0, labelMetrics.horizontalAdvance(label_), content.height()), Qt::AlignVCenter,
             label_);
  const double x = labelMetrics.horizontalAdvance(label_);
  if (formula_.ok()) {
    formula_.box().paint(p, {x, (content.height() - formula_.box().height()) / 2});
  } else {
    p.setFont(style_.font());
    p.setPen(style_.color);
    p.drawText(QRectF(x, 0, content.width() - x, content.height()), Qt::AlignVCenter, latex_);
  }
}

void TableCellFormulaChip::mouseReleaseEvent(QMouseEvent* event) {
  // Acts on release, so a press that slides off the chip before letting go does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void TableCellFormulaChip::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
    onTap_();
    return;
  }
  // Other keys go to the base class, which ignores them so that they can reach the parent.
  QWidget::keyPressEvent(event);
}

}  // namespace vorlen::richtext::table
