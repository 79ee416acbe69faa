/*
 * Draws the text-colour button and runs its palette, a popup window built anew at each opening. A
 * click on a swatch or on the default entry ends in choose(), which closes the palette and then
 * emits colorChosen. The button does not change its own bar on a choice: that happens only through
 * setCurrentColor(). The popup has no parent and deletes itself on closing, so the button follows
 * it with a guarded pointer and closes it in its destructor.
 */
#include "richtext/editors/toolbar/text_color_button.h"

#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

namespace {

// A colour square that takes no focus; its colour is fixed at construction, and hovering changes
// only the border.
class Swatch : public QAbstractButton {
 public:
  Swatch(const QColor& color, const QString& name, QWidget* parent) : QAbstractButton(parent), color_(color) {
    setToolTip(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(style::kSwatchSize, style::kSwatchSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(underMouse() ? theme.colors.foreground : theme.colors.border, theme.borderWidth));
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }

 private:
  QColor color_;
};

// A parentless top-level window inherits nothing from the button, so it gets a palette of its own
// and a copy of the theme to paint with. The translucent background leaves the corners outside the
// rounded card see-through.
class PalettePopup : public QFrame {
 public:
  explicit PalettePopup(const theme::AppTheme& theme) : QFrame(nullptr, Qt::Popup), theme_(theme) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(theme.qtPalette());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    theme::paintCardSurface(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme_);
  }

 private:
  theme::AppTheme theme_;
};

}  // namespace

TextColorButton::TextColorButton(QWidget* parent)
    : ToolbarIconButton(glyphOf(ToolbarIcon::textColor), QString::fromUtf8(style::kTextColor), parent) {
  setBar(true);
}

TextColorButton::~TextColorButton() {
  if (palette_) palette_->close();
}

void TextColorButton::setCurrentColor(std::optional<QColor> color) {
  setBar(true, std::move(color));
}

QFrame* TextColorButton::shownPalette() const {
  // A closed palette is deleted only later, by the event loop, so the pointer can still be set
  // while nothing is on screen; hence the test for visibility.
  return palette_ && palette_->isVisible() ? palette_.data() : nullptr;
}

void TextColorButton::openPalette() {
  // A former palette is closed first, since `palette_` can follow just one and the destructor
  // would miss the other.
  if (palette_) palette_->close();
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  auto* popup = new PalettePopup(theme);
  popup->setObjectName(QStringLiteral("text-color-palette"));
  popup->setFont(font());
  auto* column = new QVBoxLayout(popup);
  column->setContentsMargins(style::kPopupPadding, style::kPopupPadding, style::kPopupPadding,
                             style::kPopupPadding);
  column->setSpacing(style::kSwatchGap);
  auto* grid = new QGridLayout;
  grid->setSpacing(style::kSwatchGap);
  int index = 0;
  for (const style::TextColorChoice& choice : style::kTextColors) {
    const QString value = QString::fromLatin1(choice.value);
    auto* swatch = new Swatch(QColor::fromString(value), QString::fromUtf8(choice.name), popup);
    swatch->setObjectName(QStringLiteral("text-color-") + value);
    connect(swatch, &QAbstractButton::clicked, this, [this, value] { choose(value); });
    // Fills the grid row by row: the entry whose index equals kSwatchColumns starts the second row
    // at column 0.
    grid->addWidget(swatch, index / style::kSwatchColumns, index % style::kSwatchColumns);
    ++index;
  }
  column->addLayout(grid);
  auto* reset =
      new views::KitButton(QString::fromUtf8(style::kDefaultColor), views::ButtonVariant::ghost, popup);
  reset->setObjectName(QStringLiteral("text-color-default"));
  reset->setFocusPolicy(Qt::NoFocus);
  connect(reset, &QAbstractButton::clicked, this, [this] { choose(std::nullopt); });
  column->addWidget(reset);
  palette_ = popup;
  popup->adjustSize();
  // The bottom left corner of the button, in screen coordinates, becomes the top left corner of
  // the popup.
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
}

// Runs inside the click of one of the palette's own buttons. Closing only schedules the deletion,
// so that button still exists until its handler returns. The palette is already closed when
// listeners receive the colour; no value means the default.
void TextColorButton::choose(std::optional<QString> value) {
  if (palette_) palette_->close();
  emit colorChosen(std::move(value));
}

}  // namespace vorlen::toolbar
