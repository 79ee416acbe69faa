/*
 * Lets embeds live in a QTextDocument as inline objects whose character format carries the id of
 * their leaf. That id leads to a slot holding the leaf, its view, the measured size and possibly a
 * widget. The text layout asks for sizes and painting, which builds views on demand and notes
 * where each object stands. Widgets cannot be placed while the layout is at work, so its signals
 * and the scroll bars queue one later pass that sets their geometry. Positions are kept as hints,
 * shifted with edits and checked against the document before use.
 */
#include "richtext/editor/embed_objects.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::richtext::editor {

EmbedObjectHost::EmbedObjectHost(RichTextEditor* editor) : QObject(editor), editor_(editor) {
  QAbstractTextDocumentLayout* layout = editor->document()->documentLayout();
  connect(layout, &QAbstractTextDocumentLayout::update, this, &EmbedObjectHost::schedulePlacement);
  connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &EmbedObjectHost::schedulePlacement);
  // Widgets are children of the viewport and placed in its coordinates, so they have to follow the
  // scrolling.
  connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &EmbedObjectHost::schedulePlacement);
  connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          &EmbedObjectHost::schedulePlacement);
}

EmbedObjectHost::~EmbedObjectHost() {
  clear();
}

namespace {
// An embed's widget goes at once from the screen: its view may be gone before the deferred delete.
void dropWidget(QPointer<QWidget>& widget) {
  // The QPointer reads null if the widget was destroyed elsewhere, for example along with its
  // parent.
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
  const auto [it, added] = slots_.try_emplace(leaf->id());
  Slot& slot = it->second;
  // A place starts with position -1, meaning unknown, until the layout reports one or positionOf()
  // looks it up.
  if (added) {
    slot.place = places_.size();
    places_.push_back({-1, leaf->id()});
  }
  // The same id with another leaf object makes the view, its size and the position stale; the next
  // slotAt() or viewOf() builds the view anew.
  if (slot.leaf != leaf) {
    dropWidget(slot.widget);
    slot.view.reset();
    slot.size = {};
    slot.sizedFor.reset();
    slot.leaf = leaf;
    positionRef(slot) = -1;
  }
  return textFormat;
}

void EmbedObjectHost::forget(quint64 leafId) {
  const auto it = slots_.find(leafId);
  if (it == slots_.end()) return;
  dropWidget(it->second.widget);
  // The last place fills the gap.
  const size_t place = it->second.place;
  places_[place] = places_.back();
  places_.pop_back();
  // The moved place's slot must learn its new index. With four places and the one at 1 forgotten,
  // the place from 3 lands at 1 and its slot is set to 1. If the forgotten place was the last,
  // nothing moved and the check fails.
  if (place < places_.size()) slots_[places_[place].id].place = place;
  slots_.erase(it);
}

// spaced_ is left alone, so that the next settling can still take the margin off blocks that held
// a standing widget.
void EmbedObjectHost::clear() {
  for (auto& [id, slot] : slots_) dropWidget(slot.widget);
  slots_.clear();
  places_.clear();
  unplaced_.clear();
  shownInView_.clear();
}

// Slots keep their leaves and positions; only views, widgets and measurements go. Nothing is laid
// out from here: views come back when slotAt() or viewOf() next asks for them.
void EmbedObjectHost::rebuildViews() {
  for (auto& [id, slot] : slots_) {
    dropWidget(slot.widget);
    slot.view.reset();
    slot.sizedFor.reset();
  }
  unplaced_.clear();
  shownInView_.clear();
}

EmbedObjectHost::Slot* EmbedObjectHost::slotAt(const QTextFormat& format, int position) {
  const quint64 id = leafIdOf(format);
  const auto it = slots_.find(id);
  if (it == slots_.end()) return nullptr;
  // Layout and painting both pass through here, which keeps the position hint fresh at no extra
  // cost.
  positionRef(it->second) = position;
  ensureView(id, it->second);
  return &it->second;
}

void EmbedObjectHost::ensureView(quint64 id, Slot& slot) {
  if (slot.view) return;
  const EmbedNode node = EmbedNode::of(slot.leaf->embed(), slot.leaf->attributes(), slot.leaf);
  const EmbedBuilder& fallback = *editor_->fallbackBuilder();
  const EmbedBuilder& builder = builderFor(editor_->builders(), node, fallback);
  const EmbedContext context{editor_->controller(), node, editor_->isReadOnlyView()};
  // A builder that throws or returns null must not break the layout that called it, so the
  // fallback steps in.
  try {
    slot.view = builder.build(context);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("[RichTextEditor] embed view failed: ") + builder.key();
  }
  if (!slot.view) slot.view = fallback.build(context);
  // The callback carries the id, not the slot, because the slot may be forgotten before the view
  // calls; onViewUpdate() then finds nothing and returns.
  slot.view->setUpdateCallback([this, id](bool relayout) { onViewUpdate(id, relayout); });
  // The layout may be running now, so the widget's place is not known yet. An explicit hide also
  // keeps it from appearing along with its parent before placeWidgets() has given it a geometry.
  if (QWidget* widget = slot.view->createWidget(editor_->viewport())) {
    slot.widget = widget;
    widget->hide();
    unplaced_.push_back(id);
    schedulePlacement();
  }
}

EmbedStyle EmbedObjectHost::styleOf(const QTextFormat& format) const {
  const QTextCharFormat charFormat = format.toCharFormat();
  EmbedStyle style;
  // Whatever the character format leaves unset in the font comes from the document's default font.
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
  SizedFor sizing{styleOf(format), lineWidthAt(doc, position)};
  // A view is measured again only when the style or the line width differs, or after sizedFor was
  // reset. A failed measurement is kept as an empty box under the same rule, so it is not retried
  // on every layout.
  if (slot->sizedFor != sizing) {
    try {
      slot->size = slot->view->size(sizing.style, sizing.width);
      slot->below = std::clamp<qreal>(slot->view->below(), 0, slot->size.height());
    } catch (...) {
      slot->size = {0, 0};
      slot->below = 0;
    }
    slot->sizedFor = std::move(sizing);
  }
  // The layout stands the object on the baseline: what hangs below it is painted past its box.
  slot->inLine = inLineOf(*slot);
  // The height in the line is worked out on each call, even for a cached size, because
  // settleStandingWidgets() changes standsBelowText without touching sizedFor.
  return {slot->size.width(), slot->inLine};
}

// The part of the box that the line itself makes room for. A standing widget takes no more than
// the font's height: one 300 high with a font height of 20 reports 20, and the other 280 become
// the block's bottom margin. One only 12 high stays at 12.
qreal EmbedObjectHost::inLineOf(const Slot& slot) {
  const qreal full = slot.size.height() - slot.below;
  if (!slot.standsBelowText || !slot.widget || !slot.sizedFor) return full;
  return std::min(full, QFontMetricsF(slot.sizedFor->style.font).height());
}

qreal EmbedObjectHost::lineWidthAt(QTextDocument* doc, int position) {
  // A list line or an indented one is narrower than the text: a box as wide as the text would stick out
  // of it and widen the whole document.
  qreal width = doc->textWidth() - 2 * doc->documentMargin();
  const QTextBlock block = doc->findBlock(position);
  if (block.isValid()) {
    const QTextBlockFormat format = block.blockFormat();
    qreal indent = format.indent();
    // Both indents count in steps of the document's indentWidth. With 592 left after the document
    // margins, a list indent of 1 and a step of 40, the line is 552 wide.
    if (const QTextList* list = block.textList()) indent += list->format().indent();
    width -= format.leftMargin() + format.rightMargin() + indent * doc->indentWidth();
  }
  // textWidth() is -1 while no width is set, which would otherwise give a negative result.
  return std::max<qreal>(0, width);
}

void EmbedObjectHost::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int position,
                                 const QTextFormat& format) {
  Slot* slot = slotAt(format, position);
  // An embed with a widget is drawn by that widget.
  if (!slot || slot->widget) return;
  try {
    // The full size is used, not the layout's rect, so that the part under the baseline gets
    // painted as well.
    slot->view->paint(*painter, QRectF(rect.topLeft(), slot->size), styleOf(format));
  } catch (...) {
  }
}

