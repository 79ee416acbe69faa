#pragma once
// A layout that places its items in rows from the start edge, wrapping to a new row when the width is
// used up: chips, symbol cells, template buttons and toolbar controls.
#include <QLayout>
#include <QList>

namespace vorlen::editor_views {

class FlowLayout : public QLayout {
 public:
  FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  // Where a row that does not fill the width sits: at the start edge (the default) or centred.
  void setRowAlignment(Qt::Alignment alignment);

 private:
  int place(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int horizontal_;
  int vertical_;
  Qt::Alignment rowAlignment_ = Qt::AlignLeading;
};

}  // namespace vorlen::editor_views
