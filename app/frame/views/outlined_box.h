#pragma once
// A plain container drawn as a box with the theme's border colour inside its edge, filled with one of
// the theme's surfaces (or nothing), at a corner radius.
#include <QWidget>

namespace vorlen::views {

class OutlinedBox : public QWidget {
 public:
  enum class Fill { none, background, card };
  explicit OutlinedBox(double radius, Fill fill = Fill::none, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double radius_;
  Fill fill_;
};

}  // namespace vorlen::views
