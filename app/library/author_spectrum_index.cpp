/*
 * Loads the author's index from the server, sorts it for display and offers it through a provider.
 * Refreshing invalidates the provider's state rather than editing the list. The free functions
 * read a single entry and hold no state.
 */
#include "library/author_spectrum_index.h"

#include <algorithm>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::library {

QCoro::Task<AuthorSpectrumIndex> AuthorSpectrumIndexNotifier::build(state::Ref ref) {
  ApiClient& client = ref.read(app_state::serverAccessProvider).requireClient();
  AuthorSpectrumIndex index = co_await client.endpoints().spectrum.findAuthorSpectrumIndex();
  // The stable sort keeps the server's sequence for equal orders. A missing order counts as 0:
  // orders 2, none, 1 become none, 1, 2.
  std::stable_sort(index.items.begin(), index.items.end(),
                   [](const AuthorSpectrumIndexItem& a, const AuthorSpectrumIndexItem& b) {
                     return a.displayOrder.value_or(0) < b.displayOrder.value_or(0);
                   });
  co_return index;
}

void AuthorSpectrumIndexNotifier::refresh() {
  ref().invalidateSelf();
}

const state::AsyncNotifierHolder<AuthorSpectrumIndexNotifier> authorSpectrumIndexProvider(
    QStringLiteral("authorSpectrumIndexProvider"));

// Returns a copy of the first match. Items without an id are skipped, even when 0 is asked for.
std::optional<AuthorSpectrumIndexItem> authorIndexItemOf(const AuthorSpectrumIndex& index,
                                                         qint64 spectrumId) {
  for (const AuthorSpectrumIndexItem& item : index.items) {
    if (item.spectrumId && *item.spectrumId == spectrumId) return item;
  }
  return std::nullopt;
}

bool isPublishInModeration(const AuthorSpectrumIndexItem& item) {
  // No publish task means nothing is in moderation.
  if (!item.publishTaskStatus) return false;
  switch (*item.publishTaskStatus) {
    case SpectrumPublishTaskStatus::submitted:
    case SpectrumPublishTaskStatus::moderating:
    case SpectrumPublishTaskStatus::persisting:
      return true;
    default:
      return false;
  }
}

}  // namespace vorlen::library
