/*
 * Draws a floating column of zoom buttons and passes each press to the matching callback in the
 * current inputs. The constructor installs the column layout and lets build() fill it; setInputs()
 * swaps the callbacks and rebuilds the column when "1:1" has to appear or vanish. The widget is
 * larger than the visible panel, because the shadow is painted inside its own rectangle, so the
 * margins, placeInParent() and paintEvent() have to allow for the same spread and offset.
 */
#include "flow/canvas/canvas_zoom_controls.h"

#include <QAbstractButton>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "flow/canvas/canvas_zoom_controls_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_fonts.h"

namespace vorlen::flow_canvas {

namespace st = zoom_controls_style;

namespace {

// An icon-only ghost button: a line glyph (or a short label) in the theme's foreground, the muted colour
// under it while hovered or pressed.
class ZoomButton : public QAbstractButton {
 public:
  // The tooltip is also the accessible name, the end of the object name (as in "canvas-zoom-1:1")
  // and, without a glyph, the painted label, so a new wording changes all of these.
  ZoomButton(const QString& tooltip, std::optional<views::FontGlyph> glyph, QWidget* parent)
      : QAbstractButton(parent), glyph_(glyph) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setObjectName(QStringLiteral("canvas-zoom-") + tooltip);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse press does not take the focus from the widget that has
    // it.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setFixedSize(st::kButtonSize, st::kButtonSize);
  }
  QSize sizeHint() const override { return {st::kButtonSize, st::kButtonSize}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover asks where the cursor really is: a platform without one reports the first widget as hovered.
    const bool hovered = underMouse() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (isDown() || hovered) {
      QColor under = theme.colors.muted;
      under.setAlphaF(float(st::kHoverOpacity));
      p.setPen(Qt::NoPen);
      p.setBrush(under);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), theme.radius, theme.radius);
    }
    const QColor colour = theme.colors.foreground;
    const QRectF box((width() - st::kIconSize) / 2.0, (height() - st::kIconSize) / 2.0, st::kIconSize,
                     st::kIconSize);
    if (glyph_) {
      views::paintFontGlyph(p, box, *glyph_, colour);
      return;
    }
    // "1:1" has no glyph of its own: its text is the icon.
    QFont font = theme.font(theme.typography.small);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect(), Qt::AlignCenter, toolTip());
  }

 private:
  std::optional<views::FontGlyph> glyph_;
};

}  // namespace

// The values fill the struct by position. Its four callbacks share one type, so a swapped pair
// would still compile and two buttons would trade their actions.
CanvasZoomControlsInputs zoomControlsFor(const FlowZoomActions& actions, bool showResetZoom) {
  return {actions.zoomIn, actions.zoomOut, actions.resetZoom, actions.fitContent, showResetZoom};
}

CanvasZoomControls::CanvasZoomControls(CanvasZoomControlsInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("canvas-zoom-controls"));
  auto* column = new QVBoxLayout(this);
  // Panel padding plus room for the shadow: 4 + 3 = 7 on three sides, and 9 at the bottom, where
  // the shadow is shifted down by 2.
  const int pad = st::kPanelPadding + st::kShadowSpread;
  column->setContentsMargins(pad, pad, pad, pad + st::kShadowOffsetY);
  column->setSpacing(st::kButtonSpacing);
  column->setAlignment(Qt::AlignHCenter);
  build();
}

void CanvasZoomControls::setInputs(CanvasZoomControlsInputs inputs) {
  inputs_ = std::move(inputs);
  if (inputs_.showResetZoom != builtWithReset_) build();
}

void CanvasZoomControls::build() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Deleting a layout item leaves its widget alive, so both are deleted; takeAt(0) returns null
  // once the column is empty.
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  builtWithReset_ = inputs_.showResetZoom;
  // The buttons read the inputs when pressed, so new callbacks need no new buttons.
  auto add = [this, column](const QString& tip, std::optional<views::FontGlyph> glyph,
                            std::function<void()> CanvasZoomControlsInputs::*callback) {
    auto* button = new ZoomButton(tip, glyph, this);
    connect(button, &QAbstractButton::clicked, this, [this, callback] {
      // With an empty callback the button is still shown, but a press does nothing.
      if (const auto& call = inputs_.*callback) call();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
  };
  add(QStringLiteral("放大"), views::lineGlyph(0xE1B6), &CanvasZoomControlsInputs::onZoomIn);
  add(QStringLiteral("缩小"), views::lineGlyph(0xE1B7), &CanvasZoomControlsInputs::onZoomOut);
  if (inputs_.showResetZoom) add(QStringLiteral("1:1"), std::nullopt, &CanvasZoomControlsInputs::onResetZoom);
  add(QStringLiteral("适应内容"), views::lineGlyph(0xE257), &CanvasZoomControlsInputs::onFitContent);
  adjustSize();
}

// Reads the layout, so the order is the one on screen. The pointers dangle once setInputs() has
// rebuilt the column.
QList<QAbstractButton*> CanvasZoomControls::buttons() const {
  QList<QAbstractButton*> out;
  auto* column = static_cast<QVBoxLayout*>(layout());
  for (int i = 0; i < column->count(); ++i) {
    if (auto* button = qobject_cast<QAbstractButton*>(column->itemAt(i)->widget())) out.append(button);
  }
  return out;
}

void CanvasZoomControls::placeInParent(int right, int bottom) {
  QWidget* host = parentWidget();
  if (!host) return;
  adjustSize();
  // The distances count to the visible panel, so the shadow margin is added back. With a host 800
  // wide, right = 16 and a column 50 wide, x is 800 - 16 - 50 + 3 = 737: the widget ends at 787,
  // the panel at 784. The position is computed once, so a resized host has to call this again.
  move(host->width() - right - width() + st::kShadowSpread,
       host->height() - bottom - height() + st::kShadowSpread + st::kShadowOffsetY);
  raise();
}

void CanvasZoomControls::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(st::kShadowSpread, st::kShadowSpread, -st::kShadowSpread,
                                               -st::kShadowSpread - st::kShadowOffsetY);
  // A faint shadow: a few widening rounded outlines below the panel.
  p.setPen(Qt::NoPen);
  // The layers overlap and the inner ones are stronger, from 0.08 / 3 at i = 3 to 0.08 at i = 1,
  // so the shade fades outwards. The widest reaches 3 + 2 = 5 below the panel, just the room left
  // there.
  for (int i = st::kShadowSpread; i >= 1; --i) {
    QColor shade(0, 0, 0);
    shade.setAlphaF(float(st::kShadowOpacity / i));
    p.setBrush(shade);
    p.drawRoundedRect(panel.adjusted(-i, -i + st::kShadowOffsetY, i, i + st::kShadowOffsetY),
                      st::kPanelRadius + i, st::kPanelRadius + i);
  }
  QColor fill = theme.colors.background;
  fill.setAlphaF(float(st::kPanelOpacity));
  p.setBrush(fill);
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), st::kPanelRadius, st::kPanelRadius);
}

}  // namespace vorlen::flow_canvas
