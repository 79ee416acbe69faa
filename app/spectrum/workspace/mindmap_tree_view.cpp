/*
 * Paints a laid-out mind map into a scrolling, zooming viewport and turns mouse, wheel and key
 * input into signals and selection moves. setIndex lays the index out once into layout_; painting,
 * hit tests, tooltips and key moves then read that same layout. Card positions are in unscaled
 * content units, and a viewport pixel is the margin minus the scroll value plus the content
 * position times scale_. That mapping is written out in several methods, with contentPointOf as
 * its inverse, so they have to change together. The scroll bars hold the position, and every
 * change of theirs ends in a repaint.
 */
#include "spectrum/workspace/mindmap_tree_view.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/views/node_kind_marker.h"
#include "spectrum/workspace/mindmap_tree_accessible.h"
#include "spectrum/workspace/mindmap_tree_style.h"
#include "spectrum/workspace/node_card_look.h"
#include "spectrum/workspace/node_card_paint.h"
#include "spectrum/workspace/node_card_text.h"

namespace vorlen::workspace {

namespace s = style;
using spectrum::NodeSyncVisualState;

namespace {

QColor kindColour(const theme::AppTheme& theme, ServerNodeKind kind) {
  return editor_views::nodeKindColor(kind, theme.colors);
}

// Leaves the painter without a pen and with the marker's fill as brush; paintContent sets its own
// pen again before it draws the numbers.
void paintMarker(QPainter& p, const MarkerItem& m, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  const QPointF c = m.rect.center();
  switch (m.kind) {
    case ServerNodeKind::section: {
      // The 7.8 square turned by 45 degrees.
      const double r = 7.8 / std::sqrt(2.0);
      // The corners lie about 5.5 from the centre, so the diamond is about 11 across and reaches
      // slightly past a 10 wide marker rect. The widened exposed area in paintEvent leaves room
      // for that.
      const QPointF diamond[] = {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r),
                                 c + QPointF(-r, 0)};
      p.drawPolygon(diamond, 4);
      break;
    }
    case ServerNodeKind::directory:
      p.drawRoundedRect(m.rect, 3, 3);
      break;
    case ServerNodeKind::problem:
      p.drawEllipse(m.rect);
      break;
  }
}

// Strokes with the pen the caller has set. The brush must be empty, or the curved shapes would be
// filled as well.
void paintConnector(QPainter& p, const ConnectorItem& c) {
  const QRectF r = c.rect;
  const double midY = r.top() + s::kConnectorHeight / 2;
  QPainterPath path;
  switch (c.shape) {
    case ConnectorShape::straight:
      path.moveTo(r.left(), midY);
      path.lineTo(r.right(), midY);
      break;
    case ConnectorShape::first:
      // From the trunk below up into the line, then the line.
      path.moveTo(r.left(), r.bottom());
      // The circle's centre is at left + 10 on the rect's bottom edge. Qt counts angles
      // counter-clockwise from three o'clock, so 180 is the point on the trunk, and the sweep of
      // -90 runs clockwise up to the top of the circle at (left + 10, midY), where the level line
      // begins.
      path.arcTo(QRectF(r.left(), midY, 2 * s::kConnectorRadius, 2 * s::kConnectorRadius), 180, -90);
      path.moveTo(r.left() + s::kConnectorRadius, midY);
      path.lineTo(r.right(), midY);
      break;
    case ConnectorShape::last:
      path.moveTo(r.left() + s::kConnectorRadius, midY);
      // Here the circle's centre is on the rect's top edge, so 270 is its lowest point at midY,
      // and the sweep of -90 ends on the trunk at (left, top).
      path.arcTo(
          QRectF(r.left(), r.top() - s::kConnectorRadius, 2 * s::kConnectorRadius, 2 * s::kConnectorRadius),
          270, -90);
      // The arc ended on the trunk; without this move the line would run slantwise from there to
      // the right end.
      path.moveTo(r.left() + s::kConnectorRadius, midY);
      path.lineTo(r.right(), midY);
      break;
  }
  p.drawPath(path);
}

// An upright or level line as the band it covers, cut to the exposed area: a trunk may run the whole height
// of the map, and the painter would stroke all of it for every strip it paints.
void fillBand(QPainter& p, const QPointF& from, const QPointF& to, double width, const QColor& colour,
              const QRectF& exposed) {
  const double half = width / 2;
  // The line must be upright or level, since a slanted one would come out as a level band at
  // from.y(). The end points may come in either order. An upright line at x 31 with width 2 covers
  // x 30 to 32, and a line of no length gives an empty band that is not filled.
  const QRectF band =
      from.x() == to.x()
          ? QRectF(from.x() - half, std::min(from.y(), to.y()), width, std::abs(to.y() - from.y()))
          : QRectF(std::min(from.x(), to.x()), from.y() - half, std::abs(to.x() - from.x()), width);
  const QRectF shown = band.intersected(exposed);
  if (!shown.isEmpty()) p.fillRect(shown, colour);
}

}  // namespace

