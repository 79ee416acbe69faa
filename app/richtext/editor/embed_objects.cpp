#include "richtext/editor/embed_objects.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "frame/theme/theme_scope.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::richtext::editor {

EmbedObjectHost::EmbedObjectHost(RichTextEditor* editor) : QObject(editor), editor_(editor) {}

EmbedObjectHost::~EmbedObjectHost() {
  clear();
}

namespace {
// An embed's widget goes at once from the screen: its view may be gone before the deferred delete.
void dropWidget(QPointer<QWidget>& widget) {
  if (widget) {
    widget->hide();
    widget->deleteLater();
  }
  widget = nullptr;
}
}  // namespace

quint64 EmbedObjectHost::leafIdOf(const QTextFormat& format) {
  return format.property(kLeafIdProperty).toULongLong();
}

QTextCharFormat EmbedObjectHost::objectFormat(const LeafRef& leaf, QTextCharFormat textFormat) {
  textFormat.setObjectType(kObjectType);
  textFormat.setProperty(kLeafIdProperty, QVariant::fromValue<qulonglong>(leaf->id()));
  Slot& slot = slots_[leaf->id()];
  if (slot.leaf != leaf) {
    dropWidget(slot.widget);
    slot = Slot();
    slot.leaf = leaf;
  }
  return textFormat;
}

void EmbedObjectHost::forget(quint64 leafId) {
  const auto it = slots_.find(leafId);
  if (it == slots_.end()) return;
  dropWidget(it->second.widget);
  slots_.erase(it);
}

void EmbedObjectHost::clear() {
  for (auto& [id, slot] : slots_) dropWidget(slot.widget);
  slots_.clear();
}

void EmbedObjectHost::rebuildViews() {
  for (auto& [id, slot] : slots_) {
    dropWidget(slot.widget);
    slot.view.reset();
  }
}

EmbedObjectHost::Slot* EmbedObjectHost::slotAt(const QTextFormat& format, int position) {
  const quint64 id = leafIdOf(format);
  const auto it = slots_.find(id);
  if (it == slots_.end()) return nullptr;
  it->second.position = position;
  ensureView(id, it->second);
  return &it->second;
}

void EmbedObjectHost::ensureView(quint64 id, Slot& slot) {
  if (slot.view) return;
  const EmbedNode node = EmbedNode::of(slot.leaf->embed(), slot.leaf->attributes(), slot.leaf);
  const EmbedBuilder& fallback = *editor_->fallbackBuilder();
  const EmbedBuilder& builder = builderFor(editor_->builders(), node, fallback);
  const EmbedContext context{editor_->controller(), node, editor_->isReadOnlyView()};
  try {
    slot.view = builder.build(context);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[RichTextEditor] embed view failed: ") + builder.key();
  }
  if (!slot.view) slot.view = fallback.build(context);
  slot.view->setUpdateCallback([this, id](bool relayout) { onViewUpdate(id, relayout); });
  if (QWidget* widget = slot.view->createWidget(editor_->viewport())) {
    slot.widget = widget;
    widget->hide();
  }
}

EmbedStyle EmbedObjectHost::styleOf(const QTextFormat& format) const {
  const QTextCharFormat charFormat = format.toCharFormat();
  EmbedStyle style;
  style.font = charFormat.font().resolve(editor_->document()->defaultFont());
  style.color = charFormat.hasProperty(QTextFormat::ForegroundBrush)
                    ? charFormat.foreground().color()
                    : editor_->palette().color(QPalette::Text);
  style.colors = theme::ThemeScope::themeOf(editor_).colors;
  return style;
}

QSizeF EmbedObjectHost::intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) {
  Slot* slot = slotAt(format, position);
  if (!slot) return {0, 0};
  const qreal width = std::max<qreal>(0, doc->textWidth() - 2 * doc->documentMargin());
  try {
    slot->size = slot->view->size(styleOf(format), width);
  } catch (...) {
    slot->size = {0, 0};
  }
  return slot->size;
}

