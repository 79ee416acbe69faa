#pragma once
// A modal layer over the application's area (the window outside the app's scopes): a translucent barrier and
// one panel, centred (a dialog) or docked to a side (a sheet). It closes with a value through closeWith(); a
// click on the barrier or Escape closes it with none when the barrier is dismissible, also an Escape that
// reaches the page under it while the keyboard stayed there. It deletes itself after closing.
#include <QPointer>
#include <QWidget>
#include <any>
#include <optional>

#include "frame/views/rounded_surface.h"
#include "frame/views/sheet_constraints.h"

namespace vorlen::views {

class ModalOverlay : public QWidget {
  Q_OBJECT
 public:
  enum class Placement { center, sheet };

  // Covers the area of `context` with the panel; `panel` becomes the overlay's child.
  ModalOverlay(QWidget* context, QWidget* panel, Placement placement, bool barrierDismissible,
               SheetSide side = SheetSide::bottom, SheetConstraints constraints = {}, bool draggable = false);
  ~ModalOverlay() override;

  // The overlay a widget is shown in, or null.
  static ModalOverlay* of(const QWidget* widget);

  // Closes with a value; only the first close counts.
  void closeWith(std::any value);
  // Closes with none (the barrier, Escape).
  void dismiss();
  bool isClosed() const { return closed_; }
  const std::optional<std::any>& result() const { return result_; }
  QWidget* panel() const { return panel_; }
  bool barrierDismissible() const { return barrierDismissible_; }

 signals:
  // Once, when it closes (also when the window goes first).
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutPanel();
  void finish();
  // An Escape pressed outside every dialog of the window, which this one, the newest, takes.
  bool takesEscapeOutside(QObject* watched, const QEvent* event) const;
  // Dragging a sheet towards its edge by more than a third of its extent closes it.
  bool handleDrag(QEvent* event);
  int dragOffset(QPointF globalPosition) const;

  QWidget* panel_;
  Placement placement_;
  bool barrierDismissible_;
  SheetSide side_;
  SheetConstraints constraints_;
  bool draggable_;
  bool dragging_ = false;
  QPointF dragStart_;
  QRect restGeometry_;
  bool closed_ = false;
  std::optional<std::any> result_;
};

}  // namespace vorlen::views
