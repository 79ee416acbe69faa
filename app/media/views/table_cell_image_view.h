#pragma once
// The image of a table cell: resolved from its pending upload, local sources, inline data, the surface's
// resolver or the network, at most maxWidth × 120, contained and centred. While it comes, a muted box
// stands in its place; what cannot be shown is a one-line text. It follows only its own entry of the
// pending media store, so uploads of other media leave it alone.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/views/themed_label.h"
#include "media/image_sources.h"

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::media {

class TableCellImageView : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { skeleton, text, image };

  TableCellImageView(richtext::TableImageRun cell, views::TextSize textSize = views::TextSize::body14,
                     richtext::MediaSourceMap localSources = {}, CellImageResolver resolver = {},
                     std::optional<double> maxWidth = std::nullopt, QWidget* parent = nullptr);

  Shown shown() const { return shown_; }
  QString shownText() const;
  const QImage& shownImage() const { return image_; }
  TableEmbedImageRenderState renderState() const { return resolved_.state; }
  int rebuildCount() const { return rebuilds_; }
  double maxWidth() const { return maxWidth_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void attach(state::StateContainer* container);
  void rebuild();
  void showSkeleton(int minimum);
  void showText(const QString& text);
  void showImage(const QImage& image);
  void clearContent();
  // The size changed: whatever lays this view out must hear of it.
  void relayout();
  // An image's size within maxWidth × 120.
  QSize boxFor(QSize image) const;

  richtext::TableImageRun cell_;
  views::TextSize textSize_;
  richtext::MediaSourceMap localSources_;
  CellImageResolver resolver_;
  double maxWidth_;
  QPointer<state::StateContainer> container_;
  ResolvedCellImage resolved_;
  Shown shown_ = Shown::skeleton;
  QImage image_;
  // The place the image takes (the largest box while it is not known yet).
  QSize box_;
  // The bytes last decoded, so that a status change of the entry does not decode them again.
  QByteArray decodedBytes_;
  QImage decodedImage_;
  QWidget* content_ = nullptr;
  quint64 generation_ = 0;
  int rebuilds_ = 0;
};

}  // namespace vorlen::media
