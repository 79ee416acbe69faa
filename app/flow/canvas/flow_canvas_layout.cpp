/*
 * Computes where each card of the flow canvas goes and how large the canvas must be.
 * orderCanvasSteps groups segments into steps and sorts them, stackCanvasSteps stacks them into
 * one vertical rail in raw coordinates, and canvasColumn reads that rail's extents.
 * layoutCanvasColumn then picks canvas size and origin from the extents and asks its callback for
 * the rail moved to that origin. layoutFlowCanvas runs this whole chain and shifts the rail in
 * place, while shiftCanvasRail works on a copy, so one stacked column can serve several layouts.
 * The remaining functions narrow a finished layout to some segments or compare it with measured
 * sizes.
 */
#include "flow/canvas/flow_canvas_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flow/model/flow_graph.h"

namespace vorlen::flow_canvas {

using namespace layout_metrics;

namespace {

struct StepNode {
  QString key;
  std::vector<int> segments;
};

// An index of texts held elsewhere (segment ids, step keys) by position: open addressing over a flat
// array of hashes and positions, the texts compared where they live. Faster than a hash of strings for
// the layout's many lookups, and it stores no copies.
class TextIndex {
 public:
  explicit TextIndex(size_t expected) {
    // At most three quarters full; eight bytes a slot keep it small in the cache.
    size_t capacity = 16;
    while (capacity * 3 < expected * 4) capacity *= 2;
    // The capacity stays a power of two, which probe's mask relies on: 12 expected texts fit in 16
    // slots, 13 take 32. The table never grows, so no more than `expected` texts may be inserted.
    slots_.assign(capacity, Slot{});
  }

  // The position stored for the text, or -1; `textAt` gives the stored texts by position.
  template <typename TextAt>
  int find(const QString& text, TextAt&& textAt) const {
    return probe(text, hashOf(text), textAt).second;
  }
  // The position stored for the text; when there is none, stores `position` and returns -1.
  template <typename TextAt>
  int findOrInsert(const QString& text, int position, TextAt&& textAt) {
    const quint32 hash = hashOf(text);
    const auto [slot, found] = probe(text, hash, textAt);
    // The text itself isn't stored, so the caller must make `textAt(position)` valid before the
    // next lookup can land on this slot.
    if (found < 0) slots_[slot] = {hash, position};
    return found;
  }

 private:
  struct Slot {
    quint32 hash = 0;
    int position = -1;
  };
  template <typename TextAt>
  std::pair<size_t, int> probe(const QString& text, quint32 hash, TextAt&& textAt) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      // Nothing is ever removed, so an empty slot proves the text is absent. The load limit
      // guarantees that there is one, which is what ends the loop.
      if (slot.position < 0) return {i, -1};
      if (slot.hash == hash && textAt(slot.position) == text) return {i, slot.position};
    }
  }
  // Four characters at a time.
  static quint32 hashOf(const QString& text) {
    const qsizetype n = text.size();
    const char* bytes = reinterpret_cast<const char*>(text.constData());
    quint64 h = quint64(n) * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&h](quint64 v) {
      h = (h ^ v) * 0xbf58476d1ce4e5b9ULL;
      h ^= h >> 31;
    };
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
      quint64 v;
      std::memcpy(&v, bytes + 2 * i, sizeof v);
      mix(v);
    }
    for (; i < n; ++i) mix(text.at(i).unicode());
    return quint32(h ^ (h >> 32));
  }
  std::vector<Slot> slots_;
};

void shiftRail(FlowCanvasRail& rail, double dx, double dy) {
  for (auto& entry : rail.placements) entry.second.offset += QPointF(dx, dy);
  rail.railX += dx;
  rail.railTop += dy;
  rail.railBottom += dy;
  for (FlowStepBand& band : rail.bands) {
    band.top += dy;
    band.end += dy;
    if (band.parallelEnd) *band.parallelEnd += dy;
  }
}

}  // namespace

bool FlowCanvasGaps::isZero() const {
  return std::abs(left) < 0.001 && std::abs(top) < 0.001 && std::abs(right) < 0.001 &&
         std::abs(bottom) < 0.001;
}

