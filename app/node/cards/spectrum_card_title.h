#pragma once
// The spectrum card's title: "题谱 " and the name, weight 700; one elided line from 300 wide, else at most
// two lines at 16 (14 below 200 wide).
#include "frame/views/themed_label.h"

namespace vorlen::node_cards {

class SpectrumCardTitle : public views::ThemedLabel {
  Q_OBJECT
 public:
  explicit SpectrumCardTitle(const QString& spectrumName, QWidget* parent = nullptr);
  const QString& fullText() const { return text_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut(int width);
  QString text_;
};

}  // namespace vorlen::node_cards
