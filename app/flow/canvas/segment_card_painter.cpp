/*
 * Paints segment cards directly and answers which part of a card lies at a point. One step turns a
 * card and a width into a list of pieces in card coordinates; painting, hit tests, taps and the
 * summary all start from that list, so what is seen and what is hit agree. Laid-out cards are kept
 * per segment under a fingerprint of their inputs, and the least recently used are dropped first.
 * Heights are kept apart and outlive the dropped cards, so measuring many cards does not rebuild
 * their documents.
 */
#include "flow/canvas/segment_card_painter.h"

#include <qdrawutil.h>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "embed_forms.h"
#include "flow/canvas/card_embed_builders.h"
#include "flow/canvas/painted_image_embeds.h"
#include "flow/canvas/segment_card_style.h"
#include "flow/canvas/segment_card_texts.h"
#include "flow/canvas/solution_flow_canvas_inputs.h"
#include "flow/model/clue_references.h"
#include "frame/theme/app_theme.h"
#include "frame/views/icons.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/embed_views/clue_embed_card.h"
#include "richtext/embed_views/node_chips.h"

namespace vorlen::flow_canvas {

using namespace card_style;
using editor_views::InlineSpan;
using editor_views::InlineTextLayout;

// partAt hands out the keys built here and partRect finds the rect for them again, so both have to
// go through these functions.
QString segmentCardDeleteKey(const Uuid& segmentId) {
  return QStringLiteral("segment-card-delete-") + segmentId.text();
}

QString matchClaimChipKey(const Uuid& segmentId) {
  return QStringLiteral("match-claim-chip-") + segmentId.text();
}

// partRect recognises embed keys by this prefix and by the one below, written out there as
// literals; a change here has to be made there too.
QString clueEmbedKey(const QString& clueId) {
  return QStringLiteral("proposition-embed-") + clueId;
}

QString nodeReferenceEmbedKey(const QString& token) {
  return QStringLiteral("node-reference-embed-") + token;
}

// One laid-out element of the body. Its kind decides which fields are filled; all its rects, the
// prefix and node rects included, count from the card's top left corner and not from the piece.
struct SegmentCardPainter::Piece {
  enum class Kind { document, text, derivationMarker, outputMarker, divider, chip, noStemIcon };
  Kind kind = Kind::text;
  QRectF rect;
  std::shared_ptr<PaintedRichText> document;
  QString text;
  QFont font;
  bool muted = false;
  // What partAt reports for the piece; only the chip and the stem's document carry one.
  QString key;
  // The chip's prefix and node chip.
  QString prefix;
  QRectF prefixRect;
  std::shared_ptr<editor_views::NodeReferenceChipFace> node;
  QRectF nodeRect;
};

// Everything is relative to the card's top left corner, so one layout serves wherever the card is
// moved. The badge and the delete button are empty when the card does not show them.
struct SegmentCardPainter::Layout {
  double height = 0;
  bool header = false;
  double headerHeight = 0;
  QString title;
  QFont titleFont;
  QRectF titleRect;
  std::optional<QRectF> badge;
  QFont badgeFont;
  std::optional<QRectF> deleteButton;
  std::vector<Piece> pieces;
};

namespace {

// The key of an embed in a card's text that has one of its own: a clue, a node reference by token.
std::optional<QString> embedKeyOf(const PaintedRichText::EmbedBox& box) {
  // Embeds of other types, such as formulas, get no key, so a hit on them falls through to the key
  // of the document around them.
  if (box.type == QString::fromLatin1(richtext::embed_key::kProposition))
    return clueEmbedKey(richtext::clueEmbedPayloadOf(box.node.data).id);
  if (box.type == QString::fromLatin1(richtext::embed_key::kNodes)) {
    if (const auto token = richtext::childNodeChipOf(box.node.data, true, true).token)
      return nodeReferenceEmbedKey(*token);
  }
  return std::nullopt;
}

QFont sized(const theme::AppTheme& theme, int pixelSize, int weight = 400) {
  QFont font = theme.font(theme.typography.body);
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  return font;
}

std::vector<InlineSpan> textSpans(const QString& text) {
  return {{InlineSpan::Kind::text, text, {}, std::nullopt}};
}

PaintedTextStyle documentStyle(const theme::AppTheme& theme) {
  PaintedTextStyle style;
  style.font = sized(theme, kBodyTextSize);
  style.text = theme.colors.foreground;
  style.colors = theme.colors;
  style.base.link = theme.colors.primary;
  style.base.codeBackground = theme.colors.muted;
  style.base.quote = theme.colors.mutedForeground;
  // Has to match the size of the font set above, as both describe the same body text.
  style.base.pixelSize = kBodyTextSize;
  return style;
}

bool hasBuilder(const EmbedBuilders& builders, const QString& key) {
  return std::any_of(builders.begin(), builders.end(),
                     [&](const EmbedBuilderPtr& b) { return b && b->key() == key; });
}

// The card's look: whether its header shows, whether it may be deleted.
bool showsHeader(const FlowCardContext& card) {
  // A narrative card goes without a header only while it is read-only and not selected. Selecting
  // it there adds the header and so changes its height, which is why the fingerprint records the
  // header.
  const bool narrative = card.segment->type == SolutionSegmentType::narrative;
  return card.isStemHead || !(narrative && !card.selected && card.readOnly);
}

double textHeight(const QFont& font, const QString& text, double width) {
  // The colour has no influence on the height, so any will do here.
  return InlineTextLayout(textSpans(text), font, Qt::black, std::nullopt).heightFor(width);
}

void fillPiece(SegmentCardPainter::Piece& piece, double x, double y, double width, double height) {
  piece.rect = QRectF(x, y, width, height);
}

// Runs from the bottom left corner up and around; the lower corners stay square because the card's
// body continues beneath them.
QPainterPath roundedTop(const QRectF& r, double radius) {
  QPainterPath path;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + radius);
  path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

void paintShadow(QPainter& p, const QRectF& card, const QColor& foreground) {
  // A blur approximated by rings growing outwards, drawn once into a small picture of the corners and
  // edges and then stretched around each card (nine parts, no large fills).
  const int margin = int(std::ceil(kRadius + kShadowBlur / 2));
  // Shared by all cards and drawn again only when the foreground colour changes, as with a switch
  // of theme.
  static QPixmap picture;
  static QColor pictured;
  if (picture.isNull() || pictured != foreground) {
    // One pixel between the two margins is enough, because the middle parts are stretched: a
    // margin of 16 makes a picture of 33 by 33.
    const int side = 2 * margin + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter ring(&image);
    ring.setRenderHint(QPainter::Antialiasing);
    ring.setPen(Qt::NoPen);
    constexpr int kSteps = 5;
    QColor ink = foreground;
    // The rings lie on top of each other, so each gets a fifth of the opacity. The outermost band
    // is covered once and the inside five times, which gives the soft falloff.
    ink.setAlphaF(float(kShadowOpacity / kSteps));
    ring.setBrush(ink);
    const QRectF inner(kShadowBlur / 2, kShadowBlur / 2, side - kShadowBlur, side - kShadowBlur);
    // With a blur of 10 the rings reach 5, 4, 3, 2 and 1 beyond the inner rect.
    for (int i = kSteps; i >= 1; --i) {
      const double spread = kShadowBlur / 2 * double(i) / kSteps;
      ring.drawRoundedRect(inner.adjusted(-spread, -spread, spread, spread), kRadius + spread,
                           kRadius + spread);
    }
    ring.end();
    picture = QPixmap::fromImage(image);
    pictured = foreground;
  }
  const double blur = kShadowBlur / 2;
  // Moved down by the offset, widened by half the blur and rounded outwards, since the border
  // drawing takes whole pixels.
  const QRect target = card.translated(0, kShadowOffset).adjusted(-blur, -blur, blur, blur).toAlignedRect();
  qDrawBorderPixmap(&p, target, QMargins(margin, margin, margin, margin), picture);
}

}  // namespace

double SegmentCardPainter::labelHeight(const QFont& font, const QString& text, double width) {
  // The card's fixed labels are measured once per font and width.
  const QString key = font.key() + u'\x1f' + QString::number(width) + u'\x1f' + text;
  if (const auto known = labelHeights_.constFind(key); known != labelHeights_.constEnd()) return *known;
  // A simple bound: while the width of the cards changes, every new width adds entries that may
  // never be asked for again.
  if (labelHeights_.size() > 256) labelHeights_.clear();
  const double height = textHeight(font, text, width);
  labelHeights_.insert(key, height);
  return height;
}

// Decides whether a kept height or layout may be used again. An input that affects the layout but
// is not recorded here leaves the kept one in use until forgetLooks or forgetMeasurements is
// called, so a new input of layoutOf belongs in here as well.
SegmentCardPainter::Fingerprint SegmentCardPainter::fingerprintOf(const FlowCardContext& card,
                                                                  double width) const {
  Fingerprint f;
  f.width = width;
  f.stem = card.isStemHead;
  f.header = showsHeader(card);
  f.deletable = card.canDelete;
  f.label = card.stepLabel;
  f.inDegree = card.inDegree;
  f.outDegree = card.outDegree;
  const SolutionFlowCanvasInputs* in = card.canvas;
  f.showClaim = in ? in->cardBodyFlag : true;
  // Recorded for the stem head only, so that a new stem document does not invalidate the other
  // cards.
  if (card.isStemHead && in) {
    f.stemDocument = in->stemDocument;
    f.stemMedia = in->stemMedia;
  }
  f.flow = card.flow.get();
  f.segment = card.segment;
  if (in) {
    // Builders are compared by address: the same objects in the same order count as unchanged.
    f.builders.reserve(in->hostEmbedBuilders.size());
    for (const auto& builder : in->hostEmbedBuilders) f.builders.push_back(builder.get());
  }
  f.theme = card.theme;
  return f;
}

// Selection takes precedence over the narrative look: a selected narrative card gets the thick
// primary border but still no shadow. A stem head is never treated as narrative here, whatever the
// type of its segment.
CardFrameLook cardFrameLook(const FlowCardContext& card) {
  CardFrameLook look;
  const bool narrative = card.segment->type == SolutionSegmentType::narrative && !card.isStemHead;
  look.shadow = !narrative;
  look.radius = kRadius;
  if (card.selected) {
    look.border = CardFrameLook::Border::primary;
    look.borderWidth = kSelectedBorder;
  } else if (narrative) {
    look.border = CardFrameLook::Border::none;
    look.borderWidth = 0;
  } else {
    look.borderWidth = kBorder;
  }
  return look;
}

// Reads the laid-out card and not the segment, so it reports what is shown; a card without a kept
// layout is laid out for it.
SegmentCardPainter::Summary SegmentCardPainter::summaryOf(const FlowCardContext& card, double width) {
  const Layout& L = layoutOf(card, width);
  Summary summary;
  summary.header = L.header;
  summary.title = L.title;
  if (L.badge) summary.badge = QString::fromUtf8(card_text::kStemBadge);
  summary.deleteAction = L.deleteButton.has_value();
  for (const Piece& piece : L.pieces) {
    if (piece.kind == Piece::Kind::text) summary.texts << piece.text;
    if (piece.kind == Piece::Kind::document) ++summary.documents;
    if (piece.kind == Piece::Kind::chip) {
      summary.chipPrefix = piece.prefix;
      summary.chipTitle = piece.text;
    }
  }
  summary.height = L.height;
  return summary;
}

double SegmentCardPainter::heightFor(const FlowCardContext& card, double width) {
  const Fingerprint key = fingerprintOf(card, width);
  const QString& id = card.segment->id.text();
  // The height is looked up on its own first, because it is still there after the card's documents
  // were dropped. On a mismatch layoutOf builds the card and stores the new height.
  const auto known = heights_.constFind(id);
  if (known != heights_.constEnd() && known->first == key) return known->second;
  return layoutOf(card, width).height;
}

// Each kept layout holds an iterator into ages_, so the two containers have to be emptied
// together.
void SegmentCardPainter::forgetMeasurements() {
  heights_.clear();
  labelHeights_.clear();
  layouts_.clear();
  ages_.clear();
}

// Drops the laid-out cards and the heights of just those cards. Heights of cards already pushed
// out stay, and so do the label heights. The ids are read from ages_ before it is cleared.
void SegmentCardPainter::forgetLooks() {
  for (const QString& id : ages_) heights_.remove(id);
  layouts_.clear();
  ages_.clear();
}

// The reference holds only until the next call that lays out a card or forgets the kept ones,
// since either may drop this layout. Callers use it at once and do not store it.
const SegmentCardPainter::Layout& SegmentCardPainter::layoutOf(const FlowCardContext& card, double width) {
  const Fingerprint key = fingerprintOf(card, width);
  const QString& id = card.segment->id.text();
  if (const auto kept = layouts_.find(id); kept != layouts_.end()) {
    if (kept->key == key) {
      // Moves the entry to the front as the most recently used; splicing within a list keeps the
      // stored iterator valid.
      ages_.splice(ages_.begin(), ages_, kept->age);
      return *kept->layout;
    }
    // The entry in ages_ goes first, because the iterator to it lives in the layout erased next.
    // Leaving it would list the id twice once the new layout is added.
    ages_.erase(kept->age);
    layouts_.erase(kept);
  }

  const theme::AppTheme& theme = *card.theme;
  const SolutionFlowCanvasInputs* in = card.canvas;
  const SolutionSegment& segment = *card.segment;
  auto layout = std::make_shared<Layout>();
  Layout& L = *layout;

  // Header.
  double y = 0;
  const bool narrative = segment.type == SolutionSegmentType::narrative;
  L.header = key.header;
  if (L.header) {
    L.title = key.stem ? QString::fromUtf8(card_text::kStemTitle)
                       : formatHeaderTitle(key.label, segmentGraphBadges(key.inDegree, key.outDegree));
    L.titleFont = sized(theme, kHeaderTitleSize, kHeaderTitleWeight);
    // What the padding, the badge and the button leave over: a width of 300 with paddings of 12
    // gives 276, a badge of 60 with a gap of 8 leaves 208, a button of 24 with its gap 176.
    double titleWidth = width - 2 * kHeaderPaddingX;
    if (key.stem) {
      L.badgeFont = sized(theme, kBadgeTextSize, 500);
      const QSizeF badge(
          QFontMetricsF(L.badgeFont).horizontalAdvance(QString::fromUtf8(card_text::kStemBadge)) +
              2 * kBadgePaddingX,
          QFontMetricsF(L.badgeFont).height() + 2 * kBadgePaddingY);
      // Only the size is known yet; the title needs it to find its own width, and the badge is
      // placed after the title has been measured.
      L.badge = QRectF(QPointF(), badge);
      titleWidth -= badge.width() + kBadgeGap;
    }
    if (key.deletable) titleWidth -= kDeleteButton + kBadgeGap;
    // A very narrow card would otherwise give the text a zero or negative width.
    titleWidth = std::max(1.0, titleWidth);
    InlineTextLayout title(textSpans(L.title), L.titleFont, Qt::black, kHeaderTitleLines);
    const double titleHeight = title.heightFor(titleWidth);
    // The badge follows the end of the text, not the end of the room for it: with a padding of 12,
    // a text of 90 and a gap of 8 it starts at 110. A title that fills its room pushes it no
    // further than that room.
    const double titleNatural = std::min(titleWidth, title.naturalSize().width());
    // Even a low title leaves the delete button 4 units of space above and below.
    L.headerHeight = std::max(2 * kHeaderPaddingY + titleHeight, key.deletable ? kDeleteButton + 8 : 0.0);
    L.titleRect = QRectF(kHeaderPaddingX, (L.headerHeight - titleHeight) / 2, titleWidth, titleHeight);
    if (L.badge) {
      L.badge->moveTopLeft(
          QPointF(kHeaderPaddingX + titleNatural + kBadgeGap, (L.headerHeight - L.badge->height()) / 2));
    }
    if (key.deletable) {
      L.deleteButton = QRectF(width - kHeaderPaddingX / 2 - kDeleteButton,
                              (L.headerHeight - kDeleteButton) / 2, kDeleteButton, kDeleteButton);
    }
    y = L.headerHeight;
  }

  // Body.
  const EmbedBuilders host = in ? in->hostEmbedBuilders : EmbedBuilders{};
  const EmbedBuilders builders = withPropositionEmbedBuilder(
      cardEmbedBuilders(host, card.flow, in ? in->traceController.data() : nullptr, segment.id,
                        in ? in->clueEmbedIds : std::nullopt),
      segment.id, true);
  const PaintedTextStyle style = documentStyle(theme);
  // The stem head is tested first, so it keeps the stem padding even when its segment is
  // narrative.
  const double padding = key.stem ? kStemPadding : narrative ? kNarrativePadding : kLogicalPadding;
  const double x = padding;
  const double inner = std::max(1.0, width - 2 * padding);
  y += padding;
  const QFont body = sized(theme, kBodyTextSize);
  // A missing text becomes an empty document, and the sections below test for that to decide
  // whether they show at all.
  const auto document = [&](const std::optional<QString>& text, flow::PropositionRefFieldKind kind) {
    return std::make_shared<PaintedRichText>(text.value_or(QString()),
                                             withPropositionFieldKind(builders, kind), style, inner);
  };
  // Places the text at the current y but does not advance it, unlike the two helpers below; the
  // height is returned so that a caller can compare it with an icon on the same line. An indent
  // also narrows the text: 20 of 200 leaves 180.
  const auto addText = [&](const QString& text, const QFont& font, bool muted, double at) {
    Piece piece;
    piece.kind = Piece::Kind::text;
    piece.text = text;
    piece.font = font;
    piece.muted = muted;
    const double h = labelHeight(font, text, inner - at);
    fillPiece(piece, x + at, y, inner - at, h);
    L.pieces.push_back(std::move(piece));
    return h;
  };
  const auto addDocument = [&](std::shared_ptr<PaintedRichText> doc, QString partKey = {}) {
    Piece piece;
    piece.kind = Piece::Kind::document;
    const double h = doc->heightFor(inner);
    piece.document = std::move(doc);
    piece.key = std::move(partKey);
    fillPiece(piece, x, y, inner, h);
    L.pieces.push_back(std::move(piece));
    y += h;
  };
  const auto addMarker = [&](Piece::Kind kind, const char* label) {
    const QFont font = sized(theme, kMarkerTextSize, kMarkerWeight);
    Piece marker;
    marker.kind = kind;
    fillPiece(marker, x, y, kMarkerIcon, kMarkerIcon);
    L.pieces.push_back(marker);
    const double h = addText(QString::fromUtf8(label), font, true, kMarkerIcon + kMarkerGap);
    // The icon and its label share a line, so the taller of the two sets its height.
    y += std::max<double>(kMarkerIcon, h) + kMarkerGap;
  };

  if (key.stem) {
    // The stem's pictures are drawn as pictures, ahead of the host's builders.
    EmbedBuilders stemBuilders = paintedImageEmbedBuilders(key.stemMedia);
    stemBuilders.insert(stemBuilders.end(), builders.begin(), builders.end());
    // A formula builder is added only if none came with the others, so one from the host keeps its
    // place.
    if (!hasBuilder(stemBuilders, QString::fromLatin1(richtext::embed_key::kMath)))
      stemBuilders.insert(stemBuilders.begin(), richtext::builders::mathEmbedBuilder());
    auto stem =
        std::make_shared<PaintedRichText>(key.stemDocument.value_or(QString()), stemBuilders, style, inner);
    if (!stem->isEmpty()) {
      // The key makes the stem's whole document a part of its own, for points that hit no embed
      // with a key.
      addDocument(std::move(stem), QString::fromLatin1(kStemCardKey));
    } else {
      Piece icon;
      icon.kind = Piece::Kind::noStemIcon;
      fillPiece(icon, x, y, kMarkerIcon, kMarkerIcon);
      L.pieces.push_back(icon);
      y += std::max<double>(kMarkerIcon, addText(QString::fromUtf8(card_text::kNoStem), body, true,
                                                 kMarkerIcon + kNoStemIconGap));
    }
    // The stem head shows the narrative text of its own segment as an explanation beneath the
    // stem, or nothing when that is empty.
    auto explanation = document(segment.narrativeDelta, flow::PropositionRefFieldKind::narrative);
    if (!explanation->isEmpty()) {
      y += kSectionGap;
      y += addText(QString::fromUtf8(card_text::kExplanation), sized(theme, kMarkerTextSize, kMarkerWeight),
                   true, 0) +
           kExplanationGap;
      addDocument(std::move(explanation));
    }
  } else if (narrative) {
    auto narrative = document(segment.narrativeDelta, flow::PropositionRefFieldKind::narrative);
    if (!narrative->isEmpty()) {
      addDocument(std::move(narrative));
    } else {
      y += addText(QString::fromUtf8(card_text::kNoNarrative), body, true, 0);
    }
  } else {
    // Both documents are built before either is added, because the gap between the sections is
    // wanted only when both have content.
    auto derivation = document(segment.derivationDelta, flow::PropositionRefFieldKind::derivation);
    auto output = document(segment.outputDelta, flow::PropositionRefFieldKind::output);
    const bool showDerivation = !derivation->isEmpty();
    const bool showOutput = !output->isEmpty();
    if (showDerivation) {
      addMarker(Piece::Kind::derivationMarker, card_text::kDerivation);
      addDocument(std::move(derivation));
      if (showOutput) y += kSectionGap;
    }
    if (showOutput) {
      addMarker(Piece::Kind::outputMarker, card_text::kOutput);
      addDocument(std::move(output));
    }
    if (key.showClaim && !segment.matchClaims.empty()) {
      // Only the first claim gets a chip; further ones are not shown on the card.
      const MatchClaimTarget target =
          resolveMatchClaimTarget(segment.matchClaims.front(), in ? in->childNodeCatalog : ChildNodeLookup());
      if (hasMatchClaimChip(target)) {
        y += kSectionGap;
        Piece divider;
        divider.kind = Piece::Kind::divider;
        fillPiece(divider, x, y, inner, 1);
        L.pieces.push_back(divider);
        // The divider is 1 high with a section gap on both sides, so a gap of 10 takes 21 in all.
        y += 1 + kSectionGap;
        Piece chip;
        chip.kind = Piece::Kind::chip;
        chip.key = matchClaimChipKey(segment.id);
        chip.prefix = matchClaimPrefix(target);
        chip.font = sized(theme, kChipPrefixSize, kChipPrefixWeight);
        const double content = std::max(1.0, inner - 2 * kChipPadding);
        const double prefixHeight = textHeight(chip.font, chip.prefix, content);
        const ServerNode node = matchClaimChipNode(target);
        // The plain title is there for the summary; painting uses the node's face instead.
        chip.text = flow::deltaPlainTextOrEmpty(node.title);
        chip.node = std::make_shared<editor_views::NodeReferenceChipFace>(
            editor_views::nodeReferenceChipFace(node.title, node.kind, body, theme.colors, content));
        chip.prefixRect = QRectF(x + kChipPadding, y + kChipPadding, content, prefixHeight);
        // Must be set before the chip's own rect, whose height runs from y to the bottom of the
        // node plus the padding.
        chip.nodeRect =
            QRectF(QPointF(x + kChipPadding, chip.prefixRect.bottom() + kChipPrefixGap), chip.node->size);
        fillPiece(chip, x, y, inner, chip.nodeRect.bottom() + kChipPadding - y);
        y = chip.rect.bottom();
        L.pieces.push_back(std::move(chip));
      }
    }
  }
  y += padding;
  L.height = y;

  heights_.insert(id, {key, L.height});
  // The id goes to the front first, since the kept layout stores the iterator to it.
  ages_.push_front(id);
  layouts_.insert(id, Kept{key, std::move(layout), ages_.begin()});
  // Entries leave from the back, the longest unused first; the one just added is at the front and
  // so the last to go.
  while (int(layouts_.size()) > kKeptCardDocuments) {
    layouts_.remove(ages_.back());
    ages_.pop_back();
  }
  // The local pointer was moved into the map, so the result is read back from there.
  return *layouts_.find(id)->layout;
}

// The layers go from back to front: shadow, card fill, header, pieces and the border last, so that
// neither the header's fill nor a piece covers the border.
void SegmentCardPainter::paint(QPainter& p, const FlowCardContext& card, const QRectF& rect) {
  const Layout& L = layoutOf(card, rect.width());
  const theme::ThemeColors& colors = card.theme->colors;
  const CardFrameLook look = cardFrameLook(card);
  const double border = look.borderWidth;
  p.save();
  if (look.shadow) paintShadow(p, rect, colors.foreground);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen draws half its width on either side of the path. Moving the shape in by half the border
  // keeps the line inside the card: a border of 2 moves it by 1.
  const QRectF shape = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(colors.card);
  p.drawRoundedRect(shape, kRadius, kRadius);

  const QPointF at = rect.topLeft();
  if (L.header) {
    // A read-only card keeps its plain header when selected and shows the selection by its border
    // alone.
    const bool emphasis = card.selected && !card.readOnly;
    // Starts inside the border and is lower by the same amount, so its bottom edge stays at the
    // header height where the body begins.
    const QRectF header(at.x() + border, at.y() + border, rect.width() - 2 * border, L.headerHeight - border);
    QColor fill = emphasis ? colors.primary : colors.muted;
    if (emphasis) fill.setAlphaF(float(kHeaderSelectedOpacity));
    p.fillPath(roundedTop(header, kHeaderRadius), fill);
    const QColor ink = emphasis ? colors.primary : colors.foreground;
    InlineTextLayout(textSpans(L.title), L.titleFont, ink, kHeaderTitleLines)
        .paint(p, at + L.titleRect.topLeft(), L.titleRect.width());
    if (L.badge) {
      const QRectF badge = L.badge->translated(at);
      p.setPen(QPen(colors.border, 1));
      p.setBrush(colors.card);
      p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius, kBadgeRadius);
      p.setFont(L.badgeFont);
      p.setPen(colors.foreground);
      p.drawText(badge, Qt::AlignCenter, QString::fromUtf8(card_text::kStemBadge));
    }
    if (L.deleteButton) {
      const QRectF button = L.deleteButton->translated(at);
      // The icon is made for the device's pixel ratio, so the source rect below is in the pixmap's
      // own pixels while the target is in card units.
      const QPixmap icon = views::iconPixmap(views::AppIcon::trash, kDeleteIcon, colors.destructive,
                                             p.device() ? p.device()->devicePixelRatioF() : 1.0);
      p.drawPixmap(QRectF(button.center() - QPointF(kDeleteIcon / 2.0, kDeleteIcon / 2.0),
                          QSizeF(kDeleteIcon, kDeleteIcon)),
                   icon, QRectF(icon.rect()));
    }
  }

  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (const Piece& piece : L.pieces) {
    const QRectF r = piece.rect.translated(at);
    switch (piece.kind) {
      case Piece::Kind::document:
        piece.document->paint(p, r.topLeft(), r.width());
        break;
      case Piece::Kind::text:
        InlineTextLayout(textSpans(piece.text), piece.font,
                         piece.muted ? colors.mutedForeground : colors.foreground, std::nullopt)
            .paint(p, r.topLeft(), r.width());
        break;
      case Piece::Kind::derivationMarker:
      case Piece::Kind::outputMarker:
      case Piece::Kind::noStemIcon: {
        const views::AppIcon icon = piece.kind == Piece::Kind::derivationMarker ? views::AppIcon::edit
                                    : piece.kind == Piece::Kind::outputMarker   ? views::AppIcon::check
                                                                                : views::AppIcon::info;
        const QPixmap pixmap = views::iconPixmap(icon, kMarkerIcon, colors.mutedForeground, ratio);
        p.drawPixmap(r, pixmap, QRectF(pixmap.rect()));
        break;
      }
      case Piece::Kind::divider: {
        QColor line = colors.border;
        // Scales the alpha that the border colour already has, so 0.5 at an opacity of 0.6 becomes
        // 0.3. The chip's colours below have theirs replaced instead.
        line.setAlphaF(float(line.alphaF() * kDividerOpacity));
        p.fillRect(r, line);
        break;
      }
      case Piece::Kind::chip: {
        QColor fill = colors.primary;
        fill.setAlphaF(float(kChipFill));
        QColor outline = colors.primary;
        outline.setAlphaF(float(kChipBorder));
        p.setPen(QPen(outline, 1));
        p.setBrush(fill);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
        // The prefix and node rects count from the card's corner, hence the shift by the card's
        // position and not by the chip's.
        InlineTextLayout(textSpans(piece.prefix), piece.font, colors.mutedForeground, std::nullopt)
            .paint(p, piece.prefixRect.topLeft() + at, piece.prefixRect.width());
        piece.node->paint(p, piece.nodeRect.translated(at));
        break;
      }
    }
  }

