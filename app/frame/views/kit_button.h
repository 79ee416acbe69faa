#pragma once
// The push button of the shared look in its variants, drawn from the theme's colour roles.
#include <QColor>
#include <QPushButton>
#include <optional>

#include "frame/views/icons.h"

namespace vorlen::views {

enum class ButtonVariant { primary, outline, ghost, destructive, secondary };

class KitButton : public QPushButton {
  Q_OBJECT
 public:
  KitButton(const QString& text, ButtonVariant variant, QWidget* parent = nullptr);

  ButtonVariant variant() const { return variant_; }
  void setVariant(ButtonVariant variant) {
    variant_ = variant;
    update();
  }
  // The label in the theme's destructive colour instead of the variant's own.
  void setDestructiveLabel(bool destructive);
  QColor labelColor() const;
  // An icon of the shared set, drawn in the label colour.
  void setAppIcon(AppIcon icon, int size);
  std::optional<AppIcon> appIcon() const { return appIcon_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ButtonVariant variant_;
  bool destructiveLabel_ = false;
  std::optional<AppIcon> appIcon_;
  QColor appIconColor_;  // the colour the button's icon() carries, so readers of it see what is painted
};

}  // namespace vorlen::views
