#include "large_spectrum.h"

#include <random>

namespace vorlen::bench {
namespace {

// A rich-text document as stored: a Delta op list as JSON text, with a formula embed.
QString deltaText(std::mt19937& rng, int paragraphs) {
  Json ops = Json::array();
  for (int p = 0; p < paragraphs; ++p) {
    ops.push_back({{"insert", "已知函数 f(x) = x² + 2x + 1，求其在区间上的最小值，并说明理由。"}});
    ops.push_back({{"insert", {{"formula", "\\frac{a+b}{2} \\geq \\sqrt{ab}"}}}});
    ops.push_back({{"insert", " 由均值不等式可得"}, {"attributes", {{"bold", true}}}});
    if (rng() % 3 == 0)
      ops.push_back({{"insert", {{"image", "cos://media/img-" + std::to_string(rng()) + ".png"}}}});
    ops.push_back({{"insert", "\n"}});
  }
  return toQString(ops.dump());
}

}  // namespace

Spectrum makeLargeSpectrum(int nodeCount) {
  std::mt19937 rng(42);
  std::vector<ServerNode> nodes;
  nodes.reserve(size_t(nodeCount));
  for (int i = 0; i < nodeCount; ++i) {
    ServerNode node{.childrenIds = {}, .title = QStringLiteral("第%1节 二次函数的最值").arg(i)};
    if (i % 5 == 0) {
      node.kind = ServerNodeKind::section;
      node.introBody = deltaText(rng, 3);
    } else {
      node.problems.push_back(Problem{.name = QStringLiteral("例题 %1").arg(i),
                                      .content = ProblemContent{.id = generateUuidValue(),
                                                                .content = deltaText(rng, 2),
                                                                .answer = deltaText(rng, 3)},
                                      .contentId = generateUuidValue()});
    }
    node.tags = std::vector<QString>{QStringLiteral("函数"), QStringLiteral("最值")};
    nodes.push_back(std::move(node));
  }
  // A tree: each node's children are the next few nodes.
  for (int i = 1; i < nodeCount; ++i) nodes[size_t((i - 1) / 4)].childrenIds.push_back(nodes[size_t(i)].id);
  return Spectrum{.id = 1,
                  .spectrumName = QStringLiteral("高一数学 函数专题"),
                  .description = QStringLiteral("大型题谱"),
                  .nodes = std::move(nodes),
                  .rootNodeOrder = {},
                  .spectrumVersion = 3};
}

}  // namespace vorlen::bench
