#pragma once
// The full page that shows one image of a document large, zoomable and draggable, under a header with
// only a back button. Opened from a tap on an image in a read-only view and from an image's zoom action.
//
//   openResolvedEmbedImage(view, resolveEmbedImageSource(src, localMedia), src);
#include <QWidget>
#include <optional>

#include "embed_image_source.h"
#include "frame/views/back_header.h"

class QLabel;

namespace vorlen::richtext::editors {

class ZoomableImageView;

class ResolvedEmbedImage : public vorlen::views::BackHeaderPage {
  Q_OBJECT
 public:
  enum class State { noSource, loading, loaded, failed };

  // Without a source the page says so with the source text; otherwise it loads the source at once.
  ResolvedEmbedImage(std::optional<EmbedImageSource> source, std::optional<QString> sourceText,
                     QWidget* parent = nullptr);

  State state() const { return state_; }
  // The failure text; null while loading and once loaded.
  QLabel* failure() const { return failure_; }
  ZoomableImageView* imageView() const { return image_; }
  QWidget* loadingBox() const { return loading_; }

 signals:
  void settled();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void loaded(const QImage& image, const QString& error);
  void showFailure(const QString& detail);
  void clearContent();

  State state_ = State::loading;
  QLabel* failure_ = nullptr;
  ZoomableImageView* image_ = nullptr;
  QWidget* loading_ = nullptr;
};

// "图片加载失败: " and the detail.
QString imageLoadFailureText(const QString& detail);

// Pushes the page over the view's page; false when the view is on no page stack.
bool openResolvedEmbedImage(QWidget* context, std::optional<EmbedImageSource> source,
                            std::optional<QString> sourceText);

}  // namespace vorlen::richtext::editors
