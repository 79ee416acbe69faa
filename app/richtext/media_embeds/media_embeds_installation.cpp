/*
 * Hands the embed views a fetch function that forwards to the given loader and turns a null image
 * into an error text.
 */
#include "richtext/media_embeds/media_embeds_installation.h"

#include <QPointer>

#include "media/network_image_loader.h"
#include "richtext/editors/views/embed_image_source.h"

namespace vorlen::richtext::media_embeds {

void installMediaEmbeds(media::NetworkImageLoader* loader) {
  // Turns null once the loader is destroyed, so a later fetch delivers an error instead.
  QPointer<media::NetworkImageLoader> images(loader);
  editors::setNetworkImageFetch(
      [images](const ImageSource& source, QObject* context, editors::ImageDelivery delivery) {
        if (!images) return delivery(QImage(), QStringLiteral("图片加载器不可用"));
        images->load(source, context, [delivery](const QImage& image) {
          delivery(image, image.isNull() ? QStringLiteral("图片无法加载") : QString());
        });
      });
}

}  // namespace vorlen::richtext::media_embeds
