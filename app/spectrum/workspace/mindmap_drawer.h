#pragma once
// The drawer of quick actions at the canvas's left edge: a handle that opens the "快捷操作" sheet
// (one at a time), with the gates the editor state sets for its entries.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/editor_route.h"

namespace vorlen::workspace {

struct MindmapDrawerGates {
  bool pathPreviewAllowed = false;
  bool presentationAllowed = false;
  bool publishingAllowed = false;
  std::optional<QString> publishBlockReason;
};

MindmapDrawerGates drawerGatesOf(state::StateContainer& container,
                                 const spectrum::MindmapEditorCapabilities& caps,
                                 const std::optional<spectrum::EditMindmapState>& state);

// The handle, or an empty placeholder while the sheet is open.
class MindmapDrawerHost : public QWidget {
  Q_OBJECT
 public:
  explicit MindmapDrawerHost(state::StateContainer& container, QWidget* parent = nullptr);
  bool isOpen() const { return open_; }
  QWidget* handle() const { return handle_; }
  // What a press on the handle does; ignored while the sheet is open.
  QCoro::Task<void> openDrawer();

 private:
  void showOpen(bool open);
  QPointer<state::StateContainer> container_;
  QWidget* handle_;
  QWidget* placeholder_;
  bool open_ = false;
};

// Shows the sheet over `context` and completes when it closes.
QCoro::Task<void> showMindmapDrawerSheet(QPointer<QWidget> context, state::StateContainer& container,
                                         spectrum::MindmapEditorCapabilities caps,
                                         std::optional<spectrum::EditMindmapState> state,
                                         MindmapDrawerGates gates);

// The author's subscription checked before presenting; true when presentation may start.
QCoro::Task<bool> ensureAuthorSubscription(QPointer<QWidget> context, state::StateContainer& container);

}  // namespace vorlen::workspace
