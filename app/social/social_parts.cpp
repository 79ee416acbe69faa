/*
 * Builds the widgets and page scaffolding from which feedback and report pages are put together,
 * plus two coroutines that wait for a page to go away. Colours are looked up in the theme scope at
 * paint time, so a widget can be built before it has a parent and still take the look of the place
 * it ends up in. A refresh starts from the wheel, a drag or a key, and all three lead to
 * startRefresh, whose flag lets one run at a time. Builders return widgets without a parent unless
 * one is passed, and the caller must place them in a layout.
 */
#include "social/social_parts.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <limits>

#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/clamped_text.h"
#include "frame/views/icon_view.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "richtext/editors/views/flow_layout.h"
#include "social/feedback_style.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

// Replaces the colour's own alpha instead of scaling it: 60 gives an alpha of 0.6 whatever the
// input had.
QColor withAlpha(QColor color, int percent) {
  color.setAlphaF(percent / 100.0);
  return color;
}

// The kit's rounded card: its fill and border.
void paintRoundedBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border,
                     qreal radius) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  // A pen is centred on its path, so the half-pixel inset keeps the 1-wide border inside the rect.
  // For a box 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to 100.
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace

QWidget* pageHeader(const QString& title, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("page-header"));
  bar->setFixedHeight(views::style::kHeaderHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  row->addWidget(new views::HeaderBackButton({}, bar));
  auto* heading = new ThemedLabel(title, TextRole::foreground, TextSize::title18, bar);
  heading->setObjectName(QStringLiteral("page-title"));
  heading->setWeight(QFont::DemiBold);
  row->addWidget(heading);
  row->addStretch(1);
  return bar;
}

RefreshColumn* addRefreshingBody(QWidget* page, const QString& title, const QString& columnName,
                                 std::function<QCoro::Task<void>()> refresh) {
  // This becomes the page's own layout, so the page must not have one yet. The column takes the
  // stretch, which leaves widgets the page appends later at their natural height under it.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pageHeader(title, page));
  auto* column = new RefreshColumn(page);
  column->setObjectName(columnName);
  column->setRefreshAction(std::move(refresh));
  layout->addWidget(column, 1);
  return column;
}

// ---- the refreshing column ----

RefreshColumn::RefreshColumn(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Key presses arrive only with focus; this policy takes it by click as well as by Tab, so F5
  // works after either.
  setFocusPolicy(Qt::StrongFocus);
  auto* body = new QWidget;
  auto* centring = new QHBoxLayout(body);
  centring->setContentsMargins(feedback_style::kPagePadding, feedback_style::kPagePadding,
                               feedback_style::kPagePadding, feedback_style::kPagePadding);
  auto* inner = new QWidget;
  inner->setMaximumWidth(feedback_style::kPageMaxWidth);
  auto* outer = new QVBoxLayout(inner);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(feedback_style::kSmallGap);
  indicator_ = new ThemedLabel(QStringLiteral("正在刷新…"), TextRole::mutedForeground, TextSize::small12);
  indicator_->setObjectName(QStringLiteral("refreshing"));
  indicator_->setAlignment(Qt::AlignCenter);
  indicator_->hide();
  outer->addWidget(indicator_);
  // The content sits in its own widget beside the indicator, so clear() on column_ never removes
  // the indicator.
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(feedback_style::kSectionGap);
  column_->setAlignment(Qt::AlignTop);
  outer->addWidget(content);
  outer->addStretch(1);
  // The column takes the width up to its maximum; the margins share what is left.
  centring->addStretch(1);
  centring->addWidget(inner, 1000, Qt::AlignTop);
  centring->addStretch(1);
  setWidget(body);
  viewport()->setAutoFillBackground(false);
  body->setAutoFillBackground(false);
  // A scroll area's wheel and mouse events are delivered to its viewport, so pulls are watched
  // there.
  viewport()->installEventFilter(this);
}

// takeAt hands over the layout item, which is deleted here, while the widget goes through
// deleteLater. That lets a handler of one of these widgets call clear() without its sender being
// destroyed under it. Each widget is hidden before it loses its parent so that it cannot show up
// as a window of its own.
void RefreshColumn::clear() {
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
}

