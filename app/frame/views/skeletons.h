#pragma once
// Loading placeholders in the muted colour. Their keys (object names) end in "-skeleton", rows are
// keyed prefix + "-row-" + index, so tests and callers find them.
#include <QMargins>
#include <QSizeF>
#include <QWidget>
#include <optional>

namespace vorlen::views {

// A rounded block; without a width it takes the width it is given.
class SkeletonShape : public QWidget {
  Q_OBJECT
 public:
  SkeletonShape(std::optional<int> width, int height, int radius = 4, QWidget* parent = nullptr);
  int radius() const { return radius_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<int> width_;
  int height_;
  int radius_;
};

class SkeletonBox : public SkeletonShape {
  Q_OBJECT
 public:
  SkeletonBox(int width, int height, int radius = 4, QWidget* parent = nullptr)
      : SkeletonShape(width, height, radius, parent) {}
};

// An icon block, a line that fills the row, and a short tail block.
class SkeletonRow : public QWidget {
  Q_OBJECT
 public:
  explicit SkeletonRow(QWidget* parent = nullptr);
};

class SkeletonRows : public QWidget {
  Q_OBJECT
 public:
  SkeletonRows(const QString& columnKey, const QString& rowKeyPrefix, int rowCount, int rowSpacing = 12,
               std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);
};

// The placeholder of a rich-text body: a title block and a 140 high body block.
class RichTextBodySkeleton : public QWidget {
  Q_OBJECT
 public:
  explicit RichTextBodySkeleton(QWidget* parent = nullptr);
};

// Stands for an image that is still loading, at the size the image is expected to take.
class FallbackSizeBox : public QWidget {
  Q_OBJECT
 public:
  FallbackSizeBox(int width, int height, QWidget* parent = nullptr);
  QSize sizeHint() const override { return own_; }
  // The size for the incoming maximum: each finite maximum, else the box's own extent.
  static QSizeF sizeFor(QSizeF maximum, QSizeF own);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize own_;
};

// A 16:9 cover block and a title line of 70 % of the width.
class SpectrumCardSkeleton : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrumCardSkeleton(QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlen::views