// Groups segments by step key, then orders the steps by their longest path from the single root.
// With links A to B, A to C and B to C, C gets level 2 and follows B, although A also links to it
// directly. Without edges, or with no root or several, the steps stay in order of first
// appearance.
std::vector<FlowStepGroup> orderCanvasSteps(const std::vector<SolutionSegment>& segments,
                                            const std::vector<SolutionSegmentEdge>& edges) {
  std::vector<StepNode> steps;
  steps.reserve(segments.size());
  // The step of every segment by its index; -1 for a repeated id, whose first place counts.
  std::vector<int> stepOf(segments.size(), -1);
  TextIndex segmentIndex(segments.size());
  TextIndex keyIndex(segments.size());
  const auto idAt = [&](int index) -> const QString& { return segments[size_t(index)].id.text(); };
  const auto keyAt = [&](int step) -> const QString& { return steps[size_t(step)].key; };
  for (int i = 0; i < int(segments.size()); ++i) {
    // The first segment with an id wins; a repeat joins no step and so gets no card.
    if (segmentIndex.findOrInsert(segments[size_t(i)].id.text(), i, idAt) >= 0) continue;
    QString key = flow::segmentStepKey(segments[size_t(i)]);
    int step = keyIndex.findOrInsert(key, int(steps.size()), keyAt);
    if (step < 0) {
      step = int(steps.size());
      steps.push_back({std::move(key), {}});
    }
    steps[size_t(step)].segments.push_back(i);
    stepOf[size_t(i)] = step;
  }
  const auto stepOfSegment = [&](const Uuid& id) {
    const int index = segmentIndex.find(id.text(), idAt);
    return index < 0 ? -1 : stepOf[size_t(index)];
  };

  const auto groups = [&](const std::vector<int>& order) {
    std::vector<FlowStepGroup> out;
    out.reserve(order.size());
    for (const int step : order) {
      // Moves the keys and segment lists out of `steps`, so it can run once and nothing may read
      // them afterwards; each call is in a return statement.
      out.push_back({std::move(steps[size_t(step)].key), std::move(steps[size_t(step)].segments)});
    }
    return out;
  };
  std::vector<int> byFirstIndex(steps.size());
  for (int i = 0; i < int(steps.size()); ++i) byFirstIndex[size_t(i)] = i;
  if (edges.empty()) return groups(byFirstIndex);

  // The successors of each step, each once: bucketed by source step (a counting sort), repeats within a
  // bucket dropped. The levels do not depend on the order of successors.
  const size_t count = steps.size();
  std::vector<std::pair<int, int>> links;
  links.reserve(edges.size());
  // Counts are kept one place to the right so that the running sum turns them into bucket starts:
  // links 0 to 1, 0 to 2 and 1 to 2 over three steps give 0, 2, 1, 0 and then 0, 2, 3, 3.
  std::vector<int> firstSuccessor(count + 1, 0);
  for (const SolutionSegmentEdge& edge : edges) {
    const int from = stepOfSegment(edge.fromSegmentId);
    const int to = stepOfSegment(edge.toSegmentId);
    // Links to unknown segments are dropped, and so are links inside one step, which would
    // otherwise make that step its own predecessor and keep it from being a root.
    if (from < 0 || to < 0 || from == to) continue;
    links.emplace_back(from, to);
    ++firstSuccessor[size_t(from) + 1];
  }
  for (size_t i = 0; i < count; ++i) firstSuccessor[i + 1] += firstSuccessor[i];
  std::vector<int> successors(links.size());
  {
    std::vector<int> fill(firstSuccessor.begin(), firstSuccessor.end() - 1);
    for (const auto& [from, to] : links) successors[size_t(fill[size_t(from)]++)] = to;
  }
  std::vector<int> remaining(count, 0);
  {
    std::vector<int> seenFrom(count, -1);
    int kept = 0;
    for (size_t step = 0; step < count; ++step) {
      const int begin = firstSuccessor[step];
      const int end = firstSuccessor[step + 1];
      // Compaction happens in place: `kept` never passes `begin`, so no unread successor is
      // overwritten, and this step's old bounds were read before its start is replaced.
      firstSuccessor[step] = kept;
      for (int p = begin; p < end; ++p) {
        const int to = successors[size_t(p)];
        if (seenFrom[size_t(to)] == int(step)) continue;
        seenFrom[size_t(to)] = int(step);
        successors[size_t(kept++)] = to;
        // Counts distinct source steps. Several edges between the same two steps must count once,
        // as the walk below takes off one per kept successor.
        ++remaining[size_t(to)];
      }
    }
    firstSuccessor[count] = kept;
  }
  int root = -1;
  int roots = 0;
  for (size_t i = 0; i < count && roots < 2; ++i) {
    if (remaining[i] == 0) {
      root = int(i);
      ++roots;
    }
  }
  if (roots != 1) return groups(byFirstIndex);

  std::vector<int> level(count, -1);
  std::vector<int> queue;
  queue.reserve(count);
  queue.push_back(root);
  level[size_t(root)] = 0;
  int deepest = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int step = queue[head];
    const int next = level[size_t(step)] + 1;
    for (int p = firstSuccessor[size_t(step)]; p < firstSuccessor[size_t(step) + 1]; ++p) {
      const size_t successor = size_t(successors[size_t(p)]);
      // A step takes the largest level its handled predecessors offer, and is queued once the last
      // of them is done, so its level is final when its own successors read it.
      level[successor] = std::max(level[successor], next);
      deepest = std::max(deepest, level[successor]);
      if (--remaining[successor] == 0) queue.push_back(int(successor));
    }
  }
  // Keys that never received a level (on a cycle or cut off) follow the deepest level together.
  for (int& l : level) {
    // Example: root R links to A, and A and B link to each other. A gets level 1 from R but is
    // never queued, so B has no level and takes 2, after A.
    if (l < 0) l = deepest + 1;
  }
  // By level, ties by first appearance: a counting sort over the steps in first-appearance order.
  std::vector<int> start(size_t(deepest) + 3, 0);
  // The highest level is deepest + 1 and its count sits one place further, hence the size of
  // deepest + 3. Levels 0, 2, 1, 1 give starts 0, 1, 3, 4, 4 and the order 0, 2, 3, 1.
  for (const int l : level) ++start[size_t(l) + 1];
  for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
  std::vector<int> order(count);
  for (size_t i = 0; i < count; ++i) order[size_t(start[size_t(level[i])]++)] = int(i);
  return groups(order);
}

