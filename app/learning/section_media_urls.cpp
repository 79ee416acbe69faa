/*
 * Starts one request per entry, then collects the answers by index into the entry list it owns.
 * The client is held by reference and must outlive the task.
 */
#include "learning/section_media_urls.h"

#include <exception>

#include "client/endpoints.h"

namespace vorlen::learning {

QCoro::Task<std::vector<CosIndex>> fetchSectionMediaUrls(ApiClient& client, std::vector<CosIndex> entries,
                                                         Uuid nodeId, qint64 spectrumId) {
  std::vector<QCoro::Task<std::optional<QString>>> asked;
  asked.reserve(entries.size());
  for (const CosIndex& entry : entries)
    asked.push_back(client.endpoints().cos.getSectionContentSignedUrl(spectrumId, nodeId, entry.stringUuidKey,
                                                                      CosType::GET));
  std::exception_ptr failure;
  for (size_t i = 0; i < asked.size(); ++i) {
    try {
      entries[i].stringUrl = co_await std::move(asked[i]);
    } catch (...) {
      // Keeps the first failure in entry order and goes on, so the remaining requests are still
      // awaited.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  co_return entries;
}

}  // namespace vorlen::learning
