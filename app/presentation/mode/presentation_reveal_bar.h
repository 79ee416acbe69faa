#pragma once
// Under the flow: "上一步", "已揭示 n / m" and "下一步". The buttons are disabled, never hidden, at the ends.
#include <QWidget>
#include <functional>

namespace vorlen::views {
class KitButton;
class ThemedLabel;
}  // namespace vorlen::views

namespace vorlen::presentation {

class PresentationRevealBar : public QWidget {
  Q_OBJECT
 public:
  explicit PresentationRevealBar(QWidget* parent = nullptr);
  // m steps (empty merge segments left out), `revealed` as the state holds it.
  void setCounts(int revealed, int steps);
  std::function<void()> onPrevious;
  std::function<void()> onNext;

  views::KitButton* previousButton() const { return previous_; }
  views::KitButton* nextButton() const { return next_; }
  QString countText() const;

 private:
  views::KitButton* previous_;
  views::KitButton* next_;
  views::ThemedLabel* count_;
};

}  // namespace vorlen::presentation