FlowCanvasRail stackCanvasSteps(const std::vector<SolutionSegmentEdge>& edges, const MeasuredSizes& measured,
                                const std::vector<SolutionSegment>& segments, double cardWidth) {
  if (segments.empty()) return {};
  return stackCanvasSteps(orderCanvasSteps(segments, edges), measured, segments, cardWidth);
}

FlowCanvasRail stackCanvasSteps(const std::vector<FlowStepGroup>& steps, const MeasuredSizes& measured,
                                const std::vector<SolutionSegment>& segments, double cardWidth) {
  FlowCanvasRail rail;
  if (segments.empty()) return rail;
  rail.placements.reserve(segments.size());
  rail.bands.reserve(steps.size());
  double y = 0;
  for (const FlowStepGroup& step : steps) {
    FlowStepBand band{.stepKey = step.stepKey, .top = y};
    band.segmentIds.reserve(step.segments.size());
    // The cards of a step are stacked below each other: heights 100 and 60 put the second card 100
    // + kParallelGap below the first. A step without cards still gets a band of kBandTail.
    double cardTop = y;
    double bottom = y;
    for (const int index : step.segments) {
      const SolutionSegment& segment = segments[size_t(index)];
      const auto size = measured.constFind(segment.id.text());
      // A card not measured yet takes kUnmeasuredHeight, so the stack has to be computed again
      // once its real size is known.
      const double height = size == measured.constEnd() ? kUnmeasuredHeight : size->height();
      rail.placements[segment.id] = {index, segment.id, {kCardX, cardTop}, {cardWidth, height}};
      band.segmentIds.push_back(segment.id);
      bottom = cardTop + height;
      cardTop = bottom + kParallelGap;
    }
    band.end = bottom + kBandTail;
    band.parallel = step.segments.size() >= 2;
    if (band.parallel) band.parallelEnd = band.end;
    y = band.end + kStepGap;
    rail.bands.push_back(std::move(band));
  }
  // `y` already includes the gap after the last band, so the rail reaches kStepGap beyond it.
  rail.railBottom = y;
  return rail;
}

double canvasCardWidth(bool presentation, double viewportWidth) {
  if (presentation) return kPresentationCardWidth;
  return std::max(0.0, std::min(viewportWidth - kCardX - kTiledRightMargin, kMaxTiledCardWidth));
}

