/*
 * Provides the controls for inserting, deleting and resizing rows and columns. Two functions list
 * the possible edits with their positions along an edge, and the hit region maps a pointer to the
 * nearest of them. The button shows one such target and fades between colours as its state
 * changes. The resize handle turns a drag into a new pair of widths for two neighbouring columns.
 * None of these widgets edits the table: they report through callbacks, and the owner passes new
 * targets, hover states and widths back in.
 */
#include "table_structure_controls.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "frame/theme/theme_scope.h"
#include "table_dialog_style.h"

namespace vorlen::richtext::table {

namespace {

namespace ds = dialog_style;

TableStructureTarget target(TableStructureTargetKind kind, int index, QPointF at, bool enabled, QString label,
                            const char* symbol) {
  return {kind, index, at, enabled, std::move(label), QString::fromLatin1(symbol)};
}

// Decoded as UTF-8 because the label parts hold Chinese text.
QString numbered(const char* before, int n, const char* after) {
  return QString::fromUtf8(before) + QString::number(n) + QString::fromUtf8(after);
}

QColor withOpacity(QColor colour, double opacity) {
  // Multiplies the alpha that is already there: 0.5 with an opacity of 0.6 gives 0.3.
  colour.setAlphaF(colour.alphaF() * opacity);
  return colour;
}

}  // namespace

QString textForm(TableStructureTargetKind kind) {
  static const char* const names[] = {"insertRow", "deleteRow", "insertColumn", "deleteColumn"};
  // Indexed by the number of the kind, so the names must stay in the order of the enum. The same
  // holds for keyFor.
  return QStringLiteral("_TableStructureTargetKind.") + QLatin1String(names[int(kind)]);
}

// Positions are measured from the top of the row. Row 1 of 3 at height 40 gives an insert for
// index 1 at 0, a delete for index 1 at 20 and an insert for index 2 at 40. Indexes count from 0
// and labels from 1. The delete target of a lone row is listed but disabled, so the last row
// cannot be removed.
std::vector<TableStructureTarget> rowStructureTargets(int rowCount, int row, double height) {
  const double x = ds::kGutter / 2.0;
  return {
      target(TableStructureTargetKind::insertRow, row, {x, 0}, true, numbered("插入第 ", row + 1, " 行位置"),
             "+"),
      target(TableStructureTargetKind::deleteRow, row, {x, height / 2}, rowCount > 1,
             numbered("删除第 ", row + 1, " 行"), "-"),
      target(TableStructureTargetKind::insertRow, row + 1, {x, height}, true,
             numbered("插入第 ", row + 2, " 行位置"), "+"),
  };
}

// Widths 100 and 60 give inserts at 0, 100 and 160 and deletes at 50 and 130. Without columns a
// single insert at 0 remains.
std::vector<TableStructureTarget> columnStructureTargets(const std::vector<double>& widths) {
  const double y = ds::kGutter / 2.0;
  const int n = int(widths.size());
  std::vector<TableStructureTarget> out;
  double start = 0;
  for (int j = 0; j < n; ++j) {
    out.push_back(target(TableStructureTargetKind::insertColumn, j, {start, y}, true,
                         numbered("插入第 ", j + 1, " 列位置"), "+"));
    out.push_back(target(TableStructureTargetKind::deleteColumn, j, {start + widths[size_t(j)] / 2, y}, n > 1,
                         numbered("删除第 ", j + 1, " 列"), "-"));
    start += widths[size_t(j)];
  }
  out.push_back(target(TableStructureTargetKind::insertColumn, n, {start, y}, true,
                       numbered("插入第 ", n + 1, " 列位置"), "+"));
  return out;
}

std::optional<TableStructureTarget> nearestStructureTarget(Qt::Orientation axis, QPointF pointer,
                                                           const std::vector<TableStructureTarget>& targets) {
  const auto along = [axis](QPointF p) { return axis == Qt::Vertical ? p.y() : p.x(); };
  const TableStructureTarget* best = nullptr;
  double bestDistance = 0;
  for (const auto& t : targets) {
    // Distance counts along the axis alone, so how far the pointer sits to the side makes no
    // difference.
    const double d = std::abs(along(t.position) - along(pointer));
    // The strict comparison lets the earlier target win a tie: at 75, between a delete at 50 and
    // an insert at 100, the delete is chosen.
    if (!best || d < bestDistance) {
      best = &t;
      bestDistance = d;
    }
  }
  if (!best) return std::nullopt;
  // Returns a copy, since best points into the caller's list.
  return *best;
}

// ---- hit region

TableStructureHitRegion::TableStructureHitRegion(Qt::Orientation axis, Targets targets, Hover onHover,
                                                 Activate onActivate, QWidget* parent)
    : QWidget(parent),
      axis_(axis),
      targets_(std::move(targets)),
      onHover_(std::move(onHover)),
      onActivate_(std::move(onActivate)) {
  // Without tracking, Qt sends move events only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
}

std::optional<TableStructureTarget> TableStructureHitRegion::track(QPointF position) {
  hovered_ = nearestStructureTarget(axis_, position, targets());
  // A disabled target is still reported as hovered but keeps the arrow cursor, and a release on it
  // does nothing.
  setCursor(hovered_ && hovered_->enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (onHover_) onHover_(hovered_);
  return hovered_;
}

void TableStructureHitRegion::mouseMoveEvent(QMouseEvent* event) {
  track(event->position());
}

void TableStructureHitRegion::mousePressEvent(QMouseEvent* event) {
  // A press just refreshes the hovered target; the action waits for the release.
  if (event->button() == Qt::LeftButton) track(event->position());
}

void TableStructureHitRegion::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release point decides, so sliding along the edge before letting go picks a different
  // target. The local copy stays valid if a callback changes the target list.
  const auto hit = track(event->position());
  if (hit && hit->enabled && onActivate_) onActivate_(*hit);
}

void TableStructureHitRegion::leaveEvent(QEvent*) {
  hovered_.reset();
  setCursor(Qt::ArrowCursor);
  if (onHover_) onHover_(std::nullopt);
}

// ---- button

// The button's mouse region: reports the pointer entering and leaving and leaves presses to the button.
class TableStructureButton::MouseRegion : public QWidget {
 public:
  // A plain child widget ignores mouse presses, so Qt passes them on to the button below, which
  // then emits clicked.
  explicit MouseRegion(TableStructureButton* button) : QWidget(button), button_(button) {}