MindmapTreeView::MindmapTreeView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("mindmapTreeView"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Without tracking, move events arrive only while a button is held, which is all that panning
  // needs.
  viewport()->setMouseTracking(false);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // Lets eventFilter see the bars appear, vanish and change size, so that scrollBarsChanged can be
  // emitted.
  horizontalScrollBar()->installEventFilter(this);
  verticalScrollBar()->installEventFilter(this);
  // The painted items answer through the viewport's accessibility.
  viewport()->setObjectName(QStringLiteral("mindmapViewport"));
  installMindmapAccessibility();
}

MindmapTreeView::~MindmapTreeView() = default;

// The rect is rounded outwards to whole pixels, so it never cuts the card. At scale 0.5 and scroll
// 0, a content rect at (10, 10) of 25 by 25 maps to (21, 21) of 12.5 by 12.5 and is returned as 13
// by 13.
QRect MindmapTreeView::viewportRectOf(const QRectF& content) const {
  const QPointF origin(s::kBoundaryMargin - horizontalScrollBar()->value(),
                       s::kBoundaryMargin - verticalScrollBar()->value());
  return QRectF(origin + content.topLeft() * scale_, content.size() * scale_).toAlignedRect();
}

// The same mapping as the translate and scale in paintEvent, so whatever is drawn through it lines
// up with the painted cards.
QTransform MindmapTreeView::contentTransform() const {
  return QTransform(scale_, 0, 0, scale_, s::kBoundaryMargin - horizontalScrollBar()->value(),
                    s::kBoundaryMargin - verticalScrollBar()->value());
}

// Visibility is asked relative to this view, so the answer also holds while the view itself is not
// on screen yet.
QMargins MindmapTreeView::scrollBarInsets() const {
  const QScrollBar* v = verticalScrollBar();
  const QScrollBar* h = horizontalScrollBar();
  return QMargins(0, 0, v->isVisibleTo(this) ? v->width() : 0, h->isVisibleTo(this) ? h->height() : 0);
}

// Only announces the change; the event still goes to the base class and is not swallowed here.
bool MindmapTreeView::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == horizontalScrollBar() || watched == verticalScrollBar()) &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
    emit scrollBarsChanged();
  return QAbstractScrollArea::eventFilter(watched, event);
}

// Number texts are laid out once and kept in a vector with the number as its index, so the number
// must not be negative. The returned reference holds only until a later call, which may grow or
// clear the vector.
const QStaticText& MindmapTreeView::indexText(int number, const QFont& font) const {
  // The kept texts were prepared for the old font, so a change of font drops them all.
  if (indexFont_ != font) {
    indexTexts_.clear();
    indexFont_ = font;
  }
  if (size_t(number) >= indexTexts_.size()) indexTexts_.resize(size_t(number) + 1);
  QStaticText& text = indexTexts_[size_t(number)];
  // An empty text marks a slot that has not been filled yet; a written number is never empty.
  if (text.text().isEmpty()) {
    text.setText(QString::number(number));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
  }
  return text;
}

// A null index gives an empty layout, which brings up the placeholder. The fonts must be set
// before the layout because cards are measured with them, and the scroll ranges follow after it
// because they depend on its size. The selection stays as it was, even if its node is no longer
// drawn.
void MindmapTreeView::setIndex(std::shared_ptr<const spectrum::MindMapIndex> index, LayoutOptions options) {
  index_ = std::move(index);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  const QFont body = theme.font(theme.typography.body);
  engine_.setFontsIfChanged(body, theme.font(theme.typography.small));
  layout_ = index_ ? engine_.layout(*index_, options) : MindmapLayout{};
  ++layoutGeneration_;
  updateScrollBars();
  placePlaceholder();
  viewport()->update();
}