  // Must be skipped for a card without a border: its pen would have a width of 0, which Qt still
  // draws as a hairline.
  if (look.border != CardFrameLook::Border::none) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.border == CardFrameLook::Border::primary ? colors.primary : colors.border, border));
    p.drawRoundedRect(shape, kRadius, kRadius);
  }
  p.restore();
}

// Looks for the most specific part: the delete button, then the piece under the point, and within
// a document an embed with a key before the document's own key. The result is empty where nothing
// can be addressed.
std::optional<QString> SegmentCardPainter::partAt(const FlowCardContext& card, const QRectF& rect,
                                                  const QPointF& point) {
  const Layout& L = layoutOf(card, rect.width());
  const QPointF local = point - rect.topLeft();
  if (L.deleteButton && L.deleteButton->contains(local)) return segmentCardDeleteKey(card.segment->id);
  for (const Piece& piece : L.pieces) {
    if (!piece.rect.contains(local)) continue;
    if (piece.kind == Piece::Kind::chip) return piece.key;
    if (piece.kind != Piece::Kind::document) continue;
    for (const PaintedRichText::EmbedBox& box : piece.document->embedBoxes(piece.rect.width())) {
      // Embed boxes count from the document's corner, so they are moved by the piece's position
      // before the test.
      if (!box.box.translated(piece.rect.topLeft()).contains(local)) continue;
      if (auto key = embedKeyOf(box)) return key;
    }
    if (!piece.key.isEmpty()) return piece.key;
  }
  return std::nullopt;
}

