/*
 * Builds a dialog with a width row and a height row and reports the sizes while the sliders move.
 * imageSizeDialogStart turns stored sizes and a screen into limits and starting values, and two
 * inverse functions map between sizes and slider fractions. The dialog keeps the exact sizes as
 * doubles; slider positions and labels are rounded views of them. A slider move updates one size,
 * refreshes both labels and then calls the opener's callback. The coroutines at the end wrap this
 * in a scoped dialog and finish when it closes.
 */
#include "image_size_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editor_views_style.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "themed_slider.h"

namespace vorlen::richtext::editors {

namespace {

using vorlen::views::ButtonVariant;
using vorlen::views::KitButton;
using vorlen::views::TextRole;
using vorlen::views::TextSize;
using vorlen::views::ThemedLabel;

// At least 1, so it can be a divisor: a minimum of 60 with a maximum of 40 gives max(40, 61) - 60
// = 1.
double span(double minimum, double maximum) {
  return std::max(maximum, minimum + 1) - minimum;
}

// NaN has to be replaced before any std::clamp, because its comparisons are all false and it would
// pass through unchanged.
double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

QString wholeNumber(double value) {
  return QString::number(std::llround(value));
}

int sliderPosition(double fraction) {
  return int(std::lround(fraction * style::kSizeSliderSteps));
}

}  // namespace

// With limits 60 and 1060, a size of 560 gives 500 / 1000 = 0.5. Sizes outside the limits end at 0
// or 1, and a NaN or infinite size counts as the minimum.
double sliderFractionForSize(double size, double minimum, double maximum) {
  return std::clamp((finiteOr(size, minimum) - minimum) / span(minimum, maximum), 0.0, 1.0);
}

// The inverse of sliderFractionForSize, using the same span so that both agree when the limits are
// too close: with 60 and 40, a fraction of 1 gives 61.
double sizeForSliderFraction(double fraction, double minimum, double maximum) {
  return std::clamp(finiteOr(fraction, 0.0), 0.0, 1.0) * span(minimum, maximum) + minimum;
}

ImageSizeDialogInputs imageSizeDialogStart(std::optional<double> width, std::optional<double> height,
                                           QSizeF screen) {
  const double minimum = style::kImageSizeMinimum;
  ImageSizeDialogInputs inputs;
  inputs.minWidth = minimum;
  inputs.minHeight = minimum;
  // The maximum has to stay above the minimum, since std::clamp below requires ordered bounds.
  inputs.maxWidth = std::max(finiteOr(screen.width(), 0), minimum + 1);
  inputs.maxHeight = std::max(finiteOr(screen.height(), 0), minimum + 1);
  // On a screen 1200 wide, a stored width of 5000 starts at 1200, a stored 20 at the minimum, and
  // no stored width at 1200.
  inputs.width = std::clamp(finiteOr(width.value_or(screen.width()), minimum), minimum, inputs.maxWidth);
  inputs.height =
      std::clamp(finiteOr(height.value_or(screen.height() / 2), minimum), minimum, inputs.maxHeight);
  return inputs;
}

QSizeF imageSizeScreen(const QWidget* context) {
  if (context && context->window()) return context->window()->size();
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
  // A default QSizeF is -1 by -1; imageSizeDialogStart turns that into maximums of minimum + 1 and
  // starts at the minimum.
  return {};
}

// The body and the confirm button are created here because the KitDialog base needs them before
// this class's own members exist. The inputs are passed as a copy, not moved, since the same
// argument list also reads texts.ok and its evaluation order is not fixed.
ImageSizeDialog::ImageSizeDialog(ImageSizeDialogInputs inputs, QWidget* parent)
    : ImageSizeDialog(inputs, new QWidget, new KitButton(inputs.texts.ok, ButtonVariant::primary), parent) {}

// The base class reads the title before inputs is moved from. After that only inputs_ may be read,
// and it must stay declared ahead of width_ and height_, which are initialised from it.
ImageSizeDialog::ImageSizeDialog(ImageSizeDialogInputs inputs, QWidget* body, KitButton* confirm,
                                 QWidget* parent)
    : KitDialog(inputs.texts.resize, body, {confirm}, Qt::Horizontal, parent),
      inputs_(std::move(inputs)),
      width_(inputs_.width),
      height_(inputs_.height),
      confirm_(confirm) {
  setObjectName(QStringLiteral("image-size-dialog"));
  confirm_->setObjectName(QStringLiteral("image-size-confirm"));
  body->setMinimumWidth(style::kSizeDialogBodyMinWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSizeRowSpacing);

  const auto addRow = [&](bool widthRow) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* label = new ThemedLabel(widthRow ? inputs_.texts.width : inputs_.texts.height, TextRole::foreground,
                                  TextSize::body14);
    row->addWidget(label);
    row->addSpacing(style::kSizeRowLabelGap);
    auto* slider = new ThemedSlider;
    slider->setObjectName(widthRow ? QStringLiteral("image-size-width-slider")
                                   : QStringLiteral("image-size-height-slider"));
    slider->setRange(0, style::kSizeSliderSteps);
    slider->setPageStep(style::kSizeSliderSteps / 10);
    slider->setSingleStep(style::kSizeSliderSteps / 100);
    const double fraction = widthRow ? sliderFractionForSize(width_, inputs_.minWidth, inputs_.maxWidth)
                                     : sliderFractionForSize(height_, inputs_.minHeight, inputs_.maxHeight);
    // The value is set before valueChanged is connected. Otherwise building the dialog would round
    // the stored size to a slider step, report it as a change, and reach showValues while the
    // value labels are still null.
    slider->setValue(sliderPosition(fraction));
    label->setBuddy(slider);
    row->addWidget(slider, 1);
    auto* value = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14);
    value->setObjectName(widthRow ? QStringLiteral("image-size-width-value")
                                  : QStringLiteral("image-size-height-value"));
    // A fixed width keeps the slider from changing length as the number gains or loses digits.
    value->setFixedWidth(style::kSizeValueBoxWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value);
    column->addLayout(row);
    connect(slider, &QSlider::valueChanged, this,
            [this, widthRow](int position) { sliderMoved(widthRow, position); });
    (widthRow ? widthSlider_ : heightSlider_) = slider;
    (widthRow ? widthValue_ : heightValue_) = value;
  };
  addRow(true);
  addRow(false);
  showValues();

  // The column already puts its own spacing between the last row and the button, so it is
  // subtracted to make the whole gap kSizeResetGap.
  column->addSpacing(style::kSizeResetGap - style::kSizeRowSpacing);
  reset_ = new KitButton(QStringLiteral("恢复自适应"), ButtonVariant::ghost);
  reset_->setObjectName(QStringLiteral("image-size-reset"));
  column->addWidget(reset_, 0, Qt::AlignRight);

  connect(reset_, &QPushButton::clicked, this, [this] {
    // Without an onReset callback the reset counts as done and the dialog closes.
    if (inputs_.onReset && !inputs_.onReset()) return;
    vorlen::views::closeScopedDialog(this, true);
  });
  connect(confirm_, &QPushButton::clicked, this, [this] { vorlen::views::closeScopedDialog(this, true); });
}

