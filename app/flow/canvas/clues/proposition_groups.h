#pragma once
// The clue picker's groups: the listed clues bucketed by the segment each comes from (steps in step-key
// order), then the unplaced drafts, then the clues of no known segment; and the search that keeps whole
// groups whose title or some clue's text contains the query.
#include <QString>
#include <optional>
#include <vector>

#include "flow/model/id_index.h"
#include "records.h"

namespace vorlen::flow_clues {

enum class PropositionPickerLayout { dialog, toolbarInline };
// "PropositionPickerLayout.dialog".
QString textForm(PropositionPickerLayout layout);

inline constexpr char kUnplacedGroupKey[] = "unplaced";
inline constexpr char kUnclassifiedGroupKey[] = "unclassified";

struct PropositionGroup {
  // "segment:" + segment id, "unplaced" or "unclassified".
  QString key;
  // The label and the whole group's count: "第2步 (3)".
  QString title;
  std::optional<Uuid> segmentId;
  std::vector<SolutionProposition> propositions;
  bool operator==(const PropositionGroup&) const = default;
};

std::vector<PropositionGroup> buildPropositionGroups(const SolutionFlow& flow,
                                                     const std::vector<SolutionProposition>& clues,
                                                     const QString& searchText,
                                                     const flow::IdMap<QString>& stepLabels);

// What the search reads of a clue: its content's plain text, else its trimmed title; none when blank.
std::optional<QString> propositionSearchText(const SolutionProposition& clue);

// The line shown when no group is left.
QString emptyPickerText(bool noClues, PropositionPickerLayout layout);

// The group keys as one text (U+001E between them): the picker opens every group when it changes.
QString joinedGroupKeys(const std::vector<PropositionGroup>& groups);

}  // namespace vorlen::flow_clues
