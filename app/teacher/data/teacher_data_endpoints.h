#pragma once
// The author's reader statistics of the analytics endpoint, made per call beside the client's own
// endpoint object (which holds the consumption overview).
#include "api_client.h"
#include "method_json_call.h"
#include "records.h"

namespace vorlen::teacher {

class ReaderAnalyticsEndpoint final : public ServerEndpoint {
 public:
  explicit ReaderAnalyticsEndpoint(ApiClient* client) : ServerEndpoint(client, "authorAnalytics", true) {}
  VORLEN_METHOD(SeatUsageStats(), getSeatUsageStats);
  VORLEN_METHOD(StudentActivityOverview(), getStudentActivityStats);
  // One page; the answer's nextCursor asks for the next.
  VORLEN_METHOD(SpectrumStudentsOverview(qint64, qint64, std::optional<QString>), getSpectrumStudents,
                "spectrumProductId", "limit", "cursor");
  VORLEN_METHOD(SpectrumStudentDetail(qint64, qint64), getSpectrumStudentDetail, "spectrumProductId",
                "learningSpectrumId");
};

// The page size of a product's readers.
inline constexpr qint64 kSpectrumStudentsPageSize = 50;

}  // namespace vorlen::teacher
