/*
 * Turns the references to one clue into the rows and texts of its deletion prompt.
 * propositionDeletePrompt collects the references, and groupPropositionLocations spreads them by
 * source over four buckets, where references with the same place, field and source share a group.
 * A group becomes a row with a name, a kind label, a count and a jump target. Condition groups are
 * handled before premise groups, because a premise group merged into a condition row is left out
 * later. Rows are then sorted by place and field, and sections without rows are dropped.
 */
#include "clue_delete_prompt.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "clue_removal.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/flow_steps.h"
#include "flow/model/flow_validation.h"

namespace vorlen::flow_editor {

using flow::PropositionRef;
using flow::PropositionRefFieldKind;
using flow::PropositionRefSourceType;

namespace {

// References that share one row. The pointers lead into the caller's vector, and first() needs at
// least one entry, which Bucket::add ensures by filling a new group at once.
struct Group {
  std::vector<const PropositionRef*> refs;
  const PropositionRef& first() const { return *refs.front(); }
};

// Groups keyed by place, field and source, in order of first appearance.
class Bucket {
 public:
  void add(const QString& locationKey, const PropositionRef& ref) {
    const QString key = locationKey + u'|' + flow::textForm(ref.field) + u'|' + flow::textForm(ref.source);
    auto it = index_.constFind(key);
    // The index holds positions rather than pointers to groups, because groups_ may reallocate as
    // it grows.
    if (it == index_.constEnd()) {
      it = index_.insert(key, groups_.size());
      groups_.push_back({});
    }
    groups_[*it].refs.push_back(&ref);
  }
  const std::vector<Group>& groups() const { return groups_; }

 private:
  std::vector<Group> groups_;
  QHash<QString, size_t> index_;
};

// An embed in another clue's text is placed by the clue that hosts it, any other reference by its
// segment; the step key stands in when that id is missing.
QString locationKeyOf(const PropositionRef& ref) {
  if (ref.field == PropositionRefFieldKind::ledgerContent)
    return QStringLiteral("ledger:") + (ref.hostPropId ? ref.hostPropId->text() : ref.stepKey);
  return ref.segId ? ref.segId->text() : ref.stepKey;
}

// Identifies one evidence: stage path 0, 2 and evidence index 1 give the segment id followed by
// ":0.2:1". Without a segment, path or index there is no key, and the reference cannot take part
// in merging.
std::optional<QString> premiseLocationKey(const PropositionRef& ref) {
  if (!ref.segId || !ref.stagePath || !ref.evidenceIndex) return std::nullopt;
  QStringList path;
  for (const int index : *ref.stagePath) path << QString::number(index);
  return ref.segId->text() + u':' + path.join(u'.') + u':' + QString::number(*ref.evidenceIndex);
}

// Adds the hosting clue's trimmed text to the general ledger name. The bare name is used when
// there is no host id or ledger, when the host is not in the ledger, or when its text is blank.
QString ledgerLocationName(const SolutionFlow& flow, const PropositionRef& ref) {
  const QString base = QStringLiteral("线索总览");
  if (!ref.hostPropId || !flow.propositionLedger) return base;
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id != *ref.hostPropId) continue;
    const QString text = clue.text.trimmed();
    return text.isEmpty() ? base : base + QStringLiteral(" · ") + text;
  }
  return base;
}

QString locationNameOf(const SolutionFlow& flow, const flow::IdMap<QString>& labels,
                       const PropositionRef& ref) {
  if (ref.field == PropositionRefFieldKind::ledgerContent) return ledgerLocationName(flow, ref);
  if (!ref.segId) return QStringLiteral("未命名位置");
  const QString* label = labels.find(*ref.segId);
  // A segment that the label map does not know still gets a name, so the row stays readable.
  return label ? *label : QString::fromUtf8(flow::step_label::kUnnamed);
}

// The source decides first: a condition reference is labelled as a match condition whatever its
// field says.
QString kindLabelOf(const PropositionRef& ref) {
  return ref.source == PropositionRefSourceType::conditionRef
             ? propositionFieldKindLabel(PropositionRefFieldKind::matchClaim)
             : propositionFieldKindLabel(ref.field);
}

