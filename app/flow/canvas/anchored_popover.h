#pragma once
// The popover a button opens over the page: a press outside the button and the popover closes it (the
// press goes on to where it landed), and a closed popover is hidden at once and deleted once control is
// back in the event loop, since one of its own rows may have asked for the close.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vorlen::flow_canvas {

class AnchoredPopover : public QObject {
  Q_OBJECT
 public:
  explicit AnchoredPopover(QObject* parent = nullptr);
  ~AnchoredPopover() override;

  // Takes `panel`, already shown for `anchor`.
  void open(QWidget* panel, QWidget* anchor);
  void close();
  // The open panel, or null.
  QWidget* panel() const { return panel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> panel_;
  QPointer<QWidget> anchor_;
};

}  // namespace vorlen::flow_canvas
