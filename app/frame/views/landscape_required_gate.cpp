/*
 * Covers its whole area with the translucent background colour and centres a card in it, built
 * once in the constructor. The exit button's label and enabled state follow exiting_, which only
 * setExiting() changes; a click just calls onExit. The owner therefore reports the start and the
 * end of an exit through setExiting(), and takes the gate away itself, since nothing here watches
 * the screen's orientation.
 */
#include "frame/views/landscape_required_gate.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {
// Looks the theme up at each paint and stores nothing of it, so a repaint is enough to show new
// colours.
class GateCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen is centred on its path, so the half-pixel inset keeps a line of width 1 inside the
    // widget: on a card 300 wide the path runs from 0.5 to 299.5 and the line covers 0 to 300.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kGateCardRadius,
                         style::kGateCardRadius);
    painter.fillPath(shape, theme.colors.card);
    painter.setPen(QPen(theme.colors.border, theme.borderWidth));
    painter.drawPath(shape);
  }
};

ThemedLabel* centredLabel(const QString& text, TextRole role, TextSize size, QWidget* parent) {
  auto* label = new ThemedLabel(text, role, size, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}
}  // namespace

LandscapeRequiredGate::LandscapeRequiredGate(const QString& title, const QString& message,
                                             const QString& exitLabel, bool exiting,
                                             std::function<void()> onExit, QWidget* parent)
    : QWidget(parent), exitLabel_(exitLabel), onExit_(std::move(onExit)) {
  setObjectName(QStringLiteral("mobile-web-landscape-gate"));
  auto* outer = new QVBoxLayout(this);
  auto* card = new GateCard(this);
  card->setObjectName(QStringLiteral("card"));
  card->setMaximumWidth(style::kGateCardMaxWidth);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(style::kGateCardPadding, style::kGateCardPadding, style::kGateCardPadding,
                             style::kGateCardPadding);
  column->setSpacing(style::kGateSpacing);
  column->addWidget(new IconView(AppIcon::screenRotation, style::kGateIconSize, IconRole::primary, card), 0,
                    Qt::AlignHCenter);
  auto* heading = centredLabel(title, TextRole::foreground, TextSize::title18, card);
  heading->setObjectName(QStringLiteral("title"));
  heading->setWeight(700);
  column->addWidget(heading);
  // Line height 1.5 through the rich-text paragraph.
  auto* body =
      centredLabel(QStringLiteral("<p style=\"line-height:150%\">%1</p>").arg(message.toHtmlEscaped()),
                   TextRole::mutedForeground, TextSize::body14, card);
  // The label reads its text as markup, which is why the message was escaped above: a less-than
  // sign in it shows as typed instead of starting a tag.
  body->setTextFormat(Qt::RichText);
  body->setObjectName(QStringLiteral("message"));
  column->addWidget(body);
  auto* hint = centredLabel(QStringLiteral("旋转到横屏后，本提示会自动消失。"), TextRole::mutedForeground,
                            TextSize::small12, card);
  hint->setObjectName(QStringLiteral("hint"));
  column->addWidget(hint);
  exit_ = new KitButton(exitLabel, ButtonVariant::primary, card);
  exit_->setObjectName(QStringLiteral("mobile-web-landscape-gate-exit-button"));
  // onExit may be empty, and calling an empty std::function throws, hence the second test.
  connect(exit_, &QPushButton::clicked, this, [this] {
    if (!exiting_ && onExit_) onExit_();
  });
  column->addWidget(exit_);
  outer->addStretch();
  outer->addWidget(card, 0, Qt::AlignHCenter);
  outer->addStretch();
  // Needs exit_, so it comes after the button is made; it sets the first label and enabled state.
  setExiting(exiting);
}

// Passing false brings back the label kept in exitLabel_ and enables the button, so the exit can
// be tried again.
void LandscapeRequiredGate::setExiting(bool exiting) {
  exiting_ = exiting;
  exit_->setText(exiting ? QStringLiteral("正在退出…") : exitLabel_);
  exit_->setEnabled(!exiting);
}

void LandscapeRequiredGate::paintEvent(QPaintEvent*) {
  // A copy, so the alpha set on it leaves the theme's own colour as it is.
  QColor cover = theme::ThemeScope::themeOf(this).colors.background;
  cover.setAlphaF(style::kGateOpacity);
  QPainter painter(this);
  painter.fillRect(rect(), cover);
}

}  // namespace vorlen::views
