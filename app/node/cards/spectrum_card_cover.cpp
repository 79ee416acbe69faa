/*
 * Shows a spectrum's cover in stages, each started by the one before. rebuild compares the current
 * keys with the last ones and, on a change, raises generation_ and starts over; requestAddress
 * asks for the signed address, and loadPicture fetches the image behind it. Both asynchronous
 * steps remember the generation they began with and drop their answer if it has moved on. Every
 * outcome ends in show, which swaps the child widgets, while frameRect gives the one geometry used
 * for children and painting.
 */
#include "node/cards/spectrum_card_cover.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_fonts.h"
#include "frame/views/skeletons.h"
#include "media/network_image_loader.h"
#include "node/cards/spectrum_card_style.h"
#include "richtext/media_sources.h"

namespace vorlen::node_cards {

// A maximum of 300 gives 180; 150 would leave 30 and is raised to 80; 600 would leave 480 and is
// cut to 292.5. Infinity and NaN count as unbounded, which also keeps NaN out of std::clamp.
double coverHeightFor(std::optional<double> maxHeight) {
  if (!maxHeight || !std::isfinite(*maxHeight)) return style::kCoverMaxHeight;
  return std::clamp(*maxHeight - style::kCoverHeightReserve, style::kCoverMinHeight, style::kCoverMaxHeight);
}

// A width of 300 gives one line at 16, 250 two lines at 16, and 199 two lines at 14. Past the
// first return the width is known to be set, so it can be dereferenced.
CardTitleLayout cardTitleLayoutFor(std::optional<int> width) {
  if (!width || *width >= style::kOneLineTitleMinWidth) return {true, 1, style::kTitleSize};
  return {false, 2, *width >= style::kLargeTitleMinWidth ? style::kTitleSize : style::kSmallTitleSize};
}

bool spectrumHasCover(const Spectrum& spectrum, bool signedIn) {
  return spectrum.themeImage && !spectrum.themeImage->trimmed().isEmpty() && spectrum.id && signedIn;
}

namespace {

// A picture; the failed one struck through.
QPixmap pictureIcon(int size, const QColor& color, qreal ratio, bool failed) {
  return views::fontGlyphPixmap(failed ? views::lineGlyph(0xE1C0) /* image-off */
                                       : views::lineGlyph(0xE0F6) /* image */,
                                size, color, ratio);
}

// The placeholder box: the icon centred, in the colour of the theme it is shown in.
class CoverPlaceholder : public QWidget {
 public:
  CoverPlaceholder(int iconSize, bool failed, QWidget* parent)
      : QWidget(parent), iconSize_(iconSize), failed_(failed) {
    setObjectName(QString::fromLatin1(style::kPlaceholderKey));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    const QPixmap icon = pictureIcon(iconSize_, theme.colors.foreground, devicePixelRatioF(), failed_);
    QPainter p(this);
    // Centred by the logical icon size, since the pixmap is made for the screen's pixel ratio and
    // may hold more pixels than that.
    p.drawPixmap(QPoint((width() - iconSize_) / 2, (height() - iconSize_) / 2), icon);
  }

