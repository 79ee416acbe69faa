#pragma once
// A to-do type as a pill: its glyph and name in its colour, and the small chip "未完成", on the colour at
// low opacity.
#include <QColor>
#include <QWidget>

namespace vorlen::todo {

class TodoTypeBadge : public QWidget {
  Q_OBJECT
 public:
  TodoTypeBadge(const QString& name, const QString& iconKey, const QColor& color, QWidget* parent = nullptr);
  void setType(const QString& name, const QString& iconKey, const QColor& color);
  const QString& name() const { return name_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont chipFont() const;
  QString name_;
  QString iconKey_;
  QColor color_;
};

}  // namespace vorlen::todo
