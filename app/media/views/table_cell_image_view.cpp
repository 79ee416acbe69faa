#include "media/views/table_cell_image_view.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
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

QSize TableCellImageView::imageBox() const {
  if (image_.isNull()) return {};
  const QSize bound(int(maxWidth_), style::kCellImageMaxHeight);
  QSize size = image_.size();
  if (size.width() > bound.width() || size.height() > bound.height()) size.scale(bound, Qt::KeepAspectRatio);
  return size.expandedTo(QSize(1, 1));
}

QSize TableCellImageView::sizeHint() const {
  if (shown_ == Shown::image) return imageBox();
  return content_ ? content_->sizeHint() : QWidget::sizeHint();
}

void TableCellImageView::clearContent() {
  image_ = QImage();
  if (content_) {
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
}

void TableCellImageView::showSkeleton(int minimum) {
  clearContent();
  shown_ = Shown::skeleton;
  auto* box = new views::FallbackSizeBox(int(maxWidth_), style::kCellImageMaxHeight, this);
  box->setMinimumSize(minimum, minimum);
  box->setMaximumSize(int(maxWidth_), style::kCellImageMaxHeight);
  content_ = box;
  layout()->addWidget(box);
  updateGeometry();
}

void TableCellImageView::showText(const QString& text) {
  clearContent();
  shown_ = Shown::text;
  auto* label = new views::ThemedLabel(text, views::TextRole::mutedForeground, textSize_, this);
  label->setObjectName(QStringLiteral("table-cell-image-text"));
  label->setWordWrap(false);
  content_ = label;
  layout()->addWidget(label);
  updateGeometry();
}

void TableCellImageView::showImage(const QImage& image) {
  clearContent();
  shown_ = Shown::image;
  image_ = image;
  setMinimumSize(imageBox());
  updateGeometry();
  update();
}

void TableCellImageView::rebuild() {
  ++rebuilds_;
  const quint64 generation = ++generation_;
  setMinimumSize(0, 0);
  std::optional<PendingMediaUpload> pending;
  const QString embedUuid = cell_.embedUuid.value_or(QString());
  if (container_ && !embedUuid.isEmpty()) {
    if (const auto* entry = container_->peek(pendingMediaEntryProvider(embedUuid))) pending = *entry;
  }
  resolved_ = resolveImageEmbedSource(window(), resolver_, pending, cell_, localSources_);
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
    if (bytes->isSharedWith(decodedBytes_) && !decodedImage_.isNull()) {
      showImage(decodedImage_);
      return;
    }
    showSkeleton(0);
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
    watcher->setFuture(QtConcurrent::run([data] { return decodeBoundedImage(data, kCellImageMaxPixels); }));
    return;
  }
  NetworkImageLoader* loader = networkImageLoader();
  if (!loader) return failed();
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
  const QSize box = imageBox();
  const QRect target(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box);
  p.drawImage(target, image_);
}

TableCellImageFactory tableCellImageFactory() {
  return [](const richtext::TableImageRun& cell, const richtext::MediaSourceMap& localSources,
            const CellImageResolver& resolver, double maxWidth) -> QWidget* {
    return new TableCellImageView(cell, views::TextSize::body14, localSources, resolver, maxWidth);
  };
}

}  // namespace vorlen::media
