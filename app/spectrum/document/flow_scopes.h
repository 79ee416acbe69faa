#pragma once
// What the node editors do with the solution flows of a question's scope: the rich-text fields of a
// flow, their media pass, and the flows that remain once a question's scopes are taken out.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::spectrum {

// A question's content as the flows know it: the id its flow is filed under first, then every other
// id it was known by (temporary and server ids).
struct ResolvedProblemContent {
  QString primaryId;
  std::vector<QString> furtherIds;
  bool operator==(const ResolvedProblemContent&) const = default;
};

// The trimmed, non-empty ids of a resolved content, primary first, each once.
std::vector<QString> nonEmptyTexts(const ResolvedProblemContent& content);

// Copies of the flows whose trimmed scope ref id is none of the trimmed, non-empty ids.
std::vector<SolutionFlow> flowsExcludingScopes(const std::vector<SolutionFlow>& flows,
                                               const std::vector<QString>& ids);

// Every rich-text field of a flow: each segment's current conditions, derivation, output and
// narrative, the premise of every evidence item of every stage (child stages too) of every match
// claim, and the content of every proposition of the ledger.
void forEachFlowRichText(const SolutionFlow& flow, const std::function<void(const QString&)>& visit);
void forEachFlowRichText(SolutionFlow& flow, const std::function<void(std::optional<QString>&)>& visit);

// A copy of the flow whose rich-text fields had their media embeds normalised against the records.
SolutionFlow normalizeFlowMediaEmbeds(SolutionFlow flow, const std::vector<CosIndex>& records,
                                      const QString& contentId);

}  // namespace vorlen::spectrum