 private:
  int iconSize_;
  bool failed_;
};

}  // namespace

SpectrumCardCover::SpectrumCardCover(state::StateContainer& container, Spectrum spectrum, QWidget* parent)
    : QWidget(parent), container_(&container), spectrum_(std::move(spectrum)) {
  setObjectName(QString::fromLatin1(style::kCoverKey));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Both the user record and the session can report the same sign-in. Calling rebuild for each
  // costs nothing extra, because it returns early when the keys are unchanged.
  auto* user = container.watch(app_state::userRecordSourceProvider, this);
  connect(user, &state::Subscription::changed, this, &SpectrumCardCover::rebuild);
  if (SessionManager* session = container.read(app_state::serverAccessProvider).session)
    connect(session, &SessionManager::signedInUserChanged, this, &SpectrumCardCover::rebuild);
  rebuild();
}

void SpectrumCardCover::setSpectrum(Spectrum spectrum) {
  spectrum_ = std::move(spectrum);
  rebuild();
}

// The frame depends on maxHeight_ as well as on the widget's size, so the children are placed anew
// here even if no resize follows. The event passed is null: resizeEvent must not read it.
void SpectrumCardCover::setAvailableHeight(std::optional<double> maxHeight) {
  if (maxHeight_ == maxHeight) return;
  maxHeight_ = maxHeight;
  updateGeometry();
  resizeEvent(nullptr);
  update();
}

QSize SpectrumCardCover::sizeHint() const {
  return {int(style::kCoverMaxWidth), heightForWidth(int(style::kCoverMaxWidth))};
}

int SpectrumCardCover::heightForWidth(int) const {
  // Rounded to whole pixels, so the full height of 292.5 becomes 293. The width plays no part.
  return int(std::lround(coverHeightFor(maxHeight_)));
}

// Brings the display in line with the spectrum and the signed-in user. The first call always
// passes the comparison, because keys_ is still empty. Later calls go on only when a key differs,
// so setSpectrum with the same id and cover reference sends no new request.
void SpectrumCardCover::rebuild() {
  if (!container_ || container_->isDisposed()) return;
  const app_state::ServerAccess access = container_->read(app_state::serverAccessProvider);
  const bool signedIn = access.session && access.session->signedInUser().has_value();
  Keys keys;
  keys.hasCover = spectrumHasCover(spectrum_, signedIn);
  if (const auto* user = container_->peek(app_state::userRecordSourceProvider)) {
    if (const std::optional<User>* record = user->valueOrNull(); record && *record) keys.user = (*record)->id;
  }
  keys.id = spectrum_.id;
  keys.themeImage = spectrum_.themeImage;
  if (keys_ == keys) return;
  keys_ = keys;
  // Raised even when there is no cover to ask for, so that a late answer for the previous keys
  // cannot replace the placeholder.
  ++generation_;
  if (!keys.hasCover) {
    show(Shown::placeholder, style::kPlaceholderIconSize);
    return;
  }
  show(Shown::skeleton);
  requestAddress();
}

void SpectrumCardCover::requestAddress() {
  ++requests_;
  const int generation = generation_;
  // hasCover was true to get here, and that requires an id.
  const qint64 id = *spectrum_.id;
  QPointer<SpectrumCardCover> self(this);
  QPointer<state::StateContainer> container = container_;
  shell::startGuarded(
      QStringLiteral("SpectrumCardCover.address"), nullptr,
      [self, container, generation, id]() -> QCoro::Task<void> {
        std::optional<QString> address;
        try {
          if (!container || container->isDisposed()) co_return;
          ApiClient& client = container->read(app_state::serverAccessProvider).requireClient();
          auto asking = client.endpoints().cos.getSpectrumThemePicSignedUrl(id);
          address = co_await std::move(asking);
        } catch (...) {
          // A cover that cannot be had shows the placeholder; nothing to report.
          address.reset();
        }
        // The view may be gone or showing other keys once the wait is over. The check comes before
        // the address is looked at, so an outdated failure changes nothing either.
        if (!self || self->generation_ != generation) co_return;
        if (!address || address->trimmed().isEmpty()) {
          self->show(Shown::placeholder, style::kPlaceholderLoadedIconSize);
          co_return;
        }
        self->loadPicture(address->trimmed());
      },
      errors::ErrorDisplayMode::silent);
}

void SpectrumCardCover::loadPicture(const QString& address) {
  media::NetworkImageLoader* loader = media::networkImageLoader();
  if (!loader) {
    show(Shown::failed, style::kPlaceholderLoadedIconSize);
    return;
  }
  const int generation = generation_;
  QPointer<SpectrumCardCover> self(this);
  loader->load(richtext::imageProviderForUrl(address), this, [self, generation](const QImage& image) {
    if (!self || self->generation_ != generation) return;
    if (image.isNull()) {
      self->show(Shown::failed, style::kPlaceholderLoadedIconSize);
      return;
    }
    // Stored before show, whose frame is computed from the picture.
    self->picture_ = image;
    self->show(Shown::picture);
  });
  // The address is there: until the picture is, the placeholder, unless memory had it at once. The loader
  // reports no progress of the bytes, so the skeleton does not stand in for them.
  if (generation_ == generation && shown_ == Shown::skeleton)
    show(Shown::placeholder, style::kPlaceholderLoadedIconSize);
}

// Replaces whatever stood in the frame. Dropping the old picture must come before frameRect, or
// the skeleton or placeholder would take that picture's size instead of the full box. A picture
// gets no child widget: paintEvent draws it.
void SpectrumCardCover::show(Shown shown, int iconSize) {
  shown_ = shown;
  iconSize_ = iconSize;
  if (shown != Shown::picture) picture_ = QImage();
  delete skeleton_;
  skeleton_ = nullptr;
  delete placeholder_;
  placeholder_ = nullptr;
  const QRect frame = frameRect();
  if (shown == Shown::skeleton) {
    skeleton_ = new views::SkeletonShape(std::nullopt, frame.height(), style::kSkeletonRadius, this);
    skeleton_->setObjectName(QString::fromLatin1(style::kSkeletonKey));
    skeleton_->setGeometry(frame);
    skeleton_->show();
  } else if (shown != Shown::picture) {
    placeholder_ = new CoverPlaceholder(iconSize, shown == Shown::failed, this);
    placeholder_->setGeometry(frame);
    placeholder_->show();
  }
  update();
  emit shownChanged(shown);
}

// With a width of 520, a height of 293 and no maximum, a 1000 × 1000 picture at pixel ratio 1
// scales to 292.5 × 292.5, rounds to 293 × 293 and sits at x 113, y 0. One of 200 × 100 keeps its
// size and sits at 160, 96. Without a picture the frame is the whole allowed box.
QRect SpectrumCardCover::frameRect() const {
  const double maxWidth =
      std::min<double>(width() > 0 ? width() : style::kCoverMaxWidth, style::kCoverMaxWidth);
  const double maxHeight = coverHeightFor(maxHeight_);
  QSizeF size(maxWidth, maxHeight);
  if (!picture_.isNull()) {
    const QSizeF own = QSizeF(picture_.size()) / picture_.devicePixelRatio();
    // Scaled down to fit, never enlarged.
    size = own.width() <= maxWidth && own.height() <= maxHeight ? own : own.scaled(size, Qt::KeepAspectRatio);
  }
  const QSize whole = QSize(int(std::lround(size.width())), int(std::lround(size.height())));
  return QRect(QPoint((width() - whole.width()) / 2, (height() - whole.height()) / 2), whole);
}

void SpectrumCardCover::resizeEvent(QResizeEvent*) {
  const QRect frame = frameRect();
  if (skeleton_) skeleton_->setGeometry(frame);
  if (placeholder_) placeholder_->setGeometry(frame);
}

void SpectrumCardCover::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  const QRect frame = frameRect();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(frame), style::kCoverRadius, style::kCoverRadius);
  p.setClipPath(clip);
  p.drawImage(QRectF(frame), picture_);
}

}  // namespace vorlen::node_cards