// The view takes the widget over: it becomes a child of the viewport, and the one before it is
// deleted later from the event loop. Null removes the placeholder.
void MindmapTreeView::setEmptyPlaceholder(QWidget* placeholder) {
  if (placeholder_) placeholder_->deleteLater();
  placeholder_ = placeholder;
  if (placeholder_) placeholder_->setParent(viewport());
  placePlaceholder();
}

// Has to run after each change of the cards, the viewport size or the widget. Qt hides a widget
// when it gets a new parent, so the setVisible call here is also what first shows it. In a
// viewport of 800 by 600, a hint of 200 by 100 is placed at (300, 250).
void MindmapTreeView::placePlaceholder() {
  if (!placeholder_) return;
  placeholder_->setVisible(layout_.cards.empty());
  placeholder_->adjustSize();
  const QSize size = placeholder_->sizeHint();
  placeholder_->setGeometry(QRect(
      QPoint((viewport()->width() - size.width()) / 2, (viewport()->height() - size.height()) / 2), size));
}

// Emits nothing, so a listener may call it from a signal without starting a loop. The node is not
// looked up; a selection without a card simply draws no ring.
void MindmapTreeView::setSelection(std::optional<TreeSelection> selection) {
  if (selection_ == selection) return;
  selection_ = std::move(selection);
  viewport()->update();
}

// Keeps the content under the anchor, a viewport point, in place; without one, the viewport's
// centre is used. With the anchor at x 400, scroll 1000 and scale 1, the content x is 1384; at
// scale 0.5 the scroll becomes 16 + 692 - 400 = 308, which puts 1384 back at 400. Near the map's
// edges the bars limit the value, and the content shifts.
void MindmapTreeView::setScale(double scale, std::optional<QPointF> anchor) {
  scale = std::clamp(scale, s::kMinScale, s::kMaxScale);
  if (qFuzzyCompare(scale, scale_)) return;
  const QPointF at = anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
  // Must be read before scale_ changes, as contentPointOf uses the old scale.
  const QPointF content = contentPointOf(at);
  scale_ = scale;
  // The new ranges have to be in place before the values are set, because a scroll bar clamps a
  // value to its current range.
  updateScrollBars();
  horizontalScrollBar()->setValue(int(s::kBoundaryMargin + content.x() * scale_ - at.x()));
  verticalScrollBar()->setValue(int(s::kBoundaryMargin + content.y() * scale_ - at.y()));
  viewport()->update();
}

// The result may lie outside the map: with scroll 0 and scale 0.5 the viewport's corner is at
// (-32, -32).
QPointF MindmapTreeView::contentPointOf(const QPointF& p) const {
  return QPointF((p.x() + horizontalScrollBar()->value() - s::kBoundaryMargin) / scale_,
                 (p.y() + verticalScrollBar()->value() - s::kBoundaryMargin) / scale_);
}

// The point may lie outside the viewport when the card is scrolled away; none is returned only
// when the layout has no such card.
std::optional<QPoint> MindmapTreeView::viewportCentreOf(const Uuid& nodeId,
                                                        const std::optional<Uuid>& parentId) const {
  const CardItem* card = layout_.cardOf(nodeId, parentId);
  if (!card) return std::nullopt;
  const QPointF c = card->rect.center();
  return QPoint(int(s::kBoundaryMargin + c.x() * scale_ - horizontalScrollBar()->value()),
                int(s::kBoundaryMargin + c.y() * scale_ - verticalScrollBar()->value()));
}

