#pragma once
// The select of the shared look: a rounded field showing the chosen entry, the line icons' chevron at its
// end, and a list that opens in the theme of the place the select stands in (also when the theme changes
// while the list is open).
#include <QComboBox>

namespace vorlen::views {

class KitSelect : public QComboBox {
  Q_OBJECT
 public:
  explicit KitSelect(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void themePopup();
};

}  // namespace vorlen::views