// Where the place sits in the flow's reading order; 999 for a place the order does not know.
class PositionOf {
 public:
  explicit PositionOf(const SolutionFlow& flow) {
    const std::vector<SolutionSegment> ordered = flow::orderSegmentsByDepth(flow);
    for (size_t i = 0; i < ordered.size(); ++i) {
      segments_.insert(ordered[i].id.text(), int(i));
      const QString key = ordered[i].stepKey.value_or(QString()).trimmed();
      // The size is read before the insert, so distinct step keys are numbered from 0 in reading
      // order: A, A, B gives A 0 and B 1. Blank keys are skipped.
      if (!key.isEmpty() && !stepKeys_.contains(key)) stepKeys_.insert(key, int(stepKeys_.size()));
    }
  }
  int operator()(const PropositionRef& ref) const {
    // The segment id takes precedence, and an id missing from the order gives 999 without trying
    // the step key.
    if (ref.segId) return segments_.value(ref.segId->text(), 999);
    return stepKeys_.value(ref.stepKey.trimmed(), 999);
  }

 private:
  QHash<QString, int> segments_;
  QHash<QString, int> stepKeys_;
};

void sortRows(std::vector<PropositionLocationRow>& rows, const PositionOf& positionOf) {
  // The sort has to be stable, as rows equal in place and field would otherwise lose the order in
  // which their groups first appeared.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const PropositionLocationRow& a, const PropositionLocationRow& b) {
                     const int pa = positionOf(a.target);
                     const int pb = positionOf(b.target);
                     if (pa != pb) return pa < pb;
                     return fieldKindRank(a.target.field) < fieldKindRank(b.target.field);
                   });
}

}  // namespace

QString propositionFieldKindLabel(PropositionRefFieldKind field) {
  switch (field) {
    case PropositionRefFieldKind::derivation:
      return flow::stripTrailingFullwidthColon(QStringLiteral("推导："));
    case PropositionRefFieldKind::output:
      return flow::stripTrailingFullwidthColon(QStringLiteral("最终得出："));
    case PropositionRefFieldKind::narrative:
      return QStringLiteral("叙述内容");
    case PropositionRefFieldKind::currentConditions:
      return QStringLiteral("环节条件");
    case PropositionRefFieldKind::matchClaim:
      return QStringLiteral("命中条件");
    case PropositionRefFieldKind::premiseDelta:
      return QStringLiteral("依据前提");
    case PropositionRefFieldKind::ledgerContent:
      return QStringLiteral("线索正文");
    case PropositionRefFieldKind::linkMeta:
      return QStringLiteral("关联");
  }
  return {};
}

int fieldKindRank(PropositionRefFieldKind field) {
  switch (field) {
    case PropositionRefFieldKind::derivation:
      return 0;
    case PropositionRefFieldKind::output:
      return 1;
    case PropositionRefFieldKind::narrative:
      return 2;
    case PropositionRefFieldKind::currentConditions:
      return 3;
    case PropositionRefFieldKind::matchClaim:
      return 4;
    case PropositionRefFieldKind::premiseDelta:
      return 5;
    case PropositionRefFieldKind::ledgerContent:
      return 6;
    case PropositionRefFieldKind::linkMeta:
      return 7;
  }
  // A value outside the enumerators ranks with the last field, so sorting still gets a usable
  // number.
  return 7;
}

QString formatLocationRowLabel(const PropositionLocationRow& row) {
  QString label = row.locationName;
  if (!row.kindLabel.isEmpty()) label += QStringLiteral(" · ") + row.kindLabel;
  if (row.count > 1) label += QStringLiteral("（×%1）").arg(row.count);
  return label;
}

