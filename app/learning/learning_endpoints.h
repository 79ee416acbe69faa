/*
 * Describes server methods as typed members: each VORLEN_METHOD line gives a signature, the
 * method's name and the parameter names in the signature's order. The two classes differ in the
 * endpoint name they hand to ServerEndpoint and in their methods, and add no state of their own. A
 * changed signature needs its list of names changed with it.
 */
#pragma once
// The review and challenge methods of the reader's endpoints, made per call beside the client's own
// endpoint objects (which name these endpoints without them).
#include "api_client.h"
#include "records.h"
#include "server_endpoint.h"

namespace vorlen::learning {

class ReviewEndpoint final : public ServerEndpoint {
 public:
  explicit ReviewEndpoint(ApiClient* client) : ServerEndpoint(client, "viewerReview", true) {}
  VORLEN_METHOD(ReviewStack(qint64), getReviewStack, "learningSpectrumId");
  // Eight types and eight names, matched by position: the sixth, microHintSelectedSegmentId, and
  // the eighth, reviewFoldedHalfSegments, may be none, while reviewSelfExpandedStep between them
  // is a plain bool.
  VORLEN_METHOD(CompleteReviewResponse(QString, qint64, UnderstandType, qint64, bool, std::optional<QString>,
                                       bool, std::optional<std::vector<QString>>),
                completeReview, "nodeToken", "learningSpectrumId", "understandType", "problemIndex",
                "isLastProblem", "microHintSelectedSegmentId", "reviewSelfExpandedStep",
                "reviewFoldedHalfSegments");
  VORLEN_METHOD(CompleteReviewResponse(QString, qint64, bool), completePracticeGate, "nodeToken",
                "learningSpectrumId", "passed");
  // None: nothing to show.
  VORLEN_METHOD(std::optional<SolutionFlow>(QString, qint64, qint64), peekMasteredAnswerFlow, "nodeToken",
                "learningSpectrumId", "problemIndex");
  VORLEN_METHOD(void(QString), stampReviewWalkSegment, "segmentId");
  VORLEN_METHOD(bool(SolutionFlow, std::optional<QString>), submitReviewWalkDone, "sanitizedFlow",
                "problemContentDeltaJson");
  VORLEN_METHOD(void(), abandonReviewWalk);
};

// Addresses viewerLearning: the challenge calls have no endpoint name of their own.
class ChallengeEndpoint final : public ServerEndpoint {
 public:
  explicit ChallengeEndpoint(ApiClient* client) : ServerEndpoint(client, "viewerLearning", true) {}
  // None when the challenge is complete.
  VORLEN_METHOD(std::optional<ViewerLearningResponse>(qint64, std::optional<std::vector<QString>>),
                getChallengeModeBFS, "learningSpectrumId", "sessionSkipNodeTokens");
  VORLEN_METHOD(qint64(qint64), resetChallengeModeProgress, "learningSpectrumId");
};

}  // namespace vorlen::learning
