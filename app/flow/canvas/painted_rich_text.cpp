/*
 * Builds one QTextDocument from a stored field and uses it to measure, paint and find embeds. The
 * stored text becomes a read-only controller's model, which a projection writes into the document;
 * the document's layout calls the registered host back for embed objects. The host must therefore
 * be registered before the projection runs and must outlive the document. Measuring, painting and
 * embed lookup share the last width laid out, so each lays the document out at its own width
 * first. An empty field skips all of this.
 */
#include "flow/canvas/painted_rich_text.h"

#include "flow/canvas/painted_embed_host.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include "normalisation.h"
#include "richtext/editor/document_projection.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::flow_canvas {

using richtext::editor::EmbedBuilders;
using richtext::editor::EmbedNode;
using richtext::editor::LeafRef;

PaintedRichText::PaintedRichText(const QString& storedText, EmbedBuilders builders, PaintedTextStyle style,
                                 double width)
    : style_(std::move(style)) {
  // The whole stored document, every embed kept (the read-only views' own reading keeps formulas only).
  if (!storedText.isEmpty()) {
    // Empty text creates no controller, so the host gets a null pointer and empty_ keeps its
    // initial true.
    controller_ = std::make_shared<richtext::editor::RichTextController>(
        richtext::documentFromStoredText(storedText), richtext::editor::TextSelection::collapsed(0));
    controller_->setReadOnly(true);
  }
  document_ = std::make_unique<QTextDocument>();
  document_->setDocumentMargin(0);
  // Set while the document is still blank, so the rebuild below fills it at its final width.
  if (width > 0) layoutAt(width);
  document_->setDefaultFont(style_.font);
  document_->setUndoRedoEnabled(false);
  host_ = std::make_unique<PaintedEmbedHost>(controller_.get(), std::move(builders), &style_);
  document_->documentLayout()->registerHandler(PaintedEmbedHost::kObjectType, host_.get());
  richtext::editor::DocumentProjection projection(document_.get(), host_.get());
  projection.setBase(style_.base);
  if (controller_) {
    projection.rebuild(controller_->model());
    const auto& lines = controller_->model().lines();
    // One line without leaves is empty, while two blank lines are not and take up height.
    empty_ = lines.size() == 1 && lines.front().leaves.empty();
  }
}

// Members are destroyed in reverse order of declaration, which would take host_ before document_,
// hence the explicit reset.
PaintedRichText::~PaintedRichText() {
  // The layout calls into the host while it goes; the document goes first.
  document_.reset();
  if (controller_) controller_->dispose();
}

void PaintedRichText::layoutAt(double width) {
  if (width == width_) return;
  width_ = width;
  // A negative text width would turn wrapping off in Qt, so 1 is the least. width_ keeps the width
  // asked for, so asking for 0 twice lays out once.
  document_->setTextWidth(std::max(1.0, width));
}

double PaintedRichText::heightFor(double width) {
  if (empty_) return 0;
  layoutAt(width);
  return document_->size().height();
}

void PaintedRichText::paint(QPainter& painter, const QPointF& topLeft, double width) {
  if (empty_) return;
  layoutAt(width);
  painter.save();
  painter.translate(topLeft);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, style_.text);
  // Read after the translation, so the clip is in document coordinates. Without a clip it is
  // empty, and the whole document is drawn.
  const QRectF clip = painter.clipBoundingRect();
  if (!clip.isEmpty()) context.clip = clip;
  document_->documentLayout()->draw(&painter, context);
  painter.restore();
}

std::vector<PaintedRichText::EmbedBox> PaintedRichText::embedBoxes(double width) {
  std::vector<EmbedBox> out;
  visitEmbeds(width, [&](const QTextCharFormat&, const EmbedBox& box) {
    out.push_back(box);
    return false;
  });
  return out;
}

bool PaintedRichText::tapAt(const QPointF& point, double width, QWidget* host) {
  bool taken = false;
  visitEmbeds(width, [&](const QTextCharFormat& format, const EmbedBox& box) {
    if (!box.box.contains(point)) return false;
    // The first box under the point ends the walk, even when its view declines the tap.
    taken = host_->tap(format, host);
    return true;
  });
  return taken;
}

void PaintedRichText::visitEmbeds(double width,
                                  const std::function<bool(const QTextCharFormat&, const EmbedBox&)>& visit) {
  if (empty_) return;
  layoutAt(width);
  QAbstractTextDocumentLayout* layout = document_->documentLayout();
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    const QRectF blockRect = layout->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.objectType() != PaintedEmbedHost::kObjectType) continue;
      const LeafRef* leaf = host_->leafOf(format);
      if (!leaf) continue;
      const int inBlock = fragment.position() - block.position();
      const QTextLine line = text->lineForTextPosition(inBlock);
      if (!line.isValid()) continue;
      const EmbedNode node = EmbedNode::of((*leaf)->embed(), (*leaf)->attributes(), *leaf);
      const QSizeF size = host_->intrinsicSize(document_.get(), fragment.position(), format);
      // With a block top of 100, a line y of 10, an ascent of 20 and an embed 16 high, the box
      // runs from 114 down to the baseline at 130.
      const qreal x = line.cursorToX(inBlock);
      // The box stands on the line's baseline, as the layout draws it.
      const QRectF box(blockRect.left() + x, blockRect.top() + line.y() + line.ascent() - size.height(),
                       size.width(), size.height());
      if (visit(format, {node.type, node, box})) return;
    }
  }
}

}  // namespace vorlen::flow_canvas
