#pragma once
// The watcher of version conflicts over the editor page: while a conflict is set it shows the dialog
// "题谱已在云端升版", which cannot be dismissed, and carries out the author's choice.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/version_conflict.h"

namespace vorlen::workspace {

QString versionConflictText(const spectrum::MindmapVersionConflictInfo& info);

class VersionConflictWatcher : public QObject {
  Q_OBJECT
 public:
  VersionConflictWatcher(state::StateContainer& container, QWidget* context);
  bool dialogShown() const { return shown_; }
  bool busy() const { return busy_; }

  // One choice: ignored while another runs; a failure toasts and leaves the dialog open.
  QCoro::Task<void> resolve(spectrum::MindmapVersionConflictChoice choice,
                            spectrum::MindmapVersionConflictInfo info, QPointer<QWidget> dialog);

 private:
  void onConflict();
  QCoro::Task<void> showDialog(spectrum::MindmapVersionConflictInfo info);

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> context_;
  bool shown_ = false;
  bool busy_ = false;
};

}  // namespace vorlen::workspace
