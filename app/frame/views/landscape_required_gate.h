#pragma once
// The notice over an editing page that needs a landscape screen: a card with an icon, the title, the
// message, a hint that it goes away by itself, and an exit button that shows "正在退出…" while exiting.
#include <QWidget>
#include <functional>

namespace vorlen::views {

class KitButton;

class LandscapeRequiredGate : public QWidget {
  Q_OBJECT
 public:
  LandscapeRequiredGate(const QString& title, const QString& message, const QString& exitLabel, bool exiting,
                        std::function<void()> onExit, QWidget* parent = nullptr);

  void setExiting(bool exiting);
  KitButton* exitButton() const { return exit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString exitLabel_;
  KitButton* exit_;
  std::function<void()> onExit_;
  bool exiting_ = false;
};

}  // namespace vorlen::views