// Only the moved dimension is recomputed, so the other keeps its exact starting value instead of
// being rounded to a slider step. The callback still receives both.
void ImageSizeDialog::sliderMoved(bool widthRow, int position) {
  const double fraction = double(position) / style::kSizeSliderSteps;
  if (widthRow) {
    width_ = sizeForSliderFraction(fraction, inputs_.minWidth, inputs_.maxWidth);
  } else {
    height_ = sizeForSliderFraction(fraction, inputs_.minHeight, inputs_.maxHeight);
  }
  showValues();
  if (inputs_.onSizeChanged) inputs_.onSizeChanged(width_, height_);
}

// Rounds for display only: 412.5 shows as 413, while onSizeChanged receives 412.5.
void ImageSizeDialog::showValues() {
  widthValue_->setText(wholeNumber(width_));
  heightValue_->setText(wholeNumber(height_));
}

QCoro::Task<void> showImageSizeDialog(QWidget* context, ImageSizeDialogInputs inputs) {
  auto showing = vorlen::views::showScopedDialog<bool>(
      context, [inputs = std::move(inputs)]() -> QWidget* { return new ImageSizeDialog(inputs); });
  // The dialog's bool result is dropped, so the caller cannot tell a reset from a confirmation
  // here; the callbacks carry that.
  co_await std::move(showing);
}

QCoro::Task<void> openImageSizeDialog(QWidget* context, std::optional<double> width,
                                      std::optional<double> height,
                                      std::function<void(double width, double height)> onSizeChanged,
                                      std::function<bool()> onReset) {
  // The limits are measured once, on opening; resizing the window later does not change them.
  ImageSizeDialogInputs inputs = imageSizeDialogStart(width, height, imageSizeScreen(context));
  inputs.onSizeChanged = std::move(onSizeChanged);
  inputs.onReset = std::move(onReset);
  auto showing = showImageSizeDialog(context, std::move(inputs));
  co_await std::move(showing);
}

}  // namespace vorlen::richtext::editors