FlowCanvasColumn canvasColumn(std::shared_ptr<const FlowCanvasRail> stacked) {
  const FlowCanvasRail& rail = *stacked;
  FlowCanvasColumn column;
  column.hasCards = !rail.placements.empty();
  if (column.hasCards) {
    double v = std::numeric_limits<double>::infinity(), w = v;
    double F = -v, G = -v;
    for (const auto& [id, placement] : rail.placements) {
      const QRectF r = placement.rect();
      v = std::min(v, r.left());
      w = std::min(w, r.top());
      F = std::max(F, r.right());
      G = std::max(G, r.bottom());
    }
    column.left = v;
    column.top = w;
    column.right = F;
    column.bottom = G;
  }
  column.rail = std::move(stacked);
  return column;
}

ShiftedRail shiftCanvasRail(const FlowCanvasColumn& column, const QPointF& origin) {
  auto rail = std::make_shared<FlowCanvasRail>(*column.rail);
  shiftRail(*rail, origin.x(), origin.y());
  ShiftedRail shifted;
  shifted.contentBounds = placementBounds(rail->placements, 0, 0);
  shifted.rail = std::move(rail);
  return shifted;
}

FlowCanvasLayout layoutFlowCanvas(const std::vector<SolutionSegment>& segments,
                                  const std::vector<SolutionSegmentEdge>& edges,
                                  const MeasuredSizes& measured, const FlowCanvasLayoutInputs& in) {
  auto rail = std::make_shared<FlowCanvasRail>(
      stackCanvasSteps(edges, measured, segments, canvasCardWidth(in.presentation, in.viewportSize.width())));
  const FlowCanvasColumn column = canvasColumn(rail);
  // The column is this layout's alone: it moves in place, after the layout has read its raw extents.
  return layoutCanvasColumn(column, in, [&](const QPointF& origin) {
    shiftRail(*rail, origin.x(), origin.y());
    return ShiftedRail{rail, placementBounds(rail->placements, 0, 0)};
  });
}