int EmbedObjectHost::positionOf(quint64 id, Slot& slot) {
  QTextDocument* doc = editor_->document();
  int& position = positionRef(slot);
  // The stored position counts only if the fragment there still carries this id. Otherwise the
  // controller is asked for the leaf's offset, and the answer, or -1 for a leaf no longer in the
  // document, replaces the hint through the reference.
  if (position >= 0 && position < doc->characterCount()) {
    const QTextBlock block = doc->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.position() <= position && position < fragment.position() + fragment.length()) {
        if (leafIdOf(fragment.charFormat()) == id) return position;
        break;
      }
    }
  }
  RichTextController* controller = editor_->controller();
  const auto offset = controller ? controller->offsetOf(slot.leaf) : std::nullopt;
  position = offset ? int(*offset) : -1;
  return position;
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
  // The top is the baseline less the height in the line: a block at 100 with a line at 40, an
  // ascent of 30 and 24 in the line gives 146. The size is the full one, so the box may reach
  // below the line.
  const QRectF inDocument(origin.x() + x, origin.y() + line.y() + line.ascent() - slot.inLine,
                          slot.size.width(), slot.size.height());
  return inDocument.translated(-editor_->horizontalScrollBar()->value(),
                               -editor_->verticalScrollBar()->value());
}

