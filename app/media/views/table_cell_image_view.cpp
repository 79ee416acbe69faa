/*
 * Shows one image of a table cell as a skeleton, a text or the picture itself. rebuild is the
 * centre: it resolves the source at construction, on attaching to a state container and on each
 * change of the pending upload, then shows a placeholder, decodes bytes on the thread pool or asks
 * the network loader. Results that arrive later count only while their generation is still
 * current. Each change of content ends in relayout, so that the cells and tables around it take up
 * the new size.
 */
#include "media/views/table_cell_image_view.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "frame/state/state.h"
#include "frame/views/skeletons.h"
#include "media/network_image_loader.h"
#include "media/pending_media.h"
#include "media/views/media_views_style.h"
#include "media/views/scope_attachment.h"

namespace vorlen::media {

namespace {
// Pixels a cell image may decode to; its box is far smaller, this only keeps hostile data out.
constexpr qint64 kCellImageMaxPixels = 40'000'000;
}  // namespace

TableCellImageView::TableCellImageView(richtext::TableImageRun cell, views::TextSize textSize,
                                       richtext::MediaSourceMap localSources, CellImageResolver resolver,
                                       std::optional<double> maxWidth, QWidget* parent)
    : QWidget(parent),
      cell_(std::move(cell)),
      textSize_(textSize),
      localSources_(std::move(localSources)),
      resolver_(std::move(resolver)),
      maxWidth_(maxWidth.value_or(style::kCellImageDefaultMaxWidth)) {
  setObjectName(QStringLiteral("table-cell-image"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // This first pass has no container and so sees no pending upload; attach runs it again once
  // there is one.
  rebuild();
  whenInStateScope(this, [this](state::StateContainer* container) { attach(container); });
}

void TableCellImageView::attach(state::StateContainer* container) {
  container_ = container;
  const QString embedUuid = cell_.embedUuid.value_or(QString());
  if (!embedUuid.isEmpty()) {
    auto* subscription = container_->watch(pendingMediaEntryProvider(embedUuid), this);
    connect(subscription, &state::Subscription::changed, this, &TableCellImageView::rebuild);
  }
  rebuild();
}

QString TableCellImageView::shownText() const {
  auto* label = qobject_cast<QLabel*>(content_);
  return shown_ == Shown::text && label ? label->text() : QString();
}

QSize TableCellImageView::boxFor(QSize image) const {
  const QSize bound(int(maxWidth_), style::kCellImageMaxHeight);
  // Shrinks but never enlarges: within 240 x 120, an image of 1200 x 300 becomes 240 x 60 and one
  // of 100 x 50 stays.
  if (image.width() > bound.width() || image.height() > bound.height())
    image.scale(bound, Qt::KeepAspectRatio);
  // A very flat image can round to nothing, as 10000 x 10 scales to 240 x 0; each side keeps at
  // least 1 px.
  return image.expandedTo(QSize(1, 1));
}

QSize TableCellImageView::sizeHint() const {
  // A text is sized by its label, since box_ still holds the place reserved for a picture.
  if (shown_ == Shown::text && content_) return content_->sizeHint();
  return box_;
}

int TableCellImageView::heightForWidth(int width) const {
  if (shown_ == Shown::text && content_) return content_->sizeHint().height();
  if (box_.width() <= width) return box_.height();
  // A narrower column lowers the height in proportion, rounded up: a box of 240 x 60 at width 90
  // gives 23.
  return int(std::ceil(double(box_.height()) * width / std::max(1, box_.width())));
}

void TableCellImageView::clearContent() {
  image_ = QImage();
  if (content_) {
    // Hidden first, because deleteLater frees the old child only once control is back in the event
    // loop.
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
}

void TableCellImageView::showSkeleton(int minimum) {
  clearContent();
  shown_ = Shown::skeleton;
  auto* box = new views::FallbackSizeBox(box_.width(), box_.height(), this);
  box->setMinimumSize(minimum, minimum);
  box->setMaximumSize(int(maxWidth_), style::kCellImageMaxHeight);
  content_ = box;
  layout()->addWidget(box);
  relayout();
}

void TableCellImageView::showText(const QString& text) {
  clearContent();
  shown_ = Shown::text;
  auto* label = new views::ThemedLabel(text, views::TextRole::mutedForeground, textSize_, this);
  label->setObjectName(QStringLiteral("table-cell-image-text"));
  label->setWordWrap(false);
  content_ = label;
  layout()->addWidget(label);
  relayout();
}

void TableCellImageView::showImage(const QImage& image) {
  clearContent();
  shown_ = Shown::image;
  image_ = image;
  box_ = boxFor(image.size());
  relayout();
  update();
}

void TableCellImageView::relayout() {
  updateGeometry();
  // Views that place their children themselves (table cells and tables) do it again with this size; the
  // first one with a layout takes over from there.
  for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
    ancestor->updateGeometry();
    if (ancestor->layout()) break;
    // Equal old and new sizes make such a view place its children again though its own size is
    // unchanged. sendEvent delivers before it returns, so an event on the stack is enough and
    // inner views finish before outer ones.
    QResizeEvent again(ancestor->size(), ancestor->size());
    QCoreApplication::sendEvent(ancestor, &again);
  }
}

void TableCellImageView::rebuild() {
  ++rebuilds_;
  // A new number for each pass turns results still under way from earlier passes stale.
  const quint64 generation = ++generation_;
  std::optional<PendingMediaUpload> pending;
  const QString embedUuid = cell_.embedUuid.value_or(QString());
  if (container_ && !embedUuid.isEmpty()) {
    if (const auto* entry = container_->peek(pendingMediaEntryProvider(embedUuid))) pending = *entry;
  }
  resolved_ = resolveImageEmbedSource(window(), resolver_, pending, cell_, localSources_);
  // Until an image is known its place is the largest box, so that a table lays out once.
  box_ = QSize(int(maxWidth_), style::kCellImageMaxHeight);
  if (!resolved_.image) {
    if (resolved_.state == TableEmbedImageRenderState::waitingForCos) {
      showSkeleton(style::kCellSkeletonMinSize);
    } else {
      showText(imagePlaceholderText(cell_, resolved_.state, resolved_.label));
    }
    return;
  }
  const auto failed = [this] {
    resolved_.state = TableEmbedImageRenderState::loadFailed;
    showText(imagePlaceholderText(cell_, resolved_.state));
  };
  if (const std::optional<QByteArray>& bytes = resolved_.image->bytes) {
    // Compares the shared buffer, not its content, so a status change that keeps the bytes needs
    // no second decode. decodedBytes_ holds that buffer, so its address cannot pass to other data
    // meanwhile.
    if (bytes->isSharedWith(decodedBytes_) && !decodedImage_.isNull()) return showImage(decodedImage_);
    // The header gives the size at once; the pixels come from the thread pool.
    const QSize declared = boundedImageSize(*bytes, kCellImageMaxPixels);
    if (!declared.isValid()) return failed();
    box_ = boxFor(declared);
    // No minimum here: a 16 x 16 image would otherwise reserve 40 x 40 and shrink when its pixels
    // arrive.
    showSkeleton(0);
    // An own reference to the bytes, as another rebuild may replace resolved_ while the decode
    // runs.
    const QByteArray data = *bytes;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation, data, failed] {
      watcher->deleteLater();
      if (generation != generation_) return;
      const QImage image = watcher->result();
      if (image.isNull()) return failed();
      decodedBytes_ = data;
      decodedImage_ = image;
      showImage(image);
    });
    // Set after the connection, so a quick finish is not missed. The worker captures only the
    // bytes, so it may outlast the view.
    watcher->setFuture(QtConcurrent::run([data] { return decodeBoundedImage(data, kCellImageMaxPixels); }));
    return;
  }
  NetworkImageLoader* loader = networkImageLoader();
  if (!loader) return failed();
  // The size is unknown until the download ends, so box_ keeps the largest size up to showImage.
  showSkeleton(0);
  loader->load(*resolved_.image->network, this, [this, generation, failed](const QImage& image) {
    if (generation != generation_) return;
    if (image.isNull()) return failed();
    showImage(image);
  });
}

void TableCellImageView::paintEvent(QPaintEvent*) {
  if (shown_ != Shown::image || image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Contained in what the view was given, and never larger than its box.
  QSize target = box_;
  // A box of 240 x 60 in a view of 120 x 100 is drawn as 120 x 30, centred with 35 px above.
  if (target.width() > width() || target.height() > height()) target.scale(size(), Qt::KeepAspectRatio);
  const QRect area(QPoint((width() - target.width()) / 2, (height() - target.height()) / 2), target);
  p.drawImage(area, image_);
}

}  // namespace vorlen::media