void RefreshColumn::startRefresh() {
  if (refreshing_ || !action_) return;
  refreshing_ = true;
  indicator_->show();
  QPointer<RefreshColumn> self(this);
  // The coroutine gets its own copy of the action, because setRefreshAction may replace action_,
  // or the column may be deleted, while the refresh is suspended.
  auto action = action_;
  shell::startGuarded(
      QStringLiteral("RefreshColumn.refresh"), this,
      [self, action]() -> QCoro::Task<void> {
        // The failure is held back so that the column is reset and refreshFinished is emitted
        // after a failed refresh too; only then is it rethrown for startGuarded to handle.
        std::exception_ptr failure;
        try {
          co_await action();
        } catch (...) {
          failure = std::current_exception();
        }
        // The column may have been deleted during the await. The flag is cleared before the
        // signal, so a slot may start another refresh, and self is not used after the emit because
        // a slot may also delete the column.
        if (self) {
          self->refreshing_ = false;
          self->indicator_->hide();
          emit self->refreshFinished();
        }
        if (failure) std::rethrow_exception(failure);
      },
      errors::ErrorDisplayMode::silent);
}

void RefreshColumn::keyPressEvent(QKeyEvent* event) {
  // F5 is tested by itself because the platform's Refresh shortcut can be another key. Other keys
  // go to the base class, which scrolls with them.
  if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
    startRefresh();
    return;
  }
  QScrollArea::keyPressEvent(event);
}

// Only observes: each event still goes on to the base class, so normal scrolling is unaffected by
// the pull tracking.
bool RefreshColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport()) return QScrollArea::eventFilter(watched, event);
  const QScrollBar* bar = verticalScrollBar();
  const bool atTop = bar->value() == bar->minimum();
  switch (event->type()) {
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      // Upward steps add up only while the bar is at its top. Two steps of 120 make 240 if the
      // threshold is not reached before; a step down, or one made away from the top, sets the sum
      // back to 0.
      pulledWheel_ = delta > 0 && atTop ? pulledWheel_ + delta : 0;
      if (pulledWheel_ >= feedback_style::kPullWheel) {
        // Starting again from 0 makes the next refresh need a whole new pull.
        pulledWheel_ = 0;
        startRefresh();
      }
      break;
    }
    case QEvent::MouseButtonPress:
      dragStartY_ = int(static_cast<QMouseEvent*>(event)->position().y());
      break;
    case QEvent::MouseMove:
      // The distance counts from the press point, and being at the top is checked at the move, not
      // at the press. Dropping the start point after a hit keeps one long drag from starting a
      // second refresh; a new press is needed.
      if (dragStartY_ && atTop &&
          static_cast<QMouseEvent*>(event)->position().y() - *dragStartY_ >= feedback_style::kPullDistance) {
        dragStartY_.reset();
        startRefresh();
      }
      break;
    case QEvent::MouseButtonRelease:
      dragStartY_.reset();
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

// ---- badges ----

LabelBadge::LabelBadge(const QString& label, BadgeVariant variant, std::optional<FeedbackCaseStatus> status,
                       int weight, QWidget* parent)
    : QWidget(parent),
      label_(label),
      variant_(variant),
      highlighted_(status == FeedbackCaseStatus::supportActive),
      weight_(highlighted_ ? 500 : weight) {
  // weight_ is initialised from highlighted_, so highlighted_ must stay declared before it in the
  // class. A supportActive badge gets weight 500 whatever the caller passed; no status counts as
  // not highlighted.
  setObjectName(QStringLiteral("label-badge"));
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (label_.isEmpty()) hide();
  applyFont();
}

void LabelBadge::applyFont() {
  QFont f = theme::ThemeScope::themeOf(this).font(theme::ThemeScope::themeOf(this).typography.small);
  f.setPixelSize(feedback_style::kBadgePixelSize);
  f.setWeight(QFont::Weight(weight_));
  setFont(f);
  // The size hint is measured with this font, so the layout has to ask for it again.
  updateGeometry();
}

void LabelBadge::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
    // A new parent can bring another theme or font. The font is set again only when its size or
    // weight no longer fits, while the repaint is unconditional because the colours are read in
    // paintEvent.
    if (font().pixelSize() != feedback_style::kBadgePixelSize || font().weight() != weight_) applyFont();
    update();
  }
}

QSize LabelBadge::sizeHint() const {
  if (label_.isEmpty()) return {0, 0};
  const QFontMetrics m(font());
  return {m.horizontalAdvance(label_) + 2 * feedback_style::kBadgePaddingX,
          m.height() + 2 * feedback_style::kBadgePaddingY};
}

