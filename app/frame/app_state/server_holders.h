#pragma once
// App-wide holders that each wrap one server call. None refreshes itself: invalidate to load again.
#include <QString>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::app_state {

extern const state::FutureHolder<AdminStatus> adminStatusProvider;

// None while signed out (no call is made) and whenever the call fails.
extern const state::FutureHolder<std::optional<AuthorBalance>> authorBalanceProvider;

struct ViewerClient {
  std::vector<LearningSpectrum> learningSpectra;
};
extern const state::FutureHolder<ViewerClient> viewerClientProvider;

// Keys of the seat-grant loads; only the ids reach the server, the request number keeps loads apart.
struct SeatGrantProductLoadKey {
  qint64 spectrumProductId = 0;
  qint64 requestNumber = 0;
  bool operator==(const SeatGrantProductLoadKey&) const = default;
};
struct SeatGrantViewerLoadKey {
  Uuid viewerId;
  qint64 requestNumber = 0;
  bool operator==(const SeatGrantViewerLoadKey&) const = default;
};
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
