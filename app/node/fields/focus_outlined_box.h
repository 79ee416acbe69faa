#pragma once
// The shared outlined box around a field's content; its border takes the primary colour while the
// watched widget has the focus.
#include <QPointer>
#include <QWidget>

namespace vorlen::node_fields {

class FocusOutlinedBox : public QWidget {
 public:
  // `content` goes inside with the box's padding; `focusWidget` is the widget whose focus it shows.
  FocusOutlinedBox(QWidget* content, QWidget* focusWidget, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> focusWidget_;
};

}  // namespace vorlen::node_fields
