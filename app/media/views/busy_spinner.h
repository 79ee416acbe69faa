#pragma once
// A ring with a turning arc: work in progress of unknown length. One turn per second by default.
#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace vorlen::media {

class BusySpinner : public QWidget {
  Q_OBJECT
 public:
  // Without a colour the arc takes the theme's muted foreground.
  explicit BusySpinner(int size, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }
  void setColor(std::optional<QColor> color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int size_;
  std::optional<QColor> color_;
  QTimer frames_;
  qint64 startedAt_ = 0;
};

}  // namespace vorlen::media
