#pragma once
// App-wide holders that each wrap one server call. None refreshes itself: invalidate to load again.
#include <QString>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "frame/values/seat_grant_keys.h"
#include "records.h"

namespace vorlen::app_state {

extern const state::FutureHolder<AdminStatus> adminStatusProvider;

// None while signed out (no call is made) and whenever the call fails.
extern const state::FutureHolder<std::optional<AuthorBalance>> authorBalanceProvider;

struct ViewerClient {
  std::vector<LearningSpectrum> learningSpectra;
};
extern const state::FutureHolder<ViewerClient> viewerClientProvider;

// The seat-grant loads are keyed by the seat grant page's keys; only the ids reach the server.
using values::SeatGrantProductLoadKey;
using values::SeatGrantViewerLoadKey;
struct SeatGrantProductAccesses {
  std::vector<ViewerSpectrumAccess> accesses;
};
struct SeatGrantViewerAccesses {
  std::vector<ViewerSpectrumAccess> accesses;
};
extern const state::Family<SeatGrantProductLoadKey, state::FutureHolder<SeatGrantProductAccesses>>
    seatGrantBankFixedLoadProvider;
extern const state::Family<SeatGrantViewerLoadKey, state::FutureHolder<SeatGrantViewerAccesses>>
    seatGrantViewerFixedLoadProvider;

// The two tab indexes of the home hub, kept while the container lives.
class TabIndex : public state::Notifier<int> {
 public:
  explicit TabIndex(int start) : start_(start) {}
  int build(state::Ref) override { return start_; }
  void set(int index) { setState(index); }

 private:
  int start_;
};
extern const state::NotifierHolder<TabIndex> authorClientTabIndexProvider;
// Starts on the spectra tab.
extern const state::NotifierHolder<TabIndex> signedHomePageIndexProvider;

}  // namespace vorlen::app_state
