#include "media/player/video_player_backend.h"

#include <QPointer>

#include "media/player/video_engine.h"

namespace vorlen::media {

QString playerProviderText(const QString& source) {
  return QStringLiteral("playerProvider(") + source + QLatin1Char(')');
}

const state::Holder<std::shared_ptr<VideoPlayerBackend>> videoPlayerBackendProvider(
    QStringLiteral("videoPlayerBackendProvider"), [](state::Ref) { return mpvPlayerBackend(); },
    state::Life::keepAlive);

const state::Family<QString, state::FutureHolder<VideoPlayerHandle>> playerProvider(
    QStringLiteral("playerProvider"), [](state::Ref ref, QString source) -> QCoro::Task<VideoPlayerHandle> {
      std::shared_ptr<VideoPlayerBackend> backend = ref.read(videoPlayerBackendProvider);
      // Deleted from the event loop: the last view may let go of it inside one of its own signals.
      std::shared_ptr<shell::MediaPlayer> player(backend->createPlayer().release(),
                                                 [](shell::MediaPlayer* p) { p->deleteLater(); });
      QPointer<shell::MediaPlayer> stoppable(player.get());
      ref.onDispose([stoppable] {
        if (stoppable) stoppable->pause();
      });
      auto opening = player->open(source);
      co_await std::move(opening);
      co_return VideoPlayerHandle{player, backend};
    });

}  // namespace vorlen::media