void EmbedObjectHost::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int position,
                                 const QTextFormat& format) {
  Slot* slot = slotAt(format, position);
  if (!slot || slot->widget) return;
  try {
    slot->view->paint(*painter, rect, styleOf(format));
  } catch (...) {
  }
}

int EmbedObjectHost::positionOf(quint64 id, Slot& slot) {
  QTextDocument* doc = editor_->document();
  if (slot.position >= 0 && slot.position < doc->characterCount()) {
    const QTextBlock block = doc->findBlock(slot.position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.position() <= slot.position && slot.position < fragment.position() + fragment.length()) {
        if (leafIdOf(fragment.charFormat()) == id) return slot.position;
        break;
      }
    }
  }
  RichTextController* controller = editor_->controller();
  const auto offset = controller ? controller->offsetOf(slot.leaf) : std::nullopt;
  slot.position = offset ? int(*offset) : -1;
  return slot.position;
}

std::optional<QRectF> EmbedObjectHost::boxOf(quint64 leafId) {
  const auto it = slots_.find(leafId);
  if (it == slots_.end()) return std::nullopt;
  Slot& slot = it->second;
  const int position = positionOf(leafId, slot);
  if (position < 0) return std::nullopt;
  const QTextBlock block = editor_->document()->findBlock(position);
  QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
  if (!layout) return std::nullopt;
  const int inBlock = position - block.position();
  const QTextLine line = layout->lineForTextPosition(inBlock);
  if (!line.isValid()) return std::nullopt;
  const QPointF origin = layout->position();
  const qreal x = line.cursorToX(inBlock);
  const QRectF inDocument(origin.x() + x, origin.y() + line.y() + line.ascent() - slot.size.height(),
                          slot.size.width(), slot.size.height());
  return inDocument.translated(-editor_->horizontalScrollBar()->value(),
                               -editor_->verticalScrollBar()->value());
}

bool EmbedObjectHost::lineInView(quint64 id, Slot& slot) {
  const int position = positionOf(id, slot);
  const QTextBlock block = position >= 0 ? editor_->document()->findBlock(position) : QTextBlock();
  const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
  if (!layout) return false;
  const qreal top = editor_->verticalScrollBar()->value();
  const QRectF lines = layout->boundingRect().translated(layout->position());
  return lines.bottom() >= top && lines.top() <= top + editor_->viewport()->height();
}

void EmbedObjectHost::placeWidgets() {
  const QRect view = editor_->viewport()->rect();
  for (auto& [id, slot] : slots_) {
    if (!slot.widget) continue;
    // Finding a box shapes its line: a widget placed before, off the lines in view and outside the view
    // already, stays where it is until its line comes into view.
    if (slot.widget->isVisible() && !slot.widget->geometry().intersects(view) && !lineInView(id, slot))
      continue;
    const auto box = boxOf(id);
    if (!box || box->isEmpty()) {
      slot.widget->hide();
      continue;
    }
    const QRect geometry = box->toAlignedRect();
    if (slot.widget->geometry() != geometry) slot.widget->setGeometry(geometry);
    if (!slot.widget->isVisible()) slot.widget->show();
  }
}

void EmbedObjectHost::shiftPositions(int position, int removed, int added) {
  for (auto& [id, slot] : slots_) {
    if (slot.position >= position + removed) {
      slot.position += added - removed;
    } else if (slot.position >= position) {
      slot.position = -1;
    }
  }
}

EmbedView* EmbedObjectHost::viewOf(quint64 leafId) {
  const auto it = slots_.find(leafId);
  if (it == slots_.end()) return nullptr;
  ensureView(leafId, it->second);
  return it->second.view.get();
}

void EmbedObjectHost::onViewUpdate(quint64 id, bool relayout) {
  const auto it = slots_.find(id);
  if (it == slots_.end()) return;
  if (!relayout) {
    editor_->viewport()->update();
    return;
  }
  const int position = positionOf(id, it->second);
  if (position >= 0) editor_->relayoutAt(position);
}

}  // namespace vorlen::richtext::editor
