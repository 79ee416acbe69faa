#include "richtext/embed_views/node_embed_views.h"

#include <QFontMetricsF>
#include <QPainter>

#include "embed_forms.h"
#include "frame/errors/error_views.h"
#include "normalisation.h"
#include "plain_text.h"
#include "richtext/editors/views/editor_icons.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/editors/views/node_kind_marker.h"
#include "richtext/embed_views/embed_views_style.h"
#include "richtext/embed_views/node_chips.h"
#include "richtext/embed_views/painted_embed_view.h"

namespace vorlen::richtext {

using editor::EmbedStyle;
namespace style = embed_style;

namespace {

struct ChipLook {
  QString title;
  std::optional<ServerNodeKind> kind;
  bool locked = false;
  bool enabled = true;
};

// The kind marker, then a button sized to its label: a lock when locked, the title in at most two lines.
EmbedFace chipFace(const ChipLook& look, const EmbedStyle& style, qreal availableWidth) {
  const theme::ThemeColors colors = style.colors;
  QColor ink = look.enabled ? colors.foreground : colors.mutedForeground;
  if (look.locked) ink.setAlphaF(float(style::kNodeLockedOpacity));
  std::vector<editor_views::InlineSpan> spans =
      editor_views::buildInlineSpans(documentFromStoredText(look.title));
  editor_views::trimTrailingLineBreaks(spans);
  const auto layout = std::make_shared<editor_views::InlineTextLayout>(spans, style.font, ink, 2);
  const qreal marker = look.kind ? style::kNodeMarkerSize + style::kNodeGap : 0;
  const qreal lock = look.locked ? style::kNodeLockSize + style::kNodeGap : 0;
  const qreal chrome = marker + 2 * style::kNodeChipPaddingX + lock;
  const qreal limit = availableWidth > 0 && std::isfinite(availableWidth) ? availableWidth : 1e6;
  const qreal textWidth = std::max<qreal>(16, std::min(layout->naturalSize().width(), limit - chrome));
  const qreal textHeight = layout->heightFor(textWidth);
  const QSizeF size(chrome + textWidth,
                    std::max<qreal>(textHeight, style::kNodeLockSize) + 2 * style::kNodeChipPaddingY);
  // The title's last line stands on the text's baseline.
  const qreal below = (size.height() - textHeight) / 2 + QFontMetricsF(style.font).descent();
  return {size,
          [=](QPainter& painter, const QRectF& box) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            qreal x = box.left();
            if (look.kind) {
              const QColor markerColor =
                  look.locked ? colors.mutedForeground : editor_views::nodeKindColor(*look.kind, colors);
              editor_views::paintNodeKindMarker(painter,
                                                QRectF(x, box.center().y() - style::kNodeMarkerSize / 2.0,
                                                       style::kNodeMarkerSize, style::kNodeMarkerSize),
                                                *look.kind, markerColor);
              x += marker;
            }
            const QRectF button(x, box.top(), box.right() - x, box.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.muted);
            painter.drawRoundedRect(button, style::kNodeChipRadius, style::kNodeChipRadius);
            qreal tx = button.left() + style::kNodeChipPaddingX;
            if (look.locked) {
              painter.drawPixmap(QPointF(tx, button.center().y() - style::kNodeLockSize / 2.0),
                                 editor_views::editorIconPixmap(editor_views::EditorIcon::lock,
                                                                style::kNodeLockSize, colors.mutedForeground,
                                                                painter.device()->devicePixelRatioF()));
              tx += lock;
            }
            layout->paint(painter, QPointF(tx, button.top() + (button.height() - textHeight) / 2), textWidth);
            painter.restore();
          },
          below};
}

EmbedFace mutedText(const QString& text, const EmbedStyle& style, int pixelSize = 0, qreal margin = 0) {
  QFont font = style.font;
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  const QFontMetricsF metrics(font);
  const QColor color = pixelSize > 0 ? style.colors.foreground : style.colors.mutedForeground;
  return {QSizeF(metrics.horizontalAdvance(text), metrics.height() + 2 * margin),
          [=](QPainter& painter, const QRectF& box) {
            painter.save();
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QPointF(box.left(), box.top() + margin + metrics.ascent()), text);
            painter.restore();
          },
          margin + metrics.descent()};
}

