#pragma once
// The divider of a two-region split: a line in the border colour with a grab thumb in its middle that
// darkens under the pointer.
#include <QSplitterHandle>

namespace vorlen::views {

class ThumbSplitHandle : public QSplitterHandle {
 public:
  ThumbSplitHandle(Qt::Orientation orientation, QSplitter* parent, int thumbLength);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int thumbLength_;
};

}  // namespace vorlen::views
