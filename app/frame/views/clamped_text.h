#pragma once
// A text that wraps over at most a number of lines, the last one cut with an ellipsis; its full text is
// the tooltip. Colour and size follow the theme.
#include <QWidget>

#include "frame/views/themed_label.h"

namespace vorlen::views {

class ClampedText : public QWidget {
  Q_OBJECT
 public:
  ClampedText(const QString& text, int maxLines, TextRole role = TextRole::foreground,
              TextSize size = TextSize::body14, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  void setBold(bool bold);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The lines shown at the width, the last one elided when the text goes on.
  QStringList linesAt(int width) const;
  void applyTheme();
  QString text_;
  int maxLines_;
  TextRole role_;
  TextSize size_;
  bool bold_ = false;
  bool applying_ = false;
};

}  // namespace vorlen::views
