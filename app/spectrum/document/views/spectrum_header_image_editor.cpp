/*
 * Shows the cover of a spectrum in a centred 16:9 box and lets the user pick another through a
 * round button. The provider for the spectrum id holds the state: onState turns it into a
 * skeleton, an error view or an image, and paintEvent draws only in the image case. pick does not
 * change the widget itself but hands the chosen file to the provider's notifier, and the new state
 * comes back through onState. heightForWidth, boxRect and place share the same box arithmetic and
 * have to be changed together.
 */
#include "spectrum/document/views/spectrum_header_image_editor.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icons.h"
#include "frame/views/skeletons.h"
#include "media/network_image_loader.h"
#include "media/views/media_file_pickers.h"
#include "media/views/media_icons.h"
#include "richtext/media_sources.h"
#include "spectrum/document/spectrum_header_image.h"
#include "spectrum/document/views/header_image_style.h"

namespace vorlen::spectrum {

namespace {

// The round pencil button: black at 45 % with a white pencil.
class PencilButton : public QToolButton {
 public:
  explicit PencilButton(QWidget* parent) : QToolButton(parent) {
    // A 20 pixel pencil with 6 pixels of padding on both sides makes a button of 32 by 32, which
    // is why the pencil is drawn at offset 6.
    const int side = header_style::kPencilSize + 2 * header_style::kButtonPadding;
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("选择封面"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, int(255 * header_style::kButtonOpacity)));
    p.drawEllipse(rect());
    const QPixmap pencil =
        views::iconPixmap(views::AppIcon::edit, header_style::kPencilSize, Qt::white, devicePixelRatioF());
    p.drawPixmap(header_style::kButtonPadding, header_style::kButtonPadding, pencil);
  }
};

}  // namespace

SpectrumHeaderImageEditor::SpectrumHeaderImageEditor(state::StateContainer& container,
                                                     std::optional<qint64> spectrumId,
                                                     media::ImagePicker pick, QWidget* parent)
    : QWidget(parent), container_(&container), spectrumId_(spectrumId), pick_(std::move(pick)) {
  setObjectName(QStringLiteral("spectrum-header-image-editor"));
  setToolTip(QString::fromUtf8(header_style::kTooltip));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a layout would not ask heightForWidth, and the widget's height would not
  // follow its width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Without a picker from the caller, the file dialog is used. The lambda holds the widget in a
  // QPointer, so a call after its destruction counts as cancelled.
  if (!pick_) {
    pick_ = [self = QPointer<QWidget>(this)]() -> QCoro::Task<media::PickedMediaResult> {
      if (!self) co_return media::PickedMediaResult::cancelled();
      auto picking = media::pickImageFile(self);
      co_return co_await std::move(picking);
    };
  }
  auto* subscription = container.watch(spectrumHeaderImageProvider(spectrumId_), this);
  connect(subscription, &state::Subscription::changed, this, &SpectrumHeaderImageEditor::onState);
  // Called once by hand, so the current state is shown without waiting for the first change.
  onState();
}

// The box takes 90 % of the width up to 520, and its height is rounded down. A width of 400 gives
// a box of 360 and a height of 202.
int SpectrumHeaderImageEditor::heightForWidth(int width) const {
  const int box = std::min(int(width * header_style::kWidthFactor), header_style::kMaxWidth);
  return box * 9 / 16;
}

QSize SpectrumHeaderImageEditor::sizeHint() const {
  // Works back from the largest box to the widget width. 520 / 0.9 is cut to 577, for which
  // heightForWidth gives a box of 519 and a height of 291.
  const int width = int(header_style::kMaxWidth / header_style::kWidthFactor);
  return {width, heightForWidth(width)};
}

// The box in widget coordinates, centred across and flush with the top. A widget 400 wide gives x
// 20, y 0 and a size of 360 by 202.
QRect SpectrumHeaderImageEditor::boxRect() const {
  const int width = std::min(int(this->width() * header_style::kWidthFactor), header_style::kMaxWidth);
  const int height = width * 9 / 16;
  return {(this->width() - width) / 2, 0, width, height};
}

void SpectrumHeaderImageEditor::place() {
  const QRect box = boxRect();
  for (QWidget* filler : {skeleton_, error_})
    if (filler) filler->setGeometry(box);
  if (pickButton_) {
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to reach the edge. For
    // a box at x 20 of 360 by 202, the 32 pixel button with its inset of 8 lands at 340, 162.
    pickButton_->move(box.right() + 1 - header_style::kButtonInset - pickButton_->width(),
                      box.bottom() + 1 - header_style::kButtonInset - pickButton_->height());
  }
}

