#pragma once
// A panel shown under a control: its top centre at the control's bottom centre and a gap below, kept
// inside the window's margin. A transparent layer over the whole window behind it takes the taps outside
// the panel, so they close the popover and do not reach what lies beneath.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vorlen::editor_views {

class AnchoredPopover : public QWidget {
  Q_OBJECT
 public:
  // The layer covers the app area (the anchor's theme scope, else its window); `panel` becomes its child.
  AnchoredPopover(QWidget* anchor, QWidget* panel, int gap, int windowMargin);

  QWidget* panel() const { return panel_; }
  // Removes the layer (and the panel); idempotent.
  void dismiss();

 signals:
  // A tap outside the panel.
  void tappedOutside();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QPointer<QWidget> anchor_;
  QWidget* panel_;
  int gap_;
  int margin_;
};

}  // namespace vorlen::editor_views