// Scrolls only the axis on which the card is cut off, and centres it there. With a viewport 800
// wide and scroll 0, x runs from -16 to 784 in scaled units; a card from 760 to 880 is cut off, so
// the bar goes to 820 + 16 - 400 = 436.
void MindmapTreeView::ensureCardVisible(const TreeSelection& selection) {
  const CardItem* card = layout_.cardOf(selection.nodeId, selection.parentId);
  if (!card) return;
  const QRectF r(card->rect.topLeft() * scale_, card->rect.size() * scale_);
  const QRectF view(horizontalScrollBar()->value() - s::kBoundaryMargin,
                    verticalScrollBar()->value() - s::kBoundaryMargin, viewport()->width(),
                    viewport()->height());
  if (view.contains(r)) return;
  if (r.left() < view.left() || r.right() > view.right())
    horizontalScrollBar()->setValue(int(r.center().x() + s::kBoundaryMargin - viewport()->width() / 2.0));
  if (r.top() < view.top() || r.bottom() > view.bottom())
    verticalScrollBar()->setValue(int(r.center().y() + s::kBoundaryMargin - viewport()->height() / 2.0));
}

// Sizes are rounded up so that the last part of a pixel can still be reached. A map 1000 wide at
// scale 0.5 needs 532 with both margins, so a viewport of 400 gives a range of 0 to 132; a map
// that fits gives a range of 0.
void MindmapTreeView::updateScrollBars() {
  const QSizeF scaled = layout_.size * scale_;
  const int w = int(std::ceil(scaled.width() + 2 * s::kBoundaryMargin));
  const int h = int(std::ceil(scaled.height() + 2 * s::kBoundaryMargin));
  horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
}

void MindmapTreeView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
  placePlaceholder();
}

// The distances are not needed: paintEvent reads the bars afresh. Panning and key moves only set
// bar values and rely on this for their repaint.
void MindmapTreeView::scrollContentsBy(int, int) {
  viewport()->update();
}

