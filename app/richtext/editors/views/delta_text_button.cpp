/*
 * Builds a row of a node kind marker and a button that wraps a rich-text label. The label is a
 * child view inside the button, so the button supplies the fill, the hover state and the click,
 * and the label supplies the text. A click runs the callback given to the constructor.
 */
#include "richtext/editors/views/delta_text_button.h"

#include <QHBoxLayout>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/views/editor_views_style.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/editors/views/node_kind_marker.h"

namespace vorlen::editor_views {

namespace {

// The kit's secondary button around a label view: muted fill, darker while hovered or pressed.
class SecondaryButton : public QAbstractButton {
 public:
  SecondaryButton(InlineDeltaText* label, QWidget* parent) : QAbstractButton(parent), label_(label) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Without this the label would take the presses that fall on the text, and the button around
    // it would miss them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::kNodeButtonPaddingX, style::kNodeButtonPaddingY,
                            style::kNodeButtonPaddingX, style::kNodeButtonPaddingY);
    row->addWidget(label);
    // Maximum lets the button shrink below its hint but not grow past it, so a short title keeps a
    // narrow button.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.colors.muted;
    // Pressed wins over hovered: 112 is the stronger darkening, 106 the lighter one.
    if (isDown() || underMouse()) fill = fill.darker(isDown() ? 112 : 106);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), theme.radius, theme.radius);
  }

 private:
  InlineDeltaText* label_;
};

}  // namespace

DeltaTextButton::DeltaTextButton(const QString& title, ServerNodeKind kind, std::function<void()> onPressed,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("delta-text-button"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kNodeMarkerGap);
  marker_ = new NodeKindMarker(kind, style::kNodeMarkerSize, std::nullopt, this);
  row->addWidget(marker_, 0, Qt::AlignVCenter);
  label_ = new InlineDeltaText(title, 1);
  // The label was made without a parent; the button's layout adopts it here.
  button_ = new SecondaryButton(label_, this);
  // An empty callback is left unconnected, since calling an empty std::function throws.
  if (onPressed) connect(button_, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
  row->addWidget(button_, 1, Qt::AlignVCenter | Qt::AlignLeading);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

}  // namespace vorlen::editor_views
