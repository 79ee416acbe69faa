#pragma once
// The small shape that tells a node's kind: a circle for questions, a diamond for lectures, a rounded
// square for guides; in the kind's colour unless one is given.
#include <QColor>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "frame/theme/palettes.h"
#include "records.h"

class QPainter;

namespace vorlen::editor_views {

// Primary for questions, muted foreground for lectures, the guides' own chart colour; the tree and every
// label list take it from here.
QColor nodeKindColor(ServerNodeKind kind, const theme::ThemeColors& colors);
void paintNodeKindMarker(QPainter& painter, const QRectF& box, ServerNodeKind kind, const QColor& color);

class NodeKindMarker : public QWidget {
  Q_OBJECT
 public:
  NodeKindMarker(ServerNodeKind kind, int size, std::optional<QColor> color = std::nullopt,
                 QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }
  ServerNodeKind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ServerNodeKind kind_;
  int size_;
  std::optional<QColor> color_;
};

}  // namespace vorlen::editor_views
