/*
 * Plugs the media layer into the hooks of the shared views. One call stores the loader and
 * registers three callbacks, for avatar images, video pages and images in table cells; they run
 * later, when a view asks for its content.
 */
#include "media/views/media_installation.h"

#include "frame/views/close_header_bar.h"
#include "frame/views/user_avatar.h"
#include "media/network_image_loader.h"
#include "media/views/table_cell_image_view.h"
#include "media/views/video_link_view.h"
#include "table_run_views.h"

namespace vorlen::media {

void installMediaViews(NetworkImageLoader* loader) {
  setNetworkImageLoader(loader);
  views::setAvatarImageLoader(
      [](const QUrl& address, QObject* context, std::function<void(const QImage&)> done) {
        // Looked up on each request instead of captured, so a loader set later takes effect.
        // Without one the caller still gets an answer, a null image.
        NetworkImageLoader* images = networkImageLoader();
        if (!images) return done(QImage());
        images->load(richtext::imageProviderForUrl(address.toString()), context, std::move(done));
      });
  views::setVideoViewFactory([](const QString& address) -> QWidget* { return new VideoLinkView(address); });
  richtext::table::setTableImageRunViewFactory(
      [](const richtext::table::TableImageRunRequest& request, QWidget* parent) -> QWidget* {
        const richtext::table::TableRunContext& cells = request.context;
        // The surface's resolver (the table's own over its local media, unless it brings one) comes
        // after the pending upload and the medium's local source.
        CellImageResolver resolver;
        if (cells.resolver) {
          // Captures the resolver by copy, because the view keeps it while the request is only a
          // reference valid for this call.
          resolver = [own = cells.resolver](QWidget*, const QString& source) -> std::optional<ImageToDraw> {
            if (std::optional<richtext::ImageSource> image = own(source))
              return ImageToDraw{std::nullopt, *image};
            return std::nullopt;
          };
        }
        return new TableCellImageView(request.run, views::TextSize::body14, cells.localMedia,
                                      std::move(resolver), cells.largestWidth, parent);
      });
}

}  // namespace vorlen::media
