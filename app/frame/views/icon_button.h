#pragma once
// A flat tool button showing one icon of the shared set in a colour role of the theme (and a label in
// the same colour when it has text). It draws the icon again whenever the theme or palette around it
// changes, so it never keeps the colour of the place it was made in.
#include <QToolButton>

#include "frame/views/icon_view.h"

namespace vorlen::views {

class IconButton : public QToolButton {
  Q_OBJECT
 public:
  IconButton(AppIcon icon, int iconSize, IconRole role, QWidget* parent = nullptr);

  AppIcon appIcon() const { return icon_; }
  IconRole role() const { return role_; }
  void setRole(IconRole role);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refreshIcon();
  AppIcon icon_;
  int size_;
  IconRole role_;
  bool refreshing_ = false;
};

}  // namespace vorlen::views