QString nodePlainText(const editor::EmbedNode& node) {
  return embedPlainText(node.value);
}

}  // namespace

QString ChildNodeEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kNodes);
}

std::unique_ptr<editor::EmbedView> ChildNodeEmbedBuilder::build(const editor::EmbedContext& context) const {
  const ChildNodeChip chip = childNodeChipOf(context.node.data, drillAllowed_, bool(onDrillDown_));
  const ChipLook look{chip.title, chip.kind, chip.locked, chip.tap != ChildNodeChip::Tap::none};
  PaintedEmbedView::Tap tap;
  if (chip.tap == ChildNodeChip::Tap::drillDown) {
    tap = [onDrillDown = onDrillDown_, token = *chip.token](QWidget* tapped) { onDrillDown(tapped, token); };
  } else if (chip.tap == ChildNodeChip::Tap::lockedNotice) {
    tap = [chip](QWidget* tapped) {
      errors::ErrorToast::show(tapped, chip.lockedTitle + QLatin1Char('\n') + chip.lockedDescription);
    };
  }
  return std::make_unique<PaintedEmbedView>(
      [look](const EmbedStyle& style, qreal width) { return chipFace(look, style, width); }, std::move(tap),
      QStringLiteral("child-node-embed"));
}

QString ChildNodeEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return nodePlainText(node);
}

QString PresentationNodeEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kNodes);
}

std::unique_ptr<editor::EmbedView> PresentationNodeEmbedBuilder::build(
    const editor::EmbedContext& context) const {
  const PresentationNodeChip chip = presentationNodeChipOf(context.node.data);
  if (chip.failed) {
    return std::make_unique<PaintedEmbedView>(
        [](const EmbedStyle& style, qreal) { return mutedText(QStringLiteral("[节点]"), style); });
  }
  std::optional<PresentationNodeEntry> entry;
  if (chip.nodeId && lookup_) entry = lookup_(*chip.nodeId);
  const ChipLook look{chip.title, entry ? std::optional(entry->kind) : std::nullopt, false,
                      entry.has_value()};
  PaintedEmbedView::Tap tap;
  if (entry && onTap_) tap = [onTap = onTap_, found = *entry](QWidget*) { onTap(found); };
  return std::make_unique<PaintedEmbedView>(
      [look](const EmbedStyle& style, qreal width) { return chipFace(look, style, width); }, std::move(tap),
      QString::fromLatin1(style::kPresentationShellKey));
}

QString PresentationNodeEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return nodePlainText(node);
}

QString ChildReferenceEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kNodes);
}

std::unique_ptr<editor::EmbedView> ChildReferenceEmbedBuilder::build(
    const editor::EmbedContext& context) const {
  const auto key = editorNodeReferenceKey(context.node.data);
  if (!key) {
    return std::make_unique<PaintedEmbedView>(
        [](const EmbedStyle& style, qreal) { return mutedText(QStringLiteral("[节点]"), style); });
  }
  const auto resolved = resolve_ ? resolve_(*key) : std::nullopt;
  const ChipLook look{resolved ? resolved->title : editorNodeReferenceTitle(context.node.data),
                      resolved ? std::optional(resolved->kind) : std::nullopt, false, true};
  PaintedEmbedView::Tap tap;
  if (onTap_) tap = [onTap = onTap_, nodeKey = *key](QWidget* tapped) { onTap(tapped, nodeKey); };
  auto view = std::make_unique<PaintedEmbedView>(
      [look](const EmbedStyle& style, qreal width) { return chipFace(look, style, width); }, std::move(tap),
      QStringLiteral("child-reference-embed"));
  view->setAccessibleName(look.title);
  return view;
}

QString ChildReferenceEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return nodePlainText(node);
}

std::unique_ptr<editor::EmbedView> FlowScopeReferenceEmbedBuilder::build(
    const editor::EmbedContext& context) const {
  const bool shown = flowReferenceNoticeShown(context.node.data);
  return std::make_unique<PaintedEmbedView>([shown](const EmbedStyle& style, qreal) -> EmbedFace {
    if (!shown) return {};
    return mutedText(QString::fromUtf8(kFlowReferenceObsoleteText), style, style::kFlowNoticeSize,
                     style::kFlowNoticeMargin);
  });
}

QString FlowScopeReferenceEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return nodePlainText(node);
}

}  // namespace vorlen::richtext
