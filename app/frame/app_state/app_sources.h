#pragma once
// Where the app-wide holders reach the run's server client, sign-in session, method streams and
// configuration: by default from clientProvider and appConfigProvider of the root container; tests
// override serverAccessProvider whole.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>

#include "client/api_client.h"
#include "client/session_manager.h"
#include "frame/config/app_config.h"
#include "frame/state/state.h"
#include "method_stream_client.h"
#include "records.h"

namespace vorlen::app_state {

struct ServerAccess {
  // Watched, as the session: work that outlives the run's client while it shuts down finds no client.
  QPointer<ApiClient> client;
  // May be null in a run without sessions (tests of signed-out paths). Watched: holders that outlive the
  // run's client while it shuts down read a signed-out session, not a freed one.
  QPointer<SessionManager> session;
  // The client's one WebSocket for method streams; may be null where no stream is used.
  MethodStreamClient* streams = nullptr;

  ApiClient& requireClient() const;
  // The session manager holds a sign-in result.
  bool signedIn() const;
  // The signed-in user's auth user id, or none.
  std::optional<Uuid> signedInAuthUserId() const;
  bool operator==(const ServerAccess&) const = default;
};

extern const state::Holder<ServerAccess> serverAccessProvider;
extern const state::Holder<AppConfig> appConfigSourceProvider;

// The signed-in user record as the sign-in subsystem's user state holds it (loading, a user or none).
// Without an override: no user.
extern const state::Holder<state::AsyncValue<std::optional<User>>> userRecordSourceProvider;

// Loads the configuration again (the bundled file merged with the server's copy); throws on failure.
using ConfigReload = std::function<QCoro::Task<AppConfig>()>;
extern const state::Holder<ConfigReload> configReloadProvider;

}  // namespace vorlen::app_state