// The child widgets are in no layout, so they have to be placed by hand whenever the size changes.
void SpectrumHeaderImageEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void SpectrumHeaderImageEditor::onState() {
  if (!container_) return;
  const auto* value = container_->peek(spectrumHeaderImageProvider(spectrumId_));
  const SpectrumHeaderImageState* state = value ? value->valueOrNull() : nullptr;
  // An error counts as failure only if no earlier value is left. With a value still there, the
  // image and the button stay.
  const bool failed = !value || (value->hasError() && !state);
  // Both fillers are removed on each change and rebuilt below only if there is still no state, so
  // at most one of them exists at a time.
  delete skeleton_;
  skeleton_ = nullptr;
  delete error_;
  error_ = nullptr;
  if (!state) {
    delete pickButton_;
    pickButton_ = nullptr;
    image_ = QImage();
    if (failed) {
      error_ = new views::ErrorMessageView(value ? value->error() : nullptr, std::nullopt, this);
    } else {
      auto* skeleton = new views::SkeletonShape(std::nullopt, 0, header_style::kRadius, this);
      skeleton->setObjectName(QString::fromLatin1(header_style::kSkeletonKey));
      skeleton_ = skeleton;
    }
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    for (QWidget* filler : {skeleton_, error_})
      if (filler) filler->show();
    place();
    update();
    return;
  }
  // The button exists only while there is a state to change, and it is kept across updates instead
  // of being rebuilt each time.
  if (!pickButton_) {
    pickButton_ = new PencilButton(this);
    pickButton_->setObjectName(QStringLiteral("spectrum-header-image-pick"));
    connect(pickButton_, &QToolButton::clicked, this, &SpectrumHeaderImageEditor::pick);
    pickButton_->show();
  }
  // Picked bytes take precedence over the url. They are compared with the bytes decoded last, so a
  // state change that leaves the picture alone does not decode it again.
  if (!state->pickedImage.isEmpty()) {
    if (state->pickedImage != loadedBytes_) {
      loadedBytes_ = state->pickedImage;
      image_ = QImage::fromData(loadedBytes_);
    }
  } else if (state->url != loadedUrl_) {
    loadedBytes_.clear();
    // The url is remembered before loading starts, so further state changes with the same url do
    // not start a second load. The cleared image shows the placeholder until the answer arrives.
    loadedUrl_ = state->url;
    image_ = QImage();
    if (state->url) {
      if (media::NetworkImageLoader* loader = media::networkImageLoader()) {
        const QString wanted = *state->url;
        loader->load(richtext::imageProviderForUrl(wanted), this, [this, wanted](const QImage& image) {
          // The answer may come late. It is used only if this url is still the wanted one and no
          // picked image has taken its place in the meantime.
          if (loadedUrl_ == wanted && loadedBytes_.isEmpty()) {
            image_ = image;
            update();
          }
        });
      }
    }
  }
  place();
  update();
}

void SpectrumHeaderImageEditor::pick() {
  // Container, key and picker are copied for the task, so the result can reach the provider
  // without going through this widget. If the container is gone by then, the picked file is
  // dropped.
  QPointer<state::StateContainer> scope = container_;
  const std::optional<qint64> key = spectrumId_;
  shell::startGuarded(QStringLiteral("SpectrumHeaderImageEditor.pick"), this,
                      [view = QPointer<QWidget>(this), pick = pick_, scope, key]() -> QCoro::Task<void> {
                        auto picking = media::pickCoverImage(
                            view, pick, [scope, key](const media::PickedMediaResult& picked) {
                              if (!scope) return;
                              scope->notifier(spectrumHeaderImageProvider(key)).keepPickedCover(picked);
                            });
                        co_await std::move(picking);
                      });
}

void SpectrumHeaderImageEditor::paintEvent(QPaintEvent*) {
  const QRect box = boxRect();
  // The skeleton or the error view covers the box itself, so nothing is painted beneath it.
  if (box.isEmpty() || skeleton_ || error_) return;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(box), header_style::kRadius, header_style::kRadius);
  // The clip rounds the corners and also cuts off what a covering image draws beyond the box.
  p.setClipPath(clip);
  // There is no image while a load is running, when the state has no url, or when the bytes could
  // not be decoded. A muted box with an icon stands in its place.
  if (image_.isNull()) {
    p.fillRect(box, theme.colors.muted);
    const int icon = header_style::kPlaceholderIconSize;
    p.drawPixmap(box.center().x() - icon / 2, box.center().y() - icon / 2,
                 media::mediaIconPixmap(media::MediaIcon::image, icon, theme.colors.mutedForeground,
                                        devicePixelRatioF()));
    return;
  }
  // Covering the box: scaled to fill, the overflow cut evenly on both sides.
  const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
  // A 1000 by 1000 picture for a box of 360 by 202 is scaled to 360 by 360, so 158 of its height
  // falls outside the box.
  const QRectF target(box.center().x() - scaled.width() / 2 + 0.5,
                      box.center().y() - scaled.height() / 2 + 0.5, scaled.width(), scaled.height());
  p.drawImage(target, image_);
}

}  // namespace vorlen::spectrum
