#pragma once
// The scrolling area the table dialogs show their grid (or preview) in: both ways scrolling, the
// content built for the width the area offers, and "表格较宽，可横向滚动" above it from six columns.
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;

namespace vorlen::richtext::table {

class TableGridArea : public QWidget {
  Q_OBJECT
 public:
  // Gives the content for an offered width; it may hand back `current` after adapting it. The area owns
  // what it gets.
  using Builder = std::function<QWidget*(double width, QWidget* current)>;

  TableGridArea(int columnCount, Builder builder, QWidget* parent = nullptr);

  void setColumnCount(int columns);
  // Builds the content again for the width offered now (its look changed).
  void rebuildContent();
  QWidget* content() const { return content_; }
  QLabel* wideHint() const { return wideHint_; }
  QScrollArea* verticalScroll() const { return vertical_; }
  QScrollArea* horizontalScroll() const { return horizontal_; }
  QWidget* canvas() const { return canvas_; }
  // The width the content was last built for.
  double offeredWidth() const { return offered_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void offer();
  void placeCanvas();

  Builder builder_;
  QLabel* wideHint_;
  QScrollArea* vertical_;
  QWidget* canvas_;
  QScrollArea* horizontal_;
  QWidget* content_ = nullptr;
  double offered_ = -1;
  bool placing_ = false;
};

}  // namespace vorlen::richtext::table
