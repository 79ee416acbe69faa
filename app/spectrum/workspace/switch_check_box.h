#pragma once
// A check box drawn as a switch (a rounded track with a knob, then its label) in the theme's colours, so
// that it reads the same on light and dark.
#include <QCheckBox>

namespace vorlen::workspace {

class SwitchCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit SwitchCheckBox(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace vorlen::workspace
