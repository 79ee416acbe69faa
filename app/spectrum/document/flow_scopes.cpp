/*
 * Filters solution flows by scope id, visits their rich-text fields and normalises the media
 * embeds inside those fields. The const and the mutable visitor share one template walk, so both
 * meet the same fields in the same order. The media pass takes its flow by value, edits that copy
 * through the mutable visitor and returns it.
 */
#include "spectrum/document/flow_scopes.h"

#include <algorithm>

#include "embed_conversion.h"
#include "runtime/json.h"

namespace vorlen::spectrum {

std::vector<QString> nonEmptyTexts(const ResolvedProblemContent& content) {
  std::vector<QString> out;
  const auto add = [&out](const QString& id) {
    const QString trimmed = id.trimmed();
    // The first appearance decides the order: primary " a " with further ids "b", "" and "a" gives
    // "a", "b".
    if (!trimmed.isEmpty() && std::find(out.begin(), out.end(), trimmed) == out.end()) out.push_back(trimmed);
  };
  add(content.primaryId);
  for (const QString& id : content.furtherIds) add(id);
  return out;
}

std::vector<SolutionFlow> flowsExcludingScopes(const std::vector<SolutionFlow>& flows,
                                               const std::vector<QString>& ids) {
  std::vector<QString> wanted;
  for (const QString& id : ids) {
    // Blank ids are dropped, so a flow with an empty scope ref is never taken out by one, and a
    // list of only blank ids keeps every flow.
    if (!id.trimmed().isEmpty()) wanted.push_back(id.trimmed());
  }
  std::vector<SolutionFlow> out;
  for (const SolutionFlow& flow : flows) {
    if (std::find(wanted.begin(), wanted.end(), flow.scopeRefId.trimmed()) == wanted.end())
      out.push_back(flow);
  }
  return out;
}

namespace {
template <class Stage, class Visit>
void visitStages(Stage& stages, const Visit& visit) {
  for (auto& stage : stages) {
    for (auto& evidence : stage.evidences) visit(evidence.premiseDelta);
    if (stage.childStages) visitStages(*stage.childStages, visit);
  }
}

template <class Flow, class Visit>
void visitFlow(Flow& flow, const Visit& visit) {
  for (auto& segment : flow.segments) {
    visit(segment.currentConditionsDelta);
    visit(segment.derivationDelta);
    visit(segment.outputDelta);
    visit(segment.narrativeDelta);
    for (auto& claim : segment.matchClaims) visitStages(claim.stages, visit);
  }
  if (flow.propositionLedger) {
    for (auto& proposition : *flow.propositionLedger) visit(proposition.contentDelta);
  }
}
}  // namespace

void forEachFlowRichText(const SolutionFlow& flow, const std::function<void(const QString&)>& visit) {
  visitFlow(flow, [&visit](const std::optional<QString>& field) {
    if (field) visit(*field);
  });
}

void forEachFlowRichText(SolutionFlow& flow, const std::function<void(std::optional<QString>&)>& visit) {
  // Absent fields are handed over too, unlike in the const form, so the callback has to test the
  // optional itself.
  visitFlow(flow, visit);
}

SolutionFlow normalizeFlowMediaEmbeds(SolutionFlow flow, const std::vector<CosIndex>& records,
                                      const QString& contentId) {
  std::vector<richtext::MediaRecord> media;
  for (const CosIndex& index : records)
    media.push_back({index.stringUuidKey, index.stringUrl, index.contentType});
  forEachFlowRichText(flow, [&](std::optional<QString>& field) {
    if (!field || field->isEmpty()) return;
    try {
      Json ops = parseJson(field->toUtf8());
      if (!ops.is_array()) return;
      // The text is replaced only when the pass reports a change; otherwise the field keeps its
      // exact spelling instead of being written anew from the parsed JSON.
      if (richtext::normalizeMediaEmbeds(ops, media, contentId)) field = QString::fromUtf8(dumpJson(ops));
    } catch (...) {
      // A field that is no Delta JSON keeps its text.
    }
  });
  return flow;
}

}  // namespace vorlen::spectrum
