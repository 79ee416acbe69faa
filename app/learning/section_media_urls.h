#pragma once
// Fresh signed read addresses of a lecture body's media: one cos.getSectionContentSignedUrl per entry,
// all started together.
#include <qcoro/qcorotask.h>
#include <vector>

#include "client/api_client.h"
#include "records.h"

namespace vorlen::learning {

// The entries with each answer (an address or none) in `stringUrl`, in their order, once every call has
// finished; the first failure fails it all.
QCoro::Task<std::vector<CosIndex>> fetchSectionMediaUrls(ApiClient& client, std::vector<CosIndex> entries,
                                                         Uuid nodeId, qint64 spectrumId);

}  // namespace vorlen::learning
