/*
 * Makes a copy of a spectrum with its flows moved and works out the ids by which a question can be
 * referred to. Code that matches references takes the id from problemStableId and widens it with
 * problemRefAliases.
 */
#include "spectrum_ops.h"

#include <algorithm>

namespace vorlen {

Spectrum withProblemPaths(const Spectrum& spectrum, std::vector<SolutionFlow> flows) {
  return spectrum.copyWith({.problemPaths = std::move(flows), .solutionFlows = kNull});
}

std::optional<QString> problemStableId(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (problem.content) {
    if (problem.content->id) return problem.content->id->text();
    if (problem.content->tempId && !problem.content->tempId->isEmpty()) return *problem.content->tempId;
  }
  return std::nullopt;
}

std::vector<QString> problemRefAliases(const OrderedMap<Uuid>& problemIdMapping, const QString& id) {
  std::vector<QString> out{id};
  if (problemIdMapping.empty()) return out;
  auto add = [&](const QString& alias) {
    if (std::find(out.begin(), out.end(), alias) == out.end()) out.push_back(alias);
  };
  // If the mapping holds t1 to S, the id S gives S, t1 and the id t1 gives t1, S. When several
  // temporary ids map to S, the first in map order is the one taken.
  for (const auto& [tempId, serverId] : problemIdMapping) {
    if (serverId.text() == id) {
      add(tempId);
      break;
    }
  }
  if (const Uuid* mapped = problemIdMapping.find(id)) add(mapped->text());
  return out;
}

}  // namespace vorlen
