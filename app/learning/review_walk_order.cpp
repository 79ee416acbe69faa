/*
 * Turns a flow into a flat list of segment ids. Segments are first split into kept and removed
 * ones, then the edges between kept segments are counted, and a growing queue releases each
 * segment once its predecessors are done. Segments the queue did not reach are appended last, so
 * every kept id appears in the result.
 */
#include "learning/review_walk_order.h"

#include <QHash>
#include <QSet>

#include "flow/model/flow_graph.h"
#include "flow/model/revision.h"

namespace vorlen::learning {

namespace {

bool derivesNothing(const SolutionSegment& s) {
  if (s.role != SolutionSegmentRole::merge) return false;
  if (!s.derivationDelta) return true;
  const QString text = s.derivationDelta->trimmed();
  // The JSON is not parsed: the compact spelling of an empty ops array anywhere in the text counts
  // as empty.
  return text.isEmpty() || text == u"[]" || s.derivationDelta->contains(QStringLiteral("\"ops\":[]"));
}

}  // namespace

QStringList solutionFlowWalkOrder(const SolutionFlow& flow) {
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(flow);
  const SolutionFlow& f = flow::revisedOr(collapsed, flow);
  if (f.segments.empty()) return {};
  QSet<QString> removed;
  QStringList kept;
  for (const SolutionSegment& s : f.segments) {
    if (derivesNothing(s)) {
      removed.insert(s.id.text());
    } else {
      kept << s.id.text();
    }
  }
  // A non-empty flow yields at least one id, even if every segment was removed.
  if (kept.isEmpty()) return {f.segments.front().id.text()};
  const QSet<QString> keptSet(kept.begin(), kept.end());
  QHash<QString, int> inDegree;
  QHash<QString, QStringList> successors;
  for (const QString& id : kept) inDegree[id] = 0;
  for (const SolutionSegmentEdge& e : f.edges) {
    const QString from = e.fromSegmentId.text();
    const QString to = e.toSegmentId.text();
    if (removed.contains(from) || removed.contains(to)) continue;
    if (!keptSet.contains(from) || !keptSet.contains(to)) continue;
    // A duplicate edge adds two here and two successor entries, so the count still reaches zero.
    ++inDegree[to];
    successors[from] << to;
  }
  QStringList queue;
  for (const QString& id : kept) {
    if (inDegree.value(id) == 0) queue << id;
  }
  // With A->B and B->A nothing starts at zero; seeding A gives A, B.
  if (queue.isEmpty()) queue << kept.front();
  QStringList order;
  for (qsizetype i = 0; i < queue.size(); ++i) {
    // Copied, because appending to the queue below may move its elements.
    const QString id = queue.at(i);
    order << id;
    for (const QString& next : successors.value(id)) {
      const int left = inDegree.value(next) - 1;
      inDegree[next] = left;
      // In a cycle the start segment comes round again: it is walked once.
      if (left == 0 && !queue.contains(next)) queue << next;
    }
  }
  for (const QString& id : kept) {
    if (!order.contains(id)) order << id;
  }
  return order;
}

}  // namespace vorlen::learning
