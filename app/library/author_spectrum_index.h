#pragma once
// The author's spectra with their publication state (spectrum.findAuthorSpectrumIndex), in display order.
#include <optional>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::library {

class AuthorSpectrumIndexNotifier : public state::AsyncNotifier<AuthorSpectrumIndex> {
 public:
  QCoro::Task<AuthorSpectrumIndex> build(state::Ref ref) override;
  void refresh();
};
extern const state::AsyncNotifierHolder<AuthorSpectrumIndexNotifier> authorSpectrumIndexProvider;

// The item of the spectrum, or none.
std::optional<AuthorSpectrumIndexItem> authorIndexItemOf(const AuthorSpectrumIndex& index, qint64 spectrumId);
// A publication is under way: submitted, in moderation or being stored.
bool isPublishInModeration(const AuthorSpectrumIndexItem& item);

}  // namespace vorlen::library
