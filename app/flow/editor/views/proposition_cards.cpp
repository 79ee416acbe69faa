/*
 * Measures and paints clue text beside an icon, as cards and as chips. PropositionTextFace turns a
 * clue into inline spans once and answers every size, line and paint request from that one layout;
 * the widgets add margins, paddings and the icon around it. Measuring and painting repeat the same
 * sums, so a change to one must reach the other. For the card, sizeAt feeds the size hints and
 * cardBox, which painting and hit testing share. The chip remakes its text when theme or parent
 * changes, while the card keeps the font and colours it was built with.
 */
#include "flow/editor/views/proposition_cards.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "delta_json.h"
#include "flow/editor/views/proposition_cards_style.h"
#include "flow/model/clue_references.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "normalisation.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::flow_editor {

using editor_views::InlineSpan;
using editor_views::InlineTextLayout;
using namespace clue_style;

namespace {

QFont fontOf(const QWidget* widget, int pixelSize, int weight = 400) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(widget);
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  return font;
}

void paintClueIcon(QPainter& p, const QRectF& box, const QColor& color) {
  // The source rectangle covers the whole pixmap in its own pixels, so it is scaled into the box
  // whatever pixel ratio it was made at.
  const QPixmap icon = views::iconPixmap(views::AppIcon::lightbulb, int(box.width()), color,
                                         p.device() ? p.device()->devicePixelRatioF() : 1.0);
  p.drawPixmap(box, icon, QRectF(icon.rect()));
}

}  // namespace

PropositionCardLayout propositionCardLayout(PropositionCardSurface surface) {
  switch (surface) {
    case PropositionCardSurface::editableEmbed:
    case PropositionCardSurface::toolbar:
      // Values follow the field order of PropositionCardLayout: margin, paddingX, paddingY, gap,
      // iconOffset, framed, fullWidth, centred, compact. Reordering the struct would change every
      // surface. This card is framed, hugs its text and is compact.
      return {QMarginsF(4, 4, 4, 4), 10, 6, 6, 0, true, false, false, true};
    case PropositionCardSurface::segmentList:
      // Takes the full width with its content at the top; the 2 lowers the icon against the first
      // line of text.
      return {QMarginsF(0, 0, 0, 4), 8, 6, 8, 2, true, true, false, false};
    case PropositionCardSurface::dialogRow:
      return {QMarginsF(), 0, 0, 8, 0, false, true, true, false};
  }
  return {};
}

PropositionTextFace::PropositionTextFace(const SolutionProposition& clue, QFont font, QColor color,
                                         std::optional<int> maxLines, const QString& placeholder) {
  std::vector<InlineSpan> spans;
  const std::optional<QString> text = flow::propositionDisplayText(clue);
  if (text && !text->isEmpty()) {
    if (richtext::looksLikeDeltaJson(*text)) {
      spans = editor_views::buildInlineSpans(richtext::documentFromStoredText(*text));
      // Left in, closing line breaks would count towards the measured height and the line limit.
      editor_views::trimTrailingLineBreaks(spans);
    } else {
      spans.push_back({InlineSpan::Kind::text, *text, {}, std::nullopt});
    }
  }
  // Tests the spans, not the text, so a document with nothing left after trimming gets the
  // placeholder too.
  if (spans.empty()) {
    placeholder_ = true;
    font.setItalic(true);
    spans.push_back({InlineSpan::Kind::text, placeholder, {}, std::nullopt});
  }
  // Copies of a face share this layout.
  layout_ = std::make_shared<InlineTextLayout>(std::move(spans), font, color, maxLines);
}

QSizeF PropositionTextFace::naturalSize() const {
  return layout_->naturalSize();
}

double PropositionTextFace::heightFor(double width) const {
  return layout_->heightFor(width);
}

void PropositionTextFace::paint(QPainter& painter, const QPointF& topLeft, double width) const {
  layout_->paint(painter, topLeft, width);
}

QStringList PropositionTextFace::lines(double width) const {
  return layout_->lineTexts(width);
}