// Works in stages: natural size from the content, a first origin, then outer gaps, the current
// scale and the presentation bounds, each of which may still enlarge the canvas. `g` and `O` end
// up as canvas width and height, `m` and `l` as the origin, and `N` as the width that limits the
// extent outside presentation.
FlowCanvasLayout layoutCanvasColumn(const FlowCanvasColumn& column, const FlowCanvasLayoutInputs& in,
                                    const std::function<ShiftedRail(const QPointF&)>& shifted) {
  const double W = in.viewportSize.width();
  const double H = in.viewportSize.height();
  // Read before `shifted`, which may move the column itself.
  const double railX = column.rail->railX;
  const double railBottom = column.rail->railBottom;
  const bool hasCards = column.hasCards;
  const double M = std::max(0.0, in.extraInset) + kMargin;

  double v = 0, w = 0, F = 0, G = 0, u = 0, f = 0, e = 0;
  if (hasCards) {
    v = column.left;
    w = column.top;
    F = column.right;
    G = column.bottom;
    // The span covers the rail line as well as the cards at the left, right and bottom; the top is
    // that of the cards alone.
    u = std::min(v, railX);
    f = std::max(F, railX);
    e = std::max(G, railBottom);
  }
  const double t = f - u;
  const double o = e - w;
  const double tallExtra = in.presentation ? H : H / 2;

  double N = std::max(t + 2 * M, kMinimumCanvas);
  double O = std::max(o + 2 * M, kMinimumCanvas);
  if (o > H) O += tallExtra;
  double g = N;
  if (in.minimumSize) {
    g = std::max(N, in.minimumSize->width());
    O = std::max(O, in.minimumSize->height());
  }
  // Scale at which the content plus 160 units fits: content of 640 by 1040 in an 800 by 600
  // viewport gives the smaller of 1 and 0.5.
  const double contentFit = std::min(W / std::max(t + 160, 1.0), H / std::max(o + 160, 1.0));
  const bool frozen = in.presentation && hasCards && in.frozenFrame.has_value();
  if (in.presentation && hasCards && in.minimumSize && !frozen) {
    const double canvasFit = std::min(W / std::max(g, 1.0), H / std::max(O, 1.0));
    const double s = std::max(contentFit, canvasFit);
    if (s >= 1) {
      g = std::max(g, W / s);
      O = std::max(O, H / s);
    }
  }

  double m, l;
  if (frozen) {
    const FlowPresentationFrame& frame = *in.frozenFrame;
    // The origin comes from the frame and not from the content, so cards added or resized later
    // don't recentre the whole column; the canvas takes the growth at its right and bottom.
    m = frame.origin.x();
    l = frame.origin.y();
    N = std::max({frame.canvasWidth, f + m + M, frame.viewportWidth});
    O = std::max(frame.canvasHeight, e + l + M);
    if (o > H) O += H / 2;
    if (in.minimumSize) {
      N = std::max(N, in.minimumSize->width());
      O = std::max(O, in.minimumSize->height());
    }
    if (in.currentScale || !in.minimumSize || std::abs(frame.viewportWidth - W) >= 0.5) {
      g = N;
    } else {
      // `N` is at least the minimum width here, so the result lies within 8 of it: with a minimum
      // of 1000, 1300 becomes 1008 and 1004 stays.
      g = N = std::min(N, in.minimumSize->width() + 8);
    }
  } else if (!in.presentation || !hasCards) {
    m = M - u;
    l = M - w;
  } else {
    // Centres the span: a canvas of 1000, a span of 600 and a left edge at 20 give 180, which puts
    // the content from 200 to 800.
    m = (g - t) / 2 - u;
    l = (O - o) / 2 - w;
  }

  const bool insets = in.outerInsets && !in.outerInsets->isZero();
  if (insets) {
    const FlowCanvasGaps& gaps = *in.outerInsets;
    g += gaps.left + gaps.right;
    N += gaps.left + gaps.right;
    O += gaps.top + gaps.bottom;
    m += gaps.left;
    l += gaps.top;
  }

  if (in.presentation && hasCards && in.minimumSize && in.currentScale && *in.currentScale > 0) {
    const double s = *in.currentScale;
    double fit = std::max(contentFit, std::min(W / std::max(g, 1.0), H / std::max(O, 1.0)));
    if (in.fitScaleOverride) fit = *in.fitScaleOverride;
    if (s <= fit + 0.001) {
      // At the fit scale or below, the canvas is enlarged to cover the viewport: 1200 wide at
      // scale 0.5 needs 2400.
      g = std::max(g, W / s);
      O = std::max(O, H / s);
      if (!frozen && !insets) {
        m = g / 2 - (v + F) / 2;
        l = O / 2 - (w + G) / 2;
        g = std::max(g, F + m + M);
        O = std::max(O, G + l + M);
      }
      N = g;
    }
  }

  if (in.presentationBounds && in.presentationBounds->left() < in.presentationBounds->right() &&
      in.presentationBounds->top() < in.presentationBounds->bottom()) {
    g = std::max(g, in.presentationBounds->right() + M);
    O = std::max(O, in.presentationBounds->bottom() + M);
    if (frozen) N = g;
  }

  FlowCanvasLayout layout;
  if (in.presentation && hasCards && !frozen) layout.frame = FlowPresentationFrame{{m, l}, W, g, O};
  layout.canvasWidth = g;
  layout.canvasHeight = O;
  layout.origin = {m, l};
  // Must come after the last read of the column, and run once: the callback of layoutFlowCanvas
  // moves the rail on every call.
  ShiftedRail placed = shifted(layout.origin);
  if (hasCards) {
    layout.contentBounds = placed.contentBounds;
  } else {
    // An empty canvas reports a centred box: 0.8 of the viewport, held between 220 and 520, so 500
    // gives 400 and 1000 gives 520.
    const double bw = std::clamp(0.8 * W, 220.0, 520.0);
    const double bh = std::clamp(0.8 * H, 220.0, 520.0);
    layout.contentBounds = QRectF(g / 2 - bw / 2, O / 2 - bh / 2, bw, bh);
  }
  layout.canvasRect = QRectF(0, 0, g, O);
  if (!hasCards) {
    layout.extent = layout.contentBounds;
  } else if (in.presentation) {
    layout.extent = layout.canvasRect;
  } else {
    // `N` leaves out width that came from minimumSize, so a content width of 900 on a canvas of
    // 1400 gives an extent of 900.
    layout.extent = QRectF(0, 0, std::min(N, g), O);
  }
  layout.rail = std::move(placed.rail);
  return layout;
}

