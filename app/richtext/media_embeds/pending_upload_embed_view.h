#pragma once
// An image or video inserted but not uploaded yet: a preview of its bytes or a card with its file name,
// the upload's status badge over the top-right corner while the store holds it, and the image options
// (or, for a video, a menu to copy its file name or remove it). Removal deletes the embed first; the
// store drops the upload only when no copy of the embed is left.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "media/pending_media_upload.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/media_embeds/media_embed_size.h"

class QLabel;

namespace vorlen::state {
class StateContainer;
}

namespace vorlen::media {
class PendingMediaStatusBadge;
}

namespace vorlen::richtext::media_embeds {

using RemovePendingUpload = std::function<void(const QString& embedUuid)>;

// Keyed by the upload's embed uuid.
class PendingUploadEmbedBuilder : public editor::EmbedBuilder {
 public:
  PendingUploadEmbedBuilder(media::PendingMediaUpload upload, RemovePendingUpload onRemove);
  QString key() const override { return upload_.embedUuid; }
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  media::PendingMediaUpload upload_;
  RemovePendingUpload onRemove_;
};

class PendingUploadEmbedView : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { image, card, failed };

  PendingUploadEmbedView(media::PendingMediaUpload upload, editor::EmbedContext context,
                         RemovePendingUpload onRemove, QWidget* parent = nullptr);

  Shown shown() const { return shown_; }
  const media::PendingMediaUpload& upload() const { return upload_; }
  bool inStore() const { return inStore_; }
  media::PendingMediaStatusBadge* badge() const { return badge_; }
  const MediaSize& mediaSize() const { return size_; }
  QString failureText() const { return failure_; }
  // The box in the text at that width.
  QSize boxFor(int availableWidth) const;

 signals:
  // The box's size may have changed.
  void boxChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach(state::StateContainer* container);
  void readEntry();
  void readSize();
  void rebuild();
  void placeBadge();
  void tap();
  void openImageOptions();
  void openVideoMenu();

  media::PendingMediaUpload builderUpload_;
  media::PendingMediaUpload upload_;
  editor::EmbedContext context_;
  RemovePendingUpload onRemove_;
  QPointer<state::StateContainer> container_;
  bool inStore_ = false;
  MediaSize size_;
  Shown shown_ = Shown::card;
  QImage image_;
  QString failure_;
  QByteArray decodedBytes_;
  QWidget* card_ = nullptr;
  QLabel* cardName_ = nullptr;
  QLabel* cardIcon_ = nullptr;
  media::PendingMediaStatusBadge* badge_ = nullptr;
  bool pressed_ = false;
};

}  // namespace vorlen::richtext::media_embeds
