/*
 * Derives new lists of embed builders from existing ones, changing the settings of the clue
 * builders and sharing the other entries as they are. Each function finds clue builders through
 * clueEmbedBuilderOf(), which looks inside the card wrapper. Settings are changed on a copy that
 * goes into a new builder, so the list passed in, and whoever else uses its builders, keeps the
 * old settings.
 */
#include "flow/canvas/card_embed_builders.h"

namespace vorlen::flow_canvas {

using richtext::PropositionEmbedBuilder;
using richtext::PropositionEmbedSettings;

namespace {

// Keeps the kind of the entry: a wrapped clue builder comes back wrapped, a direct one direct.
EmbedBuilderPtr copied(const EmbedBuilderPtr& original, PropositionEmbedSettings settings) {
  auto inner = std::make_shared<const PropositionEmbedBuilder>(std::move(settings));
  if (std::dynamic_pointer_cast<const CardClueEmbedBuilder>(original))
    return std::make_shared<CardClueEmbedBuilder>(std::move(inner));
  return inner;
}

}  // namespace

// The result is owned by the list entry and lives no longer than it. A null entry gives null, like
// any builder that is not for clues.
const PropositionEmbedBuilder* clueEmbedBuilderOf(const EmbedBuilderPtr& builder) {
  if (const auto* wrapped = dynamic_cast<const CardClueEmbedBuilder*>(builder.get()))
    return &wrapped->inner();
  return dynamic_cast<const PropositionEmbedBuilder*>(builder.get());
}

EmbedBuilders cardEmbedBuilders(const EmbedBuilders& host, const std::shared_ptr<const SolutionFlow>& flow,
                                flow::PropositionTraceController* trace, const Uuid& segmentId,
                                const std::optional<QSet<QString>>& clueEmbedIds) {
  EmbedBuilders out;
  out.reserve(host.size() + 1);
  const PropositionEmbedBuilder* found = nullptr;
  for (const EmbedBuilderPtr& builder : host) {
    if (const PropositionEmbedBuilder* clue = clueEmbedBuilderOf(builder)) {
      // The first clue builder supplies the inherited settings; later ones are dropped too. A host
      // list of A, clue 1, B, clue 2 becomes A, B, card clue, with values from clue 1.
      if (!found) found = clue;
      continue;
    }
    out.push_back(builder);
  }
  // Starts from the defaults, not from the host's clue builder, so a further setting that cards
  // should inherit has to be copied here by name.
  PropositionEmbedSettings settings;
  settings.readOnly = true;
  settings.trace = trace;
  settings.flow = flow;
  settings.segmentId = segmentId;
  settings.readOnlyTone = true;
  // A set that is given but empty still counts as given and replaces the host's ids.
  if (clueEmbedIds) {
    settings.highlightedClueIds = clueEmbedIds;
  } else if (found) {
    settings.highlightedClueIds = found->settings().highlightedClueIds;
  }
  if (found) settings.fieldKind = found->settings().fieldKind;
  out.push_back(
      std::make_shared<CardClueEmbedBuilder>(std::make_shared<const PropositionEmbedBuilder>(settings)));
  return out;
}

EmbedBuilders withPropositionEmbedBuilder(const EmbedBuilders& builders, const Uuid& segmentId, bool readOnly,
                                          const std::shared_ptr<const SolutionFlow>& flow) {
  EmbedBuilders out;
  out.reserve(builders.size() + 1);
  bool any = false;
  for (const EmbedBuilderPtr& builder : builders) {
    const PropositionEmbedBuilder* clue = clueEmbedBuilderOf(builder);
    if (!clue) {
      out.push_back(builder);
      continue;
    }
    any = true;
    PropositionEmbedSettings settings = clue->settings();
    settings.segmentId = segmentId;
    // The argument can switch read-only on; false leaves the copied value as it was. A null flow
    // likewise keeps the flow already set.
    if (readOnly) settings.readOnly = true;
    if (flow) settings.flow = flow;
    if (!readOnly) settings.trace = nullptr;
    out.push_back(copied(builder, std::move(settings)));
  }
  // Reached without a clue builder in the list; if there is no flow either, the list comes back
  // with the same entries.
  if (!any && flow) {
    PropositionEmbedSettings settings;
    settings.readOnly = readOnly;
    settings.flow = flow;
    settings.segmentId = segmentId;
    out.push_back(std::make_shared<const PropositionEmbedBuilder>(std::move(settings)));
  }
  return out;
}

EmbedBuilders withPropositionFieldKind(const EmbedBuilders& builders, flow::PropositionRefFieldKind kind) {
  EmbedBuilders out;
  out.reserve(builders.size());
  for (const EmbedBuilderPtr& builder : builders) {
    const PropositionEmbedBuilder* clue = clueEmbedBuilderOf(builder);
    if (!clue) {
      out.push_back(builder);
      continue;
    }
    PropositionEmbedSettings settings = clue->settings();
    settings.fieldKind = kind;
    out.push_back(copied(builder, std::move(settings)));
  }
  return out;
}

}  // namespace vorlen::flow_canvas
