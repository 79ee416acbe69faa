#pragma once
// Pictures of a question's stem as the canvas draws them: every image embed (and every embed keyed by
// an image record of the question) painted as a thumbnail of its picture in a box of fixed size, so
// that a picture arriving later repaints the canvas without a new layout. A picture is loaded once per
// source for the process.
#include <QObject>
#include <vector>

#include "media_record.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::flow_canvas {

// Tells the canvases that a picture arrived.
class PaintedImageArrivals : public QObject {
  Q_OBJECT
 public:
  static PaintedImageArrivals& instance();
 signals:
  void arrived();
};

// The builders of the stem's pictures over the question's media records (cos:// keys resolve through
// them).
richtext::editor::EmbedBuilders paintedImageEmbedBuilders(const std::vector<richtext::MediaRecord>& media);

}  // namespace vorlen::flow_canvas
