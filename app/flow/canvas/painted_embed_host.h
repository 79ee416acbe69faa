/*
 * Lets a QTextDocument lay out and paint embeds as text objects. objectFormat() records a leaf in
 * slots_ and writes its id into the char format. Qt hands that format back to intrinsicSize() and
 * drawObject(), which find the slot by the id and build its view on first need; tap() takes the
 * same route. The controller and the style are borrowed and must outlive the host.
 */
#pragma once
// The embeds of a painted rich-text document: one view per leaf, made by the builders on first use, sized
// and painted in the embed's place. Views never get a widget here.
#include <QObject>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "flow/canvas/painted_rich_text.h"
#include "richtext/editor/embed_objects.h"

namespace vorlen::flow_canvas {

using richtext::editor::EmbedBuilders;
using richtext::editor::EmbedNode;
using richtext::editor::EmbedStyle;
using richtext::editor::EmbedView;
using richtext::editor::LeafRef;

class PaintedEmbedHost : public QObject,
                         public QTextObjectInterface,
                         public richtext::editor::EmbedObjectFormats {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  static constexpr int kObjectType = richtext::editor::EmbedObjectHost::kObjectType;
  static constexpr int kLeafIdProperty = richtext::editor::EmbedObjectHost::kLeafIdProperty;

  PaintedEmbedHost(richtext::editor::RichTextController* controller, EmbedBuilders builders,
                   const PaintedTextStyle* style)
      : controller_(controller), builders_(std::move(builders)), style_(style) {}

  QTextCharFormat objectFormat(const LeafRef& leaf, QTextCharFormat textFormat) override {
    textFormat.setObjectType(kObjectType);
    textFormat.setProperty(kLeafIdProperty, QVariant::fromValue<qulonglong>(leaf->id()));
    // Registering an id again replaces its slot and drops the old view, so the next use builds a
    // new one.
    slots_[leaf->id()] = Slot{leaf, nullptr};
    return textFormat;
  }
  // Formats still in a document then find no slot: they measure as zero and paint nothing.
  void clear() override { slots_.clear(); }

  QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
    EmbedView* view = viewOf(format);
    if (!view) return {0, 0};
    // textWidth() is -1 while no width is set, hence the floor at 0. A width of 300 with a margin
    // of 4 offers the view 292.
    const qreal width = std::max<qreal>(0, doc->textWidth() - 2 * doc->documentMargin());
    try {
      // A view 40 high that hangs 10 below the baseline reports 30, and drawObject() adds the 10
      // back under the box.
      const QSizeF size = view->size(styleOf(format, doc), width);
      // Stood on the baseline by the layout: what hangs below it is painted past its box.
      return {size.width(), size.height() - std::clamp<qreal>(view->below(), 0, size.height())};
    } catch (...) {
      // Exceptions must not travel through Qt's layout code, so a view that cannot be measured
      // takes no room.
      return {0, 0};
    }
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                  const QTextFormat& format) override {
    EmbedView* view = viewOf(format);
    if (!view) return;
    try {
      view->paint(*painter, rect.adjusted(0, 0, 0, std::max<qreal>(0, view->below())), styleOf(format, doc));
    } catch (...) {
    }
  }

  // The tap on the embed of the format, for its view to take (host: the widget it is drawn on).
  bool tap(const QTextFormat& format, QWidget* host) {
    EmbedView* view = viewOf(format);
    return view && view->takeTap(host);
  }

  // The pointer leads into slots_, so it must not be kept past clear(). Unlike tap(), this builds
  // no view.
  const LeafRef* leafOf(const QTextFormat& format) const {
    const auto it = slots_.find(format.property(kLeafIdProperty).toULongLong());
    return it == slots_.end() ? nullptr : &it->second.leaf;
  }

 private:
  struct Slot {
    LeafRef leaf;
    std::unique_ptr<EmbedView> view;
  };

  // Gives null for an id that is not registered. A builder that throws or returns null is replaced
  // by the one for unknown embeds, and the resulting view is kept for later calls.
  EmbedView* viewOf(const QTextFormat& format) {
    const auto it = slots_.find(format.property(kLeafIdProperty).toULongLong());
    if (it == slots_.end()) return nullptr;
    Slot& slot = it->second;
    if (!slot.view) {
      const EmbedNode node = EmbedNode::of(slot.leaf->embed(), slot.leaf->attributes(), slot.leaf);
      const auto& fallback = *richtext::editor::unknownEmbedBuilder();
      const auto& builder = richtext::editor::builderFor(builders_, node, fallback);
      const richtext::editor::EmbedContext context{controller_, node, true};
      try {
        slot.view = builder.build(context);
      } catch (...) {
      }
      if (!slot.view) slot.view = fallback.build(context);
    }
    return slot.view.get();
  }

  EmbedStyle styleOf(const QTextFormat& format, QTextDocument* doc) const {
    const QTextCharFormat charFormat = format.toCharFormat();
    EmbedStyle style;
    // What the format leaves unset in its font comes from the document's default font.
    style.font = charFormat.font().resolve(doc->defaultFont());
    style.color =
        charFormat.hasProperty(QTextFormat::ForegroundBrush) ? charFormat.foreground().color() : style_->text;
    style.colors = style_->colors;
    return style;
  }

  richtext::editor::RichTextController* controller_;
  EmbedBuilders builders_;
  const PaintedTextStyle* style_;
  std::unordered_map<quint64, Slot> slots_;
};

}  // namespace vorlen::flow_canvas
