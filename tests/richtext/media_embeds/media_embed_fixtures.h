#pragma once
// What the media embed tests share: a fake image bridge, a controller over a small document with images,
// the embed node of its leaf at an offset, and a message host to read the snack bars from.
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <stdexcept>

#include "frame/views/snack_bar.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/media_embeds/media_image_bridge.h"
#include "richtext/media_embeds/media_operations.h"

namespace vorlen::test {

using richtext::editor::EmbedContext;
using richtext::editor::EmbedNode;
using richtext::editor::RichTextController;

class FakeImageBridge : public richtext::media_embeds::MediaImageBridge {
 public:
  bool copies = true;
  bool saves = true;
  bool gallery = false;
  std::optional<QString> copyFailure;
  std::optional<QString> saveFailure;
  bool declineSave = false;
  std::vector<QByteArray> copied;
  std::vector<std::tuple<QByteArray, QString, QString>> saved;

  bool canCopyImages() const override { return copies; }
  QCoro::Task<void> copyImage(QByteArray bytes) override {
    if (copyFailure) throw std::runtime_error(copyFailure->toStdString());
    copied.push_back(bytes);
    co_return;
  }
  bool canSaveImages() const override { return saves; }
  bool canSaveToGallery() const override { return gallery; }
  QCoro::Task<bool> saveImage(QWidget*, QByteArray bytes, QString base, QString extension) override {
    if (saveFailure) throw std::runtime_error(saveFailure->toStdString());
    if (declineSave) co_return false;
    saved.emplace_back(bytes, base, extension);
    co_return true;
  }
};

// Installs a fake bridge for the life of the object.
struct InstalledImageBridge {
  std::shared_ptr<FakeImageBridge> bridge = std::make_shared<FakeImageBridge>();
  InstalledImageBridge() { richtext::media_embeds::setMediaImageBridge(bridge); }
  ~InstalledImageBridge() { richtext::media_embeds::setMediaImageBridge(nullptr); }
  FakeImageBridge* operator->() const { return bridge.get(); }
};

// A PNG of one colour.
inline QByteArray pngBytes(QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return out;
}

inline Json imageInsert(const QString& source) {
  return Json{{"image", source.toStdString()}};
}

inline EmbedNode nodeAt(RichTextController& controller, qint64 offset) {
  const auto hit = controller.leafAt(offset);
  if (!hit || !hit.leaf->isEmbed()) qFatal("no embed at %lld", static_cast<long long>(offset));
  return EmbedNode::of(hit.leaf->embed(), hit.leaf->attributes(), hit.leaf);
}

// A page that hosts snack bars and a view on it that is "tapped".
struct MessagePage {
  QWidget page;
  QWidget* view = new QWidget(&page);
  MessagePage() {
    views::setMessageHost(&page);
    page.resize(400, 300);
    page.show();
  }
  QString message() const {
    const auto* bar = views::SnackBar::current(&page);
    return bar ? bar->text() : QString();
  }
  richtext::media_embeds::MediaActionContext context(RichTextController& controller, qint64 offset,
                                                     std::function<void()> onRemoved = {},
                                                     bool readOnly = false) {
    EmbedContext embed{&controller, nodeAt(controller, offset), readOnly};
    return richtext::media_embeds::MediaActionContext::of(view, embed, std::move(onRemoved));
  }
};

}  // namespace vorlen::test
