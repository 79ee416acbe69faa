#pragma once
// The remembered canvas positions of solution flows, process-wide, so that reopening a flow shows it
// where the user left it: at most 64 transforms by viewport key, the most recently stored kept. A
// transform is stored as a tiled canvas keeps it (its vertical offset only) and copied in and out.
// Emptied when the signed-in account changes.
#include <QString>
#include <optional>
#include <vector>

#include "frame/helpers/matrix4d.h"
#include "records.h"

namespace vorlen {

class FlowViewportMemory {
 public:
  static constexpr int kCapacity = 64;

  static FlowViewportMemory& instance();
  // "edit:" + the scope kind's name + ":" + the scope ref id: the flow editor's key.
  static QString editorKey(SolutionFlowScopeKind scopeKind, const QString& scopeRefId);

  std::optional<Matrix4d> recall(const QString& key) const;
  // Stores the key as the newest entry (also when it was there), dropping the oldest beyond 64.
  void store(const QString& key, const Matrix4d& transform);
  void forget(const QString& key);
  void clear() { entries_.clear(); }
  bool isEmpty() const { return entries_.empty(); }
  int size() const { return int(entries_.size()); }
  // Oldest first.
  std::vector<QString> keys() const;

 private:
  std::vector<std::pair<QString, Matrix4d>> entries_;
};

}  // namespace vorlen