// Expects a painter already set to content coordinates, with exposed in the same units. Layers go
// from back to front: plain lines, connectors with their own paint, markers, numbers, then cards.
void MindmapTreeView::paintContent(QPainter& p, const QRectF& exposed) const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  // The branch colour at its opacity over the background, as one solid colour: solid fills are plain copies
  // for the painter, and lines crossing one another do not darken.
  const QColor& under = theme.colors.background;
  const QColor& over = theme.colors.mutedForeground;
  const auto blend = [&](double opacity) {
    // A background channel of 1.0 and a foreground of 0.4 at opacity 0.6 give 1.0 - 0.6 * 0.6 =
    // 0.64.
    const auto mixed = [opacity](double a, double b) { return a + (b - a) * opacity; };
    return QColor::fromRgbF(float(mixed(under.redF(), over.redF())),
                            float(mixed(under.greenF(), over.greenF())),
                            float(mixed(under.blueF(), over.blueF())));
  };
  const QColor lineColour = blend(s::kLineOpacity);
  const QColor lectureColour = blend(s::kLectureLineOpacity);
  // Trunks, axes and straight connectors are upright or level: they are filled bands without antialiasing.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const LineItem& line : layout_.lines) {
    if (line.from.x() == line.to.x() || line.from.y() == line.to.y()) {
      fillBand(p, line.from, line.to, line.width, lineColour, exposed);
    }
  }
  for (const ConnectorItem& c : layout_.connectors) {
    // Curved connectors and those with their own paint are left to the later passes, so each
    // connector is drawn once.
    if (c.paint || c.shape != ConnectorShape::straight || !exposed.intersects(c.rect)) continue;
    const double midY = c.rect.top() + s::kConnectorHeight / 2;
    fillBand(p, QPointF(c.rect.left(), midY), QPointF(c.rect.right(), midY), s::kTrunkWidth, lineColour,
             exposed);
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lineColour, s::kTrunkWidth, Qt::SolidLine, Qt::FlatCap));
  for (const LineItem& line : layout_.lines) {
    if (line.from.x() == line.to.x() || line.from.y() == line.to.y()) continue;
    if (!exposed.intersects(QRectF(line.from, line.to).normalized().adjusted(-2, -2, 2, 2))) continue;
    p.setPen(QPen(lineColour, line.width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line.from, line.to);
  }
  p.setPen(QPen(lineColour, s::kTrunkWidth, Qt::SolidLine, Qt::FlatCap));
  for (const ConnectorItem& c : layout_.connectors) {
    if (!c.paint && c.shape != ConnectorShape::straight && exposed.intersects(c.rect)) paintConnector(p, c);
  }
  // Edges with a line of their own: dashed where they exist only locally, the dashes starting anew on
  // each connector.
  for (const ConnectorItem& c : layout_.connectors) {
    if (!c.paint || !exposed.intersects(c.rect)) continue;
    const spectrum::BranchLinePaint& paint = *c.paint;
    const QColor colour = paint.colour == spectrum::BranchLineColour::destructive   ? theme.colors.destructive
                          : paint.colour == spectrum::BranchLineColour::lectureLine ? lectureColour
                                                                                    : lineColour;
    QPen pen(colour, paint.width, Qt::SolidLine, Qt::FlatCap);
    if (paint.style == spectrum::MindmapBranchLineStyle::dashed) {
      // Qt counts a dash pattern in pen widths, hence the division: at width 2 it is 2.5 on and 2
      // off, which is 5 and 4 px. The width must not be zero.
      pen.setDashPattern({s::kDashLength / paint.width, (s::kDashPeriod - s::kDashLength) / paint.width});
    }
    p.setPen(pen);
    paintConnector(p, c);
  }
  for (const MarkerItem& m : layout_.markers) {
    if (exposed.intersects(m.rect)) paintMarker(p, m, kindColour(theme, m.kind));
  }
  const QFont small = theme.font(theme.typography.small);
  QFont indexFont = small;
  indexFont.setPixelSize(s::kIndexPixelSize);
  p.setFont(indexFont);
  p.setPen(theme.colors.mutedForeground);
  for (const IndexItem& i : layout_.indexes) {
    if (!exposed.intersects(i.rect)) continue;
    const QStaticText& number = indexText(i.number, indexFont);
    p.drawStaticText(QPointF(i.rect.left(), i.rect.center().y() - number.size().height() / 2), number);
  }
  QFont titleFont = theme.font(theme.typography.body);
  titleFont.setPixelSize(s::kTitlePixelSize);
  p.setFont(titleFont);
  const QFontMetricsF metrics(titleFont);
  const QFont remarkFont = remarkFontOf(titleFont);
  const QFontMetricsF remarkMetrics(remarkFont);
  for (const CardItem& card : layout_.cards) {
    if (!exposed.intersects(card.rect)) continue;
    // Fades everything drawn for this card up to the reset at the end of the loop body. Leaving
    // the loop body early in between would fade the cards after it too.
    if (card.ghost) p.setOpacity(kGhostOpacity);
    const NodeCardInk ink = paintNodeCardFrame(
        p, {.rect = card.rect, .syncState = card.syncState, .diffStatus = card.diffStatus}, theme);
    double textLeft = card.rect.left() + s::kCardPaddingX;
    const double lineHeight = metrics.lineSpacing();
    const double remarkHeight = card.text->remark.empty() ? 0
                                                          : s::kRemarkGap + double(card.text->remark.size()) *
                                                                                remarkMetrics.lineSpacing();
    // Title and remark are centred as one block. With two title lines of 20 and one remark line of
    // 16, the block is 40 + 2 + 16 = 58 high; around a centre at 100 it starts at 71 and the
    // remark at 113.
    const double textTop =
        card.rect.center().y() - (double(card.text->prepared.size()) * lineHeight + remarkHeight) / 2;
    if (card.syncState == NodeSyncVisualState::unsavedDraft) {
      paintDraftIcon(p,
                     QRectF(textLeft, card.rect.center().y() - s::kDraftIconSize / 2, s::kDraftIconSize,
                            s::kDraftIconSize),
                     ink.muted);
      textLeft += s::kDraftIconSize + s::kDraftIconGap;
    }
    p.setPen(card.untitled ? ink.muted : ink.text);
    const auto& lines = card.text->prepared;
    for (size_t i = 0; i < lines.size(); ++i) {
      p.drawStaticText(QPointF(textLeft, textTop + double(i) * lineHeight), lines[i]);
    }
    if (!card.text->remark.empty()) {
      p.setFont(remarkFont);
      p.setPen(ink.muted);
      const double remarkTop = textTop + double(lines.size()) * lineHeight + s::kRemarkGap;
      for (size_t i = 0; i < card.text->remark.size(); ++i) {
        p.drawStaticText(QPointF(textLeft, remarkTop + double(i) * remarkMetrics.lineSpacing()),
                         card.text->remark[i]);
      }
      p.setFont(titleFont);
    }
    // The badges are placed from the card's right edge. viewportEvent computes the same rects from
    // the same values, so a change here must be made there too, or hovering would miss the painted
    // icons.
    if (card.badges.any()) {
      paintNodeCardBadges(p,
                          nodeCardBadgeRects(card.rect.right() - s::kCardPaddingX, card.rect.center().y(),
                                             card.badges, titleFont),
                          card.badges, titleFont, theme, ink);
      p.setFont(titleFont);
    }
    // The parent is compared too, so a node drawn under several parents is ringed only under the
    // selected one. If that parent is itself drawn more than once, each of its copies shows the
    // ring.
    const bool selected =
        selection_ && selection_->nodeId == card.nodeId && selection_->parentId == card.parentId;
    paintNodeCardRing(
        p, card.rect,
        nodeCardRingOf({.ghost = card.ghost, .destructive = card.destructive, .selected = selected}), theme);
    if (card.ghost) p.setOpacity(1);
  }
}