QRectF placementBounds(const flow::IdMap<FlowCardPlacement>& placements, double canvasWidth,
                       double canvasHeight) {
  if (placements.empty()) return QRectF(0, 0, canvasWidth, canvasHeight);
  double left = std::numeric_limits<double>::infinity(), top = left;
  double right = -left, bottom = -left;
  for (const auto& [id, placement] : placements) {
    const QRectF r = placement.rect();
    left = std::min(left, r.left());
    top = std::min(top, r.top());
    right = std::max(right, r.right());
    bottom = std::max(bottom, r.bottom());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

FlowCanvasLayout restrictCanvasLayout(const FlowCanvasLayout& layout, const QSet<QString>& segmentIds) {
  // An empty set means no restriction, not an empty canvas.
  if (segmentIds.isEmpty()) return layout;
  const FlowCanvasRail& old = *layout.rail;
  if (size_t(segmentIds.size()) == old.placements.size() &&
      std::all_of(old.placements.begin(), old.placements.end(),
                  [&](const auto& entry) { return segmentIds.contains(entry.first); })) {
    return layout;
  }
  auto rail = std::make_shared<FlowCanvasRail>();
  rail->railX = old.railX;
  for (const auto& [id, placement] : old.placements) {
    if (segmentIds.contains(id)) rail->placements[id] = placement;
  }
  for (const FlowStepBand& band : old.bands) {
    FlowStepBand kept = band;
    std::erase_if(kept.segmentIds, [&](const Uuid& id) { return !segmentIds.contains(id.text()); });
    if (kept.segmentIds.empty()) continue;
    if (kept.segmentIds.size() == 1) {
      kept.parallel = false;
      kept.parallelEnd.reset();
    }
    rail->bands.push_back(std::move(kept));
  }
  rail->railTop = rail->bands.empty() ? old.railTop : rail->bands.front().top;
  // With no band left the rail collapses to zero length at its old top. Otherwise it ends at the
  // last band, without the gap that stackCanvasSteps adds.
  rail->railBottom = rail->bands.empty() ? old.railTop : rail->bands.back().end;
  FlowCanvasLayout out = layout;
  if (!rail->placements.empty())
    out.contentBounds = placementBounds(rail->placements, layout.canvasWidth, layout.canvasHeight);
  out.rail = std::move(rail);
  return out;
}

FlowCanvasLayout restrictCanvasLayoutToSegments(const FlowCanvasLayout& layout,
                                                const std::vector<SolutionSegment>& segments) {
  QSet<QString> ids;
  ids.reserve(qsizetype(segments.size()));
  for (const SolutionSegment& segment : segments) ids.insert(segment.id.text());
  return restrictCanvasLayout(layout, ids);
}

bool layoutPlacesAllSegments(const flow::IdMap<FlowCardPlacement>& placements,
                             const std::vector<SolutionSegment>& segments) {
  // True for an empty list; placements of other segments don't matter.
  return std::all_of(segments.begin(), segments.end(),
                     [&](const SolutionSegment& segment) { return placements.contains(segment.id); });
}

QRectF contentBoundsForSegments(const QSet<QString>& segmentIds, const FlowCanvasLayout& layout) {
  if (!segmentIds.isEmpty() && size_t(segmentIds.size()) < layout.placements().size())
    return restrictCanvasLayout(layout, segmentIds).contentBounds;
  return layout.contentBounds;
}

bool sizeWithinHalfPixel(const QSizeF& a, const std::optional<QSizeF>& b) {
  return b && std::abs(a.width() - b->width()) <= 0.5 && std::abs(a.height() - b->height()) <= 0.5;
}

bool layoutMatchesMeasuredSizes(const flow::IdMap<FlowCardPlacement>& placements,
                                const MeasuredSizes& measured) {
  for (const auto& [id, placement] : placements) {
    const auto size = measured.constFind(id);
    // A card without a measurement counts as matching, as there is nothing yet to compare it with.
    if (size != measured.constEnd() && !sizeWithinHalfPixel(placement.size, *size)) return false;
  }
  return true;
}

FocusTarget focusTargetRect(bool immediate, const flow::IdMap<FlowCardPlacement>& placements,
                            const MeasuredSizes& measured, const std::optional<Uuid>& segmentId,
                            flow::FlowFocusViewportMode mode) {
  // For an immediate fitCenter focus the flag is true at once. In the other cases it needs a
  // measurement within half a pixel of the placed size, so an unmeasured card gives false. A
  // segment with no placement yields no rectangle.
  const bool counts = immediate && mode == flow::FlowFocusViewportMode::fitCenter;
  const FlowCardPlacement* placement = segmentId ? placements.find(*segmentId) : nullptr;
  if (!placement) return {std::nullopt, counts};
  if (counts) return {placement->rect(), true};
  const auto size = measured.constFind(segmentId->text());
  return {placement->rect(),
          sizeWithinHalfPixel(placement->size,
                              size == measured.constEnd() ? std::nullopt : std::optional<QSizeF>(*size))};
}

}  // namespace vorlen::flow_canvas
