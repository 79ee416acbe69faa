#pragma once
// The two buttons over a video: the big round start button and the bare play / pause glyph of the strip.
#include <QAbstractButton>

#include "frame/views/icons.h"

namespace vorlen::shell {

// A white play glyph on a translucent black circle.
class VideoStartButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit VideoStartButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A white glyph at its own size, without padding or minimum size.
class VideoGlyphButton : public QAbstractButton {
  Q_OBJECT
 public:
  VideoGlyphButton(views::AppIcon icon, int size, QWidget* parent = nullptr);

  views::AppIcon glyph() const { return glyph_; }
  void setGlyph(views::AppIcon glyph);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  views::AppIcon glyph_;
  int size_;
};

}  // namespace vorlen::shell