void LabelBadge::paintEvent(QPaintEvent*) {
  if (label_.isEmpty()) return;
  const auto& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  QColor fill = c.muted, border = c.muted, ink = c.foreground;
  qreal radius = feedback_style::kBadgeRadius;
  // The highlight wins over the variant: a destructive badge with the supportActive status is
  // still painted with the foreground tint. Half the height as radius makes it a full pill.
  if (highlighted_) {
    fill = withAlpha(c.foreground,
                     theme.dark ? feedback_style::kHighlightFillDark : feedback_style::kHighlightFillLight);
    border = withAlpha(c.foreground, feedback_style::kHighlightBorder);
    radius = height() / 2.0;
  } else if (variant_ == BadgeVariant::primary) {
    fill = border = c.primary;
    ink = c.primaryForeground;
  } else if (variant_ == BadgeVariant::destructive) {
    fill = border = c.destructive;
    ink = c.destructiveForeground;
  }
  QPainter p(this);
  paintRoundedBox(p, rect(), fill, border, radius);
  p.setPen(ink);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, label_);
}

// ---- chips ----

SelectChip::SelectChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text);
}

// Chosen is kept apart from QAbstractButton's checked state and emits no signal, so an owner can
// update its chips from a click handler without setting off further handlers.
void SelectChip::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  setAccessibleDescription(chosen ? QStringLiteral("已选择") : QString());
  update();
}

QSize SelectChip::sizeHint() const {
  QFont f = font();
  // Measured in the chosen weight even when the chip is not chosen, so choosing it does not widen
  // it and shift its neighbours in a wrapping row.
  f.setWeight(QFont::DemiBold);
  return {QFontMetrics(f).horizontalAdvance(text()) + 2 * feedback_style::kChipPaddingX,
          feedback_style::kChipHeight};
}

void SelectChip::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  const QColor fill = chosen_ ? withAlpha(c.primary, feedback_style::kChipTintFill) : c.background;
  const QColor border =
      chosen_ ? withAlpha(c.primary, feedback_style::kChipTintBorder) : theme::fieldOutline(c);
  paintRoundedBox(p, rect(), fill, border, height() / 2.0);
  // The focus ring lies inside the border, with the radius reduced to follow the smaller outline.
  if (hasFocus()) {
    p.setPen(QPen(c.ring, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), height() / 2.0 - 1, height() / 2.0 - 1);
  }
  QFont f = font();
  if (chosen_) f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(isEnabled() ? c.foreground : c.mutedForeground);
  p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- tiles ----

ListTile::ListTile(const QString& title, QWidget* subtitle, std::optional<views::AppIcon> leading,
                   bool chevron, QWidget* parent)
    : QAbstractButton(parent) {
  // The button's text only stores the title for title(); the visible text is the heading label
  // below, as paintEvent draws no text.
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(feedback_style::kTilePaddingX, feedback_style::kTilePaddingY,
                          feedback_style::kTilePaddingX, feedback_style::kTilePaddingY);
  row->setSpacing(feedback_style::kItemGap);
  if (leading) {
    auto* icon =
        new views::IconView(*leading, feedback_style::kTileIconSize, views::IconRole::foreground, this);
    row->addWidget(icon, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(4);
  auto* heading = new views::ClampedText(title, 1, TextRole::foreground, TextSize::body14, this);
  heading->setObjectName(QStringLiteral("tile-title"));
  texts->addWidget(heading);
  if (subtitle) {
    subtitle->setParent(this);
    // Presses on the subtitle or its children must reach the tile, or that part of the row would
    // not click.
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(subtitle);
  }
  row->addLayout(texts, 1);
  if (chevron) {
    auto* end = new views::IconView(views::AppIcon::chevronRight, feedback_style::kChevronSize,
                                    views::IconRole::mutedForeground, this);
    end->setMirrorsInRtl(true);
    row->addWidget(end, 0, Qt::AlignVCenter);
  }
  setMinimumHeight(feedback_style::kTileMinHeight);
}

// The content lives in child widgets, so the hint comes from the layout. The zero width in
// expandedTo leaves the width alone and raises only the height to the minimum.
QSize ListTile::sizeHint() const {
  return layout()->sizeHint().expandedTo(QSize(0, feedback_style::kTileMinHeight));
}

void ListTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ListTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void ListTile::paintEvent(QPaintEvent*) {
  // At rest nothing is painted and the group's card shows through. Pressed takes precedence with
  // 90 percent of the muted colour; hover or focus alone gives 60.
  if (!hovered_ && !isDown() && !hasFocus()) return;
  QPainter p(this);
  p.fillRect(rect(), withAlpha(colorsOf(this).muted, isDown() ? 90 : 60));
}

namespace {

// Takes the border colour of the look it is painted in: a group is often filled before it has a place.
class TileDivider : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colorsOf(this).border);
  }
};

}  // namespace

TileGroup::TileGroup(QWidget* parent) : QFrame(parent) {
  rows_ = new QVBoxLayout(this);
  // One pixel on each side keeps the rows off the border that paintEvent draws.
  rows_->setContentsMargins(1, 1, 1, 1);
  rows_->setSpacing(0);
}

