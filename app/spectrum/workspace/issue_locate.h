#pragma once
// Taking the author to an issue: the target an issue list set is resolved in the working document and
// the node's edit page opens at the node and question with the locate event; saving there commits the
// node unless it was deleted or recycled meanwhile. The scheduler is the tree's side: it locates each
// target once while the window is too narrow for two panes, and leaves it to the editor pane otherwise.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "frame/values/moderation_locate.h"
#include "node/fields/issue_locate.h"

namespace vorlen::workspace {

// The event for a resolved target: a new serial, the question, the field, the flow focus, the locator.
node_fields::IssueLocateEvent issueLocateEventFor(const values::ModerationIssueLocateTarget& target,
                                                  std::optional<int> problemIndex);

// Clears a target that points nowhere, leaves one of another spectrum, toasts and clears one that
// cannot be resolved; otherwise clears it and completes when the opened edit page is gone.
QCoro::Task<void> locateIssueInEditor(state::StateContainer& container, QPointer<QWidget> context,
                                      values::ModerationIssueLocateTarget target);

// "未找到违规位置所在节点" with its reason.
void showLocateTargetMissingToast(state::StateContainer& container, const QPointer<QWidget>& context);

class IssueLocateScheduler : public QObject {
  Q_OBJECT
 public:
  // `view` is the tree's page: its window's width decides the wide layout, its navigator opens the page.
  IssueLocateScheduler(state::StateContainer& container, QWidget* view);
  // Runs the effect again (the window's width changed).
  void reconsider();
  // A locate runs: its edit page is open.
  bool locating() const { return locating_; }

 private:
  QPointer<state::StateContainer> container_;
  QPointer<QWidget> view_;
  std::optional<QString> handledKey_;
  bool locating_ = false;
};

}  // namespace vorlen::workspace