PropositionTextLabel::PropositionTextLabel(const SolutionProposition& clue, QFont font, QColor color,
                                           std::optional<int> maxLines, const QString& placeholder,
                                           QWidget* parent)
    : QWidget(parent), face_(clue, std::move(font), std::move(color), maxLines, placeholder) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize PropositionTextLabel::sizeHint() const {
  // toSize rounds to the nearest integer, so a width of 100.4 becomes 100; the extra pixel makes
  // it 101 and keeps the text from wrapping at its own hint.
  return face_.naturalSize().toSize() + QSize(1, 1);
}

int PropositionTextLabel::heightForWidth(int width) const {
  return int(std::ceil(face_.heightFor(width)));
}

void PropositionTextLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  face_.paint(p, QPointF(0, 0), width());
}

// The initialisers depend on the declaration order inputs_, layout_, text_: the layout reads the
// stored surface, and the text reads both. An explicit maxLines wins over the single line a
// compact surface gets by default.
PropositionCard::PropositionCard(PropositionCardInputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      layout_(propositionCardLayout(inputs_.surface)),
      text_(inputs_.proposition,
            inputs_.font.value_or(fontOf(this, kCardTextSize, inputs_.highlighted ? 600 : 400)),
            inputs_.colors.text,
            inputs_.maxLines ? inputs_.maxLines : (layout_.compact ? std::optional(1) : std::nullopt),
            inputs_.placeholder) {
  setObjectName(layout_.compact ? QStringLiteral("proposition-card-shell-compact-align") : QString());
  if (inputs_.onTap) setCursor(Qt::PointingHandCursor);
  // Maximum lets a compact card shrink below its hint but not stretch past it.
  setSizePolicy(layout_.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// A width of zero or less means unconstrained. A compact card has 48 of chrome (margins 8,
// paddings 20, icon 14, gap 6). At width 200, text 300 wide is cut to 152 and the card is 200
// wide; text 100 wide gives a card of 148.
QSizeF PropositionCard::sizeAt(double width) const {
  const QMarginsF& m = layout_.margin;
  const double chrome = m.left() + m.right() + 2 * layout_.paddingX + kCardIcon + layout_.gap;
  const QSizeF natural = text_.naturalSize();
  const double textWidth =
      width > 0 ? std::max(1.0, std::min(natural.width(), width - chrome)) : natural.width();
  const double height = m.top() + m.bottom() + 2 * layout_.paddingY +
                        std::max(kCardIcon + layout_.iconOffset, text_.heightFor(textWidth));
  const double cardWidth = layout_.fullWidth && width > 0 ? width : textWidth + chrome;
  return {cardWidth, height};
}

QSize PropositionCard::sizeHint() const {
  return sizeAt(0).toSize() + QSize(1, 1);
}

QSize PropositionCard::minimumSizeHint() const {
  // The width leaves out the text, 34 for a compact card, so a layout may squeeze the card and let
  // the text adapt.
  return QSize(int(kCardIcon + 2 * layout_.paddingX), sizeAt(0).toSize().height());
}

int PropositionCard::heightForWidth(int width) const {
  return int(std::ceil(sizeAt(width).height()));
}

void PropositionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = cardBox();
  const PropositionCardColors& colors = inputs_.colors;
  if (layout_.framed) {
    // A stroke straddles its path, so the path moves in by half the border width to keep the
    // border inside the box.
    const double inset = colors.borderWidth / 2;
    p.setPen(colors.borderWidth > 0 ? QPen(colors.border, colors.borderWidth) : QPen(Qt::NoPen));
    p.setBrush(colors.background);
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCardRadius, kCardRadius);
  }
  const QRectF row = box.adjusted(layout_.paddingX, layout_.paddingY, -layout_.paddingX, -layout_.paddingY);
  // Recovers the text width sizeAt measured with. For a compact card 148 wide, the box is 140, the
  // row 120 and the text 100.
  const double textWidth = std::max(1.0, row.width() - kCardIcon - layout_.gap);
  const double textHeight = text_.heightFor(textWidth);
  const double top = layout_.centred ? row.top() + (row.height() - textHeight) / 2 : row.top();
  const double iconTop =
      layout_.centred ? row.top() + (row.height() - kCardIcon) / 2 : row.top() + layout_.iconOffset;
  paintClueIcon(p, QRectF(row.left(), iconTop, kCardIcon, kCardIcon), colors.accent);
  text_.paint(p, QPointF(row.left() + kCardIcon + layout_.gap, top), textWidth);
}

// In a wider widget a compact card covers just its left part. The min matters in very narrow ones:
// at width 40 the text floor of 1 makes sizeAt return 49, and the box is cut back to 40 before the
// margins come off.
QRectF PropositionCard::cardBox() const {
  const QSizeF size = sizeAt(width());
  return QRectF(QPointF(0, 0), QSizeF(std::min<double>(size.width(), width()), height())) - layout_.margin;
}

void PropositionCard::mouseReleaseEvent(QMouseEvent* event) {
  // Compact cards and hit-target cards answer only inside their drawn card, not on their margins.
  const bool hitTarget = layout_.compact || inputs_.useHitTarget;
  // The position is tested on release, so dragging off the area before letting go cancels the tap.
  const QRectF area = hitTarget ? cardBox() : QRectF(rect());
  if (inputs_.onTap && event->button() == Qt::LeftButton && area.contains(event->position())) {
    inputs_.onTap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// makeText reads clue_ and active_, so both must stay declared before text_.
PropositionChipLabel::PropositionChipLabel(const SolutionProposition& clue, bool active, QWidget* parent)
    : QWidget(parent), clue_(clue), active_(active), text_(makeText()) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PropositionTextFace PropositionChipLabel::makeText() const {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  return PropositionTextFace(clue_, fontOf(this, kChipTextSize, active_ ? 600 : 400),
                             active_ ? theme.colors.primary : theme.colors.foreground, kChipTextLines,
                             QString::fromUtf8(kEmptyClue));
}

void PropositionChipLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The face has the theme's font and colours built in, so a repaint alone would keep the old
  // ones. The new font may measure differently, hence updateGeometry as well.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
    text_ = makeText();
    updateGeometry();
    update();
  }
}

QSize PropositionChipLabel::sizeHint() const {
  const double lead = active_ ? kChipIcon + kChipGap : 0;
  const QSizeF natural = text_.naturalSize();
  return QSizeF(natural.width() + lead + 2 * kChipPaddingX + 2 * kChipMargin,
                natural.height() + 2 * kChipPaddingY + 2 * kChipMargin)
             .toSize() +
         QSize(1, 1);
}

int PropositionChipLabel::heightForWidth(int width) const {
  const double lead = active_ ? kChipIcon + kChipGap : 0;
  // Must match the width paintEvent leaves for the text. At width 200 an active chip has 200 - 16
  // - 12 - 4 = 168, and painting gets the same from 198 - 6 - 24; an inactive chip has 184.
  const double textWidth = std::max(1.0, width - lead - 2 * kChipPaddingX - 2 * kChipMargin);
  return int(std::ceil(text_.heightFor(textWidth) + 2 * kChipPaddingY + 2 * kChipMargin));
}

void PropositionChipLabel::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(kChipMargin, kChipMargin, -kChipMargin, -kChipMargin);
  if (active_) {
    QColor fill = colors.primary;
    fill.setAlphaF(float(kChipActiveFill));
    QColor border = colors.primary;
    border.setAlphaF(float(kChipActiveBorder));
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half pixel keeps the one-pixel border inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
  }
  double x = box.left() + kChipPaddingX;
  const double top = box.top() + kChipPaddingY;
  if (active_) {
    paintClueIcon(p, QRectF(x, top + 2, kChipIcon, kChipIcon), colors.primary);
    x += kChipIcon + kChipGap;
  }
  text_.paint(p, QPointF(x, top), std::max(1.0, box.right() - kChipPaddingX - x));
}

}  // namespace vorlen::flow_editor
