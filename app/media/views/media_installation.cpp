#include "media/views/media_installation.h"

#include "frame/views/close_header_bar.h"
#include "frame/views/user_avatar.h"
#include "media/network_image_loader.h"
#include "media/views/video_link_view.h"

namespace vorlen::media {

void installMediaViews(NetworkImageLoader* loader) {
  setNetworkImageLoader(loader);
  views::setAvatarImageLoader(
      [](const QUrl& address, QObject* context, std::function<void(const QImage&)> done) {
        NetworkImageLoader* images = networkImageLoader();
        if (!images) return done(QImage());
        images->load(richtext::imageProviderForUrl(address.toString()), context, std::move(done));
      });
  views::setVideoViewFactory([](const QString& address) -> QWidget* { return new VideoLinkView(address); });
}

}  // namespace vorlen::media