// Gives a half-open range of document positions covering whole blocks, found by two binary
// searches, so that not every block has to be visited.
std::pair<int, int> EmbedObjectHost::positionsInView() const {
  QTextDocument* doc = editor_->document();
  const qreal top = editor_->verticalScrollBar()->value();
  const qreal bottom = top + editor_->viewport()->height();
  const auto extent = [doc](int number) {
    const QTextBlock block = doc->findBlockByNumber(number);
    const QTextLayout* layout = block.layout();
    return layout ? layout->boundingRect().translated(layout->position()) : QRectF();
  };
  // Blocks are laid out top to bottom: the first whose lines reach below the view's top, the last whose
  // lines start above its bottom.
  int low = 0, high = doc->blockCount() - 1;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (extent(middle).bottom() < top)
      low = middle + 1;
    else
      high = middle;
  }
  const int first = low;
  high = doc->blockCount() - 1;
  while (low < high) {
    // Rounding up is needed where low = middle: with 3 and 4 left, rounding down would pick 3
    // again and never finish.
    const int middle = (low + high + 1) / 2;
    if (extent(middle).top() > bottom)
      high = middle - 1;
    else
      low = middle;
  }
  const QTextBlock last = doc->findBlockByNumber(low);
  return {doc->findBlockByNumber(first).position(), last.position() + last.length()};
}

// For a format about to replace the block's own: without this copy the space held for a standing
// widget would be lost. A block without the marker property leaves the given format as it is.
void EmbedObjectHost::keepSpaceBelow(const QTextBlock& block, QTextBlockFormat& format) {
  const QTextBlockFormat now = block.blockFormat();
  if (!now.hasProperty(kSpaceBelowProperty)) return;
  format.setBottomMargin(now.bottomMargin());
  format.setProperty(kSpaceBelowProperty, now.property(kSpaceBelowProperty));
}

void EmbedObjectHost::settleStandingWidgets() {
  QTextDocument* doc = editor_->document();
  // The space each block should hold below, by the widgets standing in it.
  std::vector<std::pair<QTextBlock, qreal>> wanted;
  for (auto& [id, slot] : slots_) {
    // Without a measured size there is no telling how much space to hold.
    if (!slot.widget || !slot.sizedFor) continue;
    const int position = positionOf(id, slot);
    if (position < 0) continue;
    const QTextBlock block = doc->findBlock(position);
    const QTextLayout* layout = block.layout();
    // A block the layout has not reached yet tells nothing.
    if (!layout || layout->lineCount() == 0) continue;
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    // A widget stands when it ends its block and has wrapped onto a line of its own below the
    // text. The block's length includes the separator, so its last character is at length - 2:
    // after "abc" the object is at 3 in a block of length 5. Only one object per block can
    // qualify.
    const bool stands = inBlock > 0 && inBlock == block.length() - 2 && line.isValid() &&
                        line.lineNumber() > 0 && line.textStart() == inBlock;
    // The height reported to the layout depends on this flag, so a change of it needs the line
    // laid out again.
    if (stands != slot.standsBelowText) {
      slot.standsBelowText = stands;
      editor_->relayoutAt(position);
    }
    if (stands) wanted.emplace_back(block, slot.size.height() - inLineOf(slot));
  }
  const auto setSpace = [this](const QTextBlock& block, qreal space) {
    const QTextBlockFormat now = block.blockFormat();
    const qreal held = now.property(kSpaceBelowProperty).toReal();
    // A new block format moves the layout, which schedules another placing; returning here when
    // nothing differs keeps that from going on forever. The 1 is added because qFuzzyCompare does
    // not work for comparisons with zero.
    if (now.hasProperty(kSpaceBelowProperty) == (space > 0) && qFuzzyCompare(held + 1, space + 1)) return;
    QTextBlockFormat format = now;
    if (space > 0) {
      format.setBottomMargin(space);
      format.setProperty(kSpaceBelowProperty, space);
    } else {
      format.clearProperty(QTextFormat::BlockBottomMargin);
      format.clearProperty(kSpaceBelowProperty);
    }
    editor_->setBlockFormatAt(block.position(), format);
  };
  // Blocks given space last time lose it once no widget stands in them.
  for (const QTextBlock& block : spaced_) {
    const bool stillWanted =
        std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == block; });
    // A block gone since is no block of the document's any more.
    const bool live = block.isValid() && editor_->document()->findBlock(block.position()) == block;
    if (live && !stillWanted && block.blockFormat().hasProperty(kSpaceBelowProperty)) setSpace(block, 0);
  }
  spaced_.clear();
  for (const auto& [block, space] : wanted) {
    setSpace(block, space);
    spaced_.push_back(block);
  }
}

