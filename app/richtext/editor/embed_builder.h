#pragma once
// How an editor draws its embeds: each embed goes to the first builder of the editor's list whose key is
// the embed's type (a custom-wrapped embed to the builder of its inner type, as an unwrapped copy), else
// to the fallback. A builder makes one view per embed; the view is sized and painted in the embed's place
// in the text, or lays an interactive widget of its own over that place.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/theme/palettes.h"
#include "richtext/editor/leaf.h"
#include "runtime/json.h"

namespace vorlen::richtext::editor {

class RichTextController;

// One embed as a builder receives it.
struct EmbedNode {
  // The very leaf of the document; null for an embed outside a document (a copied Delta).
  LeafRef leaf;
  // The embed's type (the inner type of a custom wrapper), its data and the unwrapped {type: data}.
  QString type;
  Json data;
  Json value;
  bool wasWrapped = false;
  // The embed's own attributes (a display size, for example).
  Json attributes;

  // Never fails: a value that is no readable embed gives its first key (or nothing) as the type.
  static EmbedNode of(const Json& insertValue, const Json& attributes = nullptr, LeafRef leaf = nullptr);
};

// The look of the text around an embed, and the theme's colours.
struct EmbedStyle {
  QFont font;
  QColor color;
  theme::ThemeColors colors;
};

struct EmbedContext {
  RichTextController* controller = nullptr;
  EmbedNode node;
  bool readOnly = false;
  // Where the node is now; nothing once it left the document.
  std::optional<qint64> offset() const;
};

class EmbedView {
 public:
  virtual ~EmbedView() = default;
  // The size of the embed's box at the surrounding style; availableWidth is the width of the text.
  virtual QSizeF size(const EmbedStyle& style, qreal availableWidth) = 0;
  // Paints the box (its bottom edge lies below() under the text's baseline). Views with a widget paint
  // nothing.
  virtual void paint(QPainter& painter, const QRectF& rect, const EmbedStyle& style);
  // How far the box reaches under the text's baseline, after size(): a chip whose own label stands on the
  // line's baseline beside the text. 0 puts the box's bottom on the baseline.
  virtual qreal below() const { return 0; }
  // An interactive view's widget, laid over the box and kept there; the editor owns it.
  virtual QWidget* createWidget(QWidget* parent);
  // A tap on the box from a host that draws the view itself, without its widget (the flow canvas's
  // cards); `host` is the widget the box is drawn on. True when the view took the tap.
  virtual bool takeTap(QWidget* host);

  // Set by the editor: the view calls it when its size (relayout true) or look changed.
  void setUpdateCallback(std::function<void(bool relayout)> callback) { update_ = std::move(callback); }

 protected:
  void requestUpdate(bool relayout) {
    if (update_) update_(relayout);
  }

 private:
  std::function<void(bool)> update_;
};

class EmbedBuilder {
 public:
  virtual ~EmbedBuilder() = default;
  virtual QString key() const = 0;
  virtual std::unique_ptr<EmbedView> build(const EmbedContext& context) const = 0;
  // The embed in the editor's plain text (what a copy writes): by default the object replacement character.
  virtual QString plainText(const EmbedNode& node) const;
};

using EmbedBuilderPtr = std::shared_ptr<const EmbedBuilder>;
using EmbedBuilders = std::vector<EmbedBuilderPtr>;

// The first builder whose key is the node's type; the fallback when none is.
const EmbedBuilder& builderFor(const EmbedBuilders& builders, const EmbedNode& node,
                               const EmbedBuilder& fallback);

// Texts in the surrounding style, drawn as one box on the baseline: what simple views are made of.
class TextEmbedView : public EmbedView {
 public:
  TextEmbedView(QString text, std::function<QColor(const EmbedStyle&)> color);
  QSizeF size(const EmbedStyle& style, qreal availableWidth) override;
  void paint(QPainter& painter, const QRectF& rect, const EmbedStyle& style) override;

 private:
  QString text_;
  std::function<QColor(const EmbedStyle&)> color_;
};

// The fallback: "[embed]" in the surrounding style, in the muted foreground colour.
class UnknownEmbedBuilder : public EmbedBuilder {
 public:
  QString key() const override { return QStringLiteral("_unknown_embed"); }
  std::unique_ptr<EmbedView> build(const EmbedContext& context) const override;
};

// The one fallback instance shared by the editors.
const EmbedBuilderPtr& unknownEmbedBuilder();

}  // namespace vorlen::richtext::editor
