// The canvas layout of generated flows of 1,000 and 10,000 segments, every card measured, in a
// 1000 × 700 viewport, tiled and in presentation. The layout is linear in the flow apart from its sorts,
// so ten times the segments should cost about ten times the time.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "flow/canvas/flow_canvas_layout.h"
#include "generated_flow.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;

namespace {

constexpr double kLimit = 12;

struct Scaling {
  double small = 1e300;
  double large = 1e300;
};

// The fastest of many rounds, the two sizes timed in turn within each round so that both meet the same
// load of a shared machine.
template <typename F>
Scaling fastestInTurn(int rounds, F&& work) {
  Scaling best;
  for (int round = 0; round < rounds; ++round) {
    for (const bool large : {false, true}) {
      const auto start = std::chrono::steady_clock::now();
      work(large);
      const auto end = std::chrono::steady_clock::now();
      double& slot = large ? best.large : best.small;
      slot = std::min(slot, std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  return best;
}

}  // namespace

int main() {
  const SolutionFlow small = bench::makeCanvasFlow(1000);
  const SolutionFlow large = bench::makeCanvasFlow(10000);
  const QSizeF viewport(1000, 700);
  bool ok = true;
  std::size_t sink = 0;
  for (const bool presentation : {false, true}) {
    const double cardWidth = canvasCardWidth(presentation, viewport.width());
    const MeasuredSizes smallSizes = bench::measuredCardSizes(small, cardWidth);
    const MeasuredSizes largeSizes = bench::measuredCardSizes(large, cardWidth);
    FlowCanvasLayoutInputs in;
    in.presentation = presentation;
    in.viewportSize = viewport;
    in.minimumSize = viewport;
    const Scaling time = fastestInTurn(40, [&](bool big) {
      const SolutionFlow& flow = big ? large : small;
      sink +=
          layoutFlowCanvas(flow.segments, flow.edges, big ? largeSizes : smallSizes, in).placements().size();
    });
    const double scaling = time.large / time.small;
    std::printf("%s: layout_us_1000=%.0f layout_us_10000=%.0f layout_scaling=%.2f (at most %.0f)\n",
                presentation ? "presentation" : "tiled", time.small, time.large, scaling, kLimit);
    ok = ok && scaling <= kLimit;
  }
  std::printf("(%zu)\n", sink % 10);
  return ok ? 0 : 1;
}
