/*
 * Paints one node of the mind map as a button, drawing frame, draft icon, title, remark, badges
 * and ring itself instead of using child labels. The constructor derives the title, issue text,
 * badges and interaction mode from the options once. Size hints and painting then go through the
 * same helpers for padding, lead width, badge width and line wrapping, so a change to one of these
 * must keep both sides in agreement. The card proper sits 2 pixels inside the widget on each side,
 * which leaves room for the ring.
 */
#include "spectrum/workspace/mindmap_node_card.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextLayout>
#include <QToolTip>

#include "frame/theme/theme_scope.h"
#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/mindmap_tree_style.h"
#include "spectrum/workspace/node_card_feeds.h"
#include "spectrum/workspace/node_card_text.h"

namespace vorlen::workspace {

namespace s = style;
using spectrum::NodeSyncVisualState;

namespace {

// At most `maxLines` lines of `width`, the last one cut with an ellipsis when text is left.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (int i = 0; i < maxLines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // Clamped because a narrow card can leave zero or negative room, which is no usable line
    // width.
    line.setLineWidth(std::max(1.0, width));
    lines << text.mid(line.textStart(), line.textLength());
  }
  const QTextLine extra = layout.createLine();
  layout.endLayout();
  if (extra.isValid() && !lines.isEmpty()) {
    // The rest of the text is joined on again before eliding: the last line alone already fits the
    // width and would get no ellipsis.
    lines.last() = QFontMetricsF(font).elidedText(lines.last() + text.mid(extra.textStart()), Qt::ElideRight,
                                                  std::max(1.0, width));
  }
  return lines;
}

}  // namespace

MindmapNodeCard::MindmapNodeCard(MindmapNodeCardOptions options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("mindmapNodeCard"));
  // An explicit mode wins over the handlers. Without one, a card with a tap or menu handler is in
  // action mode and a card with neither is display only.
  mode_ = options_.interactionMode.value_or(
      options_.onTap || options_.onContextMenu ? NodeInteractionMode::action : NodeInteractionMode::display);
  title_ = plainTitleOf(options_.node);
  // Remembered before the placeholder replaces the empty title, since paintEvent uses it to draw
  // the placeholder in the muted colour.
  untitled_ = title_.isEmpty();
  if (untitled_) title_ = QStringLiteral("未命名节点");
  // The card paints its title: readers of the screen (and checks) hear it as the button's name.
  setAccessibleName(title_);
  // Serves twice: non-empty text turns the warning badge on, and event() shows the same text when
  // the pointer rests on that badge.
  issueText_ = blockingIssueText(options_.issues, options_.node);
  badges_.flag = options_.flagEnabled && options_.flagged;
  badges_.warning = !issueText_.isEmpty();
  badges_.bookmark = options_.lastLectured;
  badges_.todoCount = options_.node.todoCount ? int(*options_.node.todoCount) : 0;
  setToolTip(nodeCardTooltip(options_.plainTitle, options_.syncState,
                             mode_ == NodeInteractionMode::action && bool(options_.onContextMenu)));
  // Makes Qt repaint on enter and leave, which the hot look in paintEvent depends on.
  setAttribute(Qt::WA_Hover);
  if (mode_ == NodeInteractionMode::display) {
    // Every press goes to what lies under the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  } else if (!options_.onTap && !options_.onContextMenu) {
    // Reached when action mode was asked for but no handler was given; the disabled state also
    // mutes the title.
    setEnabled(false);
  } else {
    setCursor(Qt::PointingHandCursor);
  }
  if (mode_ == NodeInteractionMode::action && options_.onTap) {
    connect(this, &QAbstractButton::clicked, this, [this] { options_.onTap(options_.node); });
  }
  // A compact card never grows past its size hint, while an ordinary one may stretch sideways. The
  // height is fixed to the hint in both cases.
  QSizePolicy policy(options_.compact ? QSizePolicy::Maximum : QSizePolicy::Preferred, QSizePolicy::Fixed);
  setSizePolicy(policy);
  if (ring() != NodeCardRing::none) {
    // The ring is painted with the card; this stands where it is, so checks from outside find it.
    outline_ = new QWidget(this);
    outline_->setObjectName(QStringLiteral("node_button_outline"));
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

QFont MindmapNodeCard::titleFont() const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(s::kTitlePixelSize);
  return font;
}

