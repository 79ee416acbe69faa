#pragma once
// The dialog in which an author sets the width and height of an image embed with two sliders, applied to
// the document while the sliders move, or returns the image to its automatic size. The opener's
// callbacks do the applying; the dialog only reports sizes.
//
//   co_await openImageSizeDialog(editor, embedWidth, embedHeight,
//                                [](double w, double h) { /* set the embed's style */ },
//                                [] { /* remove the embed's style */ return true; });
#include <qcoro/qcorotask.h>
#include <QSizeF>
#include <functional>
#include <optional>

#include "frame/views/kit_dialog.h"
#include "richtext/editor/editor_texts.h"

class QLabel;
class QSlider;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::richtext::editors {

// A size and the fraction of its slider. The maximum is taken as at least the minimum + 1, so a tiny
// screen never divides by zero; results are clamped to the slider and to minimum … maximum.
double sliderFractionForSize(double size, double minimum, double maximum);
double sizeForSliderFraction(double fraction, double minimum, double maximum);

struct ImageSizeDialogInputs {
  editor::EditorTexts texts = editor::editorTexts();
  double width = 0;
  double height = 0;
  double minWidth = 60;
  double minHeight = 60;
  double maxWidth = 61;
  double maxHeight = 61;
  std::function<void(double width, double height)> onSizeChanged;
  // False when the size could not be removed (the embed is gone): the dialog then stays open.
  std::function<bool()> onReset;
};

// The start of the dialog for an image with its stored size (when it has one) on a screen of that size:
// the stored width, else the screen's width; the stored height, else half the screen's height; each
// clamped to 60 … the screen's extent (at least 61), which is the maximum.
ImageSizeDialogInputs imageSizeDialogStart(std::optional<double> width, std::optional<double> height,
                                           QSizeF screen);
// The screen an image is resized for: the window the view is in (the primary screen without one).
QSizeF imageSizeScreen(const QWidget* context);

class ImageSizeDialog : public views::KitDialog {
  Q_OBJECT
 public:
  explicit ImageSizeDialog(ImageSizeDialogInputs inputs, QWidget* parent = nullptr);

  double currentWidth() const { return width_; }
  double currentHeight() const { return height_; }
  QSlider* widthSlider() const { return widthSlider_; }
  QSlider* heightSlider() const { return heightSlider_; }
  QLabel* widthValue() const { return widthValue_; }
  QLabel* heightValue() const { return heightValue_; }
  views::KitButton* resetButton() const { return reset_; }
  views::KitButton* confirmButton() const { return confirm_; }

 private:
  ImageSizeDialog(ImageSizeDialogInputs inputs, QWidget* body, views::KitButton* confirm, QWidget* parent);
  void sliderMoved(bool widthRow, int position);
  void showValues();

  ImageSizeDialogInputs inputs_;
  double width_;
  double height_;
  QSlider* widthSlider_ = nullptr;
  QSlider* heightSlider_ = nullptr;
  QLabel* widthValue_ = nullptr;
  QLabel* heightValue_ = nullptr;
  views::KitButton* reset_ = nullptr;
  views::KitButton* confirm_;
};

// Shows the dialog over the view's window; completes when it closes (applied sizes stay either way).
QCoro::Task<void> showImageSizeDialog(QWidget* context, ImageSizeDialogInputs inputs);
// The same for an image of that stored size, on the screen of the view.
QCoro::Task<void> openImageSizeDialog(QWidget* context, std::optional<double> width,
                                      std::optional<double> height,
                                      std::function<void(double width, double height)> onSizeChanged,
                                      std::function<bool()> onReset);

}  // namespace vorlen::richtext::editors