 protected:
  void enterEvent(QEnterEvent*) override {
    // The target is read on entry, so one set later through setTarget is the one reported.
    if (button_->onHover_) button_->onHover_(button_->target_);
  }
  void leaveEvent(QEvent*) override {
    if (button_->onHover_) button_->onHover_(std::nullopt);
  }

 private:
  TableStructureButton* button_;
};

TableStructureButton::TableStructureButton(TableStructureTarget target, bool hovered, Hover onHover,
                                           std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent),
      target_(std::move(target)),
      hovered_(hovered),
      onHover_(std::move(onHover)),
      onTap_(std::move(onTap)),
      region_(new MouseRegion(this)) {
  // Clicking the button leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  resize(sizeHint());
  region_->resize(size());
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // An ease-out curve: it starts quickly and slows towards the end.
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  colour_.setEasingCurve(curve);
  colour_.setDuration(ds::kStructureColourMs);
  connect(&colour_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (target_.enabled && onTap_) onTap_();
  });
  // Passes the button's own target to fill in the names, text and cursor. The enabled state
  // compares equal, so no fade starts, and the next call sets the first colour at once.
  setTarget(target_);
  easeToState(false);
}

QString TableStructureButton::keyFor(const TableStructureTarget& target, bool hover) {
  static const char* const names[] = {"insert-row", "delete-row", "insert-col", "delete-col"};
  return QStringLiteral("table-edit-") + QLatin1String(names[int(target.kind)]) +
         (hover ? QStringLiteral("-hover-") : QStringLiteral("-")) + QString::number(target.index);
}

