/*
 * Turns a raw insert value into an EmbedNode, picks the builder for its type and supplies the
 * default behaviour of views and builders. A node's type decides the builder, so wrapped embeds
 * are opened first and match under their inner type. The plain text view defined here also serves
 * the fallback builder, which draws whatever no other builder claims.
 */
#include "richtext/editor/embed_builder.h"

#include <QFontMetricsF>

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::editor {

EmbedNode EmbedNode::of(const Json& insertValue, const Json& attributes, LeafRef leaf) {
  EmbedNode node;
  node.leaf = std::move(leaf);
  node.attributes = attributes;
  if (const auto opened = openEmbed(insertValue)) {
    node.type = opened->type;
    node.data = opened->data;
    node.wasWrapped = opened->wasWrapped;
    node.value = Json::object({{toStdString(opened->type), opened->data}});
    return node;
  }
  // An unreadable value is kept as it came. If it is not an object, or an empty one, the type
  // stays empty too.
  node.value = insertValue;
  if (insertValue.is_object() && !insertValue.empty()) {
    node.type = toQString(insertValue.begin().key());
    node.data = insertValue.begin().value();
  }
  return node;
}

std::optional<qint64> EmbedContext::offset() const {
  // Without a controller or a leaf, as for an embed outside a document, there is no place to ask
  // for.
  if (!controller || !node.leaf) return std::nullopt;
  return controller->offsetOf(node.leaf);
}

void EmbedView::paint(QPainter&, const QRectF&, const EmbedStyle&) {}

QWidget* EmbedView::createWidget(QWidget*) {
  return nullptr;
}

bool EmbedView::takeTap(QWidget*) {
  return false;
}

QString EmbedBuilder::plainText(const EmbedNode&) const {
  return QString(QChar(kObjectReplacementChar));
}

const EmbedBuilder& builderFor(const EmbedBuilders& builders, const EmbedNode& node,
                               const EmbedBuilder& fallback) {
  for (const EmbedBuilderPtr& builder : builders) {
    // List order decides between builders with the same key, and null entries are passed over.
    if (builder && builder->key() == node.type) return *builder;
  }
  return fallback;
}

TextEmbedView::TextEmbedView(QString text, std::function<QColor(const EmbedStyle&)> color)
    : text_(std::move(text)), color_(std::move(color)) {}

QSizeF TextEmbedView::size(const EmbedStyle& style, qreal) {
  const QFontMetricsF metrics(style.font);
  // The height is the ascent alone, which puts the box's bottom, and so the text, on the line's
  // baseline.
  return {metrics.horizontalAdvance(text_), metrics.ascent()};
}

void TextEmbedView::paint(QPainter& painter, const QRectF& rect, const EmbedStyle& style) {
  painter.save();
  painter.setFont(style.font);
  painter.setPen(color_ ? color_(style) : style.color);
  // The box stands on the baseline; the text's descent hangs below it as the line's own text does.
  painter.drawText(QPointF(rect.left(), rect.bottom()), text_);
  painter.restore();
}

std::unique_ptr<EmbedView> UnknownEmbedBuilder::build(const EmbedContext&) const {
  return std::make_unique<TextEmbedView>(
      QStringLiteral("[embed]"), [](const EmbedStyle& style) { return style.colors.mutedForeground; });
}

const EmbedBuilderPtr& unknownEmbedBuilder() {
  static const EmbedBuilderPtr instance = std::make_shared<UnknownEmbedBuilder>();
  return instance;
}

}  // namespace vorlen::richtext::editor