QFont MindmapNodeCard::remarkFont() const {
  QFont font = titleFont();
  font.setPixelSize(int(s::kRemarkPixelSize));
  return font;
}

// Only a real difference changes the vertical padding; no diff status and an unchanged one are
// treated alike.
QMarginsF MindmapNodeCard::padding() const {
  const bool diff = options_.diffStatus && *options_.diffStatus != NodeDiffStatus::unchanged;
  const double y = diff ? s::kDiffCardPaddingY : s::kCardPaddingY;
  return QMarginsF(s::kCardPaddingX, y, s::kCardPaddingX, y);
}

// Must equal the step by which paintEvent moves x past the draft icon, or the text would run into
// the badges or leave a gap.
double MindmapNodeCard::leadWidth() const {
  return options_.syncState == NodeSyncVisualState::unsavedDraft ? s::kDraftIconSize + s::kDraftIconGap : 0;
}

QStringList MindmapNodeCard::titleLines(double width) const {
  return wrappedLines(title_, titleFont(), width, s::kCardTitleLines);
}

QStringList MindmapNodeCard::remarkLines(double width) const {
  return wrappedLines(options_.remark, remarkFont(), width, s::kRemarkLines);
}

// Width at which title and remark each fit on one line, up to the cap. The extra pixel after
// rounding up keeps fractional widths from causing a wrap: 80.3 becomes 81, then 82.
double MindmapNodeCard::naturalTextWidth() const {
  double width = QFontMetricsF(titleFont()).horizontalAdvance(title_);
  if (!options_.remark.isEmpty())
    width = std::max(width, QFontMetricsF(remarkFont()).horizontalAdvance(options_.remark));
  return std::min(std::ceil(width) + 1, s::kCardMaxTextWidth);
}

// Size of the card without the ring's margin. Two title lines of 18 and one remark line of 14 give
// a text height of 36 + kRemarkGap + 14, to which the padding is added before the minimum height
// applies.
QSizeF MindmapNodeCard::contentSizeFor(double textWidth) const {
  const QMarginsF pad = padding();
  double textHeight = double(titleLines(textWidth).size()) * QFontMetricsF(titleFont()).lineSpacing();
  if (!options_.remark.isEmpty()) {
    textHeight +=
        s::kRemarkGap + double(remarkLines(textWidth).size()) * QFontMetricsF(remarkFont()).lineSpacing();
  }
  const double badges = nodeCardBadgesWidth(badges_, titleFont());
  QSizeF size(pad.left() + leadWidth() + textWidth + badges + pad.right(),
              std::max(s::kCardMinHeight, pad.top() + textHeight + pad.bottom()));
  if (options_.diffStatus && *options_.diffStatus != NodeDiffStatus::unchanged) {
    size = size.expandedTo(QSizeF(s::kDiffCardMinSide, s::kDiffCardMinSide));
  }
  return size;
}

// The reverse of the width sum in contentSizeFor: takes the card's width without the ring margin
// and returns what is left for text, at least 1.
double MindmapNodeCard::textWidthFor(double cardWidth) const {
  const QMarginsF pad = padding();
  return std::max(
      1.0, cardWidth - pad.left() - pad.right() - leadWidth() - nodeCardBadgesWidth(badges_, titleFont()));
}

QSize MindmapNodeCard::sizeHint() const {
  const QSizeF size = contentSizeFor(naturalTextWidth());
  // With room for the ring around the card.
  return QSize(int(std::ceil(std::max(s::kCardMinWidth, size.width()))) + 4,
               int(std::ceil(size.height())) + 4);
}

QSize MindmapNodeCard::minimumSizeHint() const {
  const QMarginsF pad = padding();
  // Keeps 24 pixels for text beside the padding and the draft icon; badges are not counted in this
  // minimum.
  const int width = int(std::ceil(pad.left() + pad.right() + leadWidth() + 24)) + 4;
  return QSize(width, sizeHint().height());
}

NodeCardRing MindmapNodeCard::ring() const {
  return nodeCardRingOf({.ghost = options_.ghost,
                         .destructive = options_.destructive,
                         .selected = options_.selected,
                         .hasOutlineColour = options_.outlineColor.has_value()});
}

// Shared by painting and the tooltip test in event(), so the areas that react are the ones drawn.
// It repeats the 2 pixel inset used in paintEvent.
NodeCardBadgeRects MindmapNodeCard::badgeRects() const {
  const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
  return nodeCardBadgeRects(card.right() - padding().right(), card.center().y(), badges_, titleFont());
}

void MindmapNodeCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (options_.ghost) p.setOpacity(kGhostOpacity);
  // Room for the ring around the card.
  const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
  // Display cards and disabled cards never look hot, even with the pointer over them.
  const bool hot = mode_ == NodeInteractionMode::action && isEnabled() && (underMouse() || isDown());
  const NodeCardInk ink =
      paintNodeCardFrame(p,
                         {.rect = card,
                          .syncState = options_.syncState,
                          .diffStatus = options_.diffStatus.value_or(NodeDiffStatus::unchanged),
                          .fillColour = options_.fillColor,
                          .outlineColour = options_.outlineColor,
                          .hot = hot},
                         theme);
  const QMarginsF pad = padding();
  double x = card.left() + pad.left();
  if (options_.syncState == NodeSyncVisualState::unsavedDraft) {
    paintDraftIcon(p,
                   QRectF(x, card.center().y() - s::kDraftIconSize / 2, s::kDraftIconSize, s::kDraftIconSize),
                   ink.muted);
    x += s::kDraftIconSize + s::kDraftIconGap;
  }
  // The same cap as in naturalTextWidth, so a card stretched wider still wraps its text at the
  // maximum.
  const double textWidth = std::min(textWidthFor(card.width()), s::kCardMaxTextWidth);
  const QStringList title = titleLines(textWidth);
  const QStringList remark = remarkLines(textWidth);
  const QFontMetricsF titleMetrics(titleFont());
  const QFontMetricsF remarkMetrics(remarkFont());
  double height = double(title.size()) * titleMetrics.lineSpacing();
  if (!remark.isEmpty()) height += s::kRemarkGap + double(remark.size()) * remarkMetrics.lineSpacing();
  // Centres the text block as a whole: with the card's centre at 30 and a block 40 high, the first
  // line's top is at 10.
  double y = card.center().y() - height / 2;
  p.setFont(titleFont());
  p.setPen(untitled_ || !isEnabled() ? ink.muted : ink.text);
  for (const QString& line : title) {
    // drawText takes the baseline, so the ascent is added to the line's top.
    p.drawText(QPointF(x, y + titleMetrics.ascent()), line);
    y += titleMetrics.lineSpacing();
  }
  if (!remark.isEmpty()) {
    y += s::kRemarkGap;
    p.setFont(remarkFont());
    p.setPen(ink.muted);
    for (const QString& line : remark) {
      p.drawText(QPointF(x, y + remarkMetrics.ascent()), line);
      y += remarkMetrics.lineSpacing();
    }
  }
  if (badges_.any()) paintNodeCardBadges(p, badgeRects(), badges_, titleFont(), theme, ink);
  // Undoes the ghost's transparency so that the ring is drawn at full strength.
  p.setOpacity(1);
  paintNodeCardRing(p, card, ring(), theme);
}

void MindmapNodeCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right press is accepted even without a menu handler, which keeps it from being passed on
    // to the parent widget.
    if (mode_ == NodeInteractionMode::action && options_.onContextMenu) {
      options_.onContextMenu(event->globalPosition().toPoint(), options_.node);
    }
    event->accept();
    return;
  }
  // A card with only a menu looks enabled but a press does nothing.
  if (!options_.onTap) {
    // Swallowed before the base class sees it, so the button is never pressed down and emits no
    // click.
    event->accept();
    return;
  }
  QAbstractButton::mousePressEvent(event);
}

bool MindmapNodeCard::event(QEvent* event) {
  // The outline widget has no layout, so it is fitted to the card on each resize.
  if (event->type() == QEvent::Resize && outline_) outline_->setGeometry(rect());
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const NodeCardBadgeRects rects = badgeRects();
    QString text;
    // The hit areas are 2 pixels larger than the badges on each side. The bookmark is tested last
    // and wins where the two overlap; away from both, the text stays empty and the base class
    // shows the card's own tooltip.
    if (rects.warning && rects.warning->adjusted(-2, -2, 2, 2).contains(help->pos())) text = issueText_;
    if (rects.bookmark && rects.bookmark->adjusted(-2, -2, 2, 2).contains(help->pos()))
      text = QStringLiteral("上次讲到这里");
    if (!text.isEmpty()) {
      QToolTip::showText(help->globalPos(), text, this);
      return true;
    }
  }
  return QAbstractButton::event(event);
}

}  // namespace vorlen::workspace
