#pragma once
// The remembered canvas positions of solution flows, process-wide, so that reopening a flow shows it
// where the user left it. Emptied when the signed-in account changes. The flow canvas fills it.
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

namespace vorlen {

struct FlowViewport {
  QPointF offset;
  double scale = 1.0;
  bool operator==(const FlowViewport&) const = default;
};

class FlowViewportMemory {
 public:
  static FlowViewportMemory& instance();

  void remember(const QString& flowKey, FlowViewport viewport);
  std::optional<FlowViewport> recall(const QString& flowKey) const;
  void clear() { entries_.clear(); }
  bool isEmpty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<QString, FlowViewport>> entries_;
};

}  // namespace vorlen
