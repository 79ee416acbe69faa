/*
 * Grows a solution flow from one stem segment by drawing random shapes and chaining each to the
 * segment where the one before it ended. The variable last carries that end from shape to shape,
 * so the stem leads to every segment. One clue is made first and its id is embedded in every
 * segment that is not narrative. A second function gives each segment a random card height, so a
 * layout can run without measuring real cards.
 */
#include "generated_flow.h"

#include <random>

#include "flow/model/flow_graph.h"
#include "runtime/json.h"

namespace vorlen::bench {

namespace {

// Builds the rich text as a list of insert operations that ends in a newline. The clue is dumped
// to a string before it goes into its operation, so a reader has to decode it a second time.
QString fieldDelta(int n, const QString& clueId, const char* lead) {
  Json ops = Json::array();
  ops.push_back(Json{{"insert", lead + std::to_string(n) + "步的条件可得 "}});
  ops.push_back(Json{{"insert", Json{{"math", "x_{" + std::to_string(n) + "}^2+1"}}}});
  Json clue = Json::object();
  clue["id"] = toStdString(clueId);
  clue["plainText"] = "已知条件";
  clue["text"] = "已知条件";
  clue["contentDelta"] = nullptr;
  ops.push_back(Json{{"insert", Json{{"proposition", clue.dump()}}}});
  ops.push_back(Json{{"insert", "，于是结论成立。\n"}});
  return toQString(ops.dump());
}

QString textDelta(const std::string& text) {
  Json ops = Json::array();
  ops.push_back(Json{{"insert", text + "\n"}});
  return toQString(ops.dump());
}

}  // namespace

SolutionFlow makeCanvasFlow(int segmentCount, unsigned seed) {
  // The draws use the raw generator with a remainder, so a seed gives the same shapes everywhere.
  // With one seed, a smaller flow's segments match the start of a larger flow's, apart from their
  // ids.
  std::mt19937 rng(seed);
  SolutionFlow flow{.scopeKind = SolutionFlowScopeKind::problem,
                    .scopeRefId = QStringLiteral("bench"),
                    .segments = {},
                    .edges = {},
                    .refs = {}};
  SolutionProposition clue{.text = QStringLiteral("已知条件"), .linkedSegmentIds = {}};
  flow.propositionLedger = std::vector{clue};
  // Returns a copy of the id, not a reference, because the next push_back may move the segments.
  const auto add = [&](SolutionSegmentRole role, std::optional<QString> stepKey, bool narrative) {
    SolutionSegment segment{.role = role, .matchClaims = {}, .stepKey = std::move(stepKey)};
    const int n = int(flow.segments.size()) + 1;
    if (narrative) {
      segment.type = SolutionSegmentType::narrative;
      segment.narrativeDelta = textDelta("补充说明：这里回顾前面的推理，并说明为何可以这样做。");
    } else {
      segment.derivationDelta = fieldDelta(n, clue.id.text(), "由第");
      segment.outputDelta = fieldDelta(n, clue.id.text(), "综合第");
    }
    flow.segments.push_back(std::move(segment));
    return flow.segments.back().id;
  };
  const auto link = [&](const Uuid& from, const Uuid& to) {
    flow.edges.push_back(
        {.fromSegmentId = from, .toSegmentId = to, .edgeType = SolutionSegmentEdgeType::next});
  };
  Uuid last = add(SolutionSegmentRole::main, flow::newStemAnalysisKey(), false);
  bool cycled = false;
  // The count is tested only between shapes, so a flow can exceed it: at 99 of 100, a parallel
  // step of five branches and its merge ends at 105.
  while (int(flow.segments.size()) < segmentCount) {
    switch (rng() % 4) {
      case 0: {  // a linear run
        const int run = int(rng() % 4) + 1;
        for (int i = 0; i < run; ++i) {
          const Uuid next = add(SolutionSegmentRole::main, std::nullopt, rng() % 6 == 0);
          link(last, next);
          last = next;
        }
        break;
      }
      case 1: {  // a parallel step that meets in a merge
        const int width = int(rng() % 4) + 2;
        // The branches share this key, which marks them as one step; the diamond's two branches
        // below have none.
        const QString key = Uuid::generate().text();
        std::vector<Uuid> branches;
        for (int b = 0; b < width; ++b) {
          branches.push_back(add(SolutionSegmentRole::branch, key, false));
          link(last, branches.back());
        }
        const Uuid merge = add(SolutionSegmentRole::merge, std::nullopt, false);
        for (const Uuid& branch : branches) link(branch, merge);
        last = merge;
        break;
      }
      case 2: {  // a diamond of two steps of their own
        const Uuid left = add(SolutionSegmentRole::branch, std::nullopt, false);
        const Uuid right = add(SolutionSegmentRole::branch, std::nullopt, false);
        const Uuid join = add(SolutionSegmentRole::merge, std::nullopt, false);
        link(last, left);
        link(last, right);
        link(left, join);
        link(right, join);
        last = join;
        break;
      }
      default: {
        const Uuid next = add(SolutionSegmentRole::main, std::nullopt, true);
        link(last, next);
        last = next;
        // Once, past the middle: an edge back to an earlier step.
        if (!cycled && int(flow.segments.size()) > segmentCount / 2) {
          cycled = true;
          // With 100 segments asked for and 53 present, the edge runs from the newest segment to
          // index 26.
          link(next, flow.segments[flow.segments.size() / 2].id);
        }
      }
    }
  }
  flow.propositionLedger->front().linkedSegmentIds = {flow.segments.front().id};
  return flow;
}

QHash<QString, QSizeF> measuredCardSizes(const SolutionFlow& flow, double cardWidth, unsigned seed) {
  std::mt19937 rng(seed);
  QHash<QString, QSizeF> out;
  out.reserve(qsizetype(flow.segments.size()));
  // One draw per segment in flow order, so heights depend on the seed and position, not on ids: a
  // draw of 200 gives 80 + 39 = 119.
  for (const SolutionSegment& segment : flow.segments)
    out.insert(segment.id.text(), QSizeF(cardWidth, 80 + double(rng() % 161)));
  return out;
}

}  // namespace vorlen::bench