void TableStructureButton::setTarget(const TableStructureTarget& target) {
  // Has to be compared before target_ is overwritten, or a change would never be seen.
  const bool changed = target.enabled != target_.enabled;
  target_ = target;
  setObjectName(keyFor(target_));
  region_->setObjectName(keyFor(target_, true));
  // It shows its symbol; tooltip and accessible text say what it does.
  setText(target_.symbol);
  setToolTip(target_.label);
  setAccessibleName(target_.label);
  setEnabled(target_.enabled);
  region_->setCursor(target_.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (changed) easeToState(true);
}

void TableStructureButton::setHovered(bool hovered) {
  // Repeated calls with the same value must not restart a fade that is under way.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  easeToState(true);
}

QColor TableStructureButton::restingColor() const {
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  // Disabled is tested first, so hovering does not light up a button that cannot act.
  if (!target_.enabled) return withOpacity(colors.mutedForeground, ds::kStructureDisabledOpacity);
  if (hovered_) return colors.primary;
  return withOpacity(colors.mutedForeground, ds::kStructureIdleOpacity);
}

QColor TableStructureButton::currentColor() const {
  const QVariant value = colour_.currentValue();
  // The animation has no value until its range is first set, so the resting colour is used until
  // then.
  return value.isValid() ? value.value<QColor>() : restingColor();
}

void TableStructureButton::easeToState(bool animate) {
  const QColor to = restingColor();
  // Read before the range changes. Starting from the colour on screen avoids a jump when the state
  // flips in the middle of a fade.
  const QColor from = currentColor();
  colour_.stop();
  if (!animate || from == to) {
    // Both ends get the target colour and the time is moved to the end, so currentColor returns it
    // without a running animation.
    colour_.setStartValue(to);
    colour_.setEndValue(to);
    colour_.setCurrentTime(colour_.duration());
    update();
    return;
  }
  colour_.setStartValue(from);
  colour_.setEndValue(to);
  colour_.start();
}

QSize TableStructureButton::sizeHint() const {
  return {ds::kStructureButtonSize, ds::kStructureButtonSize};
}

void TableStructureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font = this->font();
  font.setWeight(QFont::Weight(ds::kStructureSymbolWeight));
  p.setFont(font);
  p.setPen(currentColor());
  p.drawText(rect(), Qt::AlignCenter, target_.symbol);
}

void TableStructureButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // The resting colour comes from the theme, so it is looked up again when the palette changes,
  // without a fade.
  if (event->type() == QEvent::PaletteChange) easeToState(false);
}

void TableStructureButton::resizeEvent(QResizeEvent*) {
  // The region has to cover the whole button, or parts of it would not report hovering.
  region_->resize(size());
}

// ---- column resize handle

std::optional<std::pair<double, double>> resizedColumnPair(double left, double right, double moved) {
  const double sum = left + right;
  // Two columns that cannot both have the minimum are left alone. This also keeps the lower bound
  // below from exceeding the upper.
  if (sum < 2 * ds::kMinResizedColumnWidth) return std::nullopt;
  const double l =
      std::min(std::max(left + moved, ds::kMinResizedColumnWidth), sum - ds::kMinResizedColumnWidth);
  // The sum is preserved, so the rest of the table does not shift. If the minimum were 40, widths
  // 100 and 60 moved by 50 would give 120 and 40, not 150 and 10.
  return std::pair{l, sum - l};
}

TableColumnResizeHandle::TableColumnResizeHandle(double leftWidth, double rightWidth, Resize onResize,
                                                 QWidget* parent)
    : QWidget(parent), left_(leftWidth), right_(rightWidth), onResize_(std::move(onResize)) {
  setCursor(Qt::SplitHCursor);
  setMouseTracking(true);
}

// Can be called during a drag: the drag works from the widths saved at the press, so it is not
// disturbed.
void TableColumnResizeHandle::setWidths(double left, double right) {
  left_ = left;
  right_ = right;
}

void TableColumnResizeHandle::paintEvent(QPaintEvent*) {
  if (!active()) return;
  QPainter p(this);
  const double w = 2;
  p.fillRect(QRectF((width() - w) / 2, 0, w, height()), theme::ThemeScope::themeOf(this).colors.primary);
}

void TableColumnResizeHandle::enterEvent(QEnterEvent*) {
  hovering_ = true;
  update();
}

void TableColumnResizeHandle::leaveEvent(QEvent*) {
  hovering_ = false;
  update();
}

void TableColumnResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Global positions: the strip moves with the boundary while it is dragged.
  pressX_ = event->globalPosition().x();
  // These starting widths stay fixed for the whole drag.
  left0_ = left_;
  right0_ = right_;
  update();
}

void TableColumnResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Uses the full distance since the press, not the step since the last event. Movement beyond a
  // limit therefore does not add up, and returning the pointer to its starting point restores the
  // first widths.
  const auto pair = resizedColumnPair(left0_, right0_, event->globalPosition().x() - pressX_);
  if (pair && onResize_) onResize_(pair->first, pair->second);
}

void TableColumnResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  // A release ends the active look even with the pointer still over the strip.
  hovering_ = false;
  update();
}

}  // namespace vorlen::richtext::table