void EmbedObjectHost::placeWidgets() {
  // This comes first because it can change line heights and margins, on which the boxes below
  // depend.
  settleStandingWidgets();
  const QRect view = editor_->viewport()->rect();
  const QPoint scroll(editor_->horizontalScrollBar()->value(), editor_->verticalScrollBar()->value());
  // Widgets move only with the scrolling and where they are placed here: while neither the scrolling nor
  // the view changed, only those in view at the last placing, those not placed yet and those of the
  // lines in view can need a new place.
  const bool everyWidget = scroll != placedAt_ || view.size() != placedIn_;
  placedAt_ = scroll;
  placedIn_ = view.size();
  const auto [from, to] = positionsInView();
  std::vector<quint64> due;
  if (everyWidget) {
    for (const auto& [id, slot] : slots_) {
      if (slot.widget) due.push_back(id);
    }
  } else {
    // An id may come from more than one of these sources, hence the sorting and removal of
    // duplicates.
    due = unplaced_;
    due.insert(due.end(), shownInView_.begin(), shownInView_.end());
    for (const Place& place : places_) {
      if (place.position < 0 || (place.position >= from && place.position < to)) due.push_back(place.id);
    }
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
  }
  unplaced_.clear();
  shownInView_.clear();
  for (const quint64 id : due) {
    const auto it = slots_.find(id);
    // The lists may still name slots that were forgotten since, or whose widget is gone.
    if (it == slots_.end() || !it->second.widget) continue;
    Slot& slot = it->second;
    QWidget* widget = slot.widget;
    // Finding a box shapes its line: a widget placed before, off the lines in view and outside the view
    // already, stays where it is until its line comes into view.
    if (widget->isVisible() && !widget->geometry().intersects(view)) {
      const int position = positionOf(id, slot);
      if (position < from || position >= to) continue;
    }
    const auto box = boxOf(id);
    // No box means the leaf left the document or its line is not laid out yet; the widget is
    // hidden and tried again at the next placing.
    if (!box || box->isEmpty()) {
      widget->hide();
      unplaced_.push_back(id);
      continue;
    }
    const QRect geometry = box->toAlignedRect();
    // Setting geometry or visibility only on a difference spares the widget needless events.
    if (widget->geometry() != geometry) widget->setGeometry(geometry);
    if (!widget->isVisible()) widget->show();
    // A later edit can push this widget out of the lines in view, and it must then still be moved,
    // so it is remembered for the next pass.
    if (geometry.intersects(view)) shownInView_.push_back(id);
  }
}

void EmbedObjectHost::schedulePlacement() {
  // A burst of signals leads to a single queued pass.
  if (placementDue_) return;
  placementDue_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the placing, so that layout changes made by the placing itself can queue
        // another pass.
        placementDue_ = false;
        placeWidgets();
      },
      Qt::QueuedConnection);
}

// Keeps the hints in step with an edit that replaced `removed` characters at `position` by `added`
// ones. With position 10, removed 3 and added 1, a place at 15 moves to 13, one at 11 becomes
// unknown and one at 4 stays.
void EmbedObjectHost::shiftPositions(int position, int removed, int added) {
  for (Place& place : places_) {
    if (place.position >= position + removed) {
      place.position += added - removed;
    } else if (place.position >= position) {
      place.position = -1;
    }
  }
}

EmbedView* EmbedObjectHost::viewOf(quint64 leafId) {
  const auto it = slots_.find(leafId);
  if (it == slots_.end()) return nullptr;
  // May create the view, and its widget, before the layout has met the embed. The returned pointer
  // lasts until the slot is forgotten or its view is reset.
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
  // Without this reset the cached size would be reused, since neither style nor width has changed.
  it->second.sizedFor.reset();
  const int position = positionOf(id, it->second);
  if (position >= 0) editor_->relayoutAt(position);
}

}  // namespace vorlen::richtext::editor