std::vector<PropositionLocationSection> groupPropositionLocations(const SolutionFlow& flow,
                                                                  const std::vector<PropositionRef>& refs) {
  if (refs.empty()) return {};
  const flow::IdMap<QString> labels = flow::buildStepLabels(flow);
  // The buckets and the premise map below point into refs, which must stay unchanged during this
  // call. The finished rows copy their target, so the result does not depend on refs.
  Bucket segmentTexts;
  Bucket conditions;
  Bucket premises;
  Bucket ledgerTexts;
  for (const PropositionRef& ref : refs) {
    // The source alone picks the bucket; a source not named here counts as segment text.
    Bucket& bucket = ref.source == PropositionRefSourceType::conditionRef      ? conditions
                     : ref.source == PropositionRefSourceType::premiseEmbedRef ? premises
                     : ref.source == PropositionRefSourceType::ledgerEmbedRef  ? ledgerTexts
                                                                               : segmentTexts;
    bucket.add(locationKeyOf(ref), ref);
  }
  // The target is passed separately from the group because a merged row takes its name and count
  // from the condition group but jumps to the premise.
  const auto rowOf = [&](const Group& group, const QString& kindLabel, const PropositionRef& target) {
    return PropositionLocationRow{.locationName = locationNameOf(flow, labels, group.first()),
                                  .kindLabel = kindLabel,
                                  .count = int(group.refs.size()),
                                  .target = target};
  };

  QHash<QString, const PropositionRef*> premiseByKey;
  for (const Group& group : premises.groups()) {
    // A group is matched through its first reference; one without a full key is left out here and
    // keeps a row of its own.
    if (const std::optional<QString> key = premiseLocationKey(group.first()))
      premiseByKey.insert(*key, &group.first());
  }
  QSet<QString> merged;
  std::vector<PropositionLocationRow> conditionRows;
  for (const Group& group : conditions.groups()) {
    const std::optional<QString> key = premiseLocationKey(group.first());
    // When the condition group and a premise group start at the same evidence, one row stands for
    // both. The key is remembered so that the premise section can leave its group out.
    if (key && premiseByKey.contains(*key)) {
      merged.insert(*key);
      conditionRows.push_back(rowOf(group, QStringLiteral("命中条件 + 依据前提"), *premiseByKey.value(*key)));
    } else {
      conditionRows.push_back(rowOf(group, QStringLiteral("命中条件"), group.first()));
    }
  }
  const auto plainRows = [&](const Bucket& bucket, bool skipMerged) {
    std::vector<PropositionLocationRow> rows;
    for (const Group& group : bucket.groups()) {
      const std::optional<QString> key = premiseLocationKey(group.first());
      // Only premise-field groups whose evidence key was merged are passed over, so a group
      // without a key is still shown.
      if (skipMerged && group.first().field == PropositionRefFieldKind::premiseDelta && key &&
          merged.contains(*key))
        continue;
      rows.push_back(rowOf(group, kindLabelOf(group.first()), group.first()));
    }
    return rows;
  };
  // This must come after the condition loop, which fills merged; built earlier, a merged premise
  // would be listed a second time.
  std::vector<PropositionLocationRow> premiseRows = plainRows(premises, true);
  std::vector<PropositionLocationRow> textRows = plainRows(segmentTexts, false);
  std::vector<PropositionLocationRow> ledgerRows = plainRows(ledgerTexts, false);

  const PositionOf positionOf(flow);
  std::vector<PropositionLocationSection> sections;
  // Takes the rows by value, so callers move their vector in and the sorting happens on the
  // section's own copy. The order of the calls below is the order of the sections.
  const auto section = [&](const char* title, std::vector<PropositionLocationRow> rows,
                           const char* explanation) {
    if (rows.empty()) return;
    sortRows(rows, positionOf);
    sections.push_back(
        {.title = QString::fromUtf8(title),
         .rows = std::move(rows),
         .explanation = explanation ? std::optional(QString::fromUtf8(explanation)) : std::nullopt});
  };
  section("正文里的线索卡片", std::move(textRows), nullptr);
  section("出现在命中条件", std::move(conditionRows),
          "全部删除后，会从命中条件里去掉这条线索，条件结构仍保留。");
  section("出现在依据前提", std::move(premiseRows),
          "全部删除后，依据前提正文中的线索嵌入将被清空，条件结构仍保留。");
  section("出现在其它线索正文", std::move(ledgerRows),
          "全部删除后，会从其它线索的正文里去掉这条线索，那些线索本身仍保留。");
  return sections;
}

QString propositionDeleteMessage(const SolutionProposition& clue) {
  // The trimmed text is used both for the blank test and in the message, so a clue of spaces only
  // is shown as untitled.
  const QString text = clue.text.trimmed();
  return QStringLiteral("线索「") + (text.isEmpty() ? QString::fromUtf8(clue_texts::kUntitledClue) : text) +
         QStringLiteral(
             "」还出现在下面这些位置。确认后将从这些位置去掉这条线索，并删除这条线索，可通过撤销恢复。");
}

PropositionDeletePrompt propositionDeletePrompt(const SolutionFlow& flow, const SolutionProposition& clue) {
  PropositionDeletePrompt prompt{.clue = clue, .refs = nonLinkPropositionRefs(flow, clue.id)};
  // The sections are built from prompt.refs, so the references have to be collected first. With no
  // references the sections stay empty, while title and message are still filled.
  prompt.sections = groupPropositionLocations(flow, prompt.refs);
  prompt.title = QString::fromUtf8(clue_texts::kDeleteTitle);
  prompt.message = propositionDeleteMessage(clue);
  return prompt;
}

}  // namespace vorlen::flow_editor
