#pragma once
// The cover of a spectrum in its edit dialogs: a 16:9 box (0.9 of the width offered, at most 520) with
// the cover, a placeholder without one, and a round pencil button that picks a new cover. The button
// exists only once the cover's holder has loaded.
#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "media/views/cover_pick.h"

namespace vorlen::spectrum {

class SpectrumHeaderImageEditor : public QWidget {
  Q_OBJECT
 public:
  // `pick` stands in for the image file dialog (tests); by default the dialog over this view.
  SpectrumHeaderImageEditor(state::StateContainer& container, std::optional<qint64> spectrumId,
                            media::ImagePicker pick = {}, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  // The pencil button; null while the cover loads or failed.
  QToolButton* pickButton() const { return pickButton_; }
  // The picture drawn now (null without one).
  const QImage& shownImage() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onState();
  void pick();
  QRect boxRect() const;
  void place();

  QPointer<state::StateContainer> container_;
  std::optional<qint64> spectrumId_;
  media::ImagePicker pick_;
  QImage image_;
  std::optional<QString> loadedUrl_;
  QByteArray loadedBytes_;
  QWidget* skeleton_ = nullptr;
  QWidget* error_ = nullptr;
  QToolButton* pickButton_ = nullptr;
};

}  // namespace vorlen::spectrum
