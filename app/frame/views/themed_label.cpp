/*
 * Turns a role, a size step and two optional overrides into the label's palette and font. The
 * constructor and the setters store their value and then run applyTheme(), which rebuilds both
 * from the theme in scope. Parent and palette changes run it too, since either can mean a
 * different theme. Because it sets the palette itself, a flag stops it from re-entering.
 */
#include "frame/views/themed_label.h"

#include <QEvent>

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::views {

ThemedLabel::ThemedLabel(const QString& text, TextRole role, TextSize size, QWidget* parent)
    : QLabel(text, parent), role_(role), size_(size) {
  applyTheme();
}

void ThemedLabel::setWeight(int weight) {
  // Zero or a negative weight goes back to the weight of the size step.
  weight_ = weight;
  applyTheme();
}

void ThemedLabel::setRole(TextRole role) {
  if (role_ == role) return;
  role_ = role;
  applyTheme();
}

void ThemedLabel::setPixelSize(int pixelSize) {
  pixelSize_ = pixelSize;
  applyTheme();
}

void ThemedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) applyTheme();
}

void ThemedLabel::applyTheme() {
  // setPalette() below sends a PaletteChange, which comes back through changeEvent(); without this
  // flag the label would call itself again.
  if (applying_) return;
  applying_ = true;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  const auto& t = theme.typography;
  QColor color = c.foreground;
  switch (role_) {
    case TextRole::foreground:
      break;
    case TextRole::mutedForeground:
      color = c.mutedForeground;
      break;
    case TextRole::primary:
      color = c.primary;
      break;
    case TextRole::destructive:
      color = c.destructive;
      break;
  }
  // The role's colour goes through readableText() before use, so the text can differ from the raw
  // theme colour.
  color = theme::readableText(c, color);
  const theme::TextStyle* style = &t.body;
  switch (size_) {
    case TextSize::small12:
      style = &t.small;
      break;
    case TextSize::body14:
      break;
    case TextSize::large16:
      style = &t.large;
      break;
    case TextSize::title18:
      style = &t.title;
      break;
  }
  // A copy, so the overrides stay with this label and the theme's shared style is untouched. With
  // small12 and setPixelSize(13), the small style is kept except for its size of 13.
  theme::TextStyle chosen = *style;
  if (weight_ > 0) chosen.weight = weight_;
  if (pixelSize_ > 0) chosen.pixelSize = pixelSize_;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
  setFont(theme.font(chosen));
  applying_ = false;
}

}  // namespace vorlen::views