void MindmapTreeView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  p.fillRect(viewport()->rect(), theme.colors.background);
  // Moving before scaling keeps the margin and the scroll offset in viewport pixels: the margin
  // stays 16 px at any zoom.
  p.translate(s::kBoundaryMargin - horizontalScrollBar()->value(),
              s::kBoundaryMargin - verticalScrollBar()->value());
  p.scale(scale_, scale_);
  const QRectF exposed(contentPointOf(QPointF(0, 0)),
                       contentPointOf(QPointF(viewport()->width(), viewport()->height())));
  paintContent(p, exposed.adjusted(-4, -4, 4, 4));
}

// Builds the card's own tip first, then lets a badge under the pointer replace it. With no text
// left, a tip still showing is hidden and the event is ignored.
bool MindmapTreeView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QPointF at = contentPointOf(help->pos());
  const CardItem* card = layout_.cardAt(at);
  QString text = card
                     ? nodeCardTooltip(card->text ? card->text->plainTitle : QString(), card->syncState, true)
                     : QString();
  if (card && card->badges.warning) {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QFont titleFont = theme.font(theme.typography.body);
    titleFont.setPixelSize(s::kTitlePixelSize);
    const NodeCardBadgeRects rects = nodeCardBadgeRects(card->rect.right() - s::kCardPaddingX,
                                                        card->rect.center().y(), card->badges, titleFont);
    // The two extra units are content units, so the margin around the icon shrinks with the zoom.
    if (rects.warning && rects.warning->adjusted(-2, -2, 2, 2).contains(at)) text = card->issueText;
  }
  if (card && card->badges.bookmark) {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QFont titleFont = theme.font(theme.typography.body);
    titleFont.setPixelSize(s::kTitlePixelSize);
    const NodeCardBadgeRects rects = nodeCardBadgeRects(card->rect.right() - s::kCardPaddingX,
                                                        card->rect.center().y(), card->badges, titleFont);
    if (rects.bookmark && rects.bookmark->adjusted(-2, -2, 2, 2).contains(at))
      text = QStringLiteral("上次讲到这里");
  }
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, viewport());
  }
  return true;
}

// A press on a card only emits a signal and does not change the selection here. Only a left press
// on empty background starts a pan, so dragFrom_ also tells the later move and release events
// whether they belong to one.
void MindmapTreeView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const CardItem* card = layout_.cardAt(contentPointOf(event->position()));
  if (event->button() == Qt::RightButton) {
    if (card) {
      emit nodeContextMenu(TreeSelection{card->nodeId, card->parentId}, event->globalPosition().toPoint());
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (card) {
    emit nodeClicked(TreeSelection{card->nodeId, card->parentId});
    return;
  }
  dragFrom_ = event->position().toPoint();
  dragged_ = false;
}

void MindmapTreeView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_) return;
  const QPoint now = event->position().toPoint();
  const QPoint delta = now - *dragFrom_;
  dragged_ = dragged_ || delta.manhattanLength() > 3;
  // Subtracting makes the content follow the pointer: moving 10 px right takes the bar from 200 to
  // 190.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
  dragFrom_ = now;
}

