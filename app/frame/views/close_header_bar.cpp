/*
 * Shows one video under a header with a close button and a title, and keeps the video box in
 * proportion on every resize. The player comes from a process-wide factory, or is a placeholder
 * label while none is set. The box is not in a layout: resizeEvent calls layoutVideo, which takes
 * the size from videoBoxSize and centres the box by hand. The close button and a refused back
 * navigation both end in the same callback.
 */
#include "frame/views/close_header_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {
// The one factory slot of the process, empty until setVideoViewFactory fills it. A change affects
// only views made afterwards.
VideoViewFactory& installedFactory() {
  static VideoViewFactory factory;
  return factory;
}

// The view is made without a parent; setVideoAddress gives it one by adding it to the box's
// layout.
QWidget* makeVideoView(const QString& address) {
  if (installedFactory()) return installedFactory()(address);
  auto* stand = new QLabel(QStringLiteral("视频暂不可播放"));
  stand->setAlignment(Qt::AlignCenter);
  stand->setAutoFillBackground(true);
  QPalette p = stand->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  stand->setPalette(p);
  return stand;
}

// Elides a text to at most two lines of the label's width.
class TwoLineTitle : public ThemedLabel {
 public:
  TwoLineTitle(const QString& text, QWidget* parent)
      : ThemedLabel(text, TextRole::foreground, TextSize::large16, parent), full_(text) {
    setWordWrap(false);
    // The width comes from the header row alone, so the text set in resizeEvent can't push the row
    // wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    ThemedLabel::resizeEvent(event);
    // Each resize starts again from the full text, so a wider label gets its words back. The first
    // line takes as many characters as fit, the rest goes elided into the second: at 10 pixels a
    // character and a width of 100, ten characters stand in the first line.
    const QFontMetrics metrics(font());
    const int w = std::max(1, width());
    QString first, rest = full_;
    int cut = 0;
    while (cut < rest.size() && metrics.horizontalAdvance(rest.left(cut + 1)) <= w) ++cut;
    first = rest.left(cut);
    rest = rest.mid(cut);
    setText(rest.isEmpty() ? first : first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, w));
  }

 private:
  QString full_;
};
}  // namespace

void setVideoViewFactory(VideoViewFactory factory) {
  installedFactory() = std::move(factory);
}

// For 1000 by 400 the width is 968, cut to 960, which needs a height of 540; only 400 is there, so
// the box becomes about 711 by 400. For 632 by 500 it is 600 by 337.5. A height of 0 does not
// count as a limit.
QSizeF videoBoxSize(QSizeF available) {
  double width = std::clamp(available.width() - style::kVideoMargin, 0.0, double(style::kVideoMaxWidth));
  double height = width * 9.0 / 16.0;
  if (available.height() > 0 && available.height() < height) {
    height = available.height();
    width = 16.0 * height / 9.0;
  }
  return {width, height};
}

CloseHeaderBar::CloseHeaderBar(const QString& videoAddress, const QString& title,
                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("CloseHeaderBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setFixedHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kHeaderPaddingX, 0, style::kHeaderPaddingX, 0);
  auto* close = new KitButton(QString(), ButtonVariant::ghost, header);
  close->setObjectName(QStringLiteral("close"));
  close->setToolTip(QStringLiteral("关闭"));
  close->setAppIcon(AppIcon::close, style::kHeaderIconSize);
  close->setFixedSize(style::kIconButtonSize, style::kIconButtonSize);
  connect(close, &QPushButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  row->addWidget(close);
  auto* heading = new TwoLineTitle(title, header);
  heading->setObjectName(QStringLiteral("title"));
  row->addWidget(heading, 1);
  column->addWidget(header);
  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("videoArea"));
  box_ = new QWidget(area_);
  box_->setObjectName(QStringLiteral("videoBox"));
  new QVBoxLayout(box_);
  box_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(area_, 1);
  // Comes last because it adds the player to the layout of box_.
  setVideoAddress(videoAddress);
}

void CloseHeaderBar::setVideoAddress(const QString& address) {
  // The same address keeps the running player. On the first call video_ is null, so a view is
  // built even for an empty address.
  if (video_ && address == address_) return;
  address_ = address;
  // Deleting the old view also takes it out of the layout, so the box holds one view at a time.
  delete video_;
  video_ = makeVideoView(address);
  video_->setObjectName(QStringLiteral("video:") + address);
  box_->layout()->addWidget(video_);
}

void CloseHeaderBar::popRefused() {
  if (onClose_) onClose_();
}

void CloseHeaderBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutVideo();
}

void CloseHeaderBar::layoutVideo() {
  // Finishes pending layout work first, since the box is computed from the current size of area_.
  layout()->activate();
  const QSizeF box = videoBoxSize(QSizeF(area_->size()));
  const QSize size(qRound(box.width()), qRound(box.height()));
  // In an area of 1000 by 600 the box is 960 by 540 and its corner lies at 20, 30.
  box_->setGeometry(
      QRect(QPoint((area_->width() - size.width()) / 2, (area_->height() - size.height()) / 2), size));
}

void CloseHeaderBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.background);
}

}  // namespace vorlen::views
