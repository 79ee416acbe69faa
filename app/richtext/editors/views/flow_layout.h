#pragma once
// A layout that places its items in rows from the start edge, wrapping to a new row when the width is
// used up: chips, symbol cells, template buttons and toolbar controls. Dividers between groups of controls
// fall away where a row wraps.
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
  // A divider between groups: it stands only between two items of one row, never at a row's end or start;
  // where it falls away it is folded to no size (it must allow that: no minimum size).
  void addSeparator(QWidget* widget);

 private:
  int place(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  QList<const QLayoutItem*> separators_;
  int horizontal_;
  int vertical_;
  Qt::Alignment rowAlignment_ = Qt::AlignLeading;
};

}  // namespace vorlen::editor_views
