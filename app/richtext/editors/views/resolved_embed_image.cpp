/*
 * Runs a page from a loading box to either a zoomable image or a failure text. The constructor
 * starts the load, whose callback, loaded(), clears the box, fills the same column and emits
 * settled. Without a source it goes straight to the failure text. The opening function pushes the
 * page on a page stack, and Escape or the back button pops it.
 */
#include "resolved_embed_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "editor_views_style.h"
#include "frame/views/page_navigator.h"
#include "frame/views/themed_label.h"
#include "zoomable_image_view.h"

namespace vorlen::richtext::editors {

QString imageLoadFailureText(const QString& detail) {
  return QStringLiteral("图片加载失败: ") + detail;
}

ResolvedEmbedImage::ResolvedEmbedImage(std::optional<EmbedImageSource> source,
                                       std::optional<QString> sourceText, QWidget* parent)
    : BackHeaderPage(new QWidget, parent) {
  setObjectName(QStringLiteral("resolved-embed-image"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  if (!source) {
    state_ = State::noSource;
    // No settled signal follows on this path, so a caller reads state() after construction.
    // Without a source text the message is the prefix alone.
    showFailure(sourceText.value_or(QString()));
    return;
  }
  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("image-loading-box"));
  loading_->setFixedSize(style::kImageLoadingBox, style::kImageLoadingBox);
  column->addWidget(loading_, 0, Qt::AlignCenter);
  // Comes last, so that the loading box is already in place for loaded() to clear, however soon
  // the answer comes.
  loadEmbedImage(*source, this, [this](const QImage& image, const QString& error) { loaded(image, error); });
}

void ResolvedEmbedImage::loaded(const QImage& image, const QString& error) {
  clearContent();
  // A null image is what marks a failure; the error text is read only then.
  if (image.isNull()) {
    state_ = State::failed;
    showFailure(error);
  } else {
    state_ = State::loaded;
    image_ = new ZoomableImageView(image);
    content()->layout()->addWidget(image_);
  }
  // Sent after the state and the widgets are in place, so that a slot sees the final page.
  emit settled();
}

void ResolvedEmbedImage::showFailure(const QString& detail) {
  auto* label = new vorlen::views::ThemedLabel(
      imageLoadFailureText(detail), vorlen::views::TextRole::destructive, vorlen::views::TextSize::body14);
  label->setObjectName(QStringLiteral("image-load-failure"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  failure_ = label;
  // The full width, so that a long source wraps only at the page's edges.
  label->setContentsMargins(style::kImageFailureMargin, 0, style::kImageFailureMargin, 0);
  content()->layout()->addWidget(label);
}

void ResolvedEmbedImage::clearContent() {
  if (loading_) {
    // Deletion waits for the event loop, so the box is hidden to free its place in the column at
    // once. Clearing the pointer makes loadingBox() null and a second call harmless.
    loading_->deleteLater();
    loading_->hide();
    loading_ = nullptr;
  }
}

// The desktop's back gestures: Escape and the pointer's back button.
void ResolvedEmbedImage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // After the pop only the event is touched, not the page.
    vorlen::views::popPage(this);
    return event->accept();
  }
  BackHeaderPage::keyPressEvent(event);
}

void ResolvedEmbedImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::BackButton) {
    vorlen::views::popPage(this);
    return event->accept();
  }
  BackHeaderPage::mouseReleaseEvent(event);
}

bool openResolvedEmbedImage(QWidget* context, std::optional<EmbedImageSource> source,
                            std::optional<QString> sourceText) {
  auto* page = new ResolvedEmbedImage(std::move(source), std::move(sourceText));
  if (!vorlen::views::pushOverlayPage(context, page)) return false;
  // Key presses go to the focused widget, so the page takes the focus to hear Escape without a
  // click first.
  page->setFocus();
  return true;
}

}  // namespace vorlen::richtext::editors
