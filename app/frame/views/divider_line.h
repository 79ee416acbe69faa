#pragma once
// A 1-pixel line across its parent in the theme's border colour: under a header, between the rows of a
// list.
#include <QWidget>

namespace vorlen::views {

class DividerLine : public QWidget {
  Q_OBJECT
 public:
  explicit DividerLine(const QString& objectName, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlen::views
