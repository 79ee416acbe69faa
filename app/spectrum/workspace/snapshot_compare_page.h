#pragma once
// The compare page of a rollback compare: one node in the history version, the cloud version and the
// working document, each on its tab, with "继承此快照到当前编辑" (the selected tab's contents into
// the working node) and, for a removed node, "恢复此节点". Both ask first; a dismissal is "取消".
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/mind_map_index.h"
#include "spectrum/workspace/snapshot_content.h"

class QLabel;
class QStackedLayout;
class QStackedWidget;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

struct SnapshotComparePageInputs {
  ServerNode node;
  qint64 spectrumId = 0;
  std::shared_ptr<const spectrum::MindMapIndex> index;
  bool nodeDiffers = false;
  std::function<QCoro::Task<void>(SnapshotLayer)> onInherit;
  // Only for a ghost node.
  std::function<QCoro::Task<void>()> onRestore;
};

class SnapshotComparePage : public QWidget {
  Q_OBJECT
 public:
  SnapshotComparePage(state::StateContainer& container, SnapshotComparePageInputs inputs,
                      QWidget* parent = nullptr);

  int selectedTab() const { return selected_; }
  void selectTab(int index);
  views::KitButton* inheritButton() const { return inherit_; }
  // Null without onRestore.
  views::KitButton* restoreButton() const { return restore_; }
  // The body shown: "snapshot-diff-skeleton", "snapshotError" or "snapshotData".
  QWidget* body() const;

  // Run the button's confirmation and, on "确定", its action; the page pops after the action.
  QCoro::Task<void> inheritSelected();
  QCoro::Task<void> restoreNode();

 private:
  void refresh();
  void buildData(const SnapshotContent& content);
  void close();

  QPointer<state::StateContainer> container_;
  SnapshotComparePageInputs inputs_;
  QStackedLayout* bodies_;
  QWidget* skeleton_;
  QWidget* error_ = nullptr;
  QWidget* data_ = nullptr;
  QStackedWidget* layers_ = nullptr;
  std::vector<views::KitButton*> tabs_;
  views::KitButton* inherit_ = nullptr;
  views::KitButton* restore_ = nullptr;
  int selected_ = 0;
};

// Pushes the page over the navigator of the context; completes when the page is gone.
QCoro::Task<void> showSnapshotComparePage(state::StateContainer& container, QPointer<QWidget> context,
                                          SnapshotComparePageInputs inputs);

}  // namespace vorlen::workspace