void TileGroup::addTile(QWidget* tile) {
  // The line goes in before each tile except the first, so three tiles make five layout entries.
  // count_ counts the tiles alone.
  if (count_ > 0) {
    auto* line = new TileDivider(this);
    line->setObjectName(QStringLiteral("tile-divider"));
    line->setFixedHeight(1);
    rows_->addWidget(line);
  }
  rows_->addWidget(tile);
  ++count_;
}

void TileGroup::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  paintRoundedBox(p, rect(), c.card, c.border, feedback_style::kCardRadius);
}

QWidget* skeletonTiles(const QString& keyPrefix, int count) {
  auto* group = new TileGroup;
  // With the prefix "x-" and a count of 2 the names are "x-group", "x-0" and "x-1"; a count of 0
  // gives an empty group.
  group->setObjectName(keyPrefix + QStringLiteral("group"));
  for (int i = 0; i < count; ++i) {
    auto* tile = new QWidget;
    tile->setObjectName(keyPrefix + QString::number(i));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(feedback_style::kTilePaddingX, feedback_style::kTilePaddingY,
                               feedback_style::kTilePaddingX, feedback_style::kTilePaddingY);
    column->setSpacing(6);
    column->addWidget(new views::SkeletonShape(std::nullopt, 14));
    column->addWidget(new views::SkeletonBox(160, 10));
    tile->setFixedHeight(feedback_style::kSkeletonTileHeight);
    group->addTile(tile);
  }
  return group;
}

// ---- alerts ----

NoticeAlert::NoticeAlert(views::AppIcon icon, const QString& title, const QString& text, bool destructive,
                         QWidget* action, QWidget* parent)
    : QFrame(parent), destructive_(destructive) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(feedback_style::kAlertPadding, feedback_style::kAlertPadding,
                          feedback_style::kAlertPadding, feedback_style::kAlertPadding);
  row->setSpacing(feedback_style::kItemGap);
  row->addWidget(new views::IconView(icon, feedback_style::kAlertIconSize,
                                     destructive ? views::IconRole::destructive : views::IconRole::primary),
                 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* heading =
      new ThemedLabel(title, destructive ? TextRole::destructive : TextRole::foreground, TextSize::body14);
  heading->setObjectName(QStringLiteral("alert-title"));
  heading->setWeight(QFont::DemiBold);
  heading->setWordWrap(true);
  texts->addWidget(heading);
  auto* body = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
  body->setObjectName(QStringLiteral("alert-text"));
  body->setWordWrap(true);
  texts->addWidget(body);
  // The action becomes a child of the alert once texts joins the row, so the alert then deletes
  // it.
  if (action) {
    texts->addSpacing(4);
    texts->addWidget(action, 0, Qt::AlignLeft);
  }
  row->addLayout(texts, 1);
}

void NoticeAlert::paintEvent(QPaintEvent*) {
  const auto& c = colorsOf(this);
  QPainter p(this);
  paintRoundedBox(p, rect(), c.card, destructive_ ? withAlpha(c.destructive, 60) : c.border,
                  feedback_style::kCardRadius);
}

QCoro::Task<void> untilGone(QPointer<QWidget> page) {
  if (!page) co_return;
  // Resumes after the page's destruction, not inside it.
  QTimer later;
  later.setSingleShot(true);
  // Held until the page's destruction restarts it to fire at once.
  later.start(std::numeric_limits<int>::max());
  // The timer is also the connection's context: if this coroutine ends first, the connection goes
  // with it and the lambda cannot touch a dead timer.
  QObject::connect(page.data(), &QObject::destroyed, &later, [&later] { later.start(0); });
  // Awaiting an inactive timer returns at once, so the timer must already be running here; the
  // long start above provides that.
  co_await qCoro(later).waitForTimeout();
}

// The location is taken by value because a coroutine's reference parameters can dangle once it
// suspends. Without a router it returns at once.
QCoro::Task<void> pushAndWait(QWidget* context, QString location) {
  router::Router* router = router::Router::of(context);
  if (!router) co_return;
  QPointer<QWidget> below = router->currentPage();
  router->push(location);
  QPointer<QWidget> pushed = router->currentPage();
  // The page is read straight after the push. If the current page is still the one below, nothing
  // new was shown, and waiting would last until that older page closed.
  if (!pushed || pushed == below) co_return;
  co_await untilGone(pushed);
}

QWidget* wrapRow(const QList<QWidget*>& items, int gap) {
  auto* row = new QWidget;
  auto* flow = new editor_views::FlowLayout(gap, gap, row);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* item : items) flow->addWidget(item);
  return row;
}

}  // namespace vorlen::social
