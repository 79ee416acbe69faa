#pragma once
// The read-only outline of a demo's tree shown in the "知识脉络" sheet: where the guest stands and which
// nodes are done. Rows do nothing when tapped.
#include <QWidget>
#include <optional>
#include <vector>

#include "guest_demo/guest_demo_progress.h"
#include "records.h"

namespace vorlen::guest_demo {

struct GuestDemoStructureRowData {
  GuestDemoPublicTreeNode node;
  int depth = 0;
  bool done = false;
  bool highlighted = false;
  bool atDirectory = false;
};

// Depth first from the roots, each node before its children; a node reached twice is listed once, under
// its first parent; ids the tree lacks are skipped.
std::vector<GuestDemoStructureRowData> guestDemoStructureRows(const GuestDemoPublicSnapshot& snapshot,
                                                              const std::optional<QString>& currentNodeId,
                                                              const std::optional<QString>& directoryId,
                                                              const GuestDemoIdSet& doneIds,
                                                              bool atDirectory);

QString guestDemoNodeKindLabel(ServerNodeKind kind);

class GuestDemoStructureSheet : public QWidget {
  Q_OBJECT
 public:
  GuestDemoStructureSheet(const GuestDemoPublicSnapshot& snapshot,
                          const std::optional<QString>& currentNodeId,
                          const std::optional<QString>& directoryId, const GuestDemoIdSet& doneIds,
                          bool atDirectory, QWidget* parent = nullptr);
};

class GuestDemoStructureRow : public QWidget {
  Q_OBJECT
 public:
  explicit GuestDemoStructureRow(const GuestDemoStructureRowData& row, QWidget* parent = nullptr);
  bool isHighlighted() const { return highlighted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool highlighted_;
};

}  // namespace vorlen::guest_demo
