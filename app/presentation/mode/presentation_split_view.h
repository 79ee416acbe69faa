#pragma once
// The mind map beside the lecture surface with a divider between them. The lecture surface never gets
// narrower than its minimum; the map's width is reported while and after it is dragged, and the resizing
// flag is true exactly while a pointer holds the divider.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vorlen::presentation {

struct SplitWidths {
  double first = 0;
  double second = 0;
  bool operator==(const SplitWidths&) const = default;
};
// The widths for a body of width W, the content minimum and the wanted first-pane width.
SplitWidths splitLayout(double width, double contentMinimum, double wantedFirst);

class PresentationSplitView : public QWidget {
  Q_OBJECT
 public:
  PresentationSplitView(QWidget* first, QWidget* second, QWidget* parent = nullptr);

  // Takes the panes as its children again (they may have been shown elsewhere meanwhile).
  void adoptPanes(QWidget* first, QWidget* second);
  void setContentMinimum(double minimum);
  void setSidePanelWidth(double width);
  const SplitWidths& widths() const { return widths_; }
  bool isResizing() const { return dragging_; }
  QWidget* divider() const { return divider_; }

  std::function<void(double)> onResize;
  std::function<void(double)> onResizeEnd;

 signals:
  void resizingChanged(bool resizing);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();
  void endDrag();

  QPointer<QWidget> first_;
  QPointer<QWidget> second_;
  QWidget* divider_;
  double contentMinimum_ = 704;
  double wanted_ = 320;
  SplitWidths widths_;
  bool dragging_ = false;
  bool relayoutPending_ = false;
  double grabOffset_ = 0;
};

}  // namespace vorlen::presentation
