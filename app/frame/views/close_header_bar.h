#pragma once
// The full page of one video: a header with a close button and the title, and a 16:9 video box
// centred below. The page refuses plain back navigation; an attempt calls the close callback.
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "frame/views/page_navigator.h"

namespace vorlen::views {

// The title of help videos that have none of their own.
inline constexpr char kHelpVideoDefaultTitle[] = "说明视频";

// Makes the view that plays one address; installed by the media layer.
using VideoViewFactory = std::function<QWidget*(const QString& address)>;
void setVideoViewFactory(VideoViewFactory factory);

// The video box for the available area: width W − 32 within 0..960, height 9/16 of it; when the
// height does not fit, the box takes the full height and 16/9 of it as width.
QSizeF videoBoxSize(QSizeF available);

class CloseHeaderBar : public QWidget, public PopAware {
  Q_OBJECT
 public:
  CloseHeaderBar(const QString& videoAddress, const QString& title, std::function<void()> onClose,
                 QWidget* parent = nullptr);

  const QString& videoAddress() const { return address_; }
  // A new address builds a new player.
  void setVideoAddress(const QString& address);
  QWidget* videoView() const { return video_; }
  QWidget* videoBox() const { return box_; }

  bool allowsPop() const override { return false; }
  void popRefused() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void layoutVideo();

  QString address_;
  std::function<void()> onClose_;
  QWidget* area_;
  QWidget* box_;
  QWidget* video_ = nullptr;
};

}  // namespace vorlen::views
