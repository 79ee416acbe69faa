#include "server_holders.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::app_state {

using state::Life;
using state::Ref;

const state::FutureHolder<AdminStatus> adminStatusProvider(
    QStringLiteral("adminStatusProvider"),
    [](Ref ref) -> QCoro::Task<AdminStatus> {
      const ServerAccess access = ref.read(serverAccessProvider);
      co_return co_await access.requireClient().endpoints().adminStatus.getCurrentAdminStatus();
    },
    Life::keepAlive);

const state::FutureHolder<std::optional<AuthorBalance>> authorBalanceProvider(
    QStringLiteral("authorBalanceProvider"),
    [](Ref ref) -> QCoro::Task<std::optional<AuthorBalance>> {
      const ServerAccess access = ref.read(serverAccessProvider);
      if (!access.signedIn()) co_return std::nullopt;
      try {
        co_return co_await access.requireClient().endpoints().user.getAuthorBalance(100);
      } catch (...) {
        co_return std::nullopt;
      }
    },
    Life::keepAlive);

const state::FutureHolder<ViewerClient> viewerClientProvider(
    QStringLiteral("viewerClientProvider"), [](Ref ref) -> QCoro::Task<ViewerClient> {
      const ServerAccess access = ref.read(serverAccessProvider);
      // Not a co_await inside a braced initializer: GCC 12 miscompiles it (docs/architecture.md).
      ViewerClient value;
      value.learningSpectra = co_await access.requireClient().endpoints().viewerAccess.getAccesses();
      co_return value;
    });

const state::Family<SeatGrantProductLoadKey, state::FutureHolder<SeatGrantProductAccesses>>
    seatGrantBankFixedLoadProvider(
        QStringLiteral("seatGrantBankFixedLoadProvider"),
        [](Ref ref, SeatGrantProductLoadKey key) -> QCoro::Task<SeatGrantProductAccesses> {
          const ServerAccess access = ref.read(serverAccessProvider);
          SeatGrantProductAccesses value;
          value.accesses = co_await access.requireClient().endpoints().spectrumAccess.getSpectrumAccesses(
              key.spectrumProductId);
          co_return value;
        });

const state::Family<SeatGrantViewerLoadKey, state::FutureHolder<SeatGrantViewerAccesses>>
    seatGrantViewerFixedLoadProvider(
        QStringLiteral("seatGrantViewerFixedLoadProvider"),
        [](Ref ref, SeatGrantViewerLoadKey key) -> QCoro::Task<SeatGrantViewerAccesses> {
          const ServerAccess access = ref.read(serverAccessProvider);
          SeatGrantViewerAccesses value;
          value.accesses =
              co_await access.requireClient().endpoints().spectrumAccess.getViewerAccesses(key.viewerId);
          co_return value;
        });

const state::NotifierHolder<TabIndex> authorClientTabIndexProvider(
    QStringLiteral("authorClientTabIndexProvider"), [] { return std::make_unique<TabIndex>(0); },
    Life::keepAlive);
const state::NotifierHolder<TabIndex> signedHomePageIndexProvider(
    QStringLiteral("signedHomePageIndexProvider"), [] { return std::make_unique<TabIndex>(1); },
    Life::keepAlive);

}  // namespace vorlen::app_state
