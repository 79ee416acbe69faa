#pragma once
// One icon of the shared set in a colour role of the theme; it follows theme changes.
#include <QWidget>

#include "frame/views/icons.h"

namespace vorlen::views {

enum class IconRole { foreground, mutedForeground, primary, destructive };

// The theme colour of a role where the widget sits.
QColor iconRoleColor(const QWidget* widget, IconRole role);

class IconView : public QWidget {
  Q_OBJECT
 public:
  IconView(AppIcon icon, int size, IconRole role, QWidget* parent = nullptr);

  AppIcon icon() const { return icon_; }
  IconRole role() const { return role_; }
  int iconSize() const { return size_; }
  QColor color() const;
  // Mirrored when the layout runs right to left.
  void setMirrorsInRtl(bool mirrors) { mirrors_ = mirrors; }
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon icon_;
  int size_;
  IconRole role_;
  bool mirrors_ = false;
};

}  // namespace vorlen::views
