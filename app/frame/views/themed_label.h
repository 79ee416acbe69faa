#pragma once
// A label whose text colour is a colour role of the theme and whose size is a step of the
// typography; it follows theme changes.
#include <QLabel>

namespace vorlen::views {

enum class TextRole { foreground, mutedForeground, primary, destructive };
enum class TextSize { small12, body14, large16, title18 };

class ThemedLabel : public QLabel {
  Q_OBJECT
 public:
  ThemedLabel(const QString& text, TextRole role, TextSize size, QWidget* parent = nullptr);

  TextRole role() const { return role_; }
  TextSize textSize() const { return size_; }
  void setWeight(int weight);
  void setRole(TextRole role);
  // A pixel size between the typography's steps (a 13 px note); 0 goes back to the step's own.
  void setPixelSize(int pixelSize);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  TextRole role_;
  TextSize size_;
  int weight_ = -1;
  int pixelSize_ = 0;
  bool applying_ = false;
};

}  // namespace vorlen::views