// The reverse of partAt: the rect of a key, in the coordinates of the given card rect. If several
// embeds share a key, as when a clue is mentioned twice, the first one is returned.
std::optional<QRectF> SegmentCardPainter::partRect(const FlowCardContext& card, const QRectF& rect,
                                                   const QString& key) {
  const Layout& L = layoutOf(card, rect.width());
  const QPointF at = rect.topLeft();
  // Without a delete button its key falls through and, matching no piece, gives an empty result.
  if (L.deleteButton && key == segmentCardDeleteKey(card.segment->id)) return L.deleteButton->translated(at);
  const bool embed = key.startsWith(QStringLiteral("proposition-embed-")) ||
                     key.startsWith(QStringLiteral("node-reference-embed-"));
  for (const Piece& piece : L.pieces) {
    if (!piece.key.isEmpty() && piece.key == key) return piece.rect.translated(at);
    // Any other key can only belong to a piece as a whole, which saves going through the embeds of
    // every document.
    if (piece.kind != Piece::Kind::document || !embed) continue;
    for (const PaintedRichText::EmbedBox& box : piece.document->embedBoxes(piece.rect.width())) {
      // An embed without a key gives an empty optional, which never equals the key sought.
      if (embedKeyOf(box) == key) return box.box.translated(piece.rect.topLeft() + at);
    }
  }
  return std::nullopt;
}

// The first document under the point decides, and its answer is returned even when it is false.
// Taps on the chip or the delete button are not handled here and give false.
bool SegmentCardPainter::tapEmbedAt(const FlowCardContext& card, const QRectF& rect, const QPointF& point,
                                    QWidget* host) {
  const Layout& L = layoutOf(card, rect.width());
  const QPointF local = point - rect.topLeft();
  for (const Piece& piece : L.pieces) {
    if (piece.kind != Piece::Kind::document || !piece.rect.contains(local)) continue;
    // Held here: what the tap starts may lay the cards out anew.
    const std::shared_ptr<PaintedRichText> text = piece.document;
    // The tap is passed on relative to the document, with the width it was laid out for, so that
    // it meets the same boxes as painting.
    return text->tapAt(local - piece.rect.topLeft(), piece.rect.width(), host);
  }
  return false;
}

}  // namespace vorlen::flow_canvas
