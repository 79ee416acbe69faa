/*
 * Sorts clues into buckets by origin, turns the buckets into titled groups in display order and,
 * given a search text, drops the groups that do not match. buildPropositionGroups() fills the
 * buckets first, then takes them out one by one, then filters. Taking a bucket out also removes
 * it, so a later pass cannot list the same clues twice. The small functions around it supply the
 * texts: titles, what a search reads, the line for an empty picker and the joined keys.
 */
#include "flow/canvas/clues/proposition_groups.h"

#include <QHash>

#include "flow/model/clue_references.h"
#include "richtext/embed_views/clue_card_tone.h"

namespace vorlen::flow_clues {

namespace {

struct Bucket {
  std::optional<Uuid> segmentId;
  std::vector<SolutionProposition> clues;
};

QString titled(const QString& label, size_t count) {
  return QStringLiteral("%1 (%2)").arg(label).arg(count);
}

QString segmentLabel(const flow::IdMap<QString>& labels, const std::optional<Uuid>& segmentId) {
  if (!segmentId) return QStringLiteral("未归类来源");
  const QString* label = labels.find(*segmentId);
  return label ? *label : QStringLiteral("未命名环节");
}

// The query must already be trimmed and in lower case. The title carries the count, so "2" finds
// "第2步 (3)" and also a group of two clues.
bool matches(const PropositionGroup& group, const QString& query) {
  if (group.title.toLower().contains(query)) return true;
  for (const SolutionProposition& clue : group.propositions) {
    const std::optional<QString> text = propositionSearchText(clue);
    if (text && text->toLower().contains(query)) return true;
  }
  return false;
}

}  // namespace

QString textForm(PropositionPickerLayout layout) {
  return layout == PropositionPickerLayout::dialog ? QStringLiteral("PropositionPickerLayout.dialog")
                                                   : QStringLiteral("PropositionPickerLayout.toolbarInline");
}

std::optional<QString> propositionSearchText(const SolutionProposition& clue) {
  QString text = flow::deltaPlainTextOrEmpty(clue.contentDelta);
  if (text.isEmpty()) text = clue.text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::vector<PropositionGroup> buildPropositionGroups(const SolutionFlow& flow,
                                                     const std::vector<SolutionProposition>& clues,
                                                     const QString& searchText,
                                                     const flow::IdMap<QString>& stepLabels) {
  std::vector<PropositionGroup> groups;
  if (clues.empty()) return groups;

  // Buckets in the order they were first filled.
  QHash<QString, Bucket> buckets;
  std::vector<QString> filled;
  for (const SolutionProposition& clue : clues) {
    QString key;
    std::optional<Uuid> segmentId;
    // The draft flag is tested before the origin, so a draft goes to the unplaced group even if a
    // segment could be resolved for it. An unset flag counts as false.
    if (clue.isUnplacedDraft.value_or(false)) {
      key = QString::fromLatin1(kUnplacedGroupKey);
    } else if (const auto home = richtext::resolveClueOrigin(flow, clue.id).segmentId) {
      // Must be spelled as in the walk over the steps below, which looks buckets up by this key.
      key = QStringLiteral("segment:") + home->text();
      segmentId = home;
    } else {
      key = QString::fromLatin1(kUnclassifiedGroupKey);
    }
    auto it = buckets.find(key);
    if (it == buckets.end()) {
      it = buckets.insert(key, Bucket{segmentId, {}});
      filled.push_back(key);
    }
    it->clues.push_back(clue);
  }

  // Does nothing for a key that has no bucket or was already taken; the last loop relies on that
  // when it runs over all filled keys again.
  auto take = [&](const QString& key, const QString& label, std::optional<Uuid> segmentId) {
    const auto it = buckets.find(key);
    if (it == buckets.end()) return;
    Bucket bucket = std::move(*it);
    buckets.erase(it);
    if (bucket.clues.empty()) return;
    // Braced initialisers are evaluated left to right, so the title reads the count before the
    // clues are moved away.
    groups.push_back(PropositionGroup{key, titled(label, bucket.clues.size()), std::move(segmentId),
                                      std::move(bucket.clues)});
  };
  for (const SolutionSegment* segment : richtext::segmentsInStepOrder(flow)) {
    take(QStringLiteral("segment:") + segment->id.text(), segmentLabel(stepLabels, segment->id), segment->id);
  }
  take(QString::fromLatin1(kUnplacedGroupKey), QStringLiteral("未落点"), std::nullopt);
  take(QString::fromLatin1(kUnclassifiedGroupKey), QStringLiteral("未归类来源"), std::nullopt);
  // Clues whose home segment the walk above missed (none in a consistent flow).
  for (const QString& key : filled) {
    const auto it = buckets.constFind(key);
    if (it == buckets.constEnd()) continue;
    // Copied out first, because take() erases the bucket the iterator points to.
    const std::optional<Uuid> segmentId = it->segmentId;
    take(key, segmentLabel(stepLabels, segmentId), segmentId);
  }

  const QString query = searchText.trimmed().toLower();
  if (query.isEmpty()) return groups;
  std::vector<PropositionGroup> kept;
  // Groups are kept or dropped whole, so the counts in their titles still fit their contents.
  for (PropositionGroup& group : groups) {
    if (matches(group, query)) kept.push_back(std::move(group));
  }
  return kept;
}

QString emptyPickerText(bool noClues, PropositionPickerLayout layout) {
  if (!noClues) return QStringLiteral("没有匹配的线索，请调整搜索关键词。");
  return layout == PropositionPickerLayout::dialog
             ? QStringLiteral("暂无线索。可在底部输入框添加未落点线索，或从题干/环节中提取。")
             : QStringLiteral("暂无线索。请使用「插入空线索」创建，或从列表选择已有线索。");
}

QString joinedGroupKeys(const std::vector<PropositionGroup>& groups) {
  QStringList keys;
  for (const PropositionGroup& group : groups) keys << group.key;
  return keys.join(QChar(0x1E));
}

}  // namespace vorlen::flow_clues
