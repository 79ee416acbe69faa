#pragma once
// A stored rich-text field as the rich-text component's read-only document, laid out at a width and
// painted into any painter: its text formats and lists as the editor writes them, formulas, clue cards,
// node chips and other embeds drawn by the embed builders' views. No widget: the flow canvas draws many
// of these into its one surface.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "frame/theme/palettes.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/editor/text_formats.h"

class QPainter;
class QTextCharFormat;
class QTextDocument;
class QWidget;

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::flow_canvas {

class PaintedEmbedHost;

struct PaintedTextStyle {
  QFont font;
  QColor text;
  theme::ThemeColors colors;
  richtext::editor::FormatBase base;
};

class PaintedRichText {
 public:
  // `storedText` as documentFromStoredText reads it, every embed kept; text that gives no document is
  // empty. The width is
  // the first one laid out (laying out is done once, not for the document and again for its width).
  PaintedRichText(const QString& storedText, richtext::editor::EmbedBuilders builders, PaintedTextStyle style,
                  double width = 0);
  ~PaintedRichText();
  PaintedRichText(const PaintedRichText&) = delete;
  PaintedRichText& operator=(const PaintedRichText&) = delete;

  // Nothing to show: no document, or one of a single empty line.
  bool isEmpty() const { return empty_; }
  double heightFor(double width);
  void paint(QPainter& painter, const QPointF& topLeft, double width);

  struct EmbedBox {
    QString type;
    richtext::editor::EmbedNode node;
    // Relative to the text's top-left, at the last width laid out.
    QRectF box;
  };
  // The embeds as laid out at the width.
  std::vector<EmbedBox> embedBoxes(double width);
  // A tap at the point (relative to the text's top-left, laid out at the width) goes to the embed under
  // it; `host` is the widget the text is drawn on. True when an embed's view took it.
  bool tapAt(const QPointF& point, double width, QWidget* host);

 private:
  void layoutAt(double width);
  // Each embed with its format and box, in document order, until the visitor answers true.
  void visitEmbeds(double width, const std::function<bool(const QTextCharFormat&, const EmbedBox&)>& visit);

  std::shared_ptr<richtext::editor::RichTextController> controller_;
  std::unique_ptr<QTextDocument> document_;
  std::unique_ptr<PaintedEmbedHost> host_;
  PaintedTextStyle style_;
  double width_ = -1;
  bool empty_ = true;
};

}  // namespace vorlen::flow_canvas