void MindmapTreeView::mouseReleaseEvent(QMouseEvent*) {
  // After a press on a card dragFrom_ is empty, so its release is not reported as a click on the
  // background.
  if (dragFrom_ && !dragged_) emit backgroundClicked();
  dragFrom_.reset();
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so nodeClicked
// comes once, before nodeDoubleClicked.
void MindmapTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const CardItem* card = layout_.cardAt(contentPointOf(event->position()))) {
    emit nodeDoubleClicked(TreeSelection{card->nodeId, card->parentId});
  }
}

void MindmapTreeView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // Qt reports 120 for one notch of a usual wheel. Finer devices send less, and the power turns
    // that into a matching part of a step: 60 gives a factor of about 1.07 instead of 1.15.
    const double steps = event->angleDelta().y() / 120.0;
    setScale(scale_ * std::pow(s::kWheelZoomStep, steps), event->position());
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

// Finds where an arrow key leads without changing anything. With no selection, it is the first
// card; if the selected card is no longer drawn, there is no answer.
std::optional<TreeSelection> MindmapTreeView::neighbour(int key) const {
  if (layout_.cards.empty()) return std::nullopt;
  if (!selection_) return TreeSelection{layout_.cards.front().nodeId, layout_.cards.front().parentId};
  const CardItem* current = layout_.cardOf(selection_->nodeId, selection_->parentId);
  if (!current) return std::nullopt;
  // Cards come in drawing order, each node before what hangs below it.
  const auto at = layout_.cards.begin() + (current - layout_.cards.data());
  if (key == Qt::Key_Left) {
    if (!current->parentId) return std::nullopt;
    // The reverse iterator starts at the card just before the current one, so the closest earlier
    // card of the parent is taken.
    for (auto it = std::make_reverse_iterator(at); it != layout_.cards.rend(); ++it) {
      if (it->nodeId == *current->parentId) return TreeSelection{it->nodeId, it->parentId};
    }
    return std::nullopt;
  }
  if (key == Qt::Key_Right) {
    for (auto it = at + 1; it != layout_.cards.end(); ++it) {
      if (it->parentId == current->nodeId) return TreeSelection{it->nodeId, it->parentId};
    }
    return std::nullopt;
  }
  // Up and down go to the nearest card above or below.
  const CardItem* best = nullptr;
  double bestDistance = 0;
  for (const CardItem& c : layout_.cards) {
    const double dy = c.rect.center().y() - current->rect.center().y();
    // The half unit skips the current card itself and cards on the same row.
    if ((key == Qt::Key_Down && dy <= 0.5) || (key == Qt::Key_Up && dy >= -0.5)) continue;
    // Height counts four times as much as sideways offset: a card 40 below in the same column
    // scores 160 and beats one 30 below but 100 to the side, which scores 220. On a tie the card
    // drawn first wins.
    const double distance = std::abs(dy) * 4 + std::abs(c.rect.left() - current->rect.left());
    if (!best || distance < bestDistance) {
      best = &c;
      bestDistance = distance;
    }
  }
  return best ? std::optional(TreeSelection{best->nodeId, best->parentId}) : std::nullopt;
}

void MindmapTreeView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (event->modifiers() == Qt::NoModifier &&
      (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
    // The selection and scroll position are settled before the signal, so listeners find the view
    // in its new state. The key is accepted even when there is no neighbour, which keeps the base
    // class from scrolling.
    if (const auto next = neighbour(key)) {
      setSelection(*next);
      ensureCardVisible(*next);
      emit selectionMoved(*next);
    }
    event->accept();
    return;
  }
  // The equals key is taken too, as many layouts have plus on it with Shift. Without an anchor the
  // zoom is around the viewport's centre. At the limits a step in and one out do not cancel: 0.95
  // goes to 1.0, then to about 0.87.
  if ((event->modifiers() & Qt::ControlModifier) && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
    setScale(scale_ * s::kWheelZoomStep);
    return;
  }
  if ((event->modifiers() & Qt::ControlModifier) && key == Qt::Key_Minus) {
    setScale(scale_ / s::kWheelZoomStep);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace vorlen::workspace
